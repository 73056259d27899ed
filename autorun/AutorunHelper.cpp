/*
 * Starts Quorlet once at login and reports how that went. The start method first looks for a
 * running Quorlet, then gets ready to hear its quit notification, and only then launches the
 * executable, so that the new process can find this helper. The quit request leaves as a signal,
 * which needs a running event loop to arrive.
 */
#include "AutorunHelper.h"

#include "platform/DistributedNotificationCenter.h"
#include "platform/desktop/AppIdentity.h"
#include "platform/desktop/SingleInstance.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QProcess>

AutorunHelper::AutorunHelper(QObject *parent)
    : QObject(parent)
{
}

QString AutorunHelper::applicationPath()
{
    // Needs an existing QCoreApplication, which supplies the helper's own folder.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + AppIdentity::applicationExecutableName();
}

AutorunHelper::Outcome AutorunHelper::start()
{
    qInfo("Autolaunch app started");
    DistributedNotificationCenter &center = DistributedNotificationCenter::defaultCenter();

    // Either sign is enough: an owner of the bus name or the single-instance check. Returning here
    // leaves the helper's name unclaimed and no observer added.
    const bool running = !center.ownerOf(AppIdentity::bundleIdentifier()).isEmpty() || SingleInstance::isRunning();
    if (running) {
        qInfo("[AUTORUN] Quorlet already runs: nothing to start");
        return Outcome::AlreadyRunning;
    }

    // Quorlet finds the helper by this name when it starts, and may tell it
    // to quit at once: the name is claimed once the quit can be heard.
    if (!center.waitUntilListening(2000))
        qWarning("[AUTORUN] not listening for notifications: Quorlet cannot tell this helper to quit");
    center.registerName(AppIdentity::autorunIdentifier());
    center.addObserverFrom(AppIdentity::killAutorunNotification(), AppIdentity::bundleIdentifier(), this,
                           [this](const Notification &note, const DistributedSender &) {
                               // The sender is already limited to the owner of Quorlet's bus name;
                               // the notification must also name Quorlet as its object.
                               if (note.userInfo.value(AppIdentity::objectKey()).toString()
                                   != AppIdentity::bundleIdentifier()) {
                                   qInfo("[AUTORUN] quit notification for another application ignored");
                                   return;
                               }
                               qInfo("[AUTORUN] Quorlet asked the helper to quit");
                               Q_EMIT quitRequested();
                           });

    const QString path = applicationPath();
    const QFileInfo info(path);
    // isFile is needed too, because a folder can also carry the execute permission.
    const bool usable = info.isFile() && info.isExecutable();
    qInfo().noquote() << "Path variant: " + (usable ? path : QStringLiteral("(null)"));
    qInfo().noquote() << "Result file path: " + (usable ? path : QStringLiteral("(null)"));
    if (!usable) {
        qWarning().noquote() << "[AUTORUN] no Quorlet executable at" << path << "- nothing to start";
        return Outcome::NothingToLaunch;
    }
    // Started directly, with no shell and no search through PATH.
    if (!QProcess::startDetached(path, {}, info.absolutePath())) {
        qWarning().noquote() << "[AUTORUN] could not start" << path;
        return Outcome::LaunchFailed;
    }
    // Says only that the process was started, not that it is still running.
    return Outcome::Launched;
}
