#include "shell/OutsideServices.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

bool CrashReporter::s_crashedLastLaunch = false;

QString CrashReporter::markerPath()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/Quorlet/running");
}

void CrashReporter::start()
{
    const QString marker = markerPath();
    s_crashedLastLaunch = QFile::exists(marker);
    QDir().mkpath(QFileInfo(marker).absolutePath());
    QFile file(marker);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(QCoreApplication::applicationPid()));
    qInfo("[CRASH] crash reporting is local only: reports stay in the log");
}

void CrashReporter::stop()
{
    QFile::remove(markerPath());
}

bool CrashReporter::didCrashDuringLastLaunch()
{
    return s_crashedLastLaunch;
}

void CrashReporter::notify(const QString &what)
{
    qCritical().noquote() << "[CRASH] uncaught exception:" << what;
}

SoftwareUpdater::SoftwareUpdater(QObject *parent)
    : QObject(parent)
{
    qInfo("[UPDATER] updates come from the system's package manager");
}

void SoftwareUpdater::checkForUpdates()
{
    qInfo("[UPDATER] check for updates: use the system's package manager");
}
