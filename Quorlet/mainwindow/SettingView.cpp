/*
 * Builds the settings tab and connects it to a model that passes each switch on to the window
 * manager. The view is made without a model: setViewModel supplies one and configurateSettings
 * then reads the stored state into the widgets. After that, user changes go out through
 * didChangeSwitcher, while a notification brings in grid and overlay changes made elsewhere. The
 * clock format bypasses the model and lives in UserDefaults. The grid and overlay are stored as
 * "off" flags but shown as "on" switches, so the view negates them in both directions.
 */
#include "mainwindow/SettingView.h"

#include "core/AppURL.h"
#include "core/ConfigService.h"
#include "core/UsageEvents.h"
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/FeedbackWindowController.h"
#include "measurement/ExtensionDataProvider.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "uikit/Localization.h"
#include "uikit/Switches.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// True means the 12-hour clock. configurateSettings reads this key and didChangeTimeFormat writes
// it.
const QString kAmPmKey = QStringLiteral("qrl_is_ampm_time");

// One handler shared by all models, created on first use. It is returned by reference so that the
// setter can replace it; while it is empty, closeApp quits the application.
std::function<void()> &quitHandler()
{
    static std::function<void()> handler;
    return handler;
}
} // namespace

// ---- model ----

SettingViewModel::SettingViewModel(SkinManager *skinManager, AppWindowManager *windowManager, QObject *parent)
    : QObject(parent)
    , m_skinManager(skinManager)
    , m_appWindowManager(windowManager)
{
}

bool SettingViewModel::isAutostartap() const { return m_appWindowManager && m_appWindowManager->appAutorunEnabled(); }
// Without a window manager nothing changes and the answer is empty, just as after a success. The
// caller therefore has to read isAutostartap() again to learn the real state.
QString SettingViewModel::setIsAutostartap(bool on)
{
    return m_appWindowManager ? m_appWindowManager->setAppAutorunEnabled(on) : QString();
}
bool SettingViewModel::isWidgetsOnAllScreens() const
{
    return m_appWindowManager && m_appWindowManager->appMultipleDesktopSupport();
}
void SettingViewModel::setIsWidgetsOnAllScreens(bool on)
{
    if (m_appWindowManager)
        m_appWindowManager->setAppMultipleDesktopSupport(on);
}
bool SettingViewModel::isGridOff() const { return m_appWindowManager && m_appWindowManager->isGridOff(); }
void SettingViewModel::setIsGridOff(bool off)
{
    if (m_appWindowManager)
        m_appWindowManager->setIsGridOff(off);
}
// Unlike the other getters, this one answers true when the manager is gone, so the negated overlay
// switch shows off. isGridOff answers false in that case, so the grid switch shows on.
bool SettingViewModel::isOverlayOff() const { return !m_appWindowManager || m_appWindowManager->isOverlayOff(); }
void SettingViewModel::setIsOverlayOff(bool off)
{
    if (m_appWindowManager)
        m_appWindowManager->setIsOverlayOff(off);
}

// The configuration is asked at each call, and having no plugin entry counts as no. Whether the
// helper is running is not considered here; configurateSettings adds that test.
bool SettingViewModel::needShowPluginView() const
{
    const auto plugin = ConfigService().pluginConfig();
    return plugin && plugin->showAtSettings;
}

void SettingViewModel::showFeedbackWindow()
{
    // The form deletes itself on closing, which empties the QPointer, so the next call makes a new
    // one. Only a new form goes through showWindow: an open one keeps the place the user gave it
    // and is not logged again.
    if (!m_feedbackWindow) {
        m_feedbackWindow = new FeedbackWindowController();
        m_feedbackWindow->showWindow();
    }
    m_feedbackWindow->show();
    m_feedbackWindow->raise();
    m_feedbackWindow->activateWindow();
}

void SettingViewModel::closeApp()
{
    // Logged first, since the quit handler may end the application.
    UsageEvents::log(QStringLiteral("quit"), {{QStringLiteral("from"), QStringLiteral("settings")}});
    if (quitHandler())
        quitHandler()();
    else
        QApplication::quit();
}

// Passing an empty function brings back the normal quit.
void SettingViewModel::setQuitHandlerForTesting(std::function<void()> handler)
{
    quitHandler() = std::move(handler);
}

// ---- view ----

namespace {
QLabel *rowLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    return label;
}

QPushButton *plainButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255,255,255,0.1); border: none; border-radius: 8px;"
        " padding: 7px 16px; font-size: 13px; }"
        "QPushButton:hover { background: rgba(255,255,255,0.18); }"));
    return button;
}
} // namespace

SettingView::SettingView(QWidget *parent)
    : StoreView(parent)
{
    setObjectName(QStringLiteral("SettingView"));
    setStyleSheet(styleSheet());
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(48, 32, 48, 20);
    column->setSpacing(14);

    auto *title = new QLabel(qrlLocalized(QStringLiteral("Settings")), this);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: 600;"));
    column->addWidget(title);

    auto *grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(16);
    // Each switch passes itself to didChangeSwitcher, which tells them apart by pointer. A switch
    // added here also needs a branch there and a line in configurateSettings, or it would neither
    // store nor show a value.
    auto addSwitch = [this, grid](const QString &key, int row) {
        grid->addWidget(rowLabel(qrlLocalized(key), this), row, 0);
        auto *sw = new QRSwitch(this);
        sw->setFixedSize(sw->sizeHint());
        grid->addWidget(sw, row, 1, Qt::AlignRight);
        connect(sw, &QRSwitch::activated, this, [this, sw]() { didChangeSwitcher(sw); });
        return sw;
    };
    m_startapSwitcher = addSwitch(QStringLiteral("Launch Quorlet at login"), 0);
    m_onAllDesktopSwitcher = addSwitch(QStringLiteral("Show widgets on all desktops"), 1);
    m_gridSwitcher = addSwitch(QStringLiteral("Snap widgets to the grid"), 2);
    m_overlaySwithcer = addSwitch(QStringLiteral("Widgets may overlap and leave the screen"), 3);
    grid->addWidget(rowLabel(qrlLocalized(QStringLiteral("Time format")), this), 4, 0);
    // The list stays empty until configurateSettings fills it, because the order of its entries
    // depends on the stored format.
    m_timeFormatButton = new QComboBox(this);
    m_timeFormatButton->setStyleSheet(QStringLiteral(
        "QComboBox { color: white; background: rgba(255,255,255,0.1); border: none; border-radius: 6px;"
        " padding: 4px 10px; min-width: 70px; }"
        "QComboBox QAbstractItemView { color: white; background: #2C2C2E; selection-background-color: #3A3A3C; }"));
    // The open list lies in a frame of its own, which the style pads above and
    // below the items: it takes the list's colour, not the light system one.
    QWidget *listFrame = m_timeFormatButton->view()->parentWidget();
    listFrame->setStyleSheet(QStringLiteral("background: #2C2C2E; border: none;"));
    grid->addWidget(m_timeFormatButton, 4, 1, Qt::AlignRight);
    grid->setColumnStretch(0, 1);
    m_loginNote = new QLabel(this);
    m_loginNote->setWordWrap(true);
    m_loginNote->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6); font-size: 12px;"));
    m_loginNote->hide();
    grid->addWidget(m_loginNote, 5, 0, 1, 2);
    // A layout has no maximum width of its own, so a widget carries the grid. The plugin row has
    // the same limit, which keeps its button from drifting away from the switches on a wide
    // window.
    auto *gridHolder = new QWidget(this);
    gridHolder->setLayout(grid);
    gridHolder->setMaximumWidth(520);
    column->addWidget(gridHolder);
    // QComboBox emits activated only for a choice by the user. Filling the list from code
    // therefore does not write the setting back or post a change.
    connect(m_timeFormatButton, &QComboBox::activated, this, [this]() { didChangeTimeFormat(); });

    m_pluginView = new QWidget(this);
    auto *pluginRow = new QHBoxLayout(m_pluginView);
    pluginRow->setContentsMargins(0, 0, 0, 0);
    pluginRow->addWidget(rowLabel(qrlLocalized(QStringLiteral("Quorlet System Plugin")), m_pluginView), 1);
    auto *download = plainButton(qrlLocalized(QStringLiteral("Download")), m_pluginView);
    pluginRow->addWidget(download);
    connect(download, &QPushButton::clicked, this,
            []() { PluginDownloadHelper::downloadPlugin(QStringLiteral("settings")); });
    m_pluginView->setMaximumWidth(520);
    column->addWidget(m_pluginView);

    auto *actions = new QHBoxLayout();
    actions->setSpacing(10);
    m_updatesButton = plainButton(qrlLocalized(QStringLiteral("Check for updates")), this);
    m_feedbackButton = plainButton(qrlLocalized(QStringLiteral("Send feedback")), this);
    auto *quit = plainButton(qrlLocalized(QStringLiteral("Quit Quorlet")), this);
    actions->addWidget(m_updatesButton);
    actions->addWidget(m_feedbackButton);
    actions->addWidget(quit);
    actions->addStretch(1);
    column->addLayout(actions);
    m_updatesNote = new QLabel(qrlLocalized(QStringLiteral("Updates come from your package manager.")), this);
    m_updatesNote->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.6); font-size: 12px;"));
    m_updatesNote->hide();
    column->addWidget(m_updatesNote);
    connect(m_updatesButton, &QPushButton::clicked, this, [this]() { checkUpdattes(); });
    // The model is looked up at the click, not when connecting, because setViewModel may set or
    // replace it later.
    connect(m_feedbackButton, &QPushButton::clicked, this, [this]() {
        if (m_viewModel)
            m_viewModel->showFeedbackWindow();
    });
    connect(quit, &QPushButton::clicked, this, [this]() {
        if (m_viewModel)
            m_viewModel->closeApp();
    });

    column->addStretch(1);
    m_linksRow = new QWidget(this);
    auto *links = new QHBoxLayout(m_linksRow);
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(20);
    // addLink appends to the layout of m_linksRow, so both must exist by now, and the stretch has
    // to come after the last link to keep them all on the left.
    m_links << addLink(QStringLiteral("Privacy Policy"), AppURL::privacyURL(), QStringLiteral("settings.openPrivacy"));
    m_links << addLink(QStringLiteral("Terms of Use"), AppURL::tosURL(), QStringLiteral("settings.openTos"));
    m_links << addLink(QStringLiteral("Refund Policy"), AppURL::refundURL(), QStringLiteral("settings.openRefund"));
    links->addStretch(1);
    column->addWidget(m_linksRow);

    // A plugin that starts or stops while the tab is open takes its offer away.
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("k_qrl_did_change_state"), this, [this](const Notification &) { hidePluginView(); },
        NotificationCenter::Delivery::MainThread);
    // Editing mode changes the grid and overlay too: follow it.
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("didChangeSnapOrGrid"), this,
        [this](const Notification &) {
            // The observer is registered in the constructor, so a notification can arrive before
            // there is a model.
            if (!m_viewModel)
                return;
            m_gridSwitcher->setIsOn(!m_viewModel->isGridOff(), true);
            m_overlaySwithcer->setIsOn(!m_viewModel->isOverlayOff(), true);
        },
        NotificationCenter::Delivery::MainThread);
}

SettingView::~SettingView() = default;

QPushButton *SettingView::addLink(const QString &key, const QUrl &url, const QString &event)
{
    auto *link = new QPushButton(qrlLocalized(key), m_linksRow);
    link->setObjectName(QStringLiteral("link"));
    link->setCursor(Qt::PointingHandCursor);
    // Addresses are settings: without one there is nothing to open.
    link->setVisible(url.isValid());
    // The cast is unchecked and relies on the constructor having given this row a QHBoxLayout.
    static_cast<QHBoxLayout *>(m_linksRow->layout())->addWidget(link);
    // The address and event name are copied into the handler, as the references end with this
    // call.
    connect(link, &QPushButton::clicked, this, [url, event]() {
        QDesktopServices::openUrl(url);
        UsageEvents::log(event);
    });
    return link;
}

// Takes ownership and destroys the previous model. A null model is accepted: the widgets then keep
// their last state and the switches no longer store anything.
void SettingView::setViewModel(std::unique_ptr<SettingViewModel> model)
{
    m_viewModel = std::move(model);
    configurateSettings();
}

void SettingView::configurateSettings()
{
    if (!m_viewModel)
        return;
    m_startapSwitcher->setIsOn(m_viewModel->isAutostartap(), false);
    m_onAllDesktopSwitcher->setIsOn(m_viewModel->isWidgetsOnAllScreens(), false);
    m_gridSwitcher->setIsOn(!m_viewModel->isGridOff(), false);
    m_overlaySwithcer->setIsOn(!m_viewModel->isOverlayOff(), false);

    // This may run more than once; without clearing, a second run would leave four entries instead
    // of two.
    m_timeFormatButton->clear();
    const QString h12 = qrlLocalized(QStringLiteral("12h"));
    const QString h24 = qrlLocalized(QStringLiteral("24h"));
    // The stored format goes first, so index 0 is right in both cases: with the key true the list
    // is 12h, 24h and 12h is selected.
    if (UserDefaults::standard().boolForKey(kAmPmKey))
        m_timeFormatButton->addItems({h12, h24});
    else
        m_timeFormatButton->addItems({h24, h12});
    m_timeFormatButton->setCurrentIndex(0);

    // The offer needs both conditions: with the helper not running and the configuration asking
    // for it, the expression is false and the row shows. Either one failing hides it.
    m_pluginView->setHidden(ExtensionDataProvider::isHelperRunned() || !m_viewModel->needShowPluginView());
}

// Hides without looking at the helper's state. The row can come back only when configurateSettings
// weighs the conditions again.
void SettingView::hidePluginView()
{
    m_pluginView->hide();
}

// Runs after the switch has moved, so isOn() is already the wanted value. A sender that is none of
// the four is ignored.
void SettingView::didChangeSwitcher(QRSwitch *sender)
{
    if (!m_viewModel || !sender)
        return;
    if (sender == m_startapSwitcher) {
        const QString why = m_viewModel->setIsAutostartap(sender->isOn());
        // A change that could not be made: the switch goes back to what is
        // on disk, and the note says why.
        m_startapSwitcher->setIsOn(m_viewModel->isAutostartap(), true);
        m_loginNote->setText(why.isEmpty() ? QString()
                                           : qrlLocalized(QStringLiteral("Launch at login could not be changed: %1"))
                                                 .arg(why));
        // A later success clears the text and hides the note left by an earlier failure. The event
        // below is logged in both cases.
        m_loginNote->setVisible(!why.isEmpty());
        UsageEvents::log(QStringLiteral("settings.changeStartap"));
    } else if (sender == m_onAllDesktopSwitcher) {
        m_viewModel->setIsWidgetsOnAllScreens(sender->isOn());
        UsageEvents::log(QStringLiteral("settings.changeAllDesktop"));
    } else if (sender == m_gridSwitcher) {
        // Switching snapping on stores isGridOff as false; the overlay branch turns its value
        // round in the same way.
        m_viewModel->setIsGridOff(!sender->isOn());
        UsageEvents::log(QStringLiteral("settings.changeGrid"));
    } else if (sender == m_overlaySwithcer) {
        m_viewModel->setIsOverlayOff(!sender->isOn());
        UsageEvents::log(QStringLiteral("settings.changeOverlay"));
    }
}

void SettingView::didChangeTimeFormat()
{
    // The text is compared because the index has no fixed meaning. With 24h stored the list is
    // 24h, 12h, so picking index 1 gives "12h" and stores true; with 12h stored the same index
    // means 24h.
    const bool ampm = m_timeFormatButton->currentText() == qrlLocalized(QStringLiteral("12h"));
    UserDefaults::standard().setBool(kAmPmKey, ampm);
    // Posted after the write, so an observer that reads the key on this notification finds the new
    // format.
    NotificationCenter::defaultCenter().post(QStringLiteral("qrl_is_ampm_time_did_change"));
}

// No lookup takes place: the click is logged and the note appears, and nothing here hides it
// again.
void SettingView::checkUpdattes()
{
    UsageEvents::log(QStringLiteral("settings.checkUpdates"));
    // Quorlet is updated with the rest of the system.
    m_updatesNote->show();
}
