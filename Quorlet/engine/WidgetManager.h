#pragma once

#include "engine/UserProfileService.h" // OMBWidgetInfo: callers pass lists of them
#include "engine/WidgetRouterDelegate.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <optional>
#include <QObject>
#include <memory>
#include <vector>

class BaseWindowController;
class EventManager;
class OmbrelSkin;
class QDateTime;
class QScreen;
class WidgetsSkinInfoItem;
class FAN_Manager;
class ScriptPlayer;
class ThemeDefaults;
class StockPriceManager;
class SystemInfoManager;
class TrafficCounter;
class WeatherManager;
class WidgetManagerWidgetState;
class WidgetRouter;
class WidgetsGridManager;
class SavedWidgetsManager;

// What the widget manager asks of the application (the application router).
class WidgetManagerShell
{
public:
    virtual ~WidgetManagerShell() = default;
    // The menu-bar item's action: nothing stored, or a stored empty layout.
    virtual void displayAppMenu() = 0;
    virtual void startEditingMode() = 0;
    virtual void stopEditingMode() = 0;
    virtual void openCustomizationWindow(WidgetRouter *router) = 0;
};

// The services the widget kinds' view models read. Owned by the shell; any may
// be null while its subsystem is not there yet.
struct WidgetManagerServices
{
    SystemInfoManager *systemInfoManager = nullptr;
    FAN_Manager *fanManager = nullptr;
    EventManager *eventManager = nullptr;
    WeatherManager *weatherManager = nullptr;
    StockPriceManager *stockPriceManager = nullptr;
    ScriptPlayer *playerManager = nullptr;
    TrafficCounter *trafficCounter = nullptr;
};

// Owns every widget placed on the desktop: one router and one state per widget.
// Restores the stored layout at start ("widgets_saved_states"), saves it after
// every change (never at quit), follows screen changes and hands the editing,
// grid, overlap and all-desktops switches to every widget.
//
// Use from the shell:
//     auto manager = std::make_unique<WidgetManager>(services, appRouter);
//     manager->setIsGrid(...); manager->setIsOverlay(...);
//     registerWidgetKinds();                 // kinds fill the WidgetFactory first
//     manager->setSupportMultipleDesktops(profile.appMultipleDesktopEnabled());
//     manager->crateFromInfos(profile.widgetInfos(), &skinManager);
// The constructor only stores its arguments and registers its observers; it
// places nothing.
class WidgetManager : public QObject, public WidgetRouterDelegate
{
    Q_OBJECT
public:
    static constexpr const char *kSavedStatesKey = "widgets_saved_states";
    // Stored data that did not decode is copied here before anything is written over it.
    static constexpr const char *kUndecodedBackupKey = "widgets_saved_states_undecoded";

    WidgetManager(const WidgetManagerServices &services, WidgetManagerShell *shell, QObject *parent = nullptr);
    ~WidgetManager() override;

    const WidgetManagerServices &services() const { return m_services; }
    SystemInfoManager *systemInfoManager() const { return m_services.systemInfoManager; }
    FAN_Manager *fanManager() const { return m_services.fanManager; }
    EventManager *eventManager() const { return m_services.eventManager; }
    WeatherManager *weatherManager() const { return m_services.weatherManager; }
    StockPriceManager *stockPriceManager() const { return m_services.stockPriceManager; }
    ScriptPlayer *playerManager() const { return m_services.playerManager; }
    TrafficCounter *trafficCounter() const { return m_services.trafficCounter; }

    // "didSkinChange" in the standard user defaults.
    static bool hasChanges();
    static void setHasChanges(bool changed);

    bool isEditingMode() const { return m_isEditingMode; }
    void setIsEditingMode(bool on);
    bool isGrid() const { return m_isGrid; }
    void setIsGrid(bool on);
    bool isOverlay() const { return m_isOverlay; }
    void setIsOverlay(bool on);
    bool supportMultipleDesktops() const { return m_supportMultipleDesktops; }
    // Magnet alignment; every router takes this one instance.
    WidgetsGridManager *gridManager() const { return m_gridManager.get(); }
    void setSupportMultipleDesktops(bool on);

    // Start-up: the stored layout, else the older profile's placed widgets at
    // the current theme's default frames and scales.
    void crateFromInfos(const QList<OMBWidgetInfo> &infos, const ThemeDefaults *skinManager);
    // Restores the stored layout; false when nothing usable is stored.
    bool showSavedWindows();
    WidgetRouter *showWidget(std::shared_ptr<WidgetManagerWidgetState> state);
    void addWidget(int type, const QString &nibName, bool isWhite, const QRectF &frame, double scale = 1.0,
                   const QRectF &defaultFrame = QRectF(), double defaultScale = 1.0,
                   const std::optional<QJsonObject> &customization = std::nullopt);
    void saveStates();

    // One change of the layout made of several steps (a theme laid out, every
    // widget removed, the layout restored at start) is one save: the saves of
    // its steps wait for its end, and the settings file gets the whole change
    // in one write, so that a crash at any moment leaves the layout as it was
    // before the change or after it, never a mix. Changes nest.
    class LayoutChange
    {
    public:
        explicit LayoutChange(WidgetManager &manager);
        ~LayoutChange();
        LayoutChange(const LayoutChange &) = delete;
        LayoutChange &operator=(const LayoutChange &) = delete;

    private:
        WidgetManager &m_manager;
        UserDefaults::Group m_oneWrite;
    };

    // Lays a theme out: every placed widget closes, then each theme item with a
    // minimum x of -5000 or more is placed with the item's frame and scale as
    // its defaults, its look and a copy of its settings (a network-data widget
    // starts a traffic history of its own). The screen plays no part.
    void applyTheme(const OmbrelSkin &theme, QScreen *screen = nullptr);
    // The desktop as theme items, in the manager's order: frames and scales of
    // the screen configuration in force, copies of looks and settings.
    QList<std::shared_ptr<WidgetsSkinInfoItem>> getSkinItems() const;
    // A new widget being dragged in from the widget list: its frame aligned by
    // the magnet grid when the grid is on (other widgets dim meanwhile).
    QRectF calculatePositionForNewWidgetWithFrame(const QRectF &frame, BaseWindowController *movedWindow);
    // The name a template is listed by: its save date as "HH:mm:ss dd.MM.yyyy".
    static QString dateTemplateName(const QDateTime &date);

    // Re-places every window for the screens attached now; states stay as they are.
    void screenParametersDidChange();

    // The placed widgets in the manager's order (insertion order).
    QList<WidgetRouter *> routers() const;
    std::shared_ptr<WidgetManagerWidgetState> stateOf(WidgetRouter *router) const;

    // WidgetRouterDelegate
    bool windowsMovementActivated() const override { return m_windowsMovementActivated; }
    void setWindowsMovementActivated(bool on) override { m_windowsMovementActivated = on; }
    void setWidgetsLevel(int code, BaseWindowController *exclude = nullptr) override;
    void toggleEditingMode() override;
    void removeWithRouter(WidgetRouter *router) override;
    bool canWithRouterMoveWidgetToPosition(WidgetRouter *router, const QRectF &frame) override;
    void updateFrameWithRouter(WidgetRouter *router, const QRectF &frame) override;
    void updateScaleWithRouter(WidgetRouter *router, double scale) override;
    void requestCloseAllWithRouter(WidgetRouter *router) override;
    void updateIsWhiteWithRouter(WidgetRouter *router, bool isWhite) override;
    void updateIsLockedWithRouter(WidgetRouter *router, bool isLocked) override;
    void updateAppereanceWithRouter(WidgetRouter *router, const std::optional<QJsonObject> &appearance) override;
    std::optional<QSizeF> unscaledSizeWithRouter(WidgetRouter *router) const override;
    void resetCornersForAllWidgetsWithExclude(WidgetRouter *router) override;
    void blackoutOtherWidgets(bool dim, WidgetRouter *exclude) override;
    void openCustomizationWithRouter(WidgetRouter *router) override;
    QList<std::shared_ptr<const SavedWidgetsStorageItems>> templatesWithRouter(WidgetRouter *router) override;
    QString currentTemplateWithRouter(WidgetRouter *router) override;
    QString currentTemplateIdWithRouter(WidgetRouter *router) override;

    // The widget template store, made by the constructor and owned here.
    SavedWidgetsManager *savedWidgetsManager() const { return m_savedWidgetsManager.get(); }

Q_SIGNALS:
    void layoutSaved();

private:
    // Writes the whole list of widget states to the user defaults.
    void writeStates();
    // The end of the outermost layout change: its one save.
    void finishChange();
    QJsonArray statesList() const;
    struct Entry
    {
        WidgetRouter *router; // owned; deleted later so that a router may remove itself
        std::shared_ptr<WidgetManagerWidgetState> state;
    };
    int indexOf(WidgetRouter *router) const;
    void backUpUndecoded(const QByteArray &data, const QString &why);

    WidgetManagerServices m_services;
    WidgetManagerShell *m_shell;
    std::vector<Entry> m_entries;
    bool m_windowsMovementActivated = false;
    bool m_isEditingMode = false;
    bool m_isGrid = false;
    bool m_isOverlay = false;
    bool m_supportMultipleDesktops = false;
    // Open layout changes: saves wait for the last to end.
    int m_changes = 0;
    bool m_saveDeferred = false;
    // Saves while the layout is being restored are not the user's changes.
    bool m_restoring = false;
    // The stored layout held no widget that could be read.
    bool m_nothingRead = false;
    std::unique_ptr<WidgetsGridManager> m_gridManager;
    std::unique_ptr<SavedWidgetsManager> m_savedWidgetsManager;
};
