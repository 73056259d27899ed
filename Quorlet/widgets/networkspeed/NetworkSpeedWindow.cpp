/*
 * Connects one widget's view model, content view, menu and settings window. Window visibility
 * switches the view model on and off; each of its updates comes back through networkSpeedDidUpdate
 * and goes on to the content view. An interval chosen in the menu goes to the view model, whose
 * settings post a notification that makes an open settings window reload. The destructor undoes
 * these links before the members go.
 */
#include "widgets/networkspeed/NetworkSpeedWindow.h"

#include "engine/BaseWidgetWindow.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "platform/NotificationCenter.h"
#include "uikit/Localization.h"
#include "widgets/NetworkMeasurementKinds.h"
#include "widgets/common/SharedSampling.h"
#include "widgets/networkspeed/NetworkSpeedContentView.h"

#include <QAction>
#include <QMenu>
#include <cmath>

NetworkSpeedWindow::NetworkSpeedWindow(const QString &nibName, std::unique_ptr<NetworkSpeedViewModel> viewModel,
                                       BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent), m_viewModel(std::move(viewModel))
{
    if (m_viewModel)
        m_viewModel->setDelegate(this);
}

NetworkSpeedWindow::~NetworkSpeedWindow()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The base's menu outlives the submenu this controller owns.
    if (QAction *item = madeMenuItem(kUpdateFrequencyTag))
        item->setMenu(static_cast<QMenu *>(nullptr));
    if (m_settingWindowController)
        m_settingWindowController->close();
    // The view model is a member and outlives this body, so its timer and its pointer back to this
    // object are cleared first.
    if (m_viewModel) {
        m_viewModel->stopTimer();
        m_viewModel->setDelegate(nullptr);
    }
}

const QStringList &NetworkSpeedWindow::layoutNames()
{
    return NetworkSpeedLayouts::table().names();
}

WidgetContentView *NetworkSpeedWindow::makeContentView()
{
    m_content = NetworkSpeedLayouts::table().make(nibName());
    return m_content;
}

// The returned item only refers to the submenu, because QAction::setMenu takes no ownership;
// m_intervalMenu keeps it alive.
QList<QAction *> NetworkSpeedWindow::widgetMenuItems()
{
    auto *item = new QAction(Localization::localized(QStringLiteral("Update Frequency")));
    item->setData(kUpdateFrequencyTag);
    m_intervalMenu = std::make_unique<QMenu>();
    for (int i = 0; i < 5; ++i) {
        QAction *a = m_intervalMenu->addAction(Localization::localized(QStringLiteral("sec.") + QString::number(i)));
        // A tag is the interval in seconds plus 100, which willShowMenu and setInterval both rely
        // on: 105 means 5 seconds.
        a->setData(kIntervalTags[i]);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, a] { setInterval(a); });
    }
    item->setMenu(m_intervalMenu.get());
    return {item};
}

void NetworkSpeedWindow::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    // From here the window's visibility starts and stops the sampling, through setShown.
    if (auto *vm = m_viewModel.get())
        SharedSampler::followWindow(widgetWindow(), vm, [vm](bool shown) { vm->setShown(shown); });
    // Before the first reading both speeds are 0, so the captions start out in KB.
    const double received = m_viewModel ? m_viewModel->speedReceived() : 0;
    const double sent = m_viewModel ? m_viewModel->speedSent() : 0;
    if (m_content)
        m_content->updateTitles(NetworkSpeedFigures::unitFor(received, sent));
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kNetworkSpeedSettingsDidUpdateNotification),
                                                    this, [this](const Notification &) { updateSetting(); },
                                                    NotificationCenter::Delivery::MainThread);
}

void NetworkSpeedWindow::editingWindowDidLoad(EditingModeBackWindowController &editing)
{
    // The button's callback may run after this controller is gone, so it holds a guarded pointer
    // instead of this.
    QPointer<NetworkSpeedWindow> self(this);
    editing.addSettingsButton([self] {
        if (self)
            self->openSettings();
    });
}

void NetworkSpeedWindow::willShowMenu()
{
    BaseWindowController::willShowMenu();
    QAction *item = menuItem(kUpdateFrequencyTag);
    if (!item || !item->menu() || !m_viewModel)
        return;
    const double interval = m_viewModel->interval();
    // Compares as doubles so that a fractional interval is not rounded onto an entry: 2.5 gives
    // 102.5 and checks nothing, as does 7 when no entry has tag 107.
    for (QAction *a : item->menu()->actions())
        a->setChecked(double(a->data().toInt()) == interval + 100);
}

void NetworkSpeedWindow::setInterval(QAction *sender)
{
    if (!sender)
        return;
    // Tag 103 becomes 3 seconds. The call also restarts the timer if the widget is shown.
    if (m_viewModel)
        m_viewModel->setInterval(sender->data().toInt() - 100);
    // Triggering a checkable action toggles it, so choosing the current interval again would
    // otherwise clear its mark. Marks on the other entries are corrected when the menu next opens.
    sender->setChecked(true);
}

void NetworkSpeedWindow::networkSpeedDidUpdate()
{
    if (!m_viewModel)
        return;
    // Without a connection the view gets zeros for speeds and fractions, while the view model
    // keeps its last readings.
    const bool connected = m_viewModel->isConnected();
    const double received = connected ? m_viewModel->speedReceived() : 0;
    const double sent = connected ? m_viewModel->speedSent() : 0;
    const double receivedFraction = connected ? m_viewModel->percentSpeedReceived() : 0;
    const double sentFraction = connected ? m_viewModel->percentSpeedSent() : 0;
    if (m_content)
        m_content->updateSpeed(connected, received, receivedFraction, sent, sentFraction);
}

void NetworkSpeedWindow::updateAppereance()
{
    BaseWindowController::updateAppereance();
    if (m_content)
        m_content->updateColors(currentColor(), isWhite());
}

void NetworkSpeedWindow::openSettings()
{
    // Reuses the settings window already held, so a second request does not create another.
    if (m_settingWindowController) {
        m_settingWindowController->showWindow(widgetWindow());
        return;
    }
    if (m_viewModel && widgetWindow())
        m_settingWindowController = EditNetworkSpeedWindowController::showWithViewModel(m_viewModel.get(),
                                                                                        widgetWindow());
}

void NetworkSpeedWindow::updateSetting()
{
    if (m_settingWindowController)
        m_settingWindowController->reloadData();
}

// Realigns the schedule from the current time without taking a reading itself; while the widget is
// hidden the timer stays stopped.
void NetworkSpeedWindow::didPressRefresh()
{
    if (m_viewModel)
        m_viewModel->startTimer();
}

void registerNetworkSpeedWidget()
{
    WidgetFactory::registerKind(kindNumber(WidgetKind::NetworkSpeed),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        // Rejects an unknown layout name before a view model is made for it; the caller then
        // receives null.
        if (!NetworkSpeedWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        return std::make_unique<NetworkSpeedWindow>(ctx.nibName, makeNetworkSpeedViewModel(ctx), ctx.screenDelegate);
    });
}
