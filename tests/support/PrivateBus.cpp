/*
 * Runs a dbus-daemon as a child process and learns its address from the line it prints on standard
 * output. The service folder and listen address are read only in start(), so they must be set
 * before it. start() chooses between the stock session configuration and a generated one, then
 * blocks until the address line arrives or a wait runs out. AppSessionBus adds a fixed socket path
 * in its own temporary folder, so the app has to be pointed at the bus only once, however often
 * the daemon restarts.
 */
#include "support/PrivateBus.h"

#include "platform/DistributedNotificationCenter.h"
#include "platform/player/Mpris.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

PrivateBus::PrivateBus() = default;

PrivateBus::~PrivateBus()
{
    stop();
}

void PrivateBus::stop()
{
    // m_daemon is null until the first start(). A daemon that ignores the polite request for three
    // seconds is killed.
    if (m_daemon && m_daemon->state() != QProcess::NotRunning) {
        m_daemon->terminate();
        if (!m_daemon->waitForFinished(3000)) {
            m_daemon->kill();
            m_daemon->waitForFinished(3000);
        }
    }
}

bool PrivateBus::isAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty();
}

bool PrivateBus::start()
{
    if (!isAvailable())
        return false;
    m_daemon = std::make_unique<QProcess>();
    m_daemon->setProgram(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")));
    // --nofork keeps the daemon as the very process QProcess watches, so stop() reaches it;
    // --print-address=1 sends the address to standard output, which is read below.
    QStringList args{QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nosyslog"),
                     QStringLiteral("--print-address=1")};
    if (!m_serviceDirectory.isEmpty()) {
        m_configFile = QDir(m_serviceDirectory).filePath(QStringLiteral("bus.conf"));
        QFile config(m_configFile);
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write(QStringLiteral(
                         "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig><type>session</type><listen>unix:tmpdir=%1</listen>"
                         "<servicedir>%1</servicedir>"
                         "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                         .arg(m_serviceDirectory.toHtmlEscaped())
                         .toUtf8());
        config.close();
        args = {QStringLiteral("--config-file=") + m_configFile, QStringLiteral("--nofork"),
                QStringLiteral("--nosyslog"), QStringLiteral("--print-address=1")};
    }
    // A socket file left behind would make the new daemon's bind fail. The prefix is 10 characters
    // and options follow a comma: "unix:path=/tmp/a/bus,x=y" removes /tmp/a/bus.
    if (!m_listenAddress.isEmpty()) {
        args << QStringLiteral("--address=") + m_listenAddress;
        // The last daemon's socket file, if it left one.
        if (m_listenAddress.startsWith(QLatin1String("unix:path=")))
            QFile::remove(m_listenAddress.mid(10).section(QLatin1Char(','), 0, 0));
    }
    m_daemon->setArguments(args);
    m_daemon->setProcessChannelMode(QProcess::SeparateChannels);
    m_daemon->start();
    if (!m_daemon->waitForStarted(5000))
        return false;
    // The line may come in pieces; each wait has its own five seconds.
    while (!m_daemon->canReadLine()) {
        if (!m_daemon->waitForReadyRead(5000))
            return false;
    }
    m_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
    return !m_address.isEmpty();
}

AppSessionBus::AppSessionBus()
{
    m_bus.setListenAddress(QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus")));
}

AppSessionBus::~AppSessionBus()
{
    // Without a successful start() the app was never redirected, so there is nothing to undo.
    if (!m_taken)
        return;
    DistributedNotificationCenter::useBusAddressForTesting(QString());
    Mpris::resetBusForTesting();
}

bool AppSessionBus::start()
{
    if (!m_bus.start())
        return false;
    if (!m_taken) {
        m_taken = true;
        DistributedNotificationCenter::useBusAddressForTesting(sessionAddress());
        Mpris::resetBusForTesting();
    }
    return true;
}
