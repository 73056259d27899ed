/*
 * Joins a weather view model to the content view of the chosen layout. Weather, activity and
 * appearance changes call updateWidget, which queues updateStep on the main queue; that step reads
 * the current state again and shows the weather, the test record or the no-data cover. The cover's
 * refresh button leads back to the view model, and the place editor works on that same view model.
 * The registration function at the end builds these windows for the factory and makes previews
 * inactive.
 */
#include "widgets/weather/widget/WeatherWindow.h"

#include "engine/BaseWidgetWindow.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManager.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "platform/Queues.h"
#include "uikit/EditWidgetWindowController.h"
#include "uikit/Localization.h"
#include "widgets/weather/model/OWAWeatherData.h"
#include "widgets/weather/views/WeatherLooks.h"
#include "widgets/weather/views/WeatherVariants.h"

#include <QAction>

WeatherWindow::WeatherWindow(const QString &nibName, std::unique_ptr<WeatherViewModel> viewModel,
                             BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent)
    , m_viewModel(std::move(viewModel))
    , m_alternativeIconsName(WeatherLooks::alternativeIconsName(WeatherLooks::variantForLayout(nibName)))
{
    // The view model keeps a plain pointer to this window until the destructor clears it. A null
    // view model is accepted, so later uses test for it.
    if (m_viewModel)
        m_viewModel->setDelegate(this);
    connect(this, &BaseWindowController::closed, this, &WeatherWindow::closeSettingWindow);
}

WeatherWindow::~WeatherWindow()
{
    // The editor holds raw pointers to the view model, so its window is closed while both still
    // exist. Members are destroyed in reverse order of declaration, which also ends the editor's
    // controller before the view model.
    closeSettingWindow();
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
}

const QStringList &WeatherWindow::layoutNames()
{
    return WeatherLayouts::table().names();
}

WeatherContentView *WeatherWindow::widgetValueContentView() const
{
    // Null when there is no content view yet or it is of another class; callers must test the
    // result.
    return qobject_cast<WeatherContentView *>(widgetContentView());
}

WidgetContentView *WeatherWindow::makeContentView()
{
    return WeatherLayouts::table().make(nibName());
}

QList<QAction *> WeatherWindow::widgetMenuItems()
{
    QString title = Localization::localized(QStringLiteral("edit_widget"));
    auto *item = new QAction(title);
    connect(item, &QAction::triggered, this, &WeatherWindow::openSettings);
    return {item};
}

void WeatherWindow::windowDidLoad()
{
    BaseWindowController::windowDidLoad();
    // Fills the content directly, without waiting for the queue; the colours follow in the queued
    // call. The QPointer turns that call into nothing if the window is deleted first.
    updateStep();
    QPointer<WeatherWindow> self(this);
    MainQueue::async([self] {
        if (self)
            self->updateAppereance();
    }, this);
}

void WeatherWindow::editingWindowDidLoad(EditingModeBackWindowController &editing)
{
    QPointer<WeatherWindow> self(this);
    editing.addSettingsButton([self] {
        if (self)
            self->openSettings();
    });
}

void WeatherWindow::setIsActive(bool active)
{
    // The flag is read when the queued step runs, so after several quick changes the last value
    // counts.
    m_isActive = active;
    updateWidget();
}

void WeatherWindow::weatherDidUpdate()
{
    QPointer<WeatherWindow> self(this);
    MainQueue::async([self] {
        if (self)
            self->updateWidget();
    }, this);
}

void WeatherWindow::updateWidget()
{
    QPointer<WeatherWindow> self(this);
    MainQueue::async([self] {
        if (self)
            self->updateStep();
    }, this);
}

void WeatherWindow::updateStep()
{
    WeatherContentView *content = widgetValueContentView();
    if (!content)
        return;
    WeatherDataPtr data = m_viewModel ? m_viewModel->weatherData() : nullptr;
    // Gets the view model's own record, null included. The test record is put in only afterwards,
    // so an inactive window can pass null here and still show test weather below.
    content->updateWithData(data, currentColor());
    if (!m_isActive)
        data = OWAWeatherData::initWithTest(true);
    if (data) {
        if (m_noDataView)
            m_noDataView->hide();
        if (content->isForecast())
            content->configure(data, currentColor());
        else
            content->configureWithItem(data->current(), m_alternativeIconsName, isWhite());
    } else {
        // Called on every step without weather: it builds the cover once and afterwards only fits
        // it again. The cover is then raised, since it shares its parent with the content it has
        // to hide.
        createEmptyView();
        m_noDataView->show();
        m_noDataView->raise();
        m_noDataView->updateViewAfterRefresh();
        content->updateWithNoData();
    }
}

void WeatherWindow::createEmptyView()
{
    WidgetContentView *host = widgetContentView();
    // The content view owns the cover as its Qt parent. If that view is deleted, the QPointer
    // becomes null and the next call builds a new cover.
    if (!m_noDataView) {
        auto *cover = new WidgetNoDataView(host);
        cover->setObjectName(QStringLiteral("noDataView"));
        cover->setDelegate(this);
        m_noDataView = cover;
    }
    // Set on every call, so a reused cover takes the host's present size and colour.
    m_noDataView->setGeometry(host ? host->rect() : QRect());
    m_noDataView->setColor(coverColor());
    if (qobject_cast<WeatherContentView8 *>(widgetValueContentView()))
        m_noDataView->setCornerRadius(16.0);
}

QColor WeatherWindow::coverColor() const
{
    // Design 8 sits on a dark card in both forms: its cover is drawn in
    // white so the message stays readable.
    if (qobject_cast<WeatherContentView8 *>(widgetValueContentView()))
        return Qt::white;
    return currentColor();
}

void WeatherWindow::didPressRefresh()
{
    // Nothing is redrawn here: the cover stays until a later updateStep finds weather.
    if (m_viewModel)
        m_viewModel->needUpdateWeather();
}

void WeatherWindow::updateAppereance()
{
    // This only queues the content update; the colours below are applied at once to the views that
    // already exist.
    updateWidget();
    BaseWindowController::updateAppereance();
    if (m_noDataView)
        m_noDataView->setColor(coverColor());
    if (auto *content = widgetValueContentView())
        content->updateAppereanceWithColor(currentColor(), isWhite());
}

void WeatherWindow::openSettings()
{
    if (!m_viewModel)
        return;
    QWidget *sender = widgetWindow();
    // The controller outlives its closed window and is used again. The menu height is set each
    // time because the weather source may have changed since the last opening.
    if (m_settingWindowController) {
        m_settingWindowController->setHighMenu(m_viewModel->isAppleWeather());
        m_settingWindowController->showWindow(sender);
        return;
    }
    m_settingWindowController = EditWidgetWindowController::showWithDatasource(
        m_viewModel.get(), m_viewModel.get(), sender, m_viewModel->isAppleWeather());
}

void WeatherWindow::closeSettingWindow()
{
    if (m_settingWindowController && m_settingWindowController->window())
        m_settingWindowController->window()->close();
}

void registerWeatherWidget()
{
    WeatherWidgetSettings::registerKind();
    WidgetFactory::registerKind(kindNumber(WidgetKind::Weather),
                                [](const WidgetCreationContext &ctx) -> std::unique_ptr<BaseWindowController> {
        // Refused before anything is built: makeContentView looks the name up in this same table.
        if (!WeatherWindow::layoutNames().contains(ctx.nibName))
            return nullptr;
        // Null when the settings are missing or of another class; the view model is then built
        // with null settings.
        auto settings = std::dynamic_pointer_cast<WeatherWidgetSettings>(ctx.settings);
        // A preview (widget store, customisation window) never asks the
        // service, also when a manager is at hand: it draws the test record.
        WidgetManager *live = ctx.isDemo ? nullptr : ctx.manager;
        WeatherManager *manager = live ? live->weatherManager() : nullptr;
        std::unique_ptr<WeatherViewModel> viewModel;
        if (manager) {
            viewModel = std::make_unique<WeatherViewModel>(manager, settings);
        } else {
            // A preview: no requests, the test record is shown.
            viewModel = std::make_unique<WeatherViewModel>(WeatherViewModel::Backend(), settings);
        }
        auto window = std::make_unique<WeatherWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
        // Tests live, not manager: a real widget whose manager has no weather manager stays active
        // and gets the no-data cover, not the test record.
        if (!live)
            window->setIsActive(false);
        return window;
    });
}
