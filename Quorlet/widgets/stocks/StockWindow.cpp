/*
 * Connects the view model of one stock widget to the content view of its design. Loading tells the
 * model whether the view shows a single ticker and a chart; after that, the model's notifications
 * arrive in stockDidUpdate, which fills the view or covers it with the no-data view. The period
 * menu and the edit window work on the same model, so their changes return by that path. The
 * registration supplies the function that builds a window with its model, leaving out the service
 * for previews.
 */
#include "widgets/stocks/StockWindow.h"

#include "engine/BaseWidgetWindow.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManager.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/system/SystemWake.h"
#include "uikit/Localization.h"
#include "widgets/stocks/EditStockWindowController.h"
#include "widgets/stocks/views/StockSkins.h"
#include "widgets/stocks/views/StockViewKit.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace StockDesigns {

StockDesignValues valuesFor(const QString &layoutName)
{
    // Fall and rise colours, arrow images, and the rows of the list designs.
    const QColor red(0xFF390E), green(0x76A700);
    // Built on the first call and shared by all later ones; each caller gets a copy of its row.
    static const QHash<QString, StockDesignValues> table = {
        {QStringLiteral("StockWindow"), {red, green, QStringLiteral("stock_up"), QStringLiteral("stock_down"), {}, 0}},
        {QStringLiteral("StockWindow2"), {red, green, {}, {}, QStringLiteral("StockCell2"), 48}},
        {QStringLiteral("StockWindow2_1"), {red, QColor(0x90E920), {}, {}, {}, 0}},
        {QStringLiteral("StockWindow3"), {red, green, QStringLiteral("stock_up"), QStringLiteral("stock_down"), {}, 0}},
        {QStringLiteral("StockWindow4"), {QColor(Qt::red), QColor(0x90E920), {}, {}, QStringLiteral("StockCell4"), 72}},
        {QStringLiteral("StockWindow4_1"), {QColor(Qt::red), QColor(0x90E920), {}, {}, {}, 0}},
        {QStringLiteral("StockWindow5"), {red, QColor(0x13EC00), {}, {}, {}, 0}},
        {QStringLiteral("StockWindow5_1"), {red, QColor(0x13EC00), {}, {}, QStringLiteral("StockCell5"), 32}},
        {QStringLiteral("StockWindow6"),
         {QColor(0xD80000), QColor(0x34BB49), QStringLiteral("stock_up"), QStringLiteral("stock_down"), {}, 0}},
        // Design 7 adds "_light" or "_dark" by the widget's form.
        {QStringLiteral("StockWindow7"),
         {QColor(226, 28, 25), QColor(25, 226, 176), QStringLiteral("stock_up"), QStringLiteral("stock_down"), {}, 0}},
        {QStringLiteral("StockWindow8"),
         {red, QColor(0xFFC559), QStringLiteral("stock_up"), QStringLiteral("stock_down"), {}, 0}},
    };
    // A layout name missing from the table gets plain red and green without image or cell names.
    return table.value(layoutName, StockDesignValues{QColor(Qt::red), QColor(Qt::green), {}, {}, {}, 20});
}

} // namespace StockDesigns

StockWindow::StockWindow(const QString &nibName, std::unique_ptr<StockViewModel> viewModel,
                         BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent)
    , m_viewModel(std::move(viewModel))
    , m_values(StockDesigns::valuesFor(nibName))
{
    if (m_viewModel)
        m_viewModel->setDelegate(this);
}

StockWindow::~StockWindow()
{
    // The edit window works on this window's view model, so it is closed while the model still
    // exists. Clearing the delegate next keeps a late notification from reaching a window that is
    // being destroyed.
    closeEditWindow();
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
}

const QStringList &StockWindow::layoutNames()
{
    return StockLayouts::table().names();
}

QString StockWindow::iconSuffix() const
{
    if (nibName() != QLatin1String("StockWindow7"))
        return QString();
    return isWhite() ? QStringLiteral("_light") : QStringLiteral("_dark");
}

QString StockWindow::iconUpName() const
{
    // In the light form of design 7 this gives "stock_up_light". Other designs have no suffix, so
    // the result is empty where the table names no image.
    return m_values.iconUpName + iconSuffix();
}

QString StockWindow::iconDown() const
{
    return m_values.iconDown + iconSuffix();
}

WidgetContentView *StockWindow::makeContentView()
{
    StockWidgetContentView *view = StockLayouts::table().make(nibName());
    // The view can be null when no view is made for the name. The methods below test
    // m_stockContentView for that reason.
    if (view)
        view->setDatasource(this);
    m_stockContentView = view;
    return view;
}

void StockWindow::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    QPointer<StockWindow> self(this);
    updateAppereance();
    if (m_viewModel && m_stockContentView) {
        // This can change the saved settings: a single-stock design given the three default
        // tickers keeps only AAPL, which also starts another refresh.
        m_viewModel->setIsSingle(m_stockContentView->isSingleStock());
        m_viewModel->setIsGraph(m_stockContentView->isGraph());
    }
    // The second pass runs later, when the window may already be gone, hence the guarded pointer.
    MainQueue::async([self] {
        if (self)
            self->updateAppereance();
    }, this);
}

void StockWindow::editingWindowDidLoad(EditingModeBackWindowController &editing)
{
    // The button belongs to the editing window, so its action must not assume that this window
    // still exists.
    QPointer<StockWindow> self(this);
    editing.addSettingsButton([self] {
        if (self)
            self->openSettings();
    });
}

void StockWindow::updateAppereance()
{
    BaseWindowController::updateAppereance();
    if (m_stockContentView)
        m_stockContentView->updateAppereanceWithColor(currentColor(), isWhite());
    updateNoDataViewColor();
    // Redraws from the quotes the model already holds; no request goes out for a change of
    // appearance.
    stockDidUpdate();
}

void StockWindow::stockDidUpdate()
{
    StockWidgetContentView *content = m_stockContentView;
    // A demo view keeps its own content. A preview's model has no service and so no quotes, and
    // going on would put the no-data view over the preview.
    if (!content || !m_viewModel || content->isDemo())
        return;
    // Each update starts with the cover hidden; only the branch without quotes brings it back.
    StockViewKit::setHidden(m_noDataView, true);
    const StockPriceValues data = m_viewModel->data();
    // Data is also empty while listed tickers still wait for their first quotes. The ticker check
    // passed to createEmptyView tells that case from an empty list.
    if (data.isEmpty()) {
        content->updateIsEmpty(true);
        content->configurateWithValues(data);
        createEmptyView(m_viewModel->hasTickers(), content->emptyRadius());
        return;
    }
    content->configurateWithValues(data);
    content->scrollToTop();
    // The empty state is lifted with a delay, and the content view may be gone by then.
    QPointer<StockWidgetContentView> view(content);
    MainQueue::after(500, [view] {
        if (view)
            view->updateIsEmpty(false);
    }, this);
    // The user's own look covers the freshly configured views (new rows too).
    if (widgetAppereance())
        content->updateAppereance(widgetAppereance(), isWhite());
}

void StockWindow::createEmptyView(bool hasTickers, double cornerRadius)
{
    StockWidgetContentView *content = m_stockContentView;
    // Made on first need as a child of the content view, then reused for later empty states.
    if (!m_noDataView && content) {
        m_noDataView = new WidgetNoDataView(content);
        m_noDataView->setObjectName(QStringLiteral("noDataView"));
        m_noDataView->setDelegate(this);
    }
    if (!m_noDataView)
        return;
    m_noDataView->setCornerRadius(cornerRadius);
    StockViewKit::setHidden(m_noDataView, false);
    // Children added to the content view after the cover was made would otherwise lie on top of
    // it.
    m_noDataView->raise();
    // The reason is 0 when tickers are listed but have no quotes and 1 when the list is empty.
    // didPressRefresh reads it back to choose between a new request and the settings.
    m_noDataView->setReason(hasTickers ? 0 : 1);
    // Set on each showing, so a cover that is reused matches the content view's present size.
    m_noDataView->setGeometry(content ? content->rect() : QRect());
    updateNoDataViewColor();
    m_noDataView->updateViewAfterRefresh();
}

void StockWindow::updateNoDataViewColor()
{
    if (!m_noDataView)
        return;
    QColor color = currentColor();
    if (isWhite() && (nibName() == QLatin1String("StockWindow2") || nibName() == QLatin1String("StockWindow4")))
        color = Qt::white;
    // Design 8 keeps its dimmed card under the cover in both forms (dark in
    // the dark form): the message is white there, as the design's own texts.
    if (nibName() == QLatin1String("StockWindow8"))
        color = Qt::white;
    m_noDataView->setColor(color);
}

void StockWindow::didPressRefresh()
{
    // With no tickers to ask for, another request could bring nothing, so the button opens the
    // edit window instead.
    if (m_noDataView && m_noDataView->reason() != WidgetNoDataViewReason::noData)
        openSettings();
    else if (m_viewModel)
        m_viewModel->refreshStock();
}

QList<QAction *> StockWindow::widgetMenuItems()
{
    QList<QAction *> items;
    if (m_stockContentView && m_stockContentView->isGraph()) {
        auto *period = new QAction(Localization::localized(QStringLiteral("Chart period")));
        auto *menu = new QMenu;
        period->setMenu(menu);
        // The submenu goes with its entry.
        QObject::connect(period, &QObject::destroyed, menu, &QObject::deleteLater);
        // The entries are added in raw order from 0 to 7, and willShowMenu relies on it when it
        // compares positions with the period. Adding or sorting entries here would move the check
        // mark.
        for (StockWidgetSettingsUpdateFrequency f : StockWidgetSettingsUpdateFrequencies::all()) {
            const int raw = int(f);
            QAction *item = menu->addAction(EditStockWindowController::titleFor(raw));
            item->setData(raw);
            item->setCheckable(true);
            item->setChecked(m_viewModel && raw == m_viewModel->currentPeriod());
            QPointer<StockWindow> self(this);
            QObject::connect(item, &QAction::triggered, this, [self, raw] {
                if (self)
                    self->needUpdateFrequncy(raw);
            });
        }
        // Remembered so that willShowMenu can renew the check marks; the period may change in the
        // edit window after the menu was built.
        m_periodMenu = menu;
        items << period;
    }
    auto *edit = new QAction(Localization::localized(QStringLiteral("edit_widget")));
    QObject::connect(edit, &QAction::triggered, this, &StockWindow::openSettings);
    items << edit;
    return items;
}

void StockWindow::willShowMenu()
{
    BaseWindowController::willShowMenu();
    if (!m_periodMenu || !m_viewModel)
        return;
    // An entry's position is its raw value: period 3 checks the fourth entry, one hour. Every
    // entry is set, because a checkable action toggles itself when clicked and the old mark would
    // otherwise stay.
    const QList<QAction *> items = m_periodMenu->actions();
    for (int i = 0; i < items.size(); ++i)
        items[i]->setChecked(i == m_viewModel->currentPeriod());
}

void StockWindow::needUpdateFrequncy(int raw)
{
    if (m_viewModel)
        m_viewModel->updatePeriodTo(raw);
    // Posted after the model has taken the period, so listeners that read it find the new value.
    NotificationCenter::defaultCenter().post(QStringLiteral("did_update_frequncy_from_menu"));
}

void StockWindow::openSettings()
{
    QWidget *sender = widgetWindow();
    // There is one edit window per widget: while its controller is held, a further call shows that
    // window again.
    if (m_settingWindowController) {
        m_settingWindowController->showWindow(sender);
        return;
    }
    if (m_viewModel)
        m_settingWindowController = EditStockWindowController::showWithViewModel(m_viewModel.get(), sender);
}

void StockWindow::closeEditWindow()
{
    if (m_settingWindowController) {
        // The window is closed before its controller is let go. With the pointer empty, the next
        // openSettings creates a new one.
        m_settingWindowController->close();
        m_settingWindowController.reset();
    }
}

void registerStockWidget()
{
    WidgetFactory::registerKind(kindNumber(WidgetKind::Stocks),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        // A layout name that is not among the stock designs yields no window, so the checks on the
        // name come before anything is built.
        if (!StockWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        // Settings that are absent or of another kind cast to null, and the view model then starts
        // with a default record of its own.
        auto settings = std::dynamic_pointer_cast<StockWidgetSettings>(ctx.settings);
        // Previews show preview data and ask no service.
        WidgetManager *live = ctx.isDemo ? nullptr : ctx.manager;
        StockPriceManager *manager = live ? live->stockPriceManager() : nullptr;
        SystemWake *wake = live ? &SystemWake::shared() : nullptr;
        // For a preview both the manager and the wake source are null: the model connects to no
        // wake signal, and its refreshes end before a request is made.
        auto viewModel = std::make_unique<StockViewModel>(manager, settings, wake);
        return std::make_unique<StockWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
    });
}
