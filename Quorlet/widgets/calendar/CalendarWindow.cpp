/*
 * Connects the calendar's view model to its skin. A month request from the skin changes the
 * model's offset, the model calls back as soon as it is stored, and updateCurrentDay() pushes the
 * new date to the label and the grid. Colours take a separate path through updateAppereance().
 */
#include "widgets/calendar/CalendarWindow.h"

#include "core/AnalityManager.h"
#include "platform/Queues.h"

#include <QPointer>
#include <QThread>
#include <QTimer>

CalendarWindow::CalendarWindow(const QString &nibName, std::unique_ptr<CalendarViewModel> viewModel,
                               BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent)
    : BaseWindowController(nibName, screenDelegate, parent), m_viewModel(std::move(viewModel))
{
    if (m_viewModel)
        m_viewModel->setDelegate(this);
}

CalendarWindow::~CalendarWindow()
{
    // The model is a member and is destroyed after this body, so it is detached first and cannot
    // call into a window being torn down.
    if (m_viewModel)
        m_viewModel->setDelegate(nullptr);
}

const QStringList &CalendarWindow::layoutNames()
{
    return CalendarLayouts::table().names();
}

CalendarContentView *CalendarWindow::widgetValueContentView() const
{
    return qobject_cast<CalendarContentView *>(widgetContentView());
}

WidgetContentView *CalendarWindow::makeContentView()
{
    return CalendarLayouts::table().make(nibName());
}

void CalendarWindow::windowDidLoad()
{
    updateCurrentDay();
    if (CalendarContentView *content = widgetValueContentView())
        content->setDelegate(this);
    // The first colouring is queued, not done at once; the QPointer turns it into a no-op if the
    // window is gone by then.
    QPointer<CalendarWindow> self(this);
    MainQueue::async([self] {
        if (self)
            self->updateAppereance();
    }, this);
}

void CalendarWindow::updateCurrentDay()
{
    // Widgets may only be touched on the GUI thread, so a call from another thread is queued on
    // the main one and returns before anything is updated.
    if (QThread::currentThread() != thread()) {
        QPointer<CalendarWindow> self(this);
        MainQueue::async([self] {
            if (self)
                self->updateCurrentDay();
        }, this);
        return;
    }
    CalendarContentView *content = widgetValueContentView();
    if (!m_viewModel || !content)
        return;
    content->updateWithCurrentDate(m_viewModel->selectedDate());
    content->updateCalendarViewWithEraYearMonth(m_viewModel->selectedEra(), m_viewModel->selectedYear(),
                                                m_viewModel->selectedMonth());
}

void CalendarWindow::updateAppereance()
{
    BaseWindowController::updateAppereance();
    if (CalendarContentView *content = widgetValueContentView())
        content->updateAppereanceWithIsWhite(isWhite(), currentColor());
}

void CalendarWindow::nextMonth()
{
    if (m_viewModel)
        m_viewModel->selectNextMonth();
}

void CalendarWindow::previousMonth()
{
    if (m_viewModel)
        m_viewModel->selectPrevMonth();
}

void CalendarWindow::clickToCurrentMonthLabel()
{
    AnalityManager::logEvent(QStringLiteral("calendare.didRestoreMonth"));
    if (m_viewModel)
        m_viewModel->resetToCurrentMonth();
}
