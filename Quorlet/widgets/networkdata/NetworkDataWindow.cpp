/*
 * Ties a network-data widget's content view, menus and settings window to one view model, which
 * holds the period, the reset interval and the traffic data. Choices in the submenus go down to
 * the view model through setPeriod and setTotal; changes come back as delegate calls and as a
 * settings notification, which refresh the view and the marks in the settings window.
 * windowDidLoad works on the view that makeContentView stored. View model and view can both be
 * absent, so calls into them are guarded. The destructor cuts the links in both directions before
 * the members go.
 */
#include "widgets/networkdata/NetworkDataWindow.h"

#include "engine/BaseWidgetWindow.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "uikit/Localization.h"
#include "widgets/NetworkMeasurementKinds.h"
#include "widgets/networkdata/NetworkDataPopupViews.h"

#include <QAction>
#include <QMenu>
#include <cmath>

NetworkDataWindow::NetworkDataWindow(const QString &nibName, std::unique_ptr<NetworkDataViewModel> viewModel,
                                     BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent), m_viewModel(std::move(viewModel))
{
    if (m_viewModel)
        m_viewModel->setDelegate(this);
}

NetworkDataWindow::~NetworkDataWindow()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The base's menu outlives the submenus this controller owns.
    for (int tag : {kPeriodMenuTag, kResetMenuTag})
        if (QAction *item = madeMenuItem(tag))
            item->setMenu(static_cast<QMenu *>(nullptr));
    if (m_content)
        m_content->delegate = nullptr;
    if (m_viewModel) {
        // Pop-ups and timers are ended while the view model still has its delegate; that link is
        // cleared last.
        m_viewModel->closePopups();
        m_viewModel->invalidateTimers();
        m_viewModel->setDelegate(nullptr);
    }
    // The settings window was given the view model's raw pointer. Its member is declared after
    // m_viewModel, so it is also destroyed first.
    if (m_settingWindowController)
        m_settingWindowController->close();
}

const QStringList &NetworkDataWindow::layoutNames()
{
    return NetworkDataLayouts::table().names();
}

WidgetContentView *NetworkDataWindow::makeContentView()
{
    // A QPointer holds the view, so m_content turns null by itself if the view is deleted
    // elsewhere.
    m_content = NetworkDataLayouts::table().make(nibName());
    return m_content;
}

QList<QAction *> NetworkDataWindow::widgetMenuItems()
{
    // Builds one submenu and the item that opens it. A row's title key is the prefix plus its
    // index, and its data is the value plus the base: the third period row is "period.2" with 3600
    // + 100000 = 103600. The bases keep the two sets apart, as periods run from 100001 to 186400
    // and resets from 200000 to 286400. The value array, its count and the localized keys must
    // change together.
    auto make = [this](int parentTag, const QString &title, const QString &prefix, const int *values, int count,
                       int base, std::unique_ptr<QMenu> &menu, void (NetworkDataWindow::*action)(QAction *)) {
        auto *item = new QAction(Localization::localized(title));
        item->setData(parentTag);
        menu = std::make_unique<QMenu>();
        for (int i = 0; i < count; ++i) {
            QAction *a = menu->addAction(Localization::localized(prefix + QString::number(i)));
            a->setData(values[i] + base);
            a->setCheckable(true);
            connect(a, &QAction::triggered, this, [this, a, action] { (this->*action)(a); });
        }
        // setMenu takes no ownership: the submenu stays with the unique_ptr member, which is why
        // the destructor has to detach it.
        item->setMenu(menu.get());
        return item;
    };
    // The counts 7 and 5 are the lengths of kPeriods and kResets; a larger count would read past
    // the array.
    return {make(kPeriodMenuTag, QStringLiteral("Period on the chart"), QStringLiteral("period."), kPeriods, 7,
                 kPeriodBase, m_periodMenu, &NetworkDataWindow::setPeriod),
            make(kResetMenuTag, QStringLiteral("Total download counter reset"), QStringLiteral("reset."), kResets, 5,
                 kResetBase, m_resetMenu, &NetworkDataWindow::setTotal)};
}

void NetworkDataWindow::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    if (m_content) {
        m_content->delegate = this;
        // The view decides how many values its chart draws. The count goes through the view model
        // first, which raises negatives to 0, and the chart below is set up with the result.
        if (m_viewModel)
            m_viewModel->setCountOfValues(m_content->countOfValues());
        m_content->configureChart(m_viewModel ? m_viewModel->countOfValues() : 16, m_viewModel.get());
        m_content->setChartScale(scale());
        m_content->updateTotalTitle(m_viewModel.get());
    }
    // The handler touches widgets, so it is delivered on the main thread. It captures this, so the
    // observer must be removed before the object dies.
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(kNetworkSettingsDidUpdateNotification), this,
                                                    [this](const Notification &) { updateSetting(); },
                                                    NotificationCenter::Delivery::MainThread);
}

void NetworkDataWindow::editingWindowDidLoad(EditingModeBackWindowController &editing)
{
    // The button's callback may run after this controller is gone; the QPointer then makes it do
    // nothing.
    QPointer<NetworkDataWindow> self(this);
    editing.addSettingsButton([self] {
        if (self)
            self->openSettingsWindow();
    });
}

void NetworkDataWindow::setScale(double scale)
{
    BaseWindowController::setScale(scale);
    // The chart gets the scale read back from the base, not the argument, so it follows the value
    // the base holds.
    if (m_content)
        m_content->setChartScale(this->scale());
}

void NetworkDataWindow::updateAppereance()
{
    BaseWindowController::updateAppereance();
    if (m_content)
        m_content->updateTotalColor(currentColor(), isWhite());
}

void NetworkDataWindow::willShowMenu()
{
    BaseWindowController::willShowMenu();
    if (!m_viewModel)
        return;
    // Checks the row whose data equals value + base and unchecks the others, since the rows form
    // no exclusive group. A period of 600 gives 100600 and marks its row; a reset interval of 60
    // gives 200060, which matches none. The sum stays a double, so a fractional interval is not
    // rounded onto a row.
    auto mark = [this](int tag, double value, int base) {
        QAction *item = menuItem(tag);
        if (!item || !item->menu())
            return;
        const double target = value + base;
        for (QAction *a : item->menu()->actions())
            a->setChecked(double(a->data().toInt()) == target);
    };
    mark(kPeriodMenuTag, m_viewModel->chartPeriod(), kPeriodBase);
    mark(kResetMenuTag, m_viewModel->resetInterval(), kResetBase);
}

void NetworkDataWindow::setPeriod(QAction *sender)
{
    if (!sender)
        return;
    if (m_viewModel)
        m_viewModel->setChartPeriod(sender->data().toInt() - kPeriodBase);
    // Qt has already toggled the checkable row, so choosing the current one again would otherwise
    // leave it unmarked. The other rows are put right by willShowMenu.
    sender->setChecked(true);
}

void NetworkDataWindow::setTotal(QAction *sender)
{
    if (!sender)
        return;
    // Taking off the base gives seconds again: 201800 becomes 1800, and the test switch below
    // makes that 60.
    double value = sender->data().toInt() - kResetBase;
    // A test switch that shortens the intervals.
    if (UserDefaults::standard().boolForKey(QStringLiteral("is_test_skin")))
        value /= 30;
    if (m_viewModel)
        m_viewModel->setResetInterval(value);
    sender->setChecked(true);
}

void NetworkDataWindow::updateSetting()
{
    if (m_settingWindowController) {
        m_settingWindowController->updateChartPeriodMarks();
        m_settingWindowController->updateResetIntervalMarks();
    }
}

void NetworkDataWindow::openSettingsWindow()
{
    // The controller is made on the first call and shown again on later ones, so a widget has one
    // settings window at most.
    if (m_settingWindowController) {
        m_settingWindowController->showWindow(widgetWindow());
        return;
    }
    if (m_viewModel && widgetWindow())
        m_settingWindowController = EditNetworkDataWindowController::showWithViewModel(m_viewModel.get(),
                                                                                       widgetWindow());
}

void NetworkDataWindow::didPressRefresh()
{
    // Without a connection the press is ignored and the running timer is left as it is.
    if (m_viewModel && m_viewModel->isConnected())
        m_viewModel->restartChartTimer();
}

void NetworkDataWindow::networkDataDidUpdate()
{
    if (m_content)
        m_content->updateTotalTitle(m_viewModel.get());
}

void NetworkDataWindow::activeLineUpdate()
{
    if (m_content)
        m_content->updateActiveLine();
}

void NetworkDataWindow::totalDataDidClose()
{
    // Gives the total the widget's current colours again, the counterpart of totalWindowDidOpen in
    // showTotalData.
    updateAppereance();
}

void NetworkDataWindow::showTotalData(QWidget *source, bool upsideDown)
{
    if (!m_content || !source)
        return;
    // The total button is a toggle: a press while the pop-up is shown closes it and opens nothing.
    if (m_viewModel && m_viewModel->isTotalDataWindowShown()) {
        updateAppereance();
        m_viewModel->closeTotalDataWindow();
        return;
    }
    // The middle of the source's top edge (bottom edge when the pop-up hangs
    // below), on the screen; the mapping follows the widget's scale.
    QPointF anchor = source->mapToGlobal(QPointF(source->width() / 2.0, upsideDown ? source->height() : 0));
    if (!upsideDown) {
        // No room above a widget at the top of the screen: it hangs below.
        const QRectF above = ScreenGeometry::fromQt(QRectF(NetworkTotalDataWindow::frameFor(anchor.x(), anchor.y(), false)));
        // In y-up coordinates a frame that sticks out at the top is pushed down, so its y drops,
        // say from 900 to 860. That alone flips the pop-up; a push sideways does not.
        if (ScreenGeometry::keepOnScreen(above).y() < above.y()) {
            upsideDown = true;
            anchor = source->mapToGlobal(QPointF(source->width() / 2.0, source->height()));
        }
    }
    if (m_viewModel && widgetWindow())
        m_viewModel->showTotalDataWindow(anchor.x(), anchor.y(), false, upsideDown);
    m_content->totalWindowDidOpen(currentColor(), isWhite());
}

void registerNetworkDataWidget()
{
    NetworkDataPopupViewFactory::install();
    WidgetFactory::registerKind(kindNumber(WidgetKind::NetworkData),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        // An unknown layout name is turned down before a view model is made for it.
        if (!NetworkDataWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        return std::make_unique<NetworkDataWindow>(ctx.nibName, makeNetworkDataViewModel(ctx), ctx.screenDelegate);
    });
}
