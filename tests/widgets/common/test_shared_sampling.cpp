// Widgets of one kind share one sample of their source: however many there
// are, the machine is read once per interval, and not at all while none of
// them is on screen. Work is counted as reads of the fakes, never as time.
#include "engine/BaseWidgetWindow.h"
#include "measurement/FANService.h"
#include "measurement/FAN_Manager.h"
#include "measurement/HDDService.h"
#include "measurement/RAMService.h"
#include "measurement/SMC.h"
#include "measurement/SystemInfoManager.h"
#include "measurement/TemperatureService.h"
#include "measurement/UpdateFrequencyManager.h"
#include "platform/system/MemInfo.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/common/SharedSampling.h"
#include "widgets/cpu/CPUViewModel.h"
#include "widgets/disk/HDDViewModel.h"
#include "widgets/fan/FANWindow.h"
#include "widgets/fan/FAN_ViewModel.h"
#include "widgets/memory/RAMViewModel.h"
#include "widgets/processes/ProcessesViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// At least four are needed: the parameterised test shows widget 2 on its own, and the disk test
// reads widgets[3].
constexpr int kWidgets = 4;

// An SMC whose keys the test sets; every key read is counted.
class CountingSmc : public SMCBackend
{
public:
    // A test may insert or replace values at any moment; the next readKey sees them, with no step
    // needed to publish the change.
    QHash<QByteArray, SMCVal_t> keys;
    int reads = 0;
    bool open_ = false;
    int open() override
    {
        open_ = true;
        return 0;
    }
    void close() override { open_ = false; }
    int readKey(const char *key, SMCVal_t &value) override
    {
        // Counted before the checks, so a key that is absent or asked for while closed still adds
        // one. Services that probe for sensors the fake lacks are therefore counted for the whole
        // of their work.
        ++reads;
        // SMC keys are four characters and the caller's buffer may have no terminator, so the
        // length is capped at 4. A key that is not in the hash returns 1, which the caller sees as
        // a failed read.
        const auto it = keys.constFind(QByteArray(key, int(strnlen(key, 4))));
        if (!open_ || it == keys.constEnd())
            return 1;
        value = *it;
        return 0;
    }
};

// /proc/meminfo of our own; every read is counted.
class CountingMemInfo : public MemInfoReader
{
public:
    // The counter belongs to the caller, because the reader itself is handed over to RAMService
    // and cannot be asked afterwards. The int must outlive the service.
    explicit CountingMemInfo(const QString &root, int *reads) : MemInfoReader(root), m_reads(reads) {}
    bool read(MemInfo &out) override
    {
        ++*m_reads;
        return MemInfoReader::read(out);
    }

private:
    int *m_reads;
};

// One kind of widget over a fake machine: widgets are added with a delegate
// (a window stands for it), shown and hidden; figure() is what widget i holds.
class Kind
{
public:
    virtual ~Kind() = default;
    virtual void addWidget() = 0;
    virtual void setShown(int i, bool shown) = 0;
    // A plain pointer, used both to control the sampler and to compare identities: equal pointers
    // from two widgets mean that they share one sampler.
    virtual SharedSampler *sampler(int i) = 0;
    virtual int reads() const = 0;
    virtual void setFigure(int value) = 0;
    virtual int figure(int i) = 0;
    // The reads of one look at the machine (the whole of the source).
    virtual int oneLook() = 0;
};

// The object is its own delegate for the widgets it creates; the callback does nothing, since the
// test asks for figures itself.
class Memory : public Kind, public RAMViewModelDelegate
{
public:
    Memory()
    {
        // The file is written before the service exists, so the first read already finds a figure.
        setFigure(8);
        auto ram = std::make_shared<RAMService>(std::make_unique<CountingMemInfo>(m_root.path(), &m_reads));
        m_facade = std::make_unique<SystemInfoManager>(nullptr, ram, nullptr, nullptr, nullptr);
    }
    void addWidget() override
    {
        // The fixed 16.0 agrees with the 16 GiB of MemTotal that setFigure writes.
        m_widgets.push_back(std::make_unique<RAMViewModel>(m_facade.get(), [] { return 16.0; }));
        m_widgets.back()->setDelegate(this);
    }
    void setShown(int i, bool shown) override { m_widgets[size_t(i)]->setShown(shown); }
    SharedSampler *sampler(int i) override { return m_widgets[size_t(i)]->sampler(); }
    int reads() const override { return m_reads; }
    void setFigure(int gib) override
    {
        // Safe to repeat: mkpath accepts an existing directory and Truncate drops the old text. A
        // figure of 4 becomes 4 * 1024 * 1024 = 4194304 kB of MemAvailable, widened to 64 bits
        // before the multiplication. MemFree stays at 1 MiB, so a widget that took its figure from
        // there would round to 0. The file is flushed when f goes out of scope.
        QDir(m_root.path()).mkpath("proc");
        QFile f(m_root.path() + "/proc/meminfo");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QStringLiteral("MemTotal: %1 kB\nMemFree: 1024 kB\nMemAvailable: %2 kB\n")
                    .arg(16 * 1024 * 1024)
                    .arg(quint64(gib) * 1024 * 1024)
                    .toLatin1());
    }
    // Rounded rather than truncated, so a conversion that ends slightly below the whole number
    // still compares equal.
    int figure(int i) override { return int(std::lround(m_widgets[size_t(i)]->freeRAM())); }
    int oneLook() override { return 1; }
    void ramViewModelDidUpdateValues() override {}

private:
    // The order of these members matters. They are destroyed from the last to the first: widgets,
    // then the facade they point to, then the counter and the directory the reader uses.
    QTemporaryDir m_root;
    int m_reads = 0;
    std::unique_ptr<SystemInfoManager> m_facade;
    std::vector<std::unique_ptr<RAMViewModel>> m_widgets;
};

// Shared base for the kinds that read the SMC. It installs the counting fake as the backend for as
// long as the object lives, so two such kinds must not exist at the same time.
class SmcKind : public Kind
{
public:
    SmcKind()
    {
        m_smc = std::make_shared<CountingSmc>();
        // Installed before the services are made, so a key read while they are being built comes
        // from the fake. The hash is still empty then: the derived constructors fill it later
        // through setFigure.
        setSmcBackend(m_smc);
        m_manager = std::make_unique<FAN_Manager>(std::make_shared<FANService>(),
                                                  std::make_shared<TemperatureService>());
    }
    // Runs after the derived destructor has dropped its widgets, but before m_manager is
    // destroyed.
    ~SmcKind() override { setSmcBackend(nullptr); }
    int reads() const override { return m_smc->reads; }

protected:
    // Kept here as well as in the backend slot, so that the test can go on changing keys and
    // reading the counter.
    std::shared_ptr<CountingSmc> m_smc;
    std::unique_ptr<FAN_Manager> m_manager;
};

class Fan : public SmcKind, public FANViewModelDelegate
{
public:
    Fan() { setFigure(1200); }
    // The view models go while this object is still a complete Fan. They hold it as their delegate
    // and were given the manager of the base class, and both are alive at this point.
    ~Fan() override { m_widgets.clear(); }
    void addWidget() override
    {
        m_widgets.push_back(std::make_unique<FAN_ViewModel>(m_manager.get()));
        m_widgets.back()->setDelegate(this);
    }
    void setShown(int i, bool shown) override { m_widgets[size_t(i)]->setShown(shown); }
    SharedSampler *sampler(int i) override { return m_widgets[size_t(i)]->sampler(); }
    void setFigure(int rpm) override
    {
        // One fan whose F0Ac carries the figure under test; the other two keys are the same on
        // each call.
        m_smc->keys.insert("FNum", smcMakeUi8(1));
        m_smc->keys.insert("F0Ac", smcMakeFloat(float(rpm)));
        m_smc->keys.insert("F0Mx", smcMakeFloat(6000));
    }
    // Truncation loses nothing here: the speeds used (1200, 3000, 3001) are whole numbers that a
    // float holds exactly.
    int figure(int i) override { return int(m_widgets[size_t(i)]->fanSpeed()); }
    // Measured instead of written as a constant, so it follows the number of keys the manager asks
    // for. The call itself moves the counter, so a caller must take its own baseline afterwards.
    int oneLook() override
    {
        const int before = m_smc->reads;
        m_manager->allFans();
        return m_smc->reads - before;
    }
    void fanViewModelDidUpdateValues() override {}

private:
    std::vector<std::unique_ptr<FAN_ViewModel>> m_widgets;
};

class CpuTemperature : public SmcKind
{
public:
    CpuTemperature() { setFigure(50); }
    ~CpuTemperature() override { m_widgets.clear(); }
    void addWidget() override { m_widgets.push_back(std::make_unique<CPUViewModel>(nullptr, m_manager.get())); }
    void setShown(int i, bool shown) override { m_widgets[size_t(i)]->setShown(shown); }
    SharedSampler *sampler(int i) override { return m_widgets[size_t(i)]->temperatureSampler(); }
    // The only sensor key the fake answers. Reads of other sensors fail but are still counted, in
    // oneLook and in the sampler alike.
    void setFigure(int celsius) override { m_smc->keys.insert("TC0P", smcMakeFloat(float(celsius))); }
    int figure(int i) override { return int(m_widgets[size_t(i)]->temperatureSensorValue()); }
    // Every sensor once: the main sensor is chosen from the same read.
    int oneLook() override
    {
        const int before = m_smc->reads;
        // A temporary service is enough, since the counter sits in the installed backend and not
        // in the service.
        TemperatureService().getAllSystemTemperatures();
        return m_smc->reads - before;
    }

private:
    std::vector<std::unique_ptr<CPUViewModel>> m_widgets;
};

// The kind is given as a factory, so the fake machine is built inside the test body, after SetUp
// has set the rates.
struct KindCase
{
    const char *name;
    std::function<std::unique_ptr<Kind>()> make;
    // Must differ from the figure the kind starts with (8, 1200 and 50), or a stale sample would
    // pass for a fresh one. The test also uses this value plus one.
    int newFigure;
};

// Also the fixture of the plain TEST_F cases below. Those have no parameter, so they must not call
// GetParam.
class SharedSampling : public ::testing::TestWithParam<KindCase>
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        // The shortest rate the table allows, so the test sees several ticks.
        for (auto rate : {UpdateFrequencyManager::RAM, UpdateFrequencyManager::FAN,
                          UpdateFrequencyManager::Temperature, UpdateFrequencyManager::HDD,
                          UpdateFrequencyManager::Process})
            UpdateFrequencyManager::setRate(0.1, rate);
    }
    void TearDown() override { TestEnvironment::resetUserDefaults(); }
};

} // namespace

TEST_P(SharedSampling, OneReadPerIntervalForAllWidgetsAndNoneWhileHidden)
{
    std::unique_ptr<Kind> kind = GetParam().make();
    for (int i = 0; i < kWidgets; ++i)
        kind->addWidget();
    // Fatal on purpose: the rest of the test watches the sampler of widget 0 and speaks for the
    // others only if they share it.
    for (int i = 1; i < kWidgets; ++i)
        ASSERT_EQ(kind->sampler(i), kind->sampler(0)) << "one sampler for the kind";
    SharedSampler *sampler = kind->sampler(0);
    EXPECT_FALSE(sampler->isRunning()) << "nothing shown yet";

    // One read, whatever the number of widgets.
    const int before = kind->reads();
    // Samples by hand while the timer is stopped, which gives the cost of one sample for this
    // kind. It has to be above zero, or the later comparisons would hold as 0 == 0.
    sampler->sampleNow();
    const int perSample = kind->reads() - before;
    ASSERT_GT(perSample, 0);
    EXPECT_EQ(perSample, kind->oneLook());

    // Showing: one fresh read for the first widget, which every widget takes.
    kind->setFigure(GetParam().newFigure);
    // Taken after oneLook, whose own reads would otherwise be counted as the widgets' reads.
    int reads = kind->reads();
    // The figure changed after the manual sample, so the widgets can only hold the new one if
    // showing the first took a new sample. The other three must add no reads.
    for (int i = 0; i < kWidgets; ++i)
        kind->setShown(i, true);
    EXPECT_EQ(kind->reads() - reads, perSample);
    for (int i = 0; i < kWidgets; ++i)
        EXPECT_EQ(kind->figure(i), GetParam().newFigure) << i;

    // On the timer: one read per tick for all the widgets.
    int ticks = 0;
    QObject::connect(sampler, &SharedSampler::sampled, sampler, [&] { ++ticks; });
    // No events run between the connection and this baseline, so ticks and reads start together.
    // The check multiplies by the ticks that really came, because waitUntil may return after more
    // than three.
    reads = kind->reads();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return ticks >= 3; }));
    EXPECT_EQ(kind->reads() - reads, ticks * perSample);

    // One widget still shown keeps the sampler going; none shown stops it.
    for (int i = 1; i < kWidgets; ++i)
        kind->setShown(i, false);
    EXPECT_TRUE(sampler->isRunning());
    kind->setShown(0, false);
    EXPECT_FALSE(sampler->isRunning());
    reads = kind->reads();
    // Asking a hidden widget for its figure must return what it holds and not go to the machine.
    for (int i = 0; i < kWidgets; ++i)
        kind->figure(i);
    QCoreApplication::processEvents();
    EXPECT_EQ(kind->reads(), reads) << "no reads while every widget is hidden";

    // Shown again: a fresh value at once.
    kind->setFigure(GetParam().newFigure + 1);
    // Widget 2 instead of 0, so restarting is not tied to the widget that started the sampler the
    // first time. The baseline from the hidden phase still applies.
    kind->setShown(2, true);
    EXPECT_EQ(kind->reads() - reads, perSample);
    EXPECT_EQ(kind->figure(2), GetParam().newFigure + 1);
    // Leaves the sampler stopped before ticks, which the connected lambda refers to, goes out of
    // scope.
    kind->setShown(2, false);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SharedSampling,
    ::testing::Values(KindCase{"Memory", [] { return std::unique_ptr<Kind>(new Memory); }, 4},
                      KindCase{"Fan", [] { return std::unique_ptr<Kind>(new Fan); }, 3000},
                      KindCase{"CpuTemperature", [] { return std::unique_ptr<Kind>(new CpuTemperature); }, 71}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

// The disk widgets' read starts a scan of the volumes on a worker: a tick of
// all the widgets starts one scan, and hidden widgets start none.
TEST_F(SharedSampling, DiskWidgetsStartOneScanPerTick)
{
    QTemporaryDir root;
    QDir(root.path()).mkpath("proc/self");
    QDir(root.path()).mkpath("data");
    QFile f(root.path() + "/proc/self/mountinfo");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("20 1 8:20 / /data rw,relatime shared:1 - ext4 /dev/sda rw\n");
    // Closed before the lister exists, so the first scan reads the complete line.
    f.close();
    // Atomic because the scans run on a worker thread, and shared so that the counter lives as
    // long as a copy of the callback does.
    auto statCalls = std::make_shared<std::atomic<int>>(0);
    // The mount table has a single volume, so one call stands for one scan and calls can be
    // compared with ticks.
    auto stat = [statCalls](const QString &, VolumeLister::Space &out) {
        ++*statCalls;
        out.total = 1000000000;
        out.available = 500000000;
        return true;
    };
    auto service = std::make_shared<HDDService>(std::make_unique<VolumeLister>(root.path(), stat), false);
    SystemInfoManager facade(nullptr, nullptr, service, nullptr, nullptr);
    // Waits for a first scan to deliver its volume, so that its call falls before the baseline
    // below.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !service->availableStorages().isEmpty(); }));

    std::vector<std::unique_ptr<HDDViewModel>> widgets;
    for (int i = 0; i < kWidgets; ++i)
        widgets.push_back(std::make_unique<HDDViewModel>(&facade));
    SharedSampler *sampler = widgets[0]->sampler();
    EXPECT_FALSE(sampler->isRunning());
    int ticks = 0;
    QObject::connect(sampler, &SharedSampler::sampled, sampler, [&] { ++ticks; });
    const int before = *statCalls;
    for (auto &w : widgets)
        w->setShown(true);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return ticks >= 4; }));
    // With the widgets hidden the sampler stops, and ticks no longer changes when it is copied
    // into scans.
    for (auto &w : widgets)
        w->setShown(false);
    EXPECT_FALSE(sampler->isRunning());
    // Each tick starts at most one scan (a running one takes the request);
    // separate timers made two scans per tick for four widgets.
    const int scans = ticks;
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return *statCalls - before >= 1; }));
    // The result is ignored: requests that a running scan absorbed never produce a call of their
    // own, so reaching the full number is not required. The wait only gives late scans time to
    // show up before the upper limit is checked.
    TestEventLoop::waitUntil([&] { return *statCalls - before >= scans; }, 2000);
    EXPECT_LE(*statCalls - before, scans);
    // The last widget holds the volume too, although the scans were shared.
    EXPECT_EQ(int(widgets[3]->storageInfos().size()), 1);
}

// The processes widgets list the running applications on one shared tick;
// a hidden widget does not list at all.
TEST_F(SharedSampling, HiddenProcessesWidgetsDoNotList)
{
    // Declared before the view models so that it outlives them.
    struct Rows : ProcessViewModelDelegate
    {
        void processViewewModelDidUpdateData() override {}
    } rows;
    int shownLists = 0, hiddenLists = 0;
    ProcessFigures figures;
    figures.cpuAvailable = [] { return false; };
    figures.cpuFor = [](unsigned long) { return -1.0f; };
    figures.totalRAMGiB = [] { return 16.0f; };
    ProcessesViewModel shown(figures, [&] {
        ++shownLists;
        return std::vector<RunningApplication>{};
    });
    ProcessesViewModel hidden(figures, [&] {
        ++hiddenLists;
        return std::vector<RunningApplication>{};
    });
    shown.setDelegate(&rows);
    hidden.setDelegate(&rows);
    EXPECT_FALSE(shown.ticker()->isRunning());
    // Listing done during construction or by setDelegate is left out: the hidden count gets a
    // baseline and the shown one restarts at zero.
    const int hiddenBefore = hiddenLists;
    shownLists = 0;
    shown.setShown(true);
    EXPECT_EQ(shownLists, 1) << "a widget that shows lists at once";
    // The first listing came from setShown, so reaching three takes two more from the shared
    // ticker.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return shownLists >= 3; }));
    EXPECT_EQ(hiddenLists, hiddenBefore);
    shown.setShown(false);
    EXPECT_FALSE(shown.ticker()->isRunning());
    shown.setDelegate(nullptr);
    hidden.setDelegate(nullptr);
}

// The widget windows say when they show and hide, and the sampler follows.
TEST_F(SharedSampling, FanWindowsDriveTheSampler)
{
    auto smc = std::make_shared<CountingSmc>();
    smc->keys.insert("FNum", smcMakeUi8(1));
    smc->keys.insert("F0Ac", smcMakeFloat(1200));
    setSmcBackend(smc);
    {
        // The inner scope destroys the windows and then the manager while the fake is still
        // installed; only after that is the backend reset.
        FAN_Manager manager(std::make_shared<FANService>(), std::make_shared<TemperatureService>());
        std::vector<std::unique_ptr<FANWindow>> windows;
        for (int i = 0; i < 2; ++i) {
            windows.push_back(std::make_unique<FANWindow>("FANWindow8", std::make_unique<FAN_ViewModel>(&manager),
                                                          nullptr));
            windows.back()->setUp();
        }
        // Used again after windows.clear(), so this test relies on the sampler not being owned by
        // a window.
        SharedSampler *sampler = windows[0]->viewModel()->sampler();
        EXPECT_FALSE(sampler->isRunning());
        for (auto &w : windows)
            w->widgetWindow()->show();
        EXPECT_TRUE(sampler->isRunning());
        EXPECT_EQ(sampler->shownCount(), 2);
        windows[0]->widgetWindow()->hide();
        EXPECT_TRUE(sampler->isRunning());
        windows[1]->widgetWindow()->hide();
        EXPECT_FALSE(sampler->isRunning());

        const int reads = smc->reads;
        // Changed while both windows are hidden, so 2400 can only arrive through the sample taken
        // when window 1 shows. Window 0 stays hidden and still reports it, because the sample is
        // shared.
        smc->keys.insert("F0Ac", smcMakeFloat(2400));
        windows[1]->widgetWindow()->show();
        EXPECT_GT(smc->reads, reads);
        EXPECT_FLOAT_EQ(windows[1]->viewModel()->fanSpeed(), 2400);
        EXPECT_FLOAT_EQ(windows[0]->viewModel()->fanSpeed(), 2400);
        // Window 1 is still on screen here, so its destruction has to take it off the sampler's
        // count.
        windows.clear();
        EXPECT_FALSE(sampler->isRunning()) << "a window that goes says it is hidden";
    }
    setSmcBackend(nullptr);
}
