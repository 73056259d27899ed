#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "engine/UserProfileService.h"

class BaseWindowController;
class OmbrelSkin;
class QScreen;
class SkinManager;
class SystemInfoManager;
class WallpaperServiceInterface;
class WidgetManager;
class WidgetsSkinInfoItem;

class AppWindowManagerDelegate
{
public:
    virtual ~AppWindowManagerDelegate() = default;
    virtual void gridDidChange() = 0;
    virtual void gridOverlayChange() = 0;
    virtual void appWindowChangeMultipleDesktop() = 0;
    virtual void appWindowChangeScreens() = 0;
    virtual void startEditingMode() = 0;
    virtual void stopEditingMode() = 0;
};

// The facade through which the main window, its tabs and the router reach the
// widget engine, the user profile and the theme model; it also keeps the app
// switches and the login item.
class AppWindowManager : public QObject
{
    Q_OBJECT
public:
    // What the launch-at-login part needs from the outside world; tests fake it.
    struct LoginItemHooks
    {
        // Writes or removes the entry; false, with the reason in *why, when it could not.
        std::function<bool(bool enabled, QString *why)> setLoginItemEnabled;
        // Whether the entry is on disk: what the switch shows after a failed change.
        std::function<bool()> isLoginItemEnabled;
        std::function<bool()> isHelperRunning;
        std::function<void()> tellHelperToQuit;
    };
    static LoginItemHooks defaultLoginItemHooks();

    AppWindowManager(UserProfileService *userProfileService, SystemInfoManager *systemInfoManager,
                     SkinManager *skinManager, WallpaperServiceInterface *wallpaperService,
                     LoginItemHooks hooks = defaultLoginItemHooks(), QObject *parent = nullptr);

    UserProfileService *userProfileService() const { return m_userProfileService; }
    SkinManager *skinManager() const { return m_skinManager; }
    WallpaperServiceInterface *wallpaperService() const { return m_wallpaperService; }
    WidgetManager *widgetManager() const { return m_widgetManager; }
    void setWidgetManager(WidgetManager *manager) { m_widgetManager = manager; }
    void setDelegate(AppWindowManagerDelegate *delegate) { m_delegate = delegate; }
    AppWindowManagerDelegate *delegate() const { return m_delegate; }

    bool isBatteryActive() const { return m_isBatteryActive; }
    bool isFanActive() const { return m_isFanActive; }
    // Fans exist on every machine but an Apple-chip MacBook Air.
    static bool fanActiveFor(const QString &machineModel, const QString &hardwareName);

    // The older per-widget records, one per widget type in the stored order.
    const QList<OMBWidgetInfo> &widgetInfos() const { return m_savedWidgetInfos; }
    void updateWidgetInfos();
    OMBWidgetInfo widgetInfoToWidgetOfType(int type) const;
    QRectF currentPositionOfWidget(int type) const;
    bool isWhiteAppereanceToWidget(int type) const;
    static const QList<int> &widgetInfoOrder();

    // App switches, stored by the user profile.
    bool isGridOff() const;
    void setIsGridOff(bool off);
    bool isOverlayOff() const;
    void setIsOverlayOff(bool off);
    bool appMultipleDesktopSupport() const;
    void setAppMultipleDesktopSupport(bool on);
    bool appAutorunEnabled() const;
    // Registers or removes the login item and stores the switch. When the
    // item cannot be changed the switch stores what is on disk, and the
    // reason comes back for the user (empty on success).
    QString setAppAutorunEnabled(bool on);
    bool isPreferedSpotifyPlayer() const;
    void setIsPreferedSpotifyPlayer(bool on);

    void startEditingMode();
    void removeAllWidgets();
    void restoreDefaultPositionsToAllWidgets() {}
    // A widget dragged in from the widget list: its frame aligned by the magnet
    // grid (other widgets dim meanwhile); the zero rectangle without a widget manager.
    QRectF calculatePositionForWidgetFrame(const QRectF &frame, BaseWindowController *window = nullptr);
    bool canDropNewWidgetToFrame(const QRectF &frame) const;
    // After a refused drop: the other widgets stop being dimmed.
    void failDropNewWidget();
    // Places a widget of the list at scale 1 with the look it was shown with
    // (none: the variant's default look); false, and nothing placed, where the
    // frame is refused.
    bool dropNewWidgetToFrame(const QRectF &frame, const QString &nibName, int type, bool isWhite,
                              const std::optional<QJsonObject> &appereance = std::nullopt);
    // The unscaled size of the variant the older profile gives the kind; empty when unknown.
    QSizeF originalSizeOfWidget(int type) const;
    // Whether the variant is offered: a base design has it, and batteries and
    // fans exist for those two kinds.
    bool isWidgetAvailable(int type, const QString &nibName) const;
    // The built-in themes.
    QList<std::shared_ptr<OmbrelSkin>> themesInfos() const;
    // Makes the theme current and lays it out on the desktop; editing mode
    // stops and the desktop counts as unchanged afterwards. withWallpaper
    // false keeps the desktop picture the user has.
    void applyTheme(const std::shared_ptr<OmbrelSkin> &theme, QScreen *screen = nullptr, bool withWallpaper = true);
    // The desktop as theme items (to save it as a theme).
    QList<std::shared_ptr<WidgetsSkinInfoItem>> skinItems() const;

    // Re-registers the login item with the stored switch and tells a running
    // helper to quit (the app is up: the helper's work is done).
    void checkAutoLaunchApp();

private:
    UserProfileService *m_userProfileService;
    QPointer<SystemInfoManager> m_systemInfoManager;
    SkinManager *m_skinManager;
    WallpaperServiceInterface *m_wallpaperService;
    WidgetManager *m_widgetManager = nullptr;
    AppWindowManagerDelegate *m_delegate = nullptr;
    LoginItemHooks m_hooks;
    QList<OMBWidgetInfo> m_savedWidgetInfos;
    bool m_isBatteryActive = false;
    bool m_isFanActive = true;
};
