#include "shell/AppRouter.h"

#include "core/UsageEvents.h"
#include "customization/CustomizationWindowController.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetRouter.h"
#include "mainwindow/SkinStoreViewModel.h"
#include "mainwindow/StoreWindow.h"
#include "measurement/TrafficCounter.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "platform/x11/FocusOwner.h"
#include "themes/SkinManager.h"
#include "uikit/Localization.h"

#include <QDateTime>
#include <QDebug>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

namespace {
const QString kFirstStartKey = QStringLiteral("is_was_first_start");
const QString kAmPmKey = QStringLiteral("qrl_is_ampm_time");
const QString kDidChangeSnapOrGrid = QStringLiteral("didChangeSnapOrGrid");
const QString kDidStopEditingMode = QStringLiteral("did_stop_editing_mode");
} // namespace

AppRouter::AppRouter(AppWindowManager *appWindowManager, SkinManager *skinManager, SystemInfoManager *sysInfoManager,
                     FAN_Manager *fanManager, ScriptPlayer *iTunesManager, ApplicationsManager *appsManager,
                     EventManager *eventManager, StockPriceManager *stockManager, WeatherManager *weatherManager,
                     QObject *parent)
    : QObject(parent)
    , m_appWindowManager(appWindowManager)
    , m_skinManager(skinManager)
{
    Q_UNUSED(appsManager);
    m_skinStoreViewModel = std::make_unique<SkinStoreViewModel>(skinManager, appWindowManager);
    if (m_appWindowManager)
        m_appWindowManager->setDelegate(this);

    m_trafficCounter = std::make_unique<TrafficCounter>();
    WidgetManagerServices services;
    services.systemInfoManager = sysInfoManager;
    services.fanManager = fanManager;
    services.eventManager = eventManager;
    services.weatherManager = weatherManager;
    services.stockPriceManager = stockManager;
    services.playerManager = iTunesManager;
    services.trafficCounter = m_trafficCounter.get();
    m_widgetManager = std::make_unique<WidgetManager>(services, this);
    if (m_skinManager)
        m_skinManager->setWidgetManager(m_widgetManager.get());

    m_applicationActive = qGuiApp->applicationState() == Qt::ApplicationActive;
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        m_applicationActive = state == Qt::ApplicationActive;
        if (state == Qt::ApplicationActive)
            becomeActive();
        else if (state == Qt::ApplicationInactive)
            focusLeft();
    });
    // The focus may reach another application only after Qt has called us
    // inactive (the window manager names the new window a moment later).
    connect(&FocusOwner::instance(), &FocusOwner::changed, this, [this] {
        if (!m_applicationActive)
            focusLeft();
    });
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("need_save_current_theme"), this, [this](const Notification &) { saveCurrentTheme(); },
        NotificationCenter::Delivery::MainThread);

    if (m_appWindowManager) {
        m_widgetManager->setIsGrid(!m_appWindowManager->isGridOff());
        m_widgetManager->setIsOverlay(!m_appWindowManager->isOverlayOff());
        m_appWindowManager->setWidgetManager(m_widgetManager.get());
    }
}

AppRouter::~AppRouter()
{
    // The main window's tabs reach the managers below: it goes first.
    m_storeWindow.reset();
    // The customisation window edits widgets of the manager that goes with us.
    delete m_customizationController.data();
    if (m_appWindowManager) {
        m_appWindowManager->setDelegate(nullptr);
        m_appWindowManager->setWidgetManager(nullptr);
    }
}

QString AppRouter::nameForType(int type)
{
    // The kind's title; a number that names no kind reads as the clock.
    const QString title = WidgetKinds::title(type);
    return title.isEmpty() ? WidgetKinds::title(kindNumber(WidgetKind::Clock)) : title;
}

bool AppRouter::localeUsesAmPm(const QLocale &locale)
{
    // Qt writes the day period as "AP"/"ap" (or "A"/"a") in its time formats.
    return locale.timeFormat(QLocale::ShortFormat).contains(QLatin1Char('a'), Qt::CaseInsensitive);
}

void AppRouter::toogleTrayAppWindowFromSender(QObject *sender, const QString &source)
{
    Q_UNUSED(sender);
    UsageEvents::log(QStringLiteral("skinStore.show"), {{QStringLiteral("source"), source}});
    if (!m_storeWindow) {
        m_storeWindow = std::make_unique<StoreWindowController>(m_skinStoreViewModel.get());
        m_storeWindow->setTrayIconGeometry(m_trayIconGeometry);
        m_storeWindow->setHasTray(m_hasTray);
    }
    // Never hides it: a click while it is open brings it to the front.
    m_storeWindow->showWindow();
}

void AppRouter::setTrayIconGeometryProvider(std::function<QRect()> geometry, std::function<bool()> hasTray)
{
    m_trayIconGeometry = std::move(geometry);
    m_hasTray = std::move(hasTray);
    if (m_storeWindow) {
        m_storeWindow->setTrayIconGeometry(m_trayIconGeometry);
        m_storeWindow->setHasTray(m_hasTray);
    }
}

void AppRouter::showStartWindow()
{
    UserDefaults &defaults = UserDefaults::standard();
    const bool mainWindowRequested = m_mainWindowRequestedAtStart;
    m_startFinished = true;
    m_mainWindowRequestedAtStart = false;
    if (defaults.boolForKey(kFirstStartKey)) {
        // No layout was stored: the main window opens, as a click on the
        // tray icon would open it.
        if (mainWindowRequested)
            toogleTrayAppWindowFromSender(nullptr, QStringLiteral("tray_button"));
        return;
    }
    toogleTrayAppWindowFromSender(nullptr, QStringLiteral("first start"));
    if (localeUsesAmPm(QLocale()))
        defaults.setBool(kAmPmKey, true);
    const bool autorun = m_appWindowManager && m_appWindowManager->appAutorunEnabled();
    const bool multiDesktop = m_appWindowManager && m_appWindowManager->appMultipleDesktopSupport();
    UsageEvents::log(QStringLiteral("startWindow.pressStart"),
                     {{QStringLiteral("autorun"), autorun}, {QStringLiteral("multiDesktop"), multiDesktop}});
}

void AppRouter::showAppWindows()
{
    if (m_appWindowManager) {
        m_widgetManager->setSupportMultipleDesktops(m_appWindowManager->appMultipleDesktopSupport());
        m_widgetManager->crateFromInfos(m_appWindowManager->widgetInfos(), m_skinManager);
    } else {
        m_widgetManager->crateFromInfos({}, m_skinManager);
    }
    UsageEvents::log(QStringLiteral("app_start"));
}

void AppRouter::saveCurrentTheme()
{
    if (!m_skinManager || !m_appWindowManager)
        return;
    const QString date = QLocale(QLocale::English).toString(QDateTime::currentDateTime(),
                                                            QStringLiteral("HH:mm dddd, MMM d, yyyy"));
    const QString name = qrlLocalized(QStringLiteral("Default Name")) + QStringLiteral(" - ") + date;
    m_skinManager->saveAsCurrentTheme(m_appWindowManager->skinItems(), name,
                                      {m_skinManager->currentDesktopThemeImage()});
}

void AppRouter::startEditingMode()
{
    m_widgetManager->resetCornersForAllWidgetsWithExclude(nullptr);
    MainQueue::async([this]() { setIsEditingMode(true); }, this);
}

void AppRouter::stopEditingMode()
{
    m_widgetManager->resetCornersForAllWidgetsWithExclude(nullptr);
    setIsEditingMode(false);
}

void AppRouter::setIsEditingMode(bool on)
{
    const bool wasOn = m_isEditingMode;
    if (on != wasOn) {
        UsageEvents::log(on ? QStringLiteral("editmode.start") : QStringLiteral("editmode.stop"));
        if (!on)
            NotificationCenter::defaultCenter().post(kDidStopEditingMode);
        qInfo().noquote() << "[EDITING MODE] did set to: " + QString(on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    }
    m_isEditingMode = on;
    // Handed on also when the mode was on already: a widget placed meanwhile
    // (dropped from the widget list) joins editing mode here.
    m_widgetManager->setIsEditingMode(on);

    if (on) {
        // A second set of backdrops over the first, and a second receiver
        // taking the keys from the first, would help nobody.
        if (wasOn)
            return;
        for (QScreen *screen : QGuiApplication::screens()) {
            auto backdrop = std::make_unique<EditingBackgroundWindow>(this);
            backdrop->showOnScreen(screen);
            m_editingWindows.push_back(std::move(backdrop));
        }
        // The invisible key receiver takes the keyboard: Escape ends editing.
        m_actionReceiverController = std::make_unique<ActionReceiverWindowController>(this);
        m_actionReceiverController->showWindow();
    } else {
        // A click on a backdrop ends editing from inside that backdrop's own
        // event handler: the windows go when control is back in the event loop.
        for (auto &backdrop : m_editingWindows) {
            backdrop->clearDelegate();
            backdrop->hide();
            backdrop.release()->deleteLater();
        }
        m_editingWindows.clear();
        if (m_actionReceiverController) {
            m_actionReceiverController->close();
            m_actionReceiverController.reset();
        }
    }
}

void AppRouter::widgetRequestChangeEditingMode(QObject *)
{
    setIsEditingMode(!m_isEditingMode);
}

void AppRouter::gridDidChange()
{
    if (m_appWindowManager)
        m_widgetManager->setIsGrid(!m_appWindowManager->isGridOff());
    NotificationCenter::defaultCenter().post(kDidChangeSnapOrGrid);
}

void AppRouter::gridOverlayChange()
{
    if (m_appWindowManager)
        m_widgetManager->setIsOverlay(!m_appWindowManager->isOverlayOff());
    NotificationCenter::defaultCenter().post(kDidChangeSnapOrGrid);
}

void AppRouter::appWindowChangeMultipleDesktop()
{
    if (m_appWindowManager)
        m_widgetManager->setSupportMultipleDesktops(m_appWindowManager->appMultipleDesktopSupport());
}

void AppRouter::appWindowChangeScreens()
{
    stopEditingMode();
}

void AppRouter::needFinishEditing()
{
    setIsEditingMode(false);
}

bool AppRouter::isSnap() const
{
    return m_widgetManager->isGrid();
}

void AppRouter::setIsSnap(bool on)
{
    if (m_appWindowManager && m_appWindowManager->userProfileService())
        m_appWindowManager->userProfileService()->setIsGridOff(!on);
    m_widgetManager->setIsGrid(on);
    NotificationCenter::defaultCenter().post(kDidChangeSnapOrGrid);
}

bool AppRouter::isOverlay() const
{
    return m_widgetManager->isOverlay();
}

void AppRouter::setIsOverlay(bool on)
{
    if (m_appWindowManager && m_appWindowManager->userProfileService())
        m_appWindowManager->userProfileService()->setIsOverlayOff(!on);
    m_widgetManager->setIsOverlay(on);
    NotificationCenter::defaultCenter().post(kDidChangeSnapOrGrid);
}

void AppRouter::didPress(unsigned key)
{
    if (key == 0)
        stopEditingMode();
}

void AppRouter::displayAppMenu()
{
    // At start (no layout stored, or an empty one) this asks for the main
    // window. The start window opens it at the end of start-up anyway on a
    // first start: it opens once, and is logged once.
    if (!m_startFinished) {
        m_mainWindowRequestedAtStart = true;
        return;
    }
    if (m_appMenuHandler)
        m_appMenuHandler();
    else
        toogleTrayAppWindowFromSender(nullptr, QStringLiteral("widget"));
}

CustomizationWindowController *AppRouter::customizationWindowController() const
{
    return m_customizationController;
}

void AppRouter::discardCustomization()
{
    if (CustomizationWindowController *open = m_customizationController; open && open->window())
        open->window()->discardAndClose();
}

void AppRouter::openCustomizationWindow(WidgetRouter *router)
{
    if (!router)
        return;
    if (CustomizationWindowController *open = m_customizationController;
        open && open->presenter()) {
        // One window: it turns to the new widget (after asking, when it holds
        // unsaved edits) and moves over it only once it has turned.
        QPointer<CustomizationWindowController> window(open);
        QPointer<WidgetRouter> target(router);
        open->presenter()->changeWidget(router, m_widgetManager.get(), [window, target] {
            if (window && target)
                window->placeOver(target);
        });
        open->window()->raise();
        open->window()->activateWindow();
        return;
    }
    auto *controller = new CustomizationWindowController();
    controller->setPresenter(std::make_unique<CustomizationPresenter>(controller, router, m_widgetManager.get()));
    m_customizationController = controller;
    controller->windowDidLoad();
    controller->showWindow();
    controller->placeOver(router);
}

void AppRouter::openCustomizationWindowFromStore(std::shared_ptr<WidgetManagerWidgetState> state)
{
    if (!state)
        return;
    // Opened from the main window: centred over it.
    QPointer<QWidget> storeWindow(m_storeWindow ? static_cast<QWidget *>(m_storeWindow->window()) : nullptr);
    auto centre = [storeWindow](CustomizationWindowController *controller) {
        if (controller && storeWindow)
            controller->centreOver(storeWindow->frameGeometry());
    };
    if (CustomizationWindowController *open = m_customizationController;
        open && open->presenter()) {
        open->window()->raise();
        open->window()->activateWindow();
        QPointer<CustomizationWindowController> window(open);
        open->presenter()->changeState(state, [window, centre] { centre(window); });
        return;
    }
    auto *controller = new CustomizationWindowController();
    controller->setPresenter(std::make_unique<CustomizationPresenter>(controller, state, m_widgetManager.get()));
    m_customizationController = controller;
    controller->windowDidLoad();
    centre(controller);
    controller->showWindow();
}

void AppRouter::becomeActive()
{
    m_resigned = false;
    qInfo("[APP] become active");
}

void AppRouter::focusLeft()
{
    // X11 reports no focus also for a moment while it passes between two of
    // our windows ("Start Editing" chosen: the menu closes, the key receiver
    // takes the keys). Only another application's window taking the focus is
    // the user going elsewhere; where the window system cannot say whose
    // window has it, no focus counts as that.
    if (m_resigned || !FocusOwner::instance().anotherApplicationActive().value_or(true))
        return;
    m_resigned = true;
    resignActive();
}

void AppRouter::resignActive()
{
    qInfo("[APP] resign active");
    if (m_isEditingMode)
        stopEditingMode();
}
