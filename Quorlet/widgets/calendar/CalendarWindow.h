#pragma once

#include "engine/BaseWindowController.h"
#include "widgets/calendar/CalendarContentView.h"
#include "widgets/calendar/CalendarViewModel.h"

#include <memory>

// One calendar widget's window controller: shows the view model's month in
// the skin and pages on the skin's requests. No timer: it refreshes on a day
// change, a wake and every navigation.
class CalendarWindow : public BaseWindowController,
                       public CalendarViewModelDelegate,
                       public CalendarContentViewDelegate
{
    Q_OBJECT
public:
    CalendarWindow(const QString &nibName, std::unique_ptr<CalendarViewModel> viewModel,
                   BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~CalendarWindow() override;

    static const QStringList &layoutNames();
    CalendarViewModel *viewModel() const { return m_viewModel.get(); }
    CalendarContentView *widgetValueContentView() const;

    void updateCurrentDay();
    void updateAppereance() override;
    void calendarViewModelDidUpdateCurrentDate() override { updateCurrentDay(); }
    void nextMonth() override;
    void previousMonth() override;
    void clickToMonthLabel() override { clickToCurrentMonthLabel(); }
    void clickToCurrentMonthLabel();

protected:
    WidgetContentView *makeContentView() override;
    void windowDidLoad() override;

private:
    std::unique_ptr<CalendarViewModel> m_viewModel;
};
