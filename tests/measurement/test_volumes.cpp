#include "MeasurementFixtures.h"
#include "support/EventLoop.h"

#include "measurement/HDDService.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>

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

TEST(MountInfo, CountingVolumesNeverAsksTheFileSystems)
{
    int stats = 0;
    VolumeLister lister(machine("desktop"), [&stats](const QString &, VolumeLister::Space &) {
        ++stats;
        return true;
    });
    EXPECT_EQ(lister.countVisibleMounts(), 6);
    EXPECT_EQ(stats, 0);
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
