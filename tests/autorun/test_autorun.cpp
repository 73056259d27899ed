#include "platform/DistributedNotificationCenter.h"
#include "platform/desktop/AppIdentity.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A private session bus for the helper and the test, and a folder holding a
// copy of the helper with a stand-in Quorlet beside it.
class AutorunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        const QString built = qEnvironmentVariable("QUORLET_BUILD_DIR") + QStringLiteral("/autorun");
        if (!QFile::exists(built))
            GTEST_SKIP() << "the autorun helper is not built at " << built.toStdString();

        m_bus.setProgram(daemon);
        m_bus.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        m_bus.start();
        ASSERT_TRUE(m_bus.waitForStarted());
        ASSERT_TRUE(waitFor([this]() { return m_bus.canReadLine(); }, [this]() { m_bus.waitForReadyRead(100); }));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        ASSERT_FALSE(m_address.isEmpty());
        DistributedNotificationCenter::useBusAddressForTesting(m_address);
        ASSERT_TRUE(DistributedNotificationCenter::defaultCenter().isConnected());

        m_helper = m_dir.path() + QStringLiteral("/autorun");
        ASSERT_TRUE(QFile::copy(built, m_helper));
        QFile::setPermissions(m_helper, QFile::permissions(built));
        m_marker = m_dir.path() + QStringLiteral("/started");
    }

    void TearDown() override
    {
        if (m_autorun.state() != QProcess::NotRunning) {
            m_autorun.kill();
            m_autorun.waitForFinished();
        }
        DistributedNotificationCenter::useBusAddressForTesting(QString());
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            m_bus.waitForFinished();
        }
    }

    void installFakeQuorlet()
    {
        const QString path = m_dir.path() + QStringLiteral("/Quorlet");
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho started > \"$QUORLET_TEST_MARKER\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // logToCache: the helper writes its own log file in this cache folder,
    // as when started at login.
    void startHelper(const QString &logToCache = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        if (logToCache.isEmpty()) {
            env.insert(QStringLiteral("QUORLET_AUTORUN_LOG_TO_STDERR"), QStringLiteral("1"));
        } else {
            env.remove(QStringLiteral("QUORLET_AUTORUN_LOG_TO_STDERR"));
            env.insert(QStringLiteral("XDG_CACHE_HOME"), logToCache);
        }
        env.insert(QStringLiteral("QUORLET_TEST_MARKER"), m_marker);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        m_autorun.setProcessEnvironment(env);
        m_autorun.setProcessChannelMode(QProcess::MergedChannels);
        m_autorun.start(m_helper, {});
        ASSERT_TRUE(m_autorun.waitForStarted());
    }

    bool waitFor(const std::function<bool()> &done, const std::function<void()> &pump = {})
    {
        QDeadlineTimer deadline(15000);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            if (pump)
                pump();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
        return true;
    }

    bool outputContains(const QByteArray &text)
    {
        m_output += m_autorun.readAll();
        return m_output.contains(text);
    }

    void postQuitFrom(const QString &connectionName)
    {
        QDBusConnection connection = QDBusConnection::connectToBus(m_address, connectionName);
        ASSERT_TRUE(connection.isConnected());
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/quorlet/Notifications"),
                                                         QStringLiteral("org.quorlet.Notifications"),
                                                         QStringLiteral("notification"));
        signal << AppIdentity::killAutorunNotification()
               << QVariantMap{{AppIdentity::objectKey(), AppIdentity::bundleIdentifier()}};
        ASSERT_TRUE(connection.send(signal));
    }

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_autorun;
    QString m_address;
    QString m_helper;
    QString m_marker;
    QByteArray m_output;
};

TEST_F(AutorunTest, QuorletAlreadyRunningMeansNothingIsStarted)
{
    installFakeQuorlet();
    ASSERT_TRUE(DistributedNotificationCenter::defaultCenter().registerName(AppIdentity::bundleIdentifier()));
    startHelper();
    ASSERT_TRUE(m_autorun.waitForFinished(15000));
    EXPECT_EQ(m_autorun.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(m_marker));
}

TEST_F(AutorunTest, StartsTheQuorletBesideItAndQuitsWhenQuorletSaysSo)
{
    installFakeQuorlet();
    startHelper();
    ASSERT_TRUE(waitFor([this]() { return QFile::exists(m_marker); })) << m_autorun.readAll().toStdString();
    EXPECT_EQ(m_autorun.state(), QProcess::Running);

    // Quorlet, once up, holds its bus name and tells the helper to quit.
    ASSERT_TRUE(DistributedNotificationCenter::defaultCenter().registerName(AppIdentity::bundleIdentifier()));
    DistributedNotificationCenter::defaultCenter().post(
        AppIdentity::killAutorunNotification(), {{AppIdentity::objectKey(), AppIdentity::bundleIdentifier()}});
    EXPECT_TRUE(m_autorun.waitForFinished(15000));
    EXPECT_EQ(m_autorun.exitCode(), 0);
}

TEST_F(AutorunTest, QuitFromAnotherProcessIsRefused)
{
    installFakeQuorlet();
    startHelper();
    ASSERT_TRUE(waitFor([this]() { return QFile::exists(m_marker); }));
    // Quorlet holds its name, but the signal comes from somebody else.
    ASSERT_TRUE(DistributedNotificationCenter::defaultCenter().registerName(AppIdentity::bundleIdentifier()));
    postQuitFrom(QStringLiteral("stranger"));
    ASSERT_TRUE(waitFor([this]() { return outputContains("refused"); }, [this]() { m_autorun.waitForReadyRead(50); }))
        << m_output.toStdString();
    EXPECT_EQ(m_autorun.state(), QProcess::Running);
    QDBusConnection::disconnectFromBus(QStringLiteral("stranger"));
}

qint64 peakResidentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// A notification of 32 MiB costs the helper nothing: it is refused at its
// header, and the helper goes on hearing (and refusing) what comes after it.
TEST_F(AutorunTest, OversizedNotificationIsRefusedBeforeItIsRead)
{
    installFakeQuorlet();
    startHelper();
    ASSERT_TRUE(waitFor([this]() { return QFile::exists(m_marker); }));
    const qint64 before = peakResidentKiB(m_autorun.processId());
    ASSERT_GT(before, 0);
    {
        QDBusConnection flood = QDBusConnection::connectToBus(m_address, QStringLiteral("flood"));
        QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/quorlet/Notifications"),
                                                         QStringLiteral("org.quorlet.Notifications"),
                                                         QStringLiteral("notification"));
        signal << AppIdentity::killAutorunNotification()
               << QVariantMap{{QStringLiteral("payload"), QByteArray(32 << 20, 'x')}};
        ASSERT_TRUE(flood.send(signal));
    }
    ASSERT_TRUE(DistributedNotificationCenter::defaultCenter().registerName(AppIdentity::bundleIdentifier()));
    int tries = 0;
    ASSERT_TRUE(waitFor([this]() { return outputContains("refused"); },
                        [&]() {
                            // From the same connection, so that it comes after the
                            // big one; sent again, as the helper drops what comes
                            // while it connects again.
                            if (tries++ % 10 == 0)
                                postQuitFrom(QStringLiteral("flood"));
                            m_autorun.waitForReadyRead(50);
                        }))
        << m_output.toStdString();
    const qint64 after = peakResidentKiB(m_autorun.processId());
    EXPECT_LT(after - before, 16 * 1024) << before << " KiB before, " << after << " KiB after";
    EXPECT_TRUE(outputContains("lost the bus")) << m_output.toStdString();
    EXPECT_EQ(m_autorun.state(), QProcess::Running);
    QDBusConnection::disconnectFromBus(QStringLiteral("flood"));
}

TEST_F(AutorunTest, NoQuorletBesideItEndsWithALogLine)
{
    startHelper();
    ASSERT_TRUE(m_autorun.waitForFinished(15000));
    EXPECT_NE(m_autorun.exitCode(), 0);
    EXPECT_TRUE(outputContains("Result file path: (null)"));
}

// The helper's log, which the Quorlet it starts writes to as well, never
// grows past its bound: a log over it moves aside at the start (one older
// file kept), and the Quorlet started is told which file to keep bounded.
TEST_F(AutorunTest, TheLogMovesAsideWhenOverItsBound)
{
    const QString cache = m_dir.path() + QStringLiteral("/cache");
    ASSERT_TRUE(QDir().mkpath(cache + QStringLiteral("/Quorlet")));
    const QString log = cache + QStringLiteral("/Quorlet/autorun.log");
    const QByteArray day(3 * 1024 * 1024, 'x');
    {
        QFile older(log + QStringLiteral(".1"));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("the oldest lines\n");
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(day);
    }
    // The stand-in Quorlet writes down the log it was told of.
    const QString quorlet = m_dir.path() + QStringLiteral("/Quorlet");
    QFile script(quorlet);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"$QUORLET_LOG_FILE\" > \"$QUORLET_TEST_MARKER\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    startHelper(cache);
    ASSERT_TRUE(waitFor([this]() { return QFile::exists(m_marker); }));
    QFile marker(m_marker);
    ASSERT_TRUE(waitFor([&]() { return QFileInfo(m_marker).size() > 0; }));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(marker.readAll()).trimmed(), log);

    QFile moved(log + QStringLiteral(".1"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.size(), day.size()) << "the old log was not moved aside, or the oldest was kept";
    QFile current(log);
    ASSERT_TRUE(waitFor([&]() { return QFileInfo(log).size() > 0; }));
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_LT(current.size(), 64 * 1024);
    EXPECT_TRUE(current.readAll().contains("Autolaunch app started"));
    EXPECT_EQ(QDir(cache + QStringLiteral("/Quorlet")).entryList(QDir::Files),
              QStringList({QStringLiteral("autorun.log"), QStringLiteral("autorun.log.1")}));
}

} // namespace
