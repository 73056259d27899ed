#include "mainwindow/AppWindowManager.h"

#include "engine/OmbrelSkin.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManager.h"
#include "measurement/BatteryInfo.h"
#include "measurement/FANService.h"
#include "measurement/SystemInfoManager.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/AppIdentity.h"
#include "platform/desktop/LoginItem.h"
#include "themes/SkinManager.h"
#include "themes/WallpaperServiceInterface.h"

#include <QDebug>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace {

QString machineModel()
{
    // The DMI product name stands in for the Mac model identifier.
    QFile file(QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}

std::optional<QRectF> mainScreenFrame()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return QRectF(screen->geometry());
    return std::nullopt;
}

} // namespace

AppWindowManager::LoginItemHooks AppWindowManager::defaultLoginItemHooks()
{
    LoginItemHooks hooks;
    hooks.setLoginItemEnabled = [](bool enabled, QString *why) { return LoginItem::setEnabled(enabled, QString(), why); };
    hooks.isLoginItemEnabled = []() { return LoginItem::isEnabled(); };
    hooks.isHelperRunning = []() {
        return !DistributedNotificationCenter::defaultCenter().ownerOf(AppIdentity::autorunIdentifier()).isEmpty();
    };
    hooks.tellHelperToQuit = []() {
        DistributedNotificationCenter::defaultCenter().post(
            AppIdentity::killAutorunNotification(), {{AppIdentity::objectKey(), AppIdentity::bundleIdentifier()}});
    };
    return hooks;
}

AppWindowManager::AppWindowManager(UserProfileService *userProfileService, SystemInfoManager *systemInfoManager,
                                   SkinManager *skinManager, WallpaperServiceInterface *wallpaperService,
                                   LoginItemHooks hooks, QObject *parent)
    : QObject(parent)
    , m_userProfileService(userProfileService)
    , m_systemInfoManager(systemInfoManager)
    , m_skinManager(skinManager)
    , m_wallpaperService(wallpaperService)
    , m_hooks(std::move(hooks))
{
    m_isBatteryActive = m_systemInfoManager && !m_systemInfoManager->systemBatteriesInfo().isEmpty();
    // The model rule, and fans the sensors can see: a machine without any
    // offers no fan widget.
    m_isFanActive = fanActiveFor(machineModel(), QSysInfo::currentCpuArchitecture()) && FANService().totalFansCount() > 0;
    if (m_skinManager) {
        m_skinManager->setBatteryAvailable(m_isBatteryActive);
        m_skinManager->setFanAvailable(m_isFanActive);
    }
    updateWidgetInfos();
    checkAutoLaunchApp();
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("autolauch_did_accept"), this, [this](const Notification &) { setAppAutorunEnabled(true); },
        NotificationCenter::Delivery::MainThread);
}

bool AppWindowManager::fanActiveFor(const QString &model, const QString &hardwareName)
{
    if (model.contains(QStringLiteral("MacBookAir"), Qt::CaseInsensitive))
        return hardwareName != QStringLiteral("arm64");
    return true;
}

const QList<int> &AppWindowManager::widgetInfoOrder()
{
    // The system monitors first, then the clock and the others; a kind not
    // named here follows in kind order.
    static const QList<int> order = [] {
        using K = WidgetKind;
        QList<int> o;
        for (K kind : {K::CPU, K::Memory, K::Fan, K::Processes, K::Disk, K::Player, K::Clock, K::Calendar, K::Battery,
                       K::Events, K::Weather, K::Stocks, K::NetworkData, K::NetworkSpeed})
            o << kindNumber(kind);
        for (int n = 0; n < kWidgetKindCount; ++n)
            if (!o.contains(n))
                o << n;
        return o;
    }();
    return order;
}

void AppWindowManager::updateWidgetInfos()
{
    QList<OMBWidgetInfo> infos;
    for (int type : widgetInfoOrder())
        infos << widgetInfoToWidgetOfType(type);
    m_savedWidgetInfos = infos;
}

OMBWidgetInfo AppWindowManager::widgetInfoToWidgetOfType(int type) const
{
    OMBWidgetInfo info;
    info.widgetType = type;
    info.active = true;
    if (!m_userProfileService)
        return info;
    info.nibName = m_userProfileService->nibNameForType(type);
    info.widgetPosition = m_userProfileService->widgetPositionOnScreen(type, mainScreenFrame(), info.nibName);
    info.widgetOnScreen = m_userProfileService->isWidgetOpened(type) && isWidgetAvailable(type, info.nibName);
    info.locked = m_userProfileService->isWidgetLocked(type);
    info.isDark = !m_userProfileService->isWidgetWhiteAppereance(type);
    info.scale = m_userProfileService->scaleForType(type);
    return info;
}

QRectF AppWindowManager::currentPositionOfWidget(int type) const
{
    for (const OMBWidgetInfo &info : m_savedWidgetInfos) {
        if (info.widgetType == type)
            return info.currentWidgetPlaceOnScreen();
    }
    return QRectF();
}

bool AppWindowManager::isWhiteAppereanceToWidget(int type) const
{
    return m_userProfileService ? m_userProfileService->isWidgetWhiteAppereance(type) : true;
}

bool AppWindowManager::isGridOff() const
{
    return m_userProfileService && m_userProfileService->isGridOff();
}

void AppWindowManager::setIsGridOff(bool off)
{
    if (m_userProfileService)
        m_userProfileService->setIsGridOff(off);
    if (m_delegate)
        m_delegate->gridDidChange();
}

bool AppWindowManager::isOverlayOff() const
{
    return m_userProfileService ? m_userProfileService->isOverlayOff() : true;
}

void AppWindowManager::setIsOverlayOff(bool off)
{
    if (m_userProfileService)
        m_userProfileService->setIsOverlayOff(off);
    if (m_delegate)
        m_delegate->gridOverlayChange();
}

bool AppWindowManager::appMultipleDesktopSupport() const
{
    return m_userProfileService && m_userProfileService->appMultipleDesktopEnabled();
}

void AppWindowManager::setAppMultipleDesktopSupport(bool on)
{
    if (m_userProfileService)
        m_userProfileService->setAppMultipleDesktopEnabled(on);
    if (m_delegate)
        m_delegate->appWindowChangeMultipleDesktop();
}

bool AppWindowManager::appAutorunEnabled() const
{
    return m_userProfileService && m_userProfileService->appAutorunEnabled();
}

QString AppWindowManager::setAppAutorunEnabled(bool on)
{
    QString why;
    bool stored = on;
    if (m_hooks.setLoginItemEnabled && !m_hooks.setLoginItemEnabled(on, &why)) {
        // The switch shows what will happen at the next login.
        stored = m_hooks.isLoginItemEnabled ? m_hooks.isLoginItemEnabled() : !on;
        if (why.isEmpty())
            why = on ? QStringLiteral("the autostart entry could not be written")
                     : QStringLiteral("the autostart entry could not be removed");
    } else {
        why.clear();
    }
    if (m_userProfileService)
        m_userProfileService->setAppAutorunEnabled(stored);
    return why;
}

bool AppWindowManager::isPreferedSpotifyPlayer() const
{
    return m_userProfileService && m_userProfileService->appPreferedPlayerIsSpotify();
}

void AppWindowManager::setIsPreferedSpotifyPlayer(bool on)
{
    if (m_userProfileService)
        m_userProfileService->setAppPreferedPlayerIsSpotify(on);
}

void AppWindowManager::startEditingMode()
{
    if (m_delegate)
        m_delegate->startEditingMode();
}

void AppWindowManager::removeAllWidgets()
{
    if (m_widgetManager)
        m_widgetManager->requestCloseAllWithRouter(nullptr);
}

bool AppWindowManager::canDropNewWidgetToFrame(const QRectF &frame) const
{
    return m_widgetManager && m_widgetManager->canWithRouterMoveWidgetToPosition(nullptr, frame);
}

QRectF AppWindowManager::calculatePositionForWidgetFrame(const QRectF &frame, BaseWindowController *window)
{
    return m_widgetManager ? m_widgetManager->calculatePositionForNewWidgetWithFrame(frame, window) : QRectF();
}

void AppWindowManager::failDropNewWidget()
{
    if (m_widgetManager)
        m_widgetManager->blackoutOtherWidgets(false, nullptr);
}

bool AppWindowManager::dropNewWidgetToFrame(const QRectF &frame, const QString &nibName, int type, bool isWhite,
                                            const std::optional<QJsonObject> &appereance)
{
    if (!canDropNewWidgetToFrame(frame))
        return false;
    m_widgetManager->addWidget(type, nibName, isWhite, frame, 1.0, QRectF(), 1.0, appereance);
    return true;
}

QSizeF AppWindowManager::originalSizeOfWidget(int type) const
{
    return BaseSkinHelper::variantSize(type, widgetInfoToWidgetOfType(type).nibName).value_or(QSizeF());
}

bool AppWindowManager::isWidgetAvailable(int type, const QString &nibName) const
{
    const WidgetKindRecord *record = WidgetKinds::record(type);
    const WidgetKindRecord::Needs needs = record ? record->needs : WidgetKindRecord::Needs::Nothing;
    if (needs == WidgetKindRecord::Needs::Battery && !m_isBatteryActive)
        return false;
    if (needs == WidgetKindRecord::Needs::Fans && !m_isFanActive)
        return false;
    if (m_skinManager && !m_skinManager->isWidgetAvailable(type, nibName))
        return false;
    return BaseSkinHelper::baseSkin(type, nibName).has_value();
}

QList<std::shared_ptr<OmbrelSkin>> AppWindowManager::themesInfos() const
{
    if (!m_skinManager)
        return {};
    QList<std::shared_ptr<OmbrelSkin>> themes;
    for (const auto &theme : m_skinManager->allSkin())
        themes.append(theme);
    return themes;
}

void AppWindowManager::applyTheme(const std::shared_ptr<OmbrelSkin> &theme, QScreen *screen, bool withWallpaper)
{
    if (!theme)
        return;
    // The theme's name, its wallpaper, its widgets and the "changed" flag reach
    // the settings file in one write: after a crash at any moment the desktop
    // is the old theme or the new one.
    UserDefaults::Group oneWrite;
    if (m_skinManager)
        m_skinManager->updateCurrentSkin(theme);
    if (m_wallpaperService && withWallpaper)
        m_wallpaperService->updateWallpaper(theme->wallpaperURL());
    if (m_widgetManager)
        m_widgetManager->applyTheme(*theme, screen);
    if (m_delegate)
        m_delegate->stopEditingMode();
    WidgetManager::setHasChanges(false);
}

QList<std::shared_ptr<WidgetsSkinInfoItem>> AppWindowManager::skinItems() const
{
    return m_widgetManager ? m_widgetManager->getSkinItems() : QList<std::shared_ptr<WidgetsSkinInfoItem>>();
}

void AppWindowManager::checkAutoLaunchApp()
{
    const bool helperRunning = m_hooks.isHelperRunning && m_hooks.isHelperRunning();
    setAppAutorunEnabled(appAutorunEnabled());
    if (helperRunning && m_hooks.tellHelperToQuit) {
        qInfo("[AUTORUN] the launch-at-login helper runs: telling it to quit");
        m_hooks.tellHelperToQuit();
    }
}
