#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class AppRouter;
class AppWindowManager;
class ApplicationsManager;
class BatteryUsageService;
class CPUService;
class ConfigService;
class EventManager;
class FANService;
class FAN_Manager;
#include "shell/FontCheckWindow.h"
class HDDService;
class ProcessesCPUService;
class RAMService;
class ScreenInfoManager;
class ScriptPlayer;
class SkinManager;
class SoftwareUpdater;
class StatusItemController;
class StockPriceManager;
class SystemInfoManager;
class TemperatureService;
class UserProfileService;
class WallpaperDownloadService;
class WallpaperService;
class WeatherManager;

// Runs the start-up sequence and owns the long-lived managers for the life of
// the process; nothing is torn down or saved at quit.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // Create the tray icon (tests leave it off).
        bool createTrayIcon = true;
        // Where the extra log goes; empty: the user's Documents folder.
        QString documentsDirectory;
        // Replaces the launch-at-login calls of the window manager (tests).
        bool useLoginItemHooks = true;
    };

    AppDelegate();
    explicit AppDelegate(const Options &options);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    // Another launch of the app while this one runs ("open app twice").
    void applicationShouldHandleReopen();
    // A termination signal, just before the app quits.
    void applicationWillTerminateFromSignal();
    // At quit: settings that still cannot be saved are said on the desktop,
    // as no window of the app can show it any more.
    void applicationWillTerminate();

    // Steps of the sequence.
    void redirectLogToDocuments();
    void configurateStartSettings();
    void createManagers();
    void removeAllNotification();
    void pluginDidChangeState();
    void didUpdateSystemAppereance();

    // The order in which the managers were created, one name per manager.
    const QStringList &creationLog() const { return m_creationLog; }

    // "Quorlet Log - HH:mm EEEE, MMM d, yyyy.txt"
    static QString logFileName(const QDateTime &when);
    // Opens (creates 0600, appends) a log file; -1 when it cannot.
    static int openLogFile(const QString &path);

    SoftwareUpdater *updateController() const { return m_updateController.get(); }
    ConfigService *configService() const { return m_configService.get(); }
    ScreenInfoManager *screenInfoManager() const { return m_screenInfoManager.get(); }
    WallpaperDownloadService *wallpaperDownloadService() const { return m_wallpaperDownloadService.get(); }
    UserProfileService *userProfileService() const { return m_userProfileService.get(); }
    SystemInfoManager *systemInfoManager() const { return m_systemInfoManager.get(); }
    SkinManager *skinManager() const { return m_skinManager.get(); }
    FAN_Manager *fanManager() const { return m_fanManager.get(); }
    ApplicationsManager *applicationsManager() const { return m_applicationsManager.get(); }
    EventManager *eventManager() const { return m_eventManager.get(); }
    StockPriceManager *stockPriceManager() const { return m_stockPriceManager.get(); }
    WeatherManager *weatherManager() const { return m_weatherManager.get(); }
    ScriptPlayer *playerControlManager() const { return nullptr; }
    AppWindowManager *appWindowManager() const { return m_appWindowManager.get(); }
    AppRouter *appRouter() const { return m_appRouter.get(); }
    StatusItemController *statusItem() const { return m_statusItem.get(); }
    FontCheckWindow *fontCheckWindow() const { return m_fontCheckWindow; }

private:
    void record(const char *name) { m_creationLog << QString::fromLatin1(name); }

    Options m_options;
    QStringList m_creationLog;
    QPointer<FontCheckWindow> m_fontCheckWindow;

    std::unique_ptr<SoftwareUpdater> m_updateController;
    std::unique_ptr<ConfigService> m_configService;
    std::unique_ptr<ScreenInfoManager> m_screenInfoManager;
    std::unique_ptr<WallpaperDownloadService> m_wallpaperDownloadService;
    std::unique_ptr<UserProfileService> m_userProfileService;
    std::unique_ptr<SystemInfoManager> m_systemInfoManager;
    std::unique_ptr<WallpaperService> m_wallpaperService;
    std::unique_ptr<SkinManager> m_skinManager;
    std::unique_ptr<FAN_Manager> m_fanManager;
    std::unique_ptr<ApplicationsManager> m_applicationsManager;
    std::unique_ptr<EventManager> m_eventManager;
    std::unique_ptr<StockPriceManager> m_stockPriceManager;
    std::unique_ptr<WeatherManager> m_weatherManager;
    std::unique_ptr<AppWindowManager> m_appWindowManager;
    std::unique_ptr<AppRouter> m_appRouter;
    std::unique_ptr<StatusItemController> m_statusItem;
};
