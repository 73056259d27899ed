#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

class QProcess;

// A D-Bus daemon of the test's own, started with the session configuration and
// stopped when the object goes. Tests skip when dbus-daemon is not installed.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    static bool isAvailable();
    // Before start(): the bus activates services from .service files in this
    // folder (and from none of the system's).
    void setServiceDirectory(const QString &directory) { m_serviceDirectory = directory; }
    // Before start(): listen at this address ("unix:path=..."), so that a bus
    // stopped and started again is found where the last one was, as a session
    // bus that restarts is.
    void setListenAddress(const QString &address) { m_listenAddress = address; }
    bool start();
    // Ends the daemon, and every connection with it; start() makes a new one.
    void stop();
    QString address() const { return m_address; }

private:
    std::unique_ptr<QProcess> m_daemon;
    QString m_address;
    QString m_serviceDirectory;
    QString m_configFile;
    QString m_listenAddress;
};

// A private bus that the app takes for its session bus (its notifications,
// names and players), at an address of its own without the daemon's guid, as
// a desktop's session bus address is: stopped and started again, it is the
// session bus restarting under the running app. The app goes back to the
// environment's bus when it goes.
class AppSessionBus
{
public:
    AppSessionBus();
    ~AppSessionBus();
    // The first start points the app at the bus.
    bool start();
    void stop() { m_bus.stop(); }
    // The running daemon's own address, for the test's peers.
    QString address() const { return m_bus.address(); }
    // The address that stays across restarts, as a session's environment names it.
    QString sessionAddress() const { return QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus")); }
    // Before start(): as PrivateBus::setServiceDirectory.
    void setServiceDirectory(const QString &directory) { m_bus.setServiceDirectory(directory); }

private:
    QTemporaryDir m_dir;
    PrivateBus m_bus;
    bool m_taken = false;
};
