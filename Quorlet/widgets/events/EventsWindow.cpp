/*
 * Connects one events view model to a calendar layout and to a settings window. Updates arrive
 * through eventsDidUpdate(), which moves to the window's own thread if needed and then has the
 * content view reload from the view model. The day buttons change the view model's day first and
 * then use the same reload. The settings window is given the view model directly, so the view
 * model has to outlive it.
 */
#include "widgets/events/EventsWindow.h"

#include "engine/BaseWidgetWindow.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "platform/Queues.h"
#include "uikit/Localization.h"
#include "widgets/events/EventsEditWidgetController.h"

#include <QAction>
#include <QPointer>
#include <QThread>

EventsWindow::EventsWindow(const QString &nibName, std::unique_ptr<EventsViewModel> viewModel,
                           BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent), m_viewModel(std::move(viewModel))
{
    if (m_viewModel)
        m_viewModel->setDelegate(this);
    connect(this, &BaseWindowController::closed, this, &EventsWindow::closeSettings);
}

EventsWindow::~EventsWindow()
{
    // The settings window was given raw pointers to the view model. m_settingWindowController is
    // declared after m_viewModel, so it is destroyed first.
    closeSettings();
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
}

const QStringList &EventsWindow::layoutNames()
{
    return EventsLayouts::table().names();
}

EventsContentView *EventsWindow::eventsContentView() const
{
    return qobject_cast<EventsContentView *>(widgetContentView());
}

WidgetContentView *EventsWindow::makeContentView()
{
    return EventsLayouts::table().make(nibName());
}

QList<QAction *> EventsWindow::widgetMenuItems()
{
    auto *edit = new QAction(qrlLocalized(QStringLiteral("edit_widget")));
    connect(edit, &QAction::triggered, this, &EventsWindow::openSettings);
    return {edit};
}

void EventsWindow::windowDidLoad()
{
    if (EventsContentView *content = eventsContentView()) {
        content->setDelegate(this);
        // The day signals are connected for EventsContentView6 alone; for another layout the cast
        // gives null.
        if (auto *six = qobject_cast<EventsContentView6 *>(content)) {
            connect(six, &EventsContentView6::prevDayRequested, this, &EventsWindow::prevDateEvents);
            connect(six, &EventsContentView6::nextDayRequested, this, &EventsWindow::nextDayEvents);
        }
    }
    eventsDidUpdate();
    QPointer<EventsWindow> self(this);
    MainQueue::async([self] {
        // The queued call may run after the window is gone; the QPointer is then null.
        if (!self)
            return;
        self->eventsDidUpdate();
        self->updateAppereance();
    }, this);
}

void EventsWindow::editingWindowDidLoad(EditingModeBackWindowController &editing)
{
    QPointer<EventsWindow> self(this);
    editing.addSettingsButton([self] {
        if (self)
            self->openSettings();
    });
}

void EventsWindow::eventsDidUpdate()
{
    // Widgets may be touched only on their own thread, so a call from another one is queued and
    // returns before the list has reloaded.
    if (QThread::currentThread() != thread()) {
        QPointer<EventsWindow> self(this);
        MainQueue::async([self] {
            if (self)
                self->eventsDidUpdate();
        }, this);
        return;
    }
    if (EventsContentView *content = eventsContentView()) {
        content->reloadEventsWithViewModel(m_viewModel.get());
        content->scrollToTop();
    }
}

void EventsWindow::updateAppereance()
{
    BaseWindowController::updateAppereance();
    if (EventsContentView *content = eventsContentView())
        content->updateAppereanceWithIsWhite(isWhite(), currentColor());
}

void EventsWindow::openSettings()
{
    // Closing leaves the controller in place, so a later request shows the same window again.
    if (m_settingWindowController) {
        m_settingWindowController->showWindow(widgetWindow());
        return;
    }
    m_settingWindowController =
        EventsEditWidgetController::showWithDatasource(m_viewModel.get(), m_viewModel.get(), widgetWindow());
}

void EventsWindow::closeSettings()
{
    if (m_settingWindowController)
        m_settingWindowController->close();
}

void EventsWindow::prevDateEvents()
{
    if (m_viewModel)
        m_viewModel->prevDay();
    // The reload also scrolls to the top, so the other day starts at its first item.
    eventsDidUpdate();
}

void EventsWindow::nextDayEvents()
{
    if (m_viewModel)
        m_viewModel->nextDay();
    eventsDidUpdate();
}

QString EventsWindow::cellNibName()
{
    return EventsLayouts::cellNibName(EventsLayouts::table().variantForName(nibName()));
}

double EventsWindow::itemHeight()
{
    return EventsLayouts::itemHeight(EventsLayouts::table().variantForName(nibName()));
}
