/*
 * Runs one clock widget: it connects the view model, the content view for the layout and the zone
 * picker. A single-shot timer refreshes the whole display just after each second, and two skins
 * add a faster repeating timer for their second display alone. Both start in windowDidLoad() and
 * stop when the window closes or the controller is destroyed. Changes in the view model come back
 * through the delegate call and refresh the display at once.
 */
#include "widgets/clock/ClockWindow.h"

#include "engine/BaseWidgetWindow.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "platform/Queues.h"
#include "platform/system/SystemWake.h"
#include "platform/time/WallClock.h"
#include "uikit/EditWidgetWindowController.h"
#include "uikit/Localization.h"
#include "widgets/clock/ClockContentView.h"

#include <QAction>
#include <QPointer>

ClockWindow::ClockWindow(const QString &nibName, std::unique_ptr<ClockWidgetViewModel> viewModel,
                         BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent), m_viewModel(std::move(viewModel))
{
    if (m_viewModel)
        m_viewModel->setDelegate(this);
    // Single shot, because each tick measures the wait to the next second afresh; a repeating
    // timer would drift away from the wall clock.
    m_interfaceUpdateTimer.setSingleShot(true);
    m_interfaceUpdateTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_interfaceUpdateTimer, &QTimer::timeout, this, [this] {
        SystemWake::shared().noteTick();
        updateInterface();
        armSecondTick();
    });
    connect(&m_secondsUpdateTimer, &QTimer::timeout, this, &ClockWindow::updateSeconds);
    // Closing the window stops the ticks; removing the widget destroys the
    // controller, which closes an open zone picker.
    connect(this, &BaseWindowController::closed, this, &ClockWindow::stopTimers);
}

ClockWindow::~ClockWindow()
{
    stopTimers();
    // The picker holds a plain pointer to the view model, so it is closed here, while the view
    // model still exists.
    if (m_settingWindowController && m_settingWindowController->window())
        m_settingWindowController->window()->close();
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
}

const QStringList &ClockWindow::layoutNames()
{
    return ClockLayouts::table().names();
}

// Milliseconds between fast ticks: 33 is about thirty a second, 333 about three, and 0 means that
// the one-second tick is enough.
int ClockWindow::secondsIntervalFor(const QString &nibName)
{
    if (nibName == QLatin1String("ClockWindow2"))
        return 33;
    if (nibName == QLatin1String("ClockWindow8"))
        return 333;
    return 0;
}

// Null when there is no content view or it is of another type, so callers test the result before
// using it.
ClockContentView *ClockWindow::widgetValueContentView() const
{
    return qobject_cast<ClockContentView *>(widgetContentView());
}

WidgetContentView *ClockWindow::makeContentView()
{
    return ClockLayouts::table().make(nibName());
}

QList<QAction *> ClockWindow::widgetMenuItems()
{
    auto *edit = new QAction(qrlLocalized(QStringLiteral("edit_widget")));
    connect(edit, &QAction::triggered, this, &ClockWindow::openSettings);
    return {edit};
}

void ClockWindow::windowDidLoad()
{
    updateInterface();
    // Previews tick as well: the customisation window shows a running clock,
    // and a preview's date is today's, so the tick changes only the time.
    if (widgetValueContentView()) {
        armSecondTick();
        if (const int ms = secondsIntervalFor(nibName())) {
            m_secondsUpdateTimer.setTimerType(Qt::PreciseTimer);
            m_secondsUpdateTimer.start(ms);
        }
    }
    // The first colouring is queued to run after this method has returned. The guarded pointer
    // covers a window destroyed before then.
    QPointer<ClockWindow> self(this);
    MainQueue::async([self] {
        if (self)
            self->updateAppereance();
    }, this);
}

void ClockWindow::editingWindowDidLoad(EditingModeBackWindowController &editing)
{
    QPointer<ClockWindow> self(this);
    editing.addSettingsButton([self] {
        if (self)
            self->openSettings();
    });
}

void ClockWindow::armSecondTick()
{
    // Fire a few milliseconds after the next whole second of the wall clock.
    const qint64 ms = WallClock::now().toMSecsSinceEpoch();
    // At 250 ms past the second the wait is 755, and exactly on the second it is 1005. The extra 5
    // keeps a slightly early timer from showing the old second again.
    const int wait = int(1000 - (ms % 1000)) + 5;
    m_interfaceUpdateTimer.start(wait);
}

void ClockWindow::stopTimers()
{
    m_interfaceUpdateTimer.stop();
    m_secondsUpdateTimer.stop();
}

void ClockWindow::updateInterface()
{
    ClockContentView *content = widgetValueContentView();
    if (!content || !m_viewModel)
        return;
    const QDateTime date = m_viewModel->date();
    const QString location = m_viewModel->location();
    const bool isAM = m_viewModel->isAMTime();
    content->updateWithDate(date, location, isAM);
}

void ClockWindow::updateSeconds()
{
    // The second display depends on the instant alone (zones differ by whole
    // minutes), so the fast ticks skip the zone conversion.
    ClockContentView *content = widgetValueContentView();
    if (content && m_viewModel)
        content->updateSecondsWithDate(WallClock::now());
}

void ClockWindow::updateAppereance()
{
    // The base class goes first, and the content view is then given isWhite() and currentColor()
    // as they stand after it.
    BaseWindowController::updateAppereance();
    if (ClockContentView *content = widgetValueContentView())
        content->updateAppereanceWithIsWhite(isWhite(), currentColor());
}

void ClockWindow::clockViewModelDidUpdateData()
{
    updateInterface();
}

void ClockWindow::openSettings()
{
    // An existing picker is brought up again, so a clock does not open a second one.
    if (m_settingWindowController) {
        m_settingWindowController->showWindow(widgetWindow());
        return;
    }
    // The view model is passed twice, as the picker's data source and as its delegate, so a chosen
    // row goes straight to selectValue() and from there to the display.
    m_settingWindowController =
        EditWidgetWindowController::showWithDatasource(m_viewModel.get(), m_viewModel.get(), widgetWindow(), false);
    // The shared picker speaks of places; this one lists time zones.
    m_settingWindowController->setTexts(qrlLocalized(QStringLiteral("clock_zone_title")),
                                        qrlLocalized(QStringLiteral("clock_zone_not_found")));
}
