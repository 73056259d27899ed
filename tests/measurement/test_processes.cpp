#include "MeasurementFixtures.h"
#include "support/EventLoop.h"

#include "measurement/ProcessesCPUService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(ProcessStat, CommandNamesWithBlanksAndParentheses)
{
    struct Case
    {
        const char *file;
        int pid;
        std::uint64_t ticks;
    } cases[] = {
        {"procs-first/proc/123/stat", 123, 1200},
        {"procs-first/proc/456/stat", 456, 100}, // the name "a) (b"
    };
    for (const Case &c : cases) {
        QByteArray text;
        ASSERT_TRUE(SystemFiles::readInto(machine(c.file), text));
        ProcessSample s;
        ASSERT_TRUE(parseProcessStat(text.constData(), text.size(), s)) << c.file;
        EXPECT_EQ(s.pid, c.pid);
        EXPECT_EQ(s.cpuTicks, c.ticks);
        EXPECT_EQ(s.rssPages, std::uint64_t(1000 + c.pid));
    }
    ProcessSample s;
    const char truncated[] = "77 (cut) S 1 2";
    EXPECT_FALSE(parseProcessStat(truncated, sizeof truncated - 1, s));
}

TEST(ProcessScan, PercentBetweenTwoScans)
{
    ProcessScanner firstScanner(machine("procs-first")), secondScanner(machine("procs-second"));
    std::vector<ProcessSample> first, second;
    ASSERT_TRUE(firstScanner.scan(first));
    ASSERT_TRUE(secondScanner.scan(second));
    ASSERT_EQ(first.size(), 4u);

    const auto busiest = cpuPercentBetween(first, second, 1.0, 100, 15);
    // 789 ended and 4242 started between the scans: neither has a share.
    ASSERT_EQ(busiest.size(), 3u);
    EXPECT_EQ(busiest[0].pid, 123);
    EXPECT_FLOAT_EQ(busiest[0].percent, 45.f); // 45 ticks in one second at 100 per second
    EXPECT_FLOAT_EQ(busiest[1].percent, 0.f);

    EXPECT_EQ(cpuPercentBetween(first, second, 1.0, 100, 1).size(), 1u);
    EXPECT_TRUE(cpuPercentBetween(first, second, 0.0, 100, 15).empty()); // no time passed: no NaN
}

TEST(ProcessesCPUService, TableFromFixtureAndFailure)
{
    ProcessesCPUService service(machine("procs-second"), false, 0);
    EXPECT_FALSE(service.isAvailable());
    EXPECT_FLOAT_EQ(service.cpuUsageforService(123), -1.f); // no data yet
    service.runSamplingJob();
    EXPECT_TRUE(service.isAvailable());
    EXPECT_FLOAT_EQ(service.cpuUsageforService(123), 0.f); // the tree does not move
    EXPECT_FLOAT_EQ(service.cpuUsageforService(99999), 0.f);
    EXPECT_EQ(service.processes().size(), 4); // every process of the tree, none moving

    ProcessesCPUService missing(machine("nothing"), false, 0);
    missing.runSamplingJob();
    EXPECT_FALSE(missing.isAvailable());
    EXPECT_FLOAT_EQ(missing.cpuUsageforService(1), -1.f);
}

TEST(ProcessesCPUService, LiveMachineFindsABusyChild)
{
    // A child that spins for the length of the sample shows up with its share
    // of a CPU, read from the live kernel. The table keeps the busiest few of
    // the machine, and on a loaded machine any number of others may be as busy
    // as the child: the service reads a /proc that holds the child and this
    // process alone (links to their live folders), so the ranking among
    // strangers does not decide what is checked.
    QProcess busy;
    busy.start("/bin/sh", {"-c", "while :; do :; done"});
    ASSERT_TRUE(busy.waitForStarted());
    const unsigned pid = unsigned(busy.processId());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("proc")));
    for (const qint64 p : {qint64(pid), qint64(getpid())})
        ASSERT_TRUE(QFile::link(QStringLiteral("/proc/%1").arg(p), QStringLiteral("%1/proc/%2").arg(root.path()).arg(p)));

    // Sampled again until the child has had a CPU for a good part of a
    // sample: a machine under load may give it little in one 300 ms window.
    ProcessesCPUService service(root.path(), false, 300);
    float share = -1.f;
    for (int sample = 0; sample < 40 && share <= 20.f; ++sample) {
        service.runSamplingJob();
        ASSERT_TRUE(service.isAvailable());
        share = service.cpuUsageforService(pid);
        ASSERT_GE(share, 0.f);
    }
    EXPECT_GT(share, 20.f);
    EXPECT_GE(service.processes().size(), 1);
    EXPECT_LE(service.processes().size(), 2);
    EXPECT_GT(service.memoryUsageForProcess(int(getpid())), 0);
    busy.kill();
    busy.waitForFinished();
    EXPECT_EQ(service.memoryUsageForProcess(int(pid)), -1); // it has gone

    // The whole live machine: a table within the limit, sampled on the queue.
    ProcessesCPUService live(QString(), false, 300);
    live.updateProcesses();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return live.isAvailable(); }));
    EXPECT_LE(live.processes().size(), ProcessesCPUService::processLimit);
    EXPECT_GT(live.memoryUsageForProcess(int(getpid())), 0);
}

TEST(ProcessesCPUService, AppServiceSamplesOnlyOnDemand)
{
    ProcessesCPUService service(machine("procs-second"), true, 0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(service.isSampling()); // nobody asked yet

    EXPECT_FLOAT_EQ(service.cpuUsageforService(123), -1.f); // the first question starts it
    TestEventLoop::waitUntil([&] { return service.isSampling(); });
    EXPECT_TRUE(service.isSampling());
    TestEventLoop::waitUntil([&] { return service.isAvailable(); });
    EXPECT_TRUE(service.isAvailable());

    // A receiver of the updates is demand too.
    ProcessesCPUService watched(machine("procs-second"), true, 0);
    int updates = 0;
    QObject::connect(&watched, &ProcessesCPUService::processesUpdated, [&] { ++updates; });
    TestEventLoop::waitUntil([&] { return updates > 0; });
    EXPECT_GT(updates, 0);
}

TEST(ProcessesCPUService, AServiceThatGoesEndsItsRunInThePause)
{
    // A run pauses between its two scans on the worker pool, which the
    // process waits for on its way out: a service that goes (the app quits)
    // ends its run at once. While a run goes on, every other is dropped, so
    // a second service gets a table only once the first run has ended.
    auto first = std::make_unique<ProcessesCPUService>(QString(), false, 600000);
    first->updateProcesses();
    TestEventLoop::spin(200); // the run starts and pauses
    first.reset();
    ProcessesCPUService second(QString(), false, 0);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] {
        if (!second.isAvailable())
            second.updateProcesses();
        return second.isAvailable();
    }, 60000));
}
