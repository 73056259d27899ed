#include "platform/DistributedNotificationCenter.h"
#include "platform/LogFile.h"
#include "platform/Queues.h"
#include "platform/desktop/SingleInstance.h"
#include "platform/desktop/TerminationSignals.h"
#include "shell/AppDelegate.h"
#include "shell/FontRegistry.h"
#include "shell/OutsideServices.h"
#include "shell/QRLApplication.h"
#include "platform/desktop/BaseDirectories.h"

#include <QDebug>

#include <cstdio>
#include <malloc.h>
#include <unistd.h>

int main(int argc, char *argv[])
{
    // Before anything reads them: a relative XDG folder would put the
    // settings under whatever folder the app was started from.
    BaseDirectories::dropInvalidFromEnvironment();
#ifdef M_ARENA_MAX
    // glibc gives each thread that allocates a heap of its own (up to eight
    // per core), and what one heap has free serves only the threads on it. The
    // workers here (pictures, URL session, queues, analytics, D-Bus) allocate
    // little and seldom, yet each of their thirteen heaps kept 20-270 kB
    // resident with its own free lists and top pad (1.3 MB together). Two
    // heaps: the GUI thread's and one the workers share.
    mallopt(M_ARENA_MAX, 2);
#endif
#ifdef M_MMAP_THRESHOLD
    // Blocks of 128 kB and more get a mapping of their own, which a free gives
    // back whole. glibc raises that bound to the size of each such block freed
    // (up to 32 MB): after the main window's first close its picture buffers
    // came from the heap, between small blocks that stay, and each open of the
    // window left more of it that no trim could return (bench layout, three
    // rounds: 8-10 MB over the settled figure; with the bound fixed, 4 MB).
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    // Started by the launch-at-login helper, whose log file this process's
    // standard error stream is: kept to its bound for as long as it runs.
    if (qEnvironmentVariableIsSet(LogFile::environmentVariable())) {
        LogFile::keepStandardErrorBounded(qEnvironmentVariable(LogFile::environmentVariable()));
        qunsetenv(LogFile::environmentVariable());
    }
    // Widgets are X11 windows with EWMH hints; under Wayland go through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Widget windows are small and repainted about once a second. Sending their
    // pixels with the request costs less, here and in the X server, than the
    // shared-memory path, which makes every repaint wait for a round trip to the
    // server first (measured with bench/idle). A user's own setting stands.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // Every window here is painted by the raster engine; nothing draws with
    // OpenGL. Said outright, the tutorial videos' frames are converted on the
    // CPU too: Qt would otherwise make an OpenGL context for the conversion and
    // keep it, with the driver's state (over 20 MB under Mesa), for the rest
    // of the run once a video has played.
    QCoreApplication::setAttribute(Qt::AA_ForceRasterWidgets);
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
    // started with another runtime folder, or one without its socket) is the
    // one that runs: it is asked to come forward over the bus.
    DistributedNotificationCenter &bus = DistributedNotificationCenter::defaultCenter();
    if (!instance.claimBusName(bus))
        return 0;
    instance.listenOnBus(bus);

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
    // Everything kept is saved by now (at aboutToQuit). A background job
    // still at work after a short grace sits in a call that may never return
    // (a network mount whose server is gone): the teardown would wait for it,
    // so the process ends here, leaving what it holds to the system.
    if (!BackgroundJobs::finishBeforeQuit()) {
        qWarning().noquote() << "[APP]" << BackgroundJobs::pending()
                             << "background jobs have not ended (a file system that does not answer?): quitting "
                                "without waiting for them";
        std::fflush(nullptr);
        ::_exit(result);
    }
    return result;
}
