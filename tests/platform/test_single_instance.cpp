#include "platform/DistributedNotificationCenter.h"
#include "platform/desktop/AppIdentity.h"
#include "platform/desktop/SingleInstance.h"
#include "support/EventLoop.h"
#include "support/PrivateBus.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <grp.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Run by the test below in its own process: claims the instance and says
// whether it won; the winner stays until told to go, as a running app would.
TEST(SingleInstanceChild, Claim)
{
    const QString socket = qEnvironmentVariable("QUORLET_TEST_SOCKET");
    if (socket.isEmpty() || qEnvironmentVariableIsSet("QUORLET_TEST_OTHER_USER"))
        GTEST_SKIP() << "runs as one of the launches of SimultaneousStartsLeaveExactlyOneInstance";
    SingleInstance instance(socket);
    const bool primary = instance.claim();
    std::printf("%s\n", primary ? "PRIMARY" : "SECONDARY");
    std::fflush(stdout);
    if (primary)
        TestEventLoop::waitUntil([&] { return QFileInfo::exists(socket + ".stop"); }, 30000);
}

QProcess *startClaim(const QString &socket)
{
    auto *p = new QProcess();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORLET_TEST_SOCKET", socket);
    p->setProcessEnvironment(env);
    p->start(QFileInfo("/proc/self/exe").canonicalFilePath(),
             {"--gtest_filter=SingleInstanceChild.Claim"});
    return p;
}

} // namespace

// Four launches at once, again and again: exactly one of them runs.
TEST(SingleInstanceTest, SimultaneousStartsLeaveExactlyOneInstance)
{
    QTemporaryDir dir;
    for (int round = 0; round < 20; ++round) {
        const QString socket = dir.filePath(QString("r%1.sock").arg(round));
        std::vector<std::unique_ptr<QProcess>> launches;
        for (int i = 0; i < 4; ++i)
            launches.emplace_back(startClaim(socket));
        int primaries = 0;
        int secondaries = 0;
        // Each says its answer once it has claimed; the winner then waits for the stop file.
        for (auto &p : launches) {
            QByteArray out;
            while (!out.contains("PRIMARY") && !out.contains("SECONDARY") && p->waitForReadyRead(20000))
                out += p->readAllStandardOutput();
            primaries += out.contains("PRIMARY");
            secondaries += out.contains("SECONDARY");
        }
        QFile(socket + ".stop").open(QIODevice::WriteOnly);
        for (auto &p : launches)
            p->waitForFinished(30000);
        ASSERT_EQ(primaries, 1) << "round " << round;
        ASSERT_EQ(secondaries, 3) << "round " << round;
    }
}

// A socket file nobody listens on is taken over; one that answers never is.
TEST(SingleInstanceTest, OnlyADeadSocketIsReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("q.sock");
    {
        // Bound and closed without removing: what a crash leaves.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(fd);
    }
    SingleInstance first(path);
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(first.isPrimary());
    EXPECT_TRUE(SingleInstance::isRunning(path));

    int reopened = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, [&] { ++reopened; });
    SingleInstance second(path);
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return reopened == 1; }));
    EXPECT_TRUE(SingleInstance::isRunning(path)) << "the live socket was removed";
}

namespace {
// Callers connected to the socket at path that say nothing.
std::vector<std::unique_ptr<QLocalSocket>> quietClients(const QString &path, int count)
{
    std::vector<std::unique_ptr<QLocalSocket>> clients;
    for (int i = 0; i < count; ++i) {
        clients.push_back(std::make_unique<QLocalSocket>());
        clients.back()->connectToServer(path);
        EXPECT_TRUE(clients.back()->waitForConnected(1000));
    }
    return clients;
}

// A running instance on a socket of the test's own, counting the requests to come forward.
class RunningInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(first.claim());
        QObject::connect(&first, &SingleInstance::reopenRequested, [this] { ++reopened; });
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("q.sock");
    SingleInstance first{path};
    int reopened = 0;
};
} // namespace

// Connections that say nothing are held no longer than the idle timeout and
// never more than the cap at once; a later launch is still heard after them.
TEST_F(RunningInstance, QuietConnectionsAreCappedAndDropped)
{
    const auto closedCount = [](const std::vector<std::unique_ptr<QLocalSocket>> &clients) {
        return std::count_if(clients.begin(), clients.end(),
                             [](const auto &c) { return c->state() == QLocalSocket::UnconnectedState; });
    };

    first.setIdleTimeout(60000);
    const int extra = 8;
    auto held = quietClients(path, SingleInstance::kMaxConnections + extra);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return closedCount(held) == extra; }));
    EXPECT_EQ(first.connectionCount(), SingleInstance::kMaxConnections);
    held.clear();
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return first.connectionCount() == 0; }));

    first.setIdleTimeout(50);
    auto quiet = quietClients(path, 3);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return closedCount(quiet) == 3 && first.connectionCount() == 0; }));
    SingleInstance second(path);
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return reopened == 1; }));
}

// A launch's request may reach the running instance in several pieces: it is
// heard once its line is whole.
TEST_F(RunningInstance, ARequestInTwoWritesIsHeard)
{
    QLocalSocket client;
    client.connectToServer(path);
    ASSERT_TRUE(client.waitForConnected(1000));
    ASSERT_EQ(::write(int(client.socketDescriptor()), "reo", 3), 3);
    // The instance has taken the first piece once nothing is left queued.
    const auto queued = [&] {
        int bytes = -1;
        return ::ioctl(int(client.socketDescriptor()), SIOCOUTQ, &bytes) == 0 ? bytes : -1;
    };
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return first.connectionCount() == 1 && queued() == 0; }));
    ASSERT_EQ(::write(int(client.socketDescriptor()), "pen\n", 4), 4);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return reopened == 1; }));
}

namespace {
// Whether the instance has logged that it could not take a connection for
// want of descriptors (set from the message handler).
std::atomic<bool> g_acceptFailed{false};
QtMessageHandler g_previousHandler = nullptr;
void noteAcceptFailure(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.contains(QLatin1String("cannot take a connection to the instance socket")))
        g_acceptFailed = true;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The descriptor of this process's socket listening at path, or -1.
int listeningSocketAt(const QString &path)
{
    for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        const int fd = name.toInt();
        sockaddr_un address = {};
        socklen_t length = sizeof address;
        int listening = 0;
        socklen_t size = sizeof listening;
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0 && address.sun_family == AF_UNIX
            && QFile::decodeName(address.sun_path) == path
            && ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening)
            return fd;
    }
    return -1;
}
} // namespace

// Running out of file descriptors made the listener close itself and delete
// its socket file, and no later launch found this instance again. The socket
// stays through it, and a listening socket that fails is opened anew.
TEST_F(RunningInstance, TheSocketOutlivesRunningOutOfDescriptorsAndAFailedListener)
{

    // Two callers wait in the queue while no descriptor is left to take them.
    g_acceptFailed = false;
    g_previousHandler = qInstallMessageHandler(noteAcceptFailure);
    const auto waiting = quietClients(path, 2);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    std::vector<int> filler;
    {
        rlimit lowered = limit;
        lowered.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 4096);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &lowered), 0);
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            filler.push_back(fd);
        ASSERT_EQ(errno, EMFILE);
    }
    const bool metTheFullTable = TestEventLoop::waitUntil([] { return g_acceptFailed.load(); });
    qInstallMessageHandler(g_previousHandler);
    EXPECT_TRUE(metTheFullTable) << "the listener never tried to take the callers";
    EXPECT_EQ(first.connectionCount(), 0);
    EXPECT_TRUE(QFileInfo::exists(path)) << "the socket file went";
    for (int fd : filler)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return first.connectionCount() == 2; }));
    {
        SingleInstance second(path);
        EXPECT_FALSE(second.claim());
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return reopened == 1; }));
    }

    // The listening socket stops being one (as if it failed): a new one
    // takes the path, and launches find it.
    const int listening = listeningSocketAt(path);
    ASSERT_GE(listening, 0);
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::dup2(null, listening), listening);
    ::close(null);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return listeningSocketAt(path) >= 0; }));
    EXPECT_TRUE(first.isPrimary());
    SingleInstance third(path);
    EXPECT_FALSE(third.claim());
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return reopened == 2; }));
}

// Without a runtime folder the socket goes into a folder only we may enter;
// a name in the shared folder that someone else took does not stop us.
TEST(SingleInstanceTest, SocketFolderIsPrivateWithoutRuntimeFolder)
{
    QTemporaryDir tmp;
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    qunsetenv("XDG_RUNTIME_DIR");

    const QString shared = tmp.path() + QString("/quorlet-%1").arg(::getuid());
    QString path = SingleInstance::defaultSocketPath();
    EXPECT_EQ(QFileInfo(path).absolutePath(), shared);
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(shared).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Another user's trick: the name is a link to a folder of theirs.
    QDir(shared).removeRecursively();
    QDir().mkpath(tmp.path() + "/elsewhere");
    ASSERT_TRUE(QFile::link(tmp.path() + "/elsewhere", shared));
    path = SingleInstance::defaultSocketPath();
    EXPECT_FALSE(path.startsWith(shared + "/"));
    EXPECT_FALSE(path.startsWith(tmp.path() + "/elsewhere"));
    ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    SingleInstance instance(path);
    EXPECT_TRUE(instance.claim());
    EXPECT_TRUE(instance.isPrimary());

    qputenv("TMPDIR", oldTmp);
    if (!oldRuntime.isEmpty())
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

namespace {
// Run below as another user: listens where Quorlet's socket would be.
TEST(SingleInstanceChild, ListenAsAnotherUser)
{
    const QString socket = qEnvironmentVariable("QUORLET_TEST_SOCKET");
    if (socket.isEmpty() || !qEnvironmentVariableIsSet("QUORLET_TEST_OTHER_USER"))
        GTEST_SKIP() << "runs as the other user of AnotherUsersSocketDoesNotCount";
    QLocalServer server;
    server.setSocketOptions(QLocalServer::WorldAccessOption);
    ASSERT_TRUE(server.listen(socket));
    std::printf("LISTENING\n");
    std::fflush(stdout);
    TestEventLoop::waitUntil([&] { return QFileInfo::exists(socket + ".stop"); }, 30000);
}
} // namespace

// A socket of another user at our socket's place neither stops Quorlet
// starting nor counts as a running Quorlet, and it is left alone.
TEST(SingleInstanceTest, AnotherUsersSocketDoesNotCount)
{
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to listen as another user";
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    const QString socket = dir.filePath("q.sock");
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORLET_TEST_SOCKET", socket);
    env.insert("QUORLET_TEST_OTHER_USER", "1");
    env.remove("XDG_RUNTIME_DIR");
    other.setProcessEnvironment(env);
    other.setWorkingDirectory("/");
    other.setChildProcessModifier([]() {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(77);
    });
    other.start(QFileInfo("/proc/self/exe").canonicalFilePath(),
                {"--gtest_filter=SingleInstanceChild.ListenAsAnotherUser"});
    QByteArray out;
    while (!out.contains("LISTENING") && other.waitForReadyRead(20000))
        out += other.readAllStandardOutput();
    if (!out.contains("LISTENING")) {
        other.waitForFinished(5000);
        GTEST_SKIP() << "could not listen as nobody: " << out.constData();
    }
    EXPECT_FALSE(SingleInstance::isRunning(socket));
    SingleInstance instance(socket);
    EXPECT_TRUE(instance.claim()) << "another user stopped the start";
    EXPECT_FALSE(instance.isPrimary());
    EXPECT_TRUE(QFileInfo::exists(socket)) << "another user's socket was removed";

    QFile(socket + ".stop").open(QIODevice::WriteOnly);
    other.waitForFinished(10000);
}

// A runtime folder whose path is too long for a socket address (108 bytes)
// must not let every launch run: the socket goes where its path fits, and a
// second instance still finds the first.
TEST(SingleInstanceTest, LongRuntimeFolderStillLeavesOneInstance)
{
    QTemporaryDir tmp;
    QString runtime = tmp.path() + "/run";
    while (runtime.size() < 138)
        runtime += "/xxxxxxxxxx";
    runtime = runtime.left(138);
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // The shorter folder is the user's own in the temporary folder: a private
    // one here, so that a Quorlet the user runs meanwhile is not taken for the
    // first instance.
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));

    const QString path = SingleInstance::defaultSocketPath();
    EXPECT_TRUE(path.startsWith(tmp.path() + "/")) << path.toStdString();
    EXPECT_LT(QFile::encodeName(path).size(), 108) << path.toStdString();
    SingleInstance first;
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(first.isPrimary());
    SingleInstance second;
    EXPECT_FALSE(second.claim()) << "a second instance ran beside the first";

    if (oldTmp.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTmp);
    if (oldRuntime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
}

// Only this very program counts as the Quorlet that holds the bus name.
TEST(SingleInstanceTest, ThisProgramIsToldFromOthers)
{
    EXPECT_TRUE(SingleInstance::runsThisProgram(quint32(::getpid())));
    EXPECT_FALSE(SingleInstance::runsThisProgram(0));
    QProcess other;
    other.start("sleep", {"30"});
    ASSERT_TRUE(other.waitForStarted());
    EXPECT_FALSE(SingleInstance::runsThisProgram(quint32(other.processId())));
    other.kill();
    other.waitForFinished();
}

namespace {
// A socket bound at path and closed without removing it: what a crash leaves.
bool leaveDeadSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}
} // namespace

// Root's Quorlet (sudo -E) leaves its socket in the user's own runtime folder:
// the user may not connect to it. One that no one listens on is replaced and
// the next launch finds the new instance; one that a process still listens on
// is left alone. Root prepares both folders, the rest runs as nobody.
TEST(SingleInstanceTest, AnotherUsersSocketInOurPrivateFolder)
{
    if (::getuid() == 0 && !qEnvironmentVariableIsSet("QUORLET_TEST_UNPRIVILEGED")) {
        const struct passwd *nobody = ::getpwnam("nobody");
        const uid_t uid = nobody ? nobody->pw_uid : 65534;
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        for (const char *name : {"dead", "live"}) {
            const QByteArray folder = QFile::encodeName(dir.filePath(name));
            ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
            ASSERT_EQ(::chown(folder.constData(), uid, gid_t(-1)), 0);
        }
        ASSERT_TRUE(leaveDeadSocket(dir.filePath("dead/q.sock")));
        QLocalServer live;
        live.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(live.listen(dir.filePath("live/q.sock")));
        qputenv("QUORLET_TEST_FOLDER", QFile::encodeName(dir.path()));
        const bool ran = Unprivileged::runInChild();
        qunsetenv("QUORLET_TEST_FOLDER");
        ASSERT_TRUE(ran);
        EXPECT_TRUE(QFileInfo::exists(dir.filePath("live/q.sock"))) << "a socket someone listens on was removed";
        return;
    }
    const QString folder = qEnvironmentVariable("QUORLET_TEST_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "needs root to leave a socket of another user";

    const QString dead = folder + "/dead/q.sock";
    QLocalSocket probe;
    probe.connectToServer(dead);
    ASSERT_FALSE(probe.waitForConnected(1000));
    ASSERT_EQ(probe.error(), QLocalSocket::SocketAccessError) << "the fixture is no socket of another user";
    SingleInstance first(dead);
    ASSERT_TRUE(first.claim());
    EXPECT_TRUE(first.isPrimary()) << "the dead socket was not replaced";
    EXPECT_TRUE(SingleInstance::isRunning(dead));
    int reopened = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, [&] { ++reopened; });
    SingleInstance second(dead);
    EXPECT_FALSE(second.claim()) << "a second launch ran beside the first";
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return reopened == 1; }));

    const QString live = folder + "/live/q.sock";
    SingleInstance beside(live);
    EXPECT_TRUE(beside.claim());
    EXPECT_FALSE(beside.isPrimary());
    EXPECT_TRUE(QFileInfo::exists(live));
}

namespace {
// Run below as the second launch: a Quorlet of its own on the test's bus.
TEST(SingleInstanceChild, SecondLaunchOnTheBus)
{
    const QString address = qEnvironmentVariable("QUORLET_TEST_BUS");
    if (address.isEmpty())
        GTEST_SKIP() << "runs as the second launch of ASecondLaunchOnTheBusBringsTheFirstForward";
    DistributedNotificationCenter::useBusAddressForTesting(address);
    SingleInstance instance(qEnvironmentVariable("QUORLET_TEST_SOCKET"));
    ASSERT_TRUE(instance.claim());
    std::printf("%s\n", instance.claimBusName(DistributedNotificationCenter::defaultCenter()) ? "RUNS" : "LEAVES");
    std::fflush(stdout);
}
} // namespace

// The first Quorlet holds the bus name but has no socket a later launch can
// reach (it could not listen, or it was started with another runtime folder):
// the later launch still leaves only after asking it to come forward, and
// only this program may ask.
TEST(SingleInstanceTest, ASecondLaunchOnTheBusBringsTheFirstForward)
{
    if (!PrivateBus::isAvailable())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus privateBus;
    ASSERT_TRUE(privateBus.start());
    DistributedNotificationCenter::useBusAddressForTesting(privateBus.address());
    auto &bus = DistributedNotificationCenter::defaultCenter();
    ASSERT_TRUE(bus.isConnected());

    QTemporaryDir dir;
    SingleInstance first(dir.filePath("first.sock"));
    ASSERT_TRUE(first.claimBusName(bus));
    first.listenOnBus(bus);
    int reopened = 0;
    QObject::connect(&first, &SingleInstance::reopenRequested, [&] { ++reopened; });

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORLET_TEST_BUS", privateBus.address());
    env.insert("QUORLET_TEST_SOCKET", dir.filePath("second.sock"));
    second.setProcessEnvironment(env);
    second.start(QFileInfo("/proc/self/exe").canonicalFilePath(), {"--gtest_filter=SingleInstanceChild.SecondLaunchOnTheBus"});
    // The first goes on running its event loop meanwhile, as the app does.
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_TRUE(second.readAllStandardOutput().contains("LEAVES"));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return reopened == 1; })) << "the first was not asked to come forward";

    // Another program on the bus cannot bring it forward.
    QProcess stranger;
    QProcessEnvironment strangerEnv = QProcessEnvironment::systemEnvironment();
    strangerEnv.insert("DBUS_SESSION_BUS_ADDRESS", privateBus.address());
    stranger.setProcessEnvironment(strangerEnv);
    stranger.start("gdbus", {"emit", "--session", "--object-path", "/org/quorlet/Notifications", "--signal",
                             "org.quorlet.Notifications.notification",
                             "'" + SingleInstance::reopenNotification() + "'", "@a{sv} {}"});
    if (stranger.waitForFinished(10000) && stranger.exitCode() == 0) {
        TestEventLoop::spin(300);
        EXPECT_EQ(reopened, 1) << "a stranger brought Quorlet forward";
    }
    DistributedNotificationCenter::useBusAddressForTesting(QString());
}
