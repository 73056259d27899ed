#include "platform/DistributedNotificationCenter.h"
#include "platform/Queues.h"
#include "platform/desktop/AppIdentity.h"
#include "platform/desktop/SingleInstance.h"
#include "platform/desktop/TerminationSignals.h"
#include "shell/AppDelegate.h"
#include "shell/FontRegistry.h"
#include "shell/OutsideServices.h"
#include "shell/QRLApplication.h"

int main(int argc, char *argv[])
{
    // Widgets are X11 windows with EWMH hints; under Wayland go through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Widget windows are small and repainted about once a second. Sending their
    // pixels with the request costs less, here and in the X server, than the
    // shared-memory path, which makes every repaint wait for a round trip to the
    // server first (measured with bench/idle). A user's own setting stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QRLApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlet"));
    QApplication::setApplicationVersion(QStringLiteral(QUORLET_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    GlobalQueue::limitPaintThreads();
    // A logout or a kill ends the app as its Quit does, not as a crash.
    TerminationSignals terminationSignals;

    // One Quorlet per user: a second launch brings the first forward and leaves.
    SingleInstance instance;
    if (!instance.claim())
        return 0;
    // Holding the bus name lets the launch-at-login helper tell this process
    // from anyone else who posts to it. A Quorlet that holds it already (one
    // started with another runtime folder) is the one that runs.
    DistributedNotificationCenter &bus = DistributedNotificationCenter::defaultCenter();
    if (!bus.registerName(AppIdentity::bundleIdentifier())) {
        const QString owner = bus.ownerOf(AppIdentity::bundleIdentifier());
        if (!owner.isEmpty() && owner != bus.uniqueName()) {
            const quint32 pid = bus.ownerPid(AppIdentity::bundleIdentifier());
            if (SingleInstance::runsThisProgram(pid)) {
                qInfo().noquote() << "[APP] Quorlet already runs as" << owner << "(pid" << pid
                                  << ") on the session bus: leaving it to run";
                return 0;
            }
            // Some other program took the name: leaving would mean never starting.
            qWarning().noquote() << "[APP]" << AppIdentity::bundleIdentifier() << "is held by" << owner << "(pid"
                                 << pid << "), which is no Quorlet: starting without the name; the launch-at-login "
                                            "helper cannot tell this Quorlet from it";
        }
    }

    FontRegistry::registerShippedFonts();
    FontRegistry::installResolverHooks();

    AppDelegate delegate;
    QObject::connect(&instance, &SingleInstance::reopenRequested, &delegate,
                     &AppDelegate::applicationShouldHandleReopen);
    QObject::connect(&terminationSignals, &TerminationSignals::received, &delegate,
                     &AppDelegate::applicationWillTerminateFromSignal);
    delegate.applicationDidFinishLaunching();
    const int result = app.exec();
    CrashReporter::stop();
    return result;
}
