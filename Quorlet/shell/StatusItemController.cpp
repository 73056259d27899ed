/*
 * Runs the tray icon and its menu. createTrayAppButton() builds both; until it has run, the other
 * methods skip the missing tray or menu. Icon changes go through setIcon(), with the name chosen
 * by iconName() from the plugin state and the colour scheme. Clicks go to the router or the menu,
 * and quitting goes through a replaceable handler.
 */
#include "shell/StatusItemController.h"

#include "core/ConfigService.h"
#include "core/UsageEvents.h"
#include "mainwindow/PluginMark.h"
#include "measurement/ExtensionDataProvider.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "shell/AppRouter.h"
#include "shell/AppereanceInfo.h"
#include "uikit/Localization.h"

#include <QAction>
#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>

StatusItemController::StatusItemController(AppRouter *router, QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_quit([]() { QApplication::quit(); })
{
}

// Defined here because the unique_ptr members need the complete QMenu and QSystemTrayIcon types,
// which the header only forward-declares.
StatusItemController::~StatusItemController() = default;

QString StatusItemController::iconName(bool showPlugin, bool dark)
{
    if (showPlugin)
        return dark ? QStringLiteral("tray_icon_plugin_white") : QStringLiteral("tray_icon_plugin");
    return dark ? QStringLiteral("tray_icon_white") : QStringLiteral("tray_icon");
}

bool StatusItemController::needShowPlugin(bool pluginRunning, bool showAtSettings, bool settingOpened)
{
    return needShowPluginMark(pluginRunning, showAtSettings, settingOpened);
}

bool StatusItemController::needShowPlugin() const
{
    const auto plugin = ConfigService().pluginConfig();
    // No plugin configuration counts as showAtSettings being false.
    return needShowPlugin(ExtensionDataProvider::isHelperRunned(), plugin && plugin->showAtSettings,
                          ExtensionDataProvider::isSettingOpened());
}

bool StatusItemController::createTrayAppButton()
{
    buildMenu();
    m_tray = std::make_unique<QSystemTrayIcon>();
    m_tray->setToolTip(QStringLiteral("Quorlet"));
    // The tray icon does not take ownership of the menu; m_menu keeps it alive.
    m_tray->setContextMenu(m_menu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            // A control-click asks for the menu, as the right button does.
            if (QApplication::keyboardModifiers() & Qt::ControlModifier)
                displayTrayMenuAt(QCursor::pos());
            else
                displayAppMenu();
        }
    });
    // A first picture for a light desktop; the next call replaces it with the one for the current
    // scheme.
    setIcon(iconName(needShowPlugin(), false));
    updateSystemAppereance();
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        qWarning("[TRAY] this desktop has no system tray: Quorlet keeps running without its tray icon");
        // m_tray exists but stays hidden here, so tellUser() will use its message box.
        return false;
    }
    m_tray->show();
    return true;
}

void StatusItemController::buildMenu()
{
    m_menu = std::make_unique<QMenu>();
    QAction *quit = m_menu->addAction(Localization::localized(QStringLiteral("Quit")) + QStringLiteral(" Quorlet"));
    connect(quit, &QAction::triggered, this, &StatusItemController::closeApp);
    connect(m_menu.get(), &QMenu::aboutToShow, this,
            []() { UsageEvents::log(QStringLiteral("iconmenu.willopen")); });
}

void StatusItemController::setIcon(const QString &name)
{
    // Kept even without a tray, so currentIconName() still answers. The name "tray_icon_white",
    // for example, loads :/images/tray_icon_white.svg.
    m_iconName = name;
    if (m_tray)
        m_tray->setIcon(QIcon(QStringLiteral(":/images/%1.svg").arg(name)));
}

void StatusItemController::updateTrayAppButtonIcon()
{
    setIcon(iconName(needShowPlugin(), false));
    updateSystemAppereance();
}

void StatusItemController::updateSystemAppereance()
{
    // Off the main thread the whole call is posted again, so the plugin state and the scheme are
    // read when it runs there.
    if (!MainQueue::isMainThread()) {
        MainQueue::async([this]() { updateSystemAppereance(); }, this);
        return;
    }
    // Tray panels take their colours from the desktop's scheme, so the icon
    // follows it on every desktop (a light icon on a dark panel).
    setIcon(iconName(needShowPlugin(), AppereanceInfo::isDarkApereance()));
}

void StatusItemController::tellUser(StatusItemController *item, const QString &title, const QString &message)
{
    // item may be null; a hidden tray or a desktop without tray messages also leads to the box
    // below.
    if (item && item->m_tray && item->m_tray->isVisible() && QSystemTrayIcon::supportsMessages()) {
        item->m_tray->showMessage(title, message, QSystemTrayIcon::Warning);
        return;
    }
    // No parent owns the box, so it deletes itself on close; show() returns at once rather than
    // waiting for an answer.
    auto *box = new QMessageBox(QMessageBox::Warning, title, message, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // At a first start the main window opens right after: above it, or nobody sees this.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    box->show();
    box->raise();
    box->activateWindow();
}

QRect StatusItemController::iconGeometry() const
{
    // Without a tray the rectangle is empty and therefore invalid, which StartInfoWindow takes as
    // an unknown position.
    return m_tray ? m_tray->geometry() : QRect();
}

void StatusItemController::displayAppMenu()
{
    // A plain click only opens the main window.
    if (m_router)
        m_router->toogleTrayAppWindowFromSender(this, QStringLiteral("tray_button"));
}

void StatusItemController::displayTrayMenuAt(const QPoint &globalPosition)
{
    if (m_menu)
        m_menu->popup(globalPosition);
}

void StatusItemController::closeApp()
{
    // Logged first, since the default handler quits the application.
    UsageEvents::log(QStringLiteral("quit"), {{QStringLiteral("from"), QStringLiteral("tray")}});
    if (m_quit)
        m_quit();
}
