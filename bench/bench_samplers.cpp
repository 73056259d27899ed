// Cost of one sample of every sampler, on this machine and on captured files.
// Run: build/quorlet_bench --benchmark_filter=Sampler
#include "measurement/CPUService.h"
#include "measurement/FANService.h"
#include "measurement/FAN_Manager.h"
#include "measurement/LinuxSmcBackend.h"
#include "measurement/RAMService.h"
#include "measurement/SMC.h"
#include "measurement/TemperatureService.h"
#include "measurement/TrafficCounter.h"
#include "platform/system/CpuTicks.h"
#include "platform/system/MemInfo.h"
#include "platform/system/PowerSources.h"
#include "platform/system/ProcessScan.h"
#include "platform/system/RunningApplications.h"
#include "platform/system/Sensors.h"
#include "platform/system/Volumes.h"
#include "widgets/processes/ProcessesViewModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
const QString fixtures = QStringLiteral(QUORLET_FIXTURES_DIR "/measurement/");

void Sampler_CPU(benchmark::State &state, const QString &root)
{
    CPUService cpu(std::make_unique<ProcStatTickSource>(root), CpuTopology::read(root));
    for (auto _ : state)
        benchmark::DoNotOptimize(cpu.CPUData());
}

void Sampler_Memory(benchmark::State &state, const QString &root)
{
    RAMService ram(std::make_unique<MemInfoReader>(root));
    float freeGiB = 0, totalGiB = 0;
    for (auto _ : state) {
        ram.sample(freeGiB, totalGiB);
        benchmark::DoNotOptimize(freeGiB);
    }
}

void Sampler_Volumes(benchmark::State &state, const QString &root, bool fakeStat)
{
    VolumeLister::StatFunction stat;
    if (fakeStat)
        stat = [](const QString &, VolumeLister::Space &s) {
            s.total = 1000;
            s.available = 10;
            return true;
        };
    VolumeLister lister(root, stat);
    for (auto _ : state)
        benchmark::DoNotOptimize(lister.list());
}

void Sampler_PowerSources(benchmark::State &state, const QString &root)
{
    SysfsPowerSources sources(root);
    for (auto _ : state) {
        sources.refresh();
        benchmark::DoNotOptimize(sources.sources().size());
    }
}

void Sampler_Sensors(benchmark::State &state, SensorSource &source)
{
    std::vector<SensorReading> readings;
    for (auto _ : state) {
        source.readAll(readings);
        benchmark::DoNotOptimize(readings.size());
    }
}

// A machine with many hwmon sensors (the argument): what the reader pays for
// a read while the folders are listed again before every one. The listing
// runs on a worker; "listing_on_reader_ms" is the first read, which lists on
// the reader as every listing did before (about every half minute).
void Sampler_SensorsRelisted(benchmark::State &state)
{
    QTemporaryDir root;
    const int count = int(state.range(0));
    for (int chip = 0; chip * 100 < count; ++chip) {
        const QString dir = root.path() + QStringLiteral("/sys/class/hwmon/hwmon%1/").arg(chip);
        QDir().mkpath(dir);
        const auto write = [&dir](const QString &name, const QByteArray &text) {
            QFile file(dir + name);
            file.open(QIODevice::WriteOnly);
            file.write(text);
        };
        write(QStringLiteral("name"), "chip\n");
        for (int i = 1; i <= 100 && chip * 100 + i <= count; ++i) {
            write(QStringLiteral("temp%1_input").arg(i), "42000\n");
            write(QStringLiteral("temp%1_label").arg(i), "Core " + QByteArray::number(i) + "\n");
        }
    }
    SysfsSensorSource source(root.path());
    std::vector<SensorReading> readings;
    const auto start = std::chrono::steady_clock::now();
    source.readAll(readings);
    state.counters["listing_on_reader_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state) {
        source.rediscover();
        source.readAll(readings);
    }
    state.counters["sensors"] = double(readings.size());
}

// What the CPU widget pays per temperature tick: the main key, then its value.
void Sampler_MainTemperature(benchmark::State &state, SensorSource &source)
{
    setSmcBackend(std::make_shared<LinuxSmcBackend>(source));
    FAN_Manager manager(std::make_shared<FANService>(), std::make_shared<TemperatureService>());
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.mainTemperature());
    setSmcBackend(nullptr);
}

void Sampler_Fans(benchmark::State &state, SensorSource &source)
{
    setSmcBackend(std::make_shared<LinuxSmcBackend>(source));
    FAN_Manager manager(std::make_shared<FANService>(), std::make_shared<TemperatureService>());
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.allFans());
    setSmcBackend(nullptr);
}

// One /proc scan (the sampler makes two per run, a second apart).
void Sampler_ProcessScan(benchmark::State &state, const QString &root)
{
    ProcessScanner scanner(root);
    std::vector<ProcessSample> samples;
    for (auto _ : state)
        scanner.scan(samples);
    state.counters["processes"] = double(samples.size());
}

// The same with at least the given number of processes on the machine: the
// missing ones are forked as children that sleep until the benchmark ends.
void Sampler_ProcessScanWithChildren(benchmark::State &state)
{
    const int wanted = int(state.range(0));
    ProcessScanner scanner;
    std::vector<ProcessSample> samples;
    scanner.scan(samples);
    std::vector<pid_t> children;
    for (int i = int(samples.size()); i < wanted; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (;;)
                pause();
        }
        if (pid < 0)
            break;
        children.push_back(pid);
    }
    std::vector<ProcessSample> second;
    for (auto _ : state) {
        scanner.scan(samples);
        scanner.scan(second);
        benchmark::DoNotOptimize(cpuPercentBetween(samples, second, 1.0, 100, 15));
    }
    state.counters["processes"] = double(samples.size());
    for (pid_t pid : children)
        kill(pid, SIGKILL);
    for (pid_t pid : children)
        waitpid(pid, nullptr, 0);
}

// One traffic-counter reading: the interfaces listed, the counted ones read
// and adjusted (what every speed sampler and data widget pays per second).
void Sampler_TrafficCounter(benchmark::State &state, const QString &root)
{
    TrafficCounter counter(std::make_unique<NetDevReader>(root));
    for (auto _ : state)
        benchmark::DoNotOptimize(counter.trafficInfo());
}

// One refresh of the processes widget with at least the given number of
// processes of this user: the /proc pass with its reused buffers, then the
// rows built and sorted by memory.
void Sampler_ProcessesRefresh(benchmark::State &state)
{
    const int wanted = int(state.range(0));
    RunningApplications lister;
    std::vector<RunningApplication> apps;
    lister.list(apps);
    std::vector<pid_t> children;
    for (int i = int(apps.size()); i < wanted; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (;;)
                pause();
        }
        if (pid < 0)
            break;
        children.push_back(pid);
    }
    ProcessFigures figures;
    figures.cpuAvailable = [] { return true; };
    figures.cpuFor = [](unsigned long pid) { return pid % 7 == 0 ? 3.0f : 0.0f; };
    figures.totalRAMGiB = [] { return 16.0f; };
    ProcesViewModelHelper rows(figures);
    for (auto _ : state) {
        lister.list(apps);
        rows.updateLastApps(false, apps);
        benchmark::DoNotOptimize(rows.totalRamUsage());
    }
    state.counters["applications"] = double(apps.size());
    for (pid_t pid : children)
        kill(pid, SIGKILL);
    for (pid_t pid : children)
        waitpid(pid, nullptr, 0);
}

SysfsSensorSource liveSysfs{QString()};
LibSensorsSource liveLibSensors;
SysfsSensorSource applesmcTree{fixtures + "macbook-applesmc"};
SysfsSensorSource pcTree{fixtures + "pc-coretemp"};
} // namespace

BENCHMARK_CAPTURE(Sampler_CPU, live, QString());
BENCHMARK_CAPTURE(Sampler_CPU, fixture_vm8, fixtures + "vm8");
BENCHMARK_CAPTURE(Sampler_Memory, live, QString());
BENCHMARK_CAPTURE(Sampler_Memory, fixture_vm8, fixtures + "vm8");
BENCHMARK_CAPTURE(Sampler_Volumes, live, QString(), false);
BENCHMARK_CAPTURE(Sampler_Volumes, fixture_desktop, fixtures + "desktop", true);
BENCHMARK_CAPTURE(Sampler_PowerSources, live, QString());
BENCHMARK_CAPTURE(Sampler_PowerSources, fixture_laptop, fixtures + "laptop-discharging");
BENCHMARK_CAPTURE(Sampler_Sensors, live_sysfs, liveSysfs);
BENCHMARK_CAPTURE(Sampler_Sensors, live_libsensors, liveLibSensors);
BENCHMARK_CAPTURE(Sampler_Sensors, fixture_applesmc, applesmcTree);
BENCHMARK_CAPTURE(Sampler_Sensors, fixture_pc, pcTree);
BENCHMARK_CAPTURE(Sampler_MainTemperature, live, liveLibSensors);
BENCHMARK_CAPTURE(Sampler_MainTemperature, fixture_applesmc, applesmcTree);
BENCHMARK_CAPTURE(Sampler_Fans, fixture_applesmc, applesmcTree);
BENCHMARK_CAPTURE(Sampler_ProcessScan, live, QString());
BENCHMARK_CAPTURE(Sampler_ProcessScan, fixture, fixtures + "procs-first");
BENCHMARK_CAPTURE(Sampler_TrafficCounter, live, QString());
BENCHMARK_CAPTURE(Sampler_TrafficCounter, fixture_laptop, fixtures + "net-laptop");
BENCHMARK_CAPTURE(Sampler_TrafficCounter, fixture_procfs, fixtures + "net-vm-procfs");
BENCHMARK(Sampler_SensorsRelisted)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Sampler_ProcessScanWithChildren)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(Sampler_ProcessesRefresh)->Arg(500)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
