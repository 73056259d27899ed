#pragma once

#include <QObject>
#include <QString>

// The crash reporter, the software updater and the applications manager as
// this build has them: objects that log and never leave the machine. Updates
// come through the distribution's package manager on Linux.

class CrashReporter
{
public:
    // Starts watching this launch: a marker stays in the cache folder until the
    // process ends normally, so the next launch can tell that this one crashed.
    static void start();
    // Called when the process ends normally.
    static void stop();
    static bool didCrashDuringLastLaunch();
    // An exception that reached the event loop.
    static void notify(const QString &what);
    static QString markerPath();

private:
    static bool s_crashedLastLaunch;
};

class SoftwareUpdater : public QObject
{
    Q_OBJECT
public:
    explicit SoftwareUpdater(QObject *parent = nullptr);
    // Asked from the settings tab.
    void checkForUpdates();
};

// Carries nothing; handed to the router as the running-applications helper.
class ApplicationsManager : public QObject
{
    Q_OBJECT
public:
    explicit ApplicationsManager(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
};
