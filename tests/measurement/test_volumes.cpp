#include "MeasurementFixtures.h"
#include "support/EventLoop.h"

#include "measurement/HDDService.h"

#include <QDir>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// statvfs stand-in: every mount point of the fixture has a known size.
VolumeLister::StatFunction fixedSpace(std::uint64_t total, std::uint64_t available)
{
    return [=](const QString &, VolumeLister::Space &out) {
        out.total = total;
        out.available = available;
        return true;
    };
}

QByteArray fileText(const QString &path)
{
    QByteArray text;
    SystemFiles::readInto(path, text);
    return text;
}

// The desktop's volumes, in mount order.
const QStringList kDesktopVolumes{"/", "/home", "/mnt/nas", "/mnt/remote", "/media/user/My Disk", "/mnt/back\\up"};

// Volumes that stop answering, as an NFS mount does when its server is gone:
// their statvfs returns only once released (at the end of the test at the
// latest). The others answer at once.
class Hangs
{
public:
    explicit Hangs(const QStringList &mountPoints)
    {
        m_state->hanging = QSet<QString>(mountPoints.cbegin(), mountPoints.cend());
    }
    ~Hangs()
    {
        // The calls end before the test does.
        std::unique_lock<std::mutex> guard(m_state->lock);
        m_state->hanging.clear();
        m_state->changed.notify_all();
        m_state->changed.wait_for(guard, std::chrono::seconds(10), [this] { return m_state->inside == 0; });
    }

    VolumeLister::StatFunction stat(const QString &root) const
    {
        return [state = m_state, root](const QString &path, VolumeLister::Space &out) {
            const QString mountPoint = path.mid(root.size());
            std::unique_lock<std::mutex> guard(state->lock);
            state->calls[mountPoint] += 1;
            ++state->inside;
            state->changed.wait(guard, [&] { return !state->hanging.contains(mountPoint); });
            --state->inside;
            state->changed.notify_all();
            out.total = 4'000'000'000ull;
            out.available = 1'000'000'000ull;
            return true;
        };
    }

    void release(const QString &mountPoint)
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        m_state->hanging.remove(mountPoint);
        m_state->changed.notify_all();
    }
    int calls(const QString &mountPoint) const
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        return m_state->calls.value(mountPoint);
    }
    // Calls that have not returned.
    int inside() const
    {
        std::lock_guard<std::mutex> guard(m_state->lock);
        return m_state->inside;
    }

private:
    struct State
    {
        std::mutex lock;
        std::condition_variable changed;
        QSet<QString> hanging;
        QHash<QString, int> calls;
        int inside = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

template <typename List>
QStringList mountPoints(const List &volumes)
{
    QStringList points;
    for (const auto &v : volumes) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, VolumeStat>)
            points << v.mountPoint;
        else
            points << v.storageURL().toLocalFile();
    }
    return points;
}

QStringList without(QStringList points, const QString &point)
{
    points.removeAll(point);
    return points;
}

// Long enough that a volume that answers at once always does in time, on a
// machine as loaded as it gets.
constexpr int kTestAnswerBoundMsec = 1000;
} // namespace

TEST(MountInfo, DecodesEscapedMountPoints)
{
    struct Case
    {
        QByteArray field;
        QString decoded;
    } cases[] = {
        {"/media/user/My\\040Disk", "/media/user/My Disk"},
        {"/mnt/back\\134up", "/mnt/back\\up"},
        {"/mnt/tab\\011x", "/mnt/tab\tx"},
        {"/plain", "/plain"},
        {"/trailing\\04", "/trailing\\04"}, // a cut-off escape stays as written
    };
    for (const Case &c : cases)
        EXPECT_EQ(decodeMountField(c.field), c.decoded) << c.field.constData();
}

TEST(MountInfo, VisibleVolumesOfADesktop)
{
    VolumeLister lister(machine("desktop"), fixedSpace(1, 1));
    const auto mounts = lister.visibleMounts(fileText(lister.mountInfoPath()));
    QStringList points;
    for (const MountEntry &m : mounts)
        points << m.mountPoint;
    // Left out: pseudo file systems, /run and /boot, the snap image and the
    // bind mount of a folder of /home. The user's NFS and sshfs mounts stay.
    EXPECT_EQ(points,
              (QStringList{"/", "/home", "/mnt/nas", "/mnt/remote", "/media/user/My Disk", "/mnt/back\\up"}));
}

TEST(MountInfo, MountsAreCountedBeforeAnyVolumeIsAsked)
{
    std::atomic<int> stats{0};
    VolumeLister lister(machine("desktop"), [&stats](const QString &, VolumeLister::Space &out) {
        ++stats;
        out.total = out.available = 1;
        return true;
    });
    int counted = -1, statsWhenCounted = -1;
    lister.list([&](int count) {
        counted = count;
        statsWhenCounted = stats;
    });
    EXPECT_EQ(counted, 6);
    EXPECT_EQ(statsWhenCounted, 0);
}

TEST(MountInfo, CapturedMachineShowsItsRootOnly)
{
    VolumeLister lister(machine("vm8"), fixedSpace(1, 1));
    const auto mounts = lister.visibleMounts(fileText(lister.mountInfoPath()));
    ASSERT_EQ(mounts.size(), 1u);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[0].fsType, "ext4");
}

TEST(MountInfo, RemovableAndNames)
{
    VolumeLister lister(machine("desktop"), fixedSpace(500'000'000'000ull, 2'000'000'000ull));
    const std::vector<VolumeStat> volumes = lister.list();
    ASSERT_EQ(volumes.size(), 6u);
    struct Expect
    {
        const char *name;
        bool removable;
    } expected[] = {{"System", false}, {"Data", false},   {"nas", false},
                    {"remote", false}, {"My Disk", true}, {"back\\up", false}};
    for (size_t i = 0; i < volumes.size(); ++i) {
        EXPECT_EQ(volumes[i].name, QString::fromUtf8(expected[i].name)) << i;
        EXPECT_EQ(volumes[i].removable, expected[i].removable) << volumes[i].mountPoint.toStdString();
    }
    const DriveStorageInfo info = HDDService::toDriveStorageInfo(volumes[4]);
    EXPECT_DOUBLE_EQ(info.totalSpace(), 500.0);
    EXPECT_DOUBLE_EQ(info.freeSpace(), 2.0);
    EXPECT_EQ(info.storageURL().toLocalFile(), "/media/user/My Disk");
}

// A captured statvfs of a volume whose reserved blocks far outnumber its used
// ones, with what df said of it: the volume's figures are df's.
TEST(MountInfo, ReservedBlocksAreNeitherUsedNorAvailable)
{
    QMap<QString, quint64> st;
    QStringList df;
    for (const QByteArray &line : fileText(machine("volumes/ext4-reserved.txt")).split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.first() == "statvfs") {
            for (const QByteArray &pair : f.mid(1))
                st.insert(QString::fromLatin1(pair.split('=').first()), pair.split('=').last().toULongLong());
        } else if (f.first() == "df") {
            for (const QByteArray &v : f.mid(1))
                df << QString::fromLatin1(v);
        }
    }
    ASSERT_EQ(st.size(), 4);
    ASSERT_EQ(df.size(), 4);
    VolumeLister lister(machine("desktop"), [&](const QString &, VolumeLister::Space &out) {
        out.total = st["blocks"] * st["frsize"];
        out.available = st["bavail"] * st["frsize"];
        out.free = st["bfree"] * st["frsize"];
        return true;
    });
    const std::vector<VolumeStat> volumes = lister.list();
    ASSERT_FALSE(volumes.empty());
    const VolumeStat &v = volumes.front();
    EXPECT_EQ(v.totalBytes, df[0].toULongLong());
    EXPECT_EQ(v.usedBytes, df[1].toULongLong());
    EXPECT_EQ(v.availableBytes, df[2].toULongLong());
    const DriveStorageInfo info = HDDService::toDriveStorageInfo(v);
    EXPECT_DOUBLE_EQ(info.usedSpace(), df[1].toDouble() / 1e9);
    EXPECT_DOUBLE_EQ(info.freeSpace(), df[2].toDouble() / 1e9);
    EXPECT_DOUBLE_EQ(info.totalSpace(), df[0].toDouble() / 1e9);

    // Without a free-block count (a stand-in that knows none), nothing is reserved.
    VolumeLister plain(machine("desktop"), fixedSpace(500, 200));
    EXPECT_EQ(plain.list().front().usedBytes, 300u);
}

TEST(MountInfo, FailedStatLeavesTheVolumeOut)
{
    VolumeLister lister(machine("desktop"), [](const QString &mountPoint, VolumeLister::Space &out) {
        if (mountPoint.endsWith("/home"))
            return false;
        out.total = 10;
        return true;
    });
    for (const VolumeStat &v : lister.list())
        EXPECT_NE(v.mountPoint, "/home");
}

// A volume that does not answer holds neither the listing nor the volumes
// after it: it is left out, not asked again while its call hangs, and listed
// again once it answers. First, middle (a network mount) and last volume.
TEST(MountInfo, AVolumeThatDoesNotAnswerIsLeftOutUntilItAnswers)
{
    for (const QString &hung : {QStringLiteral("/"), QStringLiteral("/mnt/nas"), QStringLiteral("/mnt/back\\up")}) {
        SCOPED_TRACE(hung.toStdString());
        Hangs hangs({hung});
        const QString root = machine("desktop");
        VolumeLister lister(root, hangs.stat(root), kTestAnswerBoundMsec);
        EXPECT_EQ(mountPoints(lister.list()), without(kDesktopVolumes, hung));
        EXPECT_EQ(lister.hangingCalls(), 1);
        EXPECT_EQ(mountPoints(lister.list()), without(kDesktopVolumes, hung));
        EXPECT_EQ(hangs.calls(hung), 1);
        hangs.release(hung);
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return lister.hangingCalls() == 0; }));
        EXPECT_EQ(mountPoints(lister.list()), kDesktopVolumes);
        EXPECT_EQ(hangs.calls(hung), 2);
    }
}

// A call that hangs holds its thread for good: no more than the bound of them
// are ever pending, whatever the number of volumes that stop answering, and
// a volume that answers again frees its place.
TEST(MountInfo, NoMoreCallsHangThanTheBound)
{
    static_assert(VolumeLister::kMaxHangingCalls < 6, "the desktop has six volumes");
    Hangs hangs(kDesktopVolumes);
    const QString root = machine("desktop");
    VolumeLister lister(root, hangs.stat(root), 100);
    EXPECT_TRUE(lister.list().empty());
    EXPECT_EQ(lister.hangingCalls(), VolumeLister::kMaxHangingCalls);
    EXPECT_TRUE(lister.list().empty());
    EXPECT_EQ(hangs.inside(), VolumeLister::kMaxHangingCalls);
    EXPECT_EQ(hangs.calls("/media/user/My Disk"), 0);

    hangs.release("/");
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return lister.hangingCalls() < VolumeLister::kMaxHangingCalls; }));
    EXPECT_EQ(mountPoints(lister.list()), QStringList{"/"});
    EXPECT_EQ(hangs.calls("/media/user/My Disk"), 1);
    EXPECT_EQ(lister.hangingCalls(), VolumeLister::kMaxHangingCalls);
    EXPECT_EQ(hangs.inside(), VolumeLister::kMaxHangingCalls);
}

// The main thread never waits for the scan: a volume whose statvfs hangs (a
// lost network mount) leaves the list empty until the worker is back.
TEST(HDDService, NeverWaitsForTheWorkerAndLaterCallsRefresh)
{
    std::atomic<int> stats{0};
    std::atomic<bool> hang{true};
    auto lister = std::make_unique<VolumeLister>(machine("desktop"), [&](const QString &, VolumeLister::Space &out) {
        while (hang.load())
            std::this_thread::yield();
        ++stats;
        out.total = 4'000'000'000ull;
        out.available = 1'000'000'000ull;
        return true;
    });
    HDDService service(std::move(lister), false);
    EXPECT_TRUE(service.availableStorages().isEmpty());
    hang = false;
    QList<DriveStorageInfo> first;
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !(first = service.availableStorages()).isEmpty(); }));
    ASSERT_EQ(first.size(), 6);
    EXPECT_DOUBLE_EQ(first[0].totalSpace(), 4.0);
    const int afterFirst = stats.load();
    TestEventLoop::waitUntil([&] { return !service.availableStorages().isEmpty() && stats.load() > afterFirst; });
    EXPECT_GT(stats.load(), afterFirst);
}

// A volume that does not answer no longer holds every later scan: each
// refresh lists the others (the widget's next tick asks for the next scan).
TEST(HDDService, AVolumeThatDoesNotAnswerNeverHoldsLaterScans)
{
    Hangs hangs({"/mnt/nas"});
    const QString root = machine("desktop");
    QList<QStringList> scans;
    HDDService service(std::make_unique<VolumeLister>(root, hangs.stat(root), kTestAnswerBoundMsec), false);
    QObject::connect(&service, &HDDService::storagesUpdated,
                     [&] { scans << mountPoints(service.availableStorages()); });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return scans.size() >= 3; }));
    for (const QStringList &scan : std::as_const(scans))
        EXPECT_EQ(scan, without(kDesktopVolumes, "/mnt/nas"));
    EXPECT_EQ(hangs.calls("/mnt/nas"), 1);
}

TEST(HDDService, LiveMachineListsTheRootVolume)
{
    HDDService service;
    QList<DriveStorageInfo> volumes;
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !(volumes = service.availableStorages()).isEmpty(); }));
    bool root = false;
    for (const DriveStorageInfo &v : volumes) {
        root = root || v.storageURL().toLocalFile() == "/";
        EXPECT_GT(v.totalSpace(), 0.0);
        EXPECT_LE(v.freeSpace(), v.totalSpace());
    }
    EXPECT_TRUE(root);
}

TEST(HDDService, MountWatchStaysQuietWithoutMountChanges)
{
    // The kernel flags mountinfo only after a change: an idle watch must not
    // make the service rescan again and again.
    HDDService service;
    int scans = 0;
    QObject::connect(&service, &HDDService::storagesUpdated, [&] { ++scans; });
    TestEventLoop::spin(700);
    EXPECT_LE(scans, 1);
}

namespace {
// A root whose mount table is the desktop's plus `extra` lines.
class MountTable
{
public:
    MountTable() { QDir().mkpath(m_root.path() + QStringLiteral("/proc/self")); }
    QString root() const { return m_root.path(); }
    bool write(const QByteArray &extra) const
    {
        QFile file(m_root.path() + QStringLiteral("/proc/self/mountinfo"));
        return file.open(QIODevice::WriteOnly)
               && file.write(fileText(machine("desktop") + QStringLiteral("/proc/self/mountinfo")) + extra) > 0;
    }

private:
    QTemporaryDir m_root;
};
} // namespace

// A host of containers has a hundred thousand mounts (each container's bind
// mounts), which take seconds to read: the count the themes poll comes from
// the scan's worker, as soon as it has read the table, and the main thread
// never reads the table itself.
TEST(HDDService, CountsMountsOnTheWorkerOnly)
{
    MountTable table;
    QByteArray binds;
    for (int i = 0; i < 100'000; ++i)
        binds += QByteArray::number(1000 + i) + " 22 259:2 /var/lib/containers/c" + QByteArray::number(i)
                 + " /srv/c" + QByteArray::number(i) + "/data rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n";
    ASSERT_TRUE(table.write(binds));
    Hangs hangs({"/"}); // the scan stays in the first volume's statvfs
    HDDService service(std::make_unique<VolumeLister>(table.root(), hangs.stat(table.root()), 60'000), false);
    int told = 0;
    QObject::connect(&service, &HDDService::mountedVolumeCountChanged, [&] { ++told; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return told == 1; }, 30'000));
    EXPECT_EQ(service.mountedVolumeCount(), 6);
    EXPECT_TRUE(service.availableStorages().isEmpty()) << "counted only once the volumes had answered";

    // A volume mounted since: seen at the next scan only.
    ASSERT_TRUE(table.write(binds + "99 22 8:49 / /mnt/extra rw - ext4 /dev/sdd1 rw\n"));
    EXPECT_EQ(service.mountedVolumeCount(), 6);
    hangs.release("/");
    service.refresh();
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return told == 2; }, 30'000));
    EXPECT_EQ(service.mountedVolumeCount(), 7);
}

namespace {
// This process's children that have not been reaped: pid -> state ('Z' for
// one that has ended).
QMap<int, char> children()
{
    QMap<int, char> found;
    const QByteArray self = QByteArray::number(::getpid());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        // "pid (name) state ppid ...", the name free to hold blanks and parentheses.
        const QByteArray stat = fileText(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self && !fields.at(0).isEmpty())
            found.insert(pid, fields.at(0).at(0));
    }
    return found;
}

// Stand-ins for the volume tool, as shell scripts given the mount points; the
// children they leave are ended and reaped with the fixture.
class VolumeToolTest : public ::testing::Test
{
protected:
    void SetUp() override { m_before = children(); }
    void TearDown() override
    {
        for (int pid : newChildren().keys()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    QString tool(const QByteArray &script)
    {
        const QString path = m_dir.path() + QStringLiteral("/tool") + QString::number(++m_tools);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + script + "\n") <= 0)
            return QString();
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // Started by the test and not reaped (ended or not).
    QMap<int, char> newChildren() const
    {
        QMap<int, char> now = children();
        for (int pid : m_before.keys())
            now.remove(pid);
        return now;
    }
    int liveNewChildren() const
    {
        const QList<char> states = newChildren().values();
        return int(states.size() - states.count('Z'));
    }

private:
    QTemporaryDir m_dir;
    QMap<int, char> m_before;
    int m_tools = 0;
};
} // namespace

// Whatever the tool does once asked, the listing ends without waiting out the
// bound, takes the answers that came, and leaves no process behind, not even
// one waiting to be reaped (with no disk widget, no later listing would).
TEST_F(VolumeToolTest, ListingEndsAndReapsWhateverTheToolDoes)
{
    const QByteArray answer = "echo 4000000000 1000000000 2000000000";
    const struct
    {
        const char *what;
        QByteArray script;
        QStringList listed;
    } cases[] = {
        {"answers every volume, then does not end", "for p in \"$@\"; do " + answer + "; done\nexec sleep 600",
         kDesktopVolumes},
        {"ends after the first answer", answer, QStringList{"/"}},
        {"prints without end and without a newline", "exec cat /dev/zero", QStringList{}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        VolumeLister lister(machine("desktop"), {}, 60'000);
        const QString program = tool(c.script);
        ASSERT_FALSE(program.isEmpty());
        lister.setTool(program);
        auto listing = std::async(std::launch::async, [&lister] { return lister.list(); });
        const bool ended = TestEventLoop::waitUntil(
            [&] { return listing.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20'000);
        lister.stopAsking();
        ASSERT_TRUE(ended) << "the listing waits for the tool";
        EXPECT_EQ(mountPoints(listing.get()), c.listed);
        EXPECT_EQ(newChildren().size(), 0);
    }
}

// A tool stuck in a volume is left to it while the app runs (the volume is
// not asked again meanwhile), and ended when the app quits.
TEST_F(VolumeToolTest, AToolThatHangsEndsWhenAskingStops)
{
    VolumeLister lister(machine("desktop"), {}, 200);
    const QString program = tool("exec sleep 600");
    ASSERT_FALSE(program.isEmpty());
    lister.setTool(program);
    EXPECT_TRUE(lister.list().empty());
    EXPECT_EQ(lister.hangingCalls(), VolumeLister::kMaxHangingCalls);
    EXPECT_EQ(liveNewChildren(), VolumeLister::kMaxHangingCalls);
    lister.stopAsking();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return liveNewChildren() == 0; }, 5000));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return lister.hangingCalls() == 0; }, 5000));
    EXPECT_EQ(newChildren().size(), 0);
}
