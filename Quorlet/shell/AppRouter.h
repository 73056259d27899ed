#pragma once

#include "engine/WidgetManager.h"
#include "engine/editing/EditingBackgroundWindow.h"
#include "engine/templates/WidgetCustomizationRouter.h"
#include "mainwindow/AppWindowManager.h"
#include "uikit/ActionReceiverWindow.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class ApplicationsManager;
class CustomizationWindowController;
class EventManager;
class FAN_Manager;
class ScriptPlayer;
class SkinManager;
class SkinStoreViewModel;
class StockPriceManager;
class StoreWindowController;
class SystemInfoManager;
class TrafficCounter;
class WeatherManager;

// The application's router: owns the widget manager, shows the widgets at
// start, opens the main window, and switches the editing mode (one backdrop
// per screen while it is on; Escape ends it through the key receiver).
class AppRouter : public QObject,
                  public AppWindowManagerDelegate,
                  public EditingBackgroundWindowDelegate,
                  public ButtonActionTarget,
                  public WidgetManagerShell,
                  public WidgetCustomizationRouter
{
    Q_OBJECT
public:
    AppRouter(AppWindowManager *appWindowManager, SkinManager *skinManager, SystemInfoManager *sysInfoManager,
              FAN_Manager *fanManager, ScriptPlayer *iTunesManager, ApplicationsManager *appsManager,
              EventManager *eventManager, StockPriceManager *stockManager, WeatherManager *weatherManager,
              QObject *parent = nullptr);
    ~AppRouter() override;

    WidgetManager *widgetManager() const { return m_widgetManager.get(); }
    SkinStoreViewModel *skinStoreViewModel() const { return m_skinStoreViewModel.get(); }
    AppWindowManager *appWindowManager() const { return m_appWindowManager; }

    // Shows the main window (made on first use and kept), raised and active.
    void toogleTrayAppWindowFromSender(QObject *sender, const QString &source);
    StoreWindowController *storeWindow() const { return m_storeWindow.get(); }
    // Where the tray icon is (empty when unknown) and whether there is a tray:
    // the main window's first close goes there and the start hint says so.
    void setTrayIconGeometryProvider(std::function<QRect()> geometry, std::function<bool()> hasTray);
    void showStartWindow();
    void showAppWindows();
    void saveCurrentTheme();

    // Editing mode.
    bool isEditingMode() const { return m_isEditingMode; }
    void setIsEditingMode(bool on);
    void widgetRequestChangeEditingMode(QObject *sender);
    const std::vector<std::unique_ptr<EditingBackgroundWindow>> &editingWindows() const { return m_editingWindows; }
    // The key receiver while editing mode is on, else null.
    ActionReceiverWindowController *actionReceiverController() const { return m_actionReceiverController.get(); }

    static QString nameForType(int type);
    // Whether the locale writes hours with a day-period marker (12-hour clock).
    static bool localeUsesAmPm(const QLocale &locale);

    // The menu-bar action after start-up (during it, a request for the main
    // window that showStartWindow() carries out).
    void setAppMenuHandler(std::function<void()> handler) { m_appMenuHandler = std::move(handler); }

    // AppWindowManagerDelegate
    void gridDidChange() override;
    void gridOverlayChange() override;
    void appWindowChangeMultipleDesktop() override;
    void appWindowChangeScreens() override;
    void startEditingMode() override;
    void stopEditingMode() override;

    // EditingBackgroundWindowDelegate
    void needFinishEditing() override;
    bool isSnap() const override;
    void setIsSnap(bool on) override;
    bool isOverlay() const override;
    void setIsOverlay(bool on) override;

    // ButtonActionTarget
    void didPress(unsigned key) override;

    // WidgetManagerShell
    void displayAppMenu() override;
    void openCustomizationWindow(WidgetRouter *router) override;

    // WidgetCustomizationRouter: a template or a widget of the list.
    void openCustomizationWindowFromStore(std::shared_ptr<WidgetManagerWidgetState> state) override;
    // The open customisation window's controller (at most one), or null.
    CustomizationWindowController *customizationWindowController() const;
    // Drops the open customisation window's unsaved edits (the widget gets its
    // old look back) and closes it without a question: a logout or a kill
    // has nobody to answer one.
    void discardCustomization();

private:
    void becomeActive();
    // None of our windows has the focus; resigns when another application's has.
    void focusLeft();
    void resignActive();

    QPointer<AppWindowManager> m_appWindowManager;
    SkinManager *m_skinManager;
    std::unique_ptr<SkinStoreViewModel> m_skinStoreViewModel;
    std::unique_ptr<StoreWindowController> m_storeWindow;
    std::function<QRect()> m_trayIconGeometry;
    std::function<bool()> m_hasTray;
    std::unique_ptr<TrafficCounter> m_trafficCounter;
    std::unique_ptr<WidgetManager> m_widgetManager;
    std::vector<std::unique_ptr<EditingBackgroundWindow>> m_editingWindows;
    std::unique_ptr<ActionReceiverWindowController> m_actionReceiverController;
    std::function<void()> m_appMenuHandler;
    QPointer<CustomizationWindowController> m_customizationController;
    bool m_isEditingMode = false;
    // Qt's application state, and whether the application resigned since it
    // was last active.
    bool m_applicationActive = false;
    bool m_resigned = false;
    bool m_startFinished = false;
    bool m_mainWindowRequestedAtStart = false;
};
