// The real program, started and ended by signals: a logout (SIGTERM, SIGHUP)
// or Ctrl+C (SIGINT) must end it as its Quit does, so that the next start
// does not take it for a crash. A SIGKILL, which nothing can catch, must.
#include "support/EventLoop.h"
#include "support/FakeHttpServer.h"

#include "platform/system/FileReader.h"
#include "platform/system/Volumes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

#include <csignal>

namespace {

class ProgramRun
{
public:
    explicit ProgramRun(const QString &home)
        : m_home(home)
    {
    }

    QString markerPath() const { return m_home + QStringLiteral("/cache/Quorlet/running"); }

    // Set in the program's environment at its next start.
    void setEnvironment(const QString &name, const QString &value) { m_environment.insert(name, value); }

    // Settings written before the start (an INI fragment of [General]).
    void setSettings(const QByteArray &general)
    {
        QDir().mkpath(m_home + QStringLiteral("/config/Quorlet"));
        QFile conf(m_home + QStringLiteral("/config/Quorlet/Quorlet.conf"));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("[General]\n" + general);
    }

    // Starts the program and waits until it has set up its crash marker and
    // its tray (the last step of its start; "app_start" is logged before it).
    bool start(const QByteArray &startedLine = QByteArrayLiteral("app_start"))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home + QStringLiteral("/run"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QUORLET_OFFLINE"), QStringLiteral("1"));
        // No session bus: nothing of the user's desktop is touched.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + m_home
                                                                  + QStringLiteral("/no-bus"));
        env.insert(m_environment);
        QDir().mkpath(m_home + QStringLiteral("/run"));
        QFile::setPermissions(m_home + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_output.clear();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessEnvironment(env);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(m_process.get(), &QProcess::readyRead, [this] { m_output += m_process->readAll(); });
        m_process->start(QStringLiteral(QUORLET_BINARY_DIR "/Quorlet"), {});
        if (!m_process->waitForStarted(10000))
            return false;
        return TestEventLoop::waitUntil(
            [this, startedLine] { return QFile::exists(markerPath()) && m_output.contains(startedLine); }, 60000);
    }

    // Sends a signal and waits for the process to end.
    bool endWith(int signal)
    {
        ::kill(pid_t(m_process->processId()), signal);
        const bool ended = TestEventLoop::waitUntil([this] { return m_process->state() == QProcess::NotRunning; },
                                                    30000);
        m_output += m_process->readAll();
        return ended;
    }

    QProcess &process() { return *m_process; }
    const QByteArray &output() const { return m_output; }

private:
    QString m_home;
    QProcessEnvironment m_environment;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_output;
};

TEST(ProgramTermination, SignalsQuitCleanlyAndOnlyAKillCountsAsACrash)
{
    if (!QFile::exists(QStringLiteral(QUORLET_BINARY_DIR "/Quorlet")))
        GTEST_SKIP() << "the Quorlet program is not built";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ProgramRun run(home.path());
    const QByteArray crashEvent("App.didcrash.lasthLaunch");

    // A first start (nothing before it), then one start after each signal.
    ASSERT_TRUE(run.start()) << run.output().toStdString();
    EXPECT_FALSE(run.output().contains(crashEvent));
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        ASSERT_TRUE(run.endWith(sig)) << sig;
        EXPECT_EQ(run.process().exitStatus(), QProcess::NormalExit) << sig << run.output().toStdString();
        EXPECT_EQ(run.process().exitCode(), 0) << sig;
        EXPECT_FALSE(QFile::exists(run.markerPath())) << sig;
        ASSERT_TRUE(run.start()) << sig << run.output().toStdString();
        EXPECT_FALSE(run.output().contains(crashEvent)) << sig << run.output().toStdString();
    }

    // A kill leaves the marker, and the next start says so.
    ASSERT_TRUE(run.endWith(SIGKILL));
    EXPECT_TRUE(QFile::exists(run.markerPath()));
    ASSERT_TRUE(run.start()) << run.output().toStdString();
    EXPECT_TRUE(run.output().contains(crashEvent)) << run.output().toStdString();
    ASSERT_TRUE(run.endWith(SIGTERM));
}

// The events queued since the last send (every 10 s) go out when a signal
// ends the program, as they do at a quit.
TEST(ProgramTermination, QueuedUsageEventsAreSentBeforeTheProgramEnds)
{
    if (!QFile::exists(QStringLiteral(QUORLET_BINARY_DIR "/Quorlet")))
        GTEST_SKIP() << "the Quorlet program is not built";
    FakeHttpServer server;
    ASSERT_TRUE(server.start());
    server.setDefaultResponse(FakeHttpServer::json("{}"));
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ProgramRun run(home.path());
    run.setSettings("analytics_capture_host=" + server.url(QStringLiteral("/")).toString().toUtf8()
                    + "\nanalytics_capture_key=qrk_" + QByteArray(43, 'a') + "\n");
    ASSERT_TRUE(run.start(QByteArrayLiteral("[TRAY]"))) << run.output().toStdString();
    ASSERT_TRUE(server.requests().isEmpty()) << "sent before the 10 s interval";
    ASSERT_TRUE(run.endWith(SIGTERM));
    EXPECT_EQ(run.process().exitCode(), 0);
    bool sent = false;
    for (const FakeHttpServer::Request &r : server.requests())
        sent = sent || (r.path == QStringLiteral("/batch") && r.body.contains("app_start"));
    EXPECT_TRUE(sent) << run.output().toStdString();
}

// A file system that stops answering (an NFS server gone) holds a call for
// good, and no thread can be taken out of it: quitting must not wait for it.
// Each case hangs one call, through a library preloaded into the program (and
// the programs it starts): the statvfs of a volume of this machine, made by
// the volume tool, and the open of a saved theme, which a background job of
// the program reads at start.
TEST(ProgramTermination, QuitsAtOnceWhileACallHangs)
{
    if (!QFile::exists(QStringLiteral(QUORLET_BINARY_DIR "/Quorlet")))
        GTEST_SKIP() << "the Quorlet program is not built";
    QByteArray mountInfo;
    SystemFiles::readInto("/proc/self/mountinfo", mountInfo);
    const std::vector<MountEntry> volumes = VolumeLister().visibleMounts(mountInfo);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString savedTheme = home.path() + QStringLiteral("/data/Quorlet/SavedSkins/Saved.qSkin");
    struct Case
    {
        const char *what;
        QString path;
    } cases[] = {
        {"a volume's statvfs", volumes.empty() ? QString() : volumes.front().mountPoint},
        {"the open of a saved theme", savedTheme},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.path.isEmpty()) {
            std::cerr << "no volume the program lists on this machine (a container's root?): case left out\n";
            continue;
        }
        QDir().mkpath(QFileInfo(savedTheme).path());
        QFile theme(savedTheme);
        ASSERT_TRUE(theme.open(QIODevice::WriteOnly));
        theme.close();
        const QString mark = home.path() + QStringLiteral("/hanging");
        QFile::remove(mark);
        ProgramRun run(home.path());
        run.setEnvironment(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUORLET_HANGING_PATH_LIBRARY));
        run.setEnvironment(QStringLiteral("QUORLET_HANG_PATH"), c.path);
        run.setEnvironment(QStringLiteral("QUORLET_HANG_MARK"), mark);
        ASSERT_TRUE(run.start()) << run.output().toStdString();
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return QFile::exists(mark); }, 30000));
        // The first start builds its main window on the main thread, which
        // handles the signal only after that: the quit is timed once it is up.
        ASSERT_TRUE(TestEventLoop::waitUntil([&] { return run.output().contains("[APP] become active"); }, 30000))
            << run.output().toStdString();
        QFile markFile(mark);
        ASSERT_TRUE(markFile.open(QIODevice::ReadOnly));
        const pid_t hanging = pid_t(markFile.readAll().trimmed().toInt());
        const pid_t program = pid_t(run.process().processId());

        QElapsedTimer clock;
        clock.start();
        ::kill(program, SIGTERM);
        const bool ended = TestEventLoop::waitUntil(
            [&] { return run.process().state() == QProcess::NotRunning; }, 1000);
        const qint64 took = clock.elapsed();
        if (!ended)
            run.endWith(SIGKILL);
        // A helper stuck in the call stays behind, as it would on the real
        // mount until its server answers; the test ends it.
        if (hanging > 0 && hanging != program)
            ::kill(hanging, SIGKILL);
        ASSERT_TRUE(ended) << "still running " << took << " ms after SIGTERM\n" << run.output().toStdString();
        EXPECT_EQ(run.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.process().exitCode(), 0);
        EXPECT_FALSE(QFile::exists(run.markerPath())) << "the quit counted as a crash";
    }
}

} // namespace
