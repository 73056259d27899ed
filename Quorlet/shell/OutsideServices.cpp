/*
 * Detects a crash from a marker file that outlives the run which wrote it. start() checks for the
 * marker and then writes its own, stop() removes it, and didCrashDuringLastLaunch() returns what
 * start() found. The updater only logs a hint to the package manager.
 */
#include "shell/OutsideServices.h"
#include "platform/desktop/BaseDirectories.h"

#include "platform/LocalFile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

bool CrashReporter::s_crashedLastLaunch = false;

namespace {
// The app's own cache folder, which the marker lies in.
QString cacheRoot()
{
    return BaseDirectories::cacheHome() + QStringLiteral("/Quorlet");
}
} // namespace

QString CrashReporter::markerPath()
{
    return cacheRoot() + QStringLiteral("/running");
}

void CrashReporter::start()
{
    const QString marker = markerPath();
    // Must come before the write, which creates the same file; the other way round this would
    // report a crash after a normal exit.
    s_crashedLastLaunch = QFile::exists(marker);
    QString error;
    if (!LocalFile::writeFile(cacheRoot(), marker, QByteArray::number(QCoreApplication::applicationPid()), &error))
        qWarning().noquote() << "[CRASH]" << error;
    qInfo("[CRASH] crash reporting is local only: reports stay in the log");
}

void CrashReporter::stop()
{
    LocalFile::removeFile(cacheRoot(), markerPath());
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
