/*
 * Brings the application up in a fixed order: log redirection, observers, settings, widget kinds,
 * managers, router, tray icon and, last, the start window. The managers are owned here and passed
 * around as raw pointers, so they have to exist before the router is made and outlive it. Later
 * events, such as notifications, an appearance change, a second launch or a termination signal,
 * come in through the handlers, which pass them to the router or the tray item if these exist.
 * Quitting saves the settings and tells the user when that fails.
 */
#include "shell/AppDelegate.h"
#include "shell/WidgetKinds.h"

#include "core/AnalityManager.h"
#include "core/AppConfiguration.h"
#include "core/ConfigService.h"
#include "core/UsageEvents.h"
#include "engine/ScreenInfoManager.h"
#include "engine/UserProfileService.h"
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/WallpaperDownloadService.h"
#include "mainwindow/WallpaperService.h"
#include "measurement/BatteryUsageService.h"
#include "measurement/CPUService.h"
#include "measurement/ExtensionDataProvider.h"
#include "measurement/FANService.h"
#include "measurement/FAN_Manager.h"
#include "measurement/HDDService.h"
#include "measurement/ProcessesCPUService.h"
#include "measurement/RAMService.h"
#include "measurement/SystemInfoManager.h"
#include "measurement/TemperatureService.h"
#include "measurement/UpdateFrequencyManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/DesktopNotification.h"
#include "shell/AppRouter.h"
#include "shell/AppereanceInfo.h"
#include "shell/FontCheckWindow.h"
#include "shell/OutsideServices.h"
#include "shell/StatusItemController.h"
#include "themes/SkinManager.h"
#include "widgets/common/EventManager.h"
#include "widgets/player/ScriptPlayer.h"
#include "widgets/stocks/StockWidgetSettings.h"
#include "widgets/stocks/TwelveDataStockPriceManager.h"
#include "widgets/weather/WeatherManager.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kShowFontsCheck = QStringLiteral("show_fonts_check");
const QString kNeedAditionalLog = QStringLiteral("QRL_NEED_ADITIONAL_LOG");
const QString kLogDirectory = QStringLiteral("QRL_LOG_DIRECTORY");
const QString kFirstStartDate = QStringLiteral("first_start_date");
const QString kBeginningNotHighlight = QStringLiteral("beginning_not_highlight");
const QString kAbTestIsActive = QStringLiteral("ab_test_is_active");
const QString kConstraintsVisualize = QStringLiteral("NSConstraintBasedLayoutVisualizeMutuallyExclusiveConstraints");
const QString kFirstLaunchDate = QStringLiteral("qrl_first_launch_date");
const QString kRemoveAllPush = QStringLiteral("remove_all_push");
} // namespace

AppDelegate::AppDelegate()
    : AppDelegate(Options())
{
}

AppDelegate::AppDelegate(const Options &options)
    : m_options(options)
{
}

AppDelegate::~AppDelegate()
{
    // The router and the facade point at the managers: drop them first.
    UserDefaults::setWriteFailureHandler(nullptr);
    // The tray item points at the router, so it goes before it. The router's destructor still
    // calls the window manager to clear its delegate and widget manager, so the window manager has
    // to outlive it. The remaining managers go in reverse order of declaration, the skin manager
    // before the wallpaper service it was given.
    m_statusItem.reset();
    m_appRouter.reset();
    m_appWindowManager.reset();
    // The window deletes itself when closed, which sets the QPointer to null; only one that still
    // exists is deleted here.
    if (m_fontCheckWindow)
        delete m_fontCheckWindow.data();
}

QString AppDelegate::logFileName(const QDateTime &when)
{
    // The English locale keeps day and month names the same whatever the user's language. Two
    // starts within the same minute get the same name, and openLogFile then appends to the one
    // file.
    const QString date = QLocale(QLocale::English).toString(when, QStringLiteral("HH:mm dddd, MMM d, yyyy"));
    return QStringLiteral("Quorlet Log - %1.txt").arg(date);
}

int AppDelegate::openLogFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link. The mode
    // given here counts only when the file is created.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    // A file that was already there keeps the log private as well.
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    return fd;
}

void AppDelegate::applicationDidFinishLaunching()
{
    UserDefaults &defaults = UserDefaults::standard();

    if (defaults.boolForKey(kShowFontsCheck)) {
        m_fontCheckWindow = new FontCheckWindow();
        m_fontCheckWindow->setAttribute(Qt::WA_DeleteOnClose);
        m_fontCheckWindow->show();
    }

    // Done before the managers are made, so that what they write to stderr while starting reaches
    // the file too.
    redirectLogToDocuments();

    // A tray application: no taskbar entry, and closing the last window does not quit.
    QApplication::setQuitOnLastWindowClosed(false);

    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(QStringLiteral("k_qrl_did_change_state"), this,
                       [this](const Notification &) { pluginDidChangeState(); },
                       NotificationCenter::Delivery::MainThread);
    center.addObserver(QStringLiteral("k_qrl_need_update_tray_app_button"), this,
                       [this](const Notification &) {
                           // This observer is registered before the tray item is made, and with
                           // createTrayIcon off there is none at all.
                           if (m_statusItem)
                               m_statusItem->updateTrayAppButtonIcon();
                       },
                       NotificationCenter::Delivery::MainThread);

    // The date is written only while the key is missing, so later starts keep the first one.
    if (!defaults.contains(kFirstStartDate))
        defaults.setDate(kFirstStartDate, QDateTime::currentDateTime());

    configurateStartSettings();
    // Before anything decodes a saved widget state or a theme item.
    registerWidgetKinds();
    createManagers();

    // The router's constructor makes itself the window manager's delegate and gives its widget
    // manager to the window and skin managers, so createManagers must have run.
    m_appRouter = std::make_unique<AppRouter>(m_appWindowManager.get(), m_skinManager.get(),
                                              m_systemInfoManager.get(), m_fanManager.get(), playerControlManager(),
                                              m_applicationsManager.get(), m_eventManager.get(),
                                              m_stockPriceManager.get(), m_weatherManager.get());

    // If creating the widgets asks for the main window, the router only notes it. showStartWindow
    // acts on the request at the end, when the tray icon and the handlers are in place, so the
    // window opens once.
    m_appRouter->showAppWindows();

    if (m_options.createTrayIcon) {
        m_statusItem = std::make_unique<StatusItemController>(m_appRouter.get());
        const bool hasTray = m_statusItem->createTrayAppButton();
        // The geometry is asked of the tray item at each call, while hasTray is a copy and stays
        // what createTrayAppButton returned.
        m_appRouter->setTrayIconGeometryProvider(
            [this]() { return m_statusItem ? m_statusItem->iconGeometry() : QRect(); },
            [hasTray]() { return hasTray; });
        // Without this handler, as when no tray icon is wanted, the router's displayAppMenu opens
        // the main window instead.
        m_appRouter->setAppMenuHandler([this]() {
            if (m_statusItem)
                m_statusItem->displayTrayMenuAt(QCursor::pos());
        });
    }

    // Settings that cannot be saved are said once, on the tray icon or in a window.
    UserDefaults::setWriteFailureHandler([item = QPointer<StatusItemController>(m_statusItem.get())](
                                             const QString &message) {
        // The handler may outlive the tray item; the QPointer then reads as null instead of
        // dangling.
        StatusItemController::tellUser(item, QStringLiteral("Quorlet"), message);
    });
    // So is a wallpaper that could not be set (a full cache).
    if (m_wallpaperService)
        connect(m_wallpaperService.get(), &WallpaperService::wallpaperNotSet, this,
                [item = QPointer<StatusItemController>(m_statusItem.get())](const QString &message) {
                    StatusItemController::tellUser(item, QStringLiteral("Quorlet"), message);
                });

    AppereanceInfo::addObserver(this, [this]() { didUpdateSystemAppereance(); });
    connect(qApp, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
    m_appRouter->showStartWindow();
}

void AppDelegate::applicationWillTerminate()
{
    // An empty string means that everything was saved; any other text is the reason, which goes to
    // both the log and the notification.
    const QString why = UserDefaults::saveAllBeforeQuit();
    if (why.isEmpty())
        return;
    qWarning().noquote() << "[DEFAULTS] quitting without saving the settings:" << why;
    DesktopNotification::show(QStringLiteral("Quorlet"),
                              QStringLiteral("Quorlet could not save its settings before quitting (%1). The "
                                             "settings saved before are kept; the changes made since are lost.")
                                  .arg(why));
}

void AppDelegate::applicationShouldHandleReopen()
{
    // Opens the main window or brings the open one to the front, never hides it. The text is the
    // source named in the usage event.
    if (m_appRouter)
        m_appRouter->toogleTrayAppWindowFromSender(m_statusItem.get(), QStringLiteral("open_app_twice"));
}

void AppDelegate::applicationWillTerminateFromSignal()
{
    // Does nothing before the router exists or while no customisation window is open.
    if (m_appRouter)
        m_appRouter->discardCustomization();
}

void AppDelegate::redirectLogToDocuments()
{
    UserDefaults &defaults = UserDefaults::standard();
    if (!defaults.boolForKey(kNeedAditionalLog))
        return;
    QString documents = m_options.documentsDirectory;
    // The directory from the options wins, then the first Documents location, then the home
    // directory.
    if (documents.isEmpty()) {
        const QStringList paths = QStandardPaths::standardLocations(QStandardPaths::DocumentsLocation);
        documents = paths.isEmpty() ? QDir::homePath() : paths.first();
    }
    QDir().mkpath(documents);
    defaults.setString(kLogDirectory, documents);
    const QString path = documents + QLatin1Char('/') + logFileName(QDateTime::currentDateTime());
    // Once dup2 has pointed stderr at the file, this descriptor is no longer needed and is closed;
    // stderr keeps the file open.
    const int fd = openLogFile(path);
    if (fd < 0)
        return; // the log stays where it was
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
}

void AppDelegate::configurateStartSettings()
{
    UserDefaults &defaults = UserDefaults::standard();
    CrashReporter::start();
    // Set before AnalityManager and AppABTesting start. When the first key is true, the stored
    // value of the second is left as it is.
    if (!defaults.boolForKey(kBeginningNotHighlight))
        defaults.setBool(kAbTestIsActive, true);
    AnalityManager::start();
    AppABTesting::start();
    if (CrashReporter::didCrashDuringLastLaunch())
        UsageEvents::log(QStringLiteral("App.didcrash.lasthLaunch"));
    defaults.setBool(kConstraintsVisualize, false);
    if (!defaults.contains(kFirstLaunchDate))
        defaults.setDate(kFirstLaunchDate, QDateTime::currentDateTime());
    removeAllNotification();
}

void AppDelegate::removeAllNotification()
{
    UserDefaults &defaults = UserDefaults::standard();
    // The flag makes this a one-time step: the first run sets it and later starts return here.
    if (defaults.boolForKey(kRemoveAllPush))
        return;
    defaults.setBool(kRemoveAllPush, true);
    // The app posts no desktop notifications on Linux: there is nothing to withdraw.
}

void AppDelegate::createManagers()
{
    // Each name is recorded after its object is made, so the log shows the real order. That order
    // follows the dependencies: an object that takes another's pointer in its constructor has to
    // come after it, so moving a block can hand out a null pointer.
    m_updateController = std::make_unique<SoftwareUpdater>();
    record("SoftwareUpdater");

    m_configService = std::make_unique<ConfigService>();
    record("ConfigService");

    // Without a weather configuration the update rate is left alone.
    if (const auto weather = m_configService->weatherConfig())
        UpdateFrequencyManager::updateWeatherConfig(weather->updateRate);
    record("UpdateFrequencyManager.updateWeatherConfig");

    m_screenInfoManager = std::make_unique<ScreenInfoManager>();
    record("ScreenInfoManager");

    m_wallpaperDownloadService = std::make_unique<WallpaperDownloadService>();
    record("WallpaperDownloadService");

    // The measurement services have no member of their own here. These local shared pointers end
    // with the function, so a service lives on only through the manager that was given it: the fan
    // and temperature services through FAN_Manager, the others through SystemInfoManager.
    auto cpuService = std::make_shared<CPUService>();
    record("CPUService");
    auto processesService = std::make_shared<ProcessesCPUService>();
    record("ProcessesCPUService");
    auto ramService = std::make_shared<RAMService>();
    record("RAMService");
    auto hddService = std::make_shared<HDDService>();
    record("HDDService");
    auto batteryService = std::make_shared<BatteryUsageService>();
    record("BatteryUsageService");
    auto fanService = std::make_shared<FANService>();
    record("FANService");
    auto temperatureService = std::make_shared<TemperatureService>();
    record("TemperatureService");

    // The profile only needs the skin manager to look up default nib names;
    // it gets it as soon as the skin manager exists.
    m_userProfileService = std::make_unique<UserProfileService>(nullptr);
    record("UserProfileService");

    m_systemInfoManager = std::make_unique<SystemInfoManager>(cpuService, ramService, hddService, batteryService,
                                                              processesService);
    record("SystemInfoManager");

    m_wallpaperService = std::make_unique<WallpaperService>();
    // The assignment that follows replaces the contents of the profile service and not the object,
    // so its address stays the same for whoever holds it.
    m_skinManager = std::make_unique<SkinManager>(m_wallpaperService.get(), m_configService.get(),
                                                  m_wallpaperDownloadService.get(), m_systemInfoManager.get());
    *m_userProfileService = UserProfileService(m_skinManager.get());
    record("SkinManager");

    m_fanManager = std::make_unique<FAN_Manager>(fanService, temperatureService);
    record("FAN_Manager");

    m_applicationsManager = std::make_unique<ApplicationsManager>();
    record("ApplicationsManager");

    m_eventManager = std::make_unique<EventManager>();
    record("EventManager");

    m_stockPriceManager =
        std::make_unique<TwelveDataStockPriceManager>(TwelveDataStockPriceManager::apiKeyFromSettings());
    record("TwelveDataStockPriceManager");

    m_weatherManager = std::make_unique<WeatherManager>(m_configService.get());
    record("WeatherManager");

    // The player control manager stays empty: each player widget makes its own.

    AppWindowManager::LoginItemHooks hooks = AppWindowManager::defaultLoginItemHooks();
    if (!m_options.useLoginItemHooks)
        hooks = AppWindowManager::LoginItemHooks();
    // Comes last, as it takes the profile, system information, skin and wallpaper objects made
    // above.
    m_appWindowManager = std::make_unique<AppWindowManager>(m_userProfileService.get(), m_systemInfoManager.get(),
                                                            m_skinManager.get(), m_wallpaperService.get(), hooks);
    record("AppWindowManager");
}

void AppDelegate::pluginDidChangeState()
{
    // The state is read when the notification is handled; the notification itself is not looked
    // at.
    UsageEvents::log(QStringLiteral("plugin.didChangeState"),
                     {{QStringLiteral("state"), ExtensionDataProvider::isHelperRunned()}});
}

void AppDelegate::didUpdateSystemAppereance()
{
    MainQueue::async(
        [this]() {
            // Tested inside the queued block, because the tray item may be gone by the time it
            // runs.
            if (m_statusItem)
                m_statusItem->updateSystemAppereance();
        },
        this);
}
