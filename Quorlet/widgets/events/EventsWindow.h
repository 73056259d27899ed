#pragma once

#include "engine/BaseWindowController.h"
#include "widgets/events/EventsContentView.h"
#include "widgets/events/EventsViewModel.h"

#include <memory>

class EventsEditWidgetController;

// One events widget's window controller: shows the view model's items in the
// skin, pages days for the skin with day buttons and opens the settings
// window in which calendars are hidden.
class EventsWindow : public BaseWindowController, public EventViewModelDelegate, public EventsContentViewDataSource
{
    Q_OBJECT
public:
    EventsWindow(const QString &nibName, std::unique_ptr<EventsViewModel> viewModel,
                 BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~EventsWindow() override;

    static const QStringList &layoutNames();
    EventsViewModel *viewModel() const { return m_viewModel.get(); }
    EventsContentView *eventsContentView() const;
    EventsEditWidgetController *settingWindowController() const { return m_settingWindowController.get(); }

    // From any thread; the list reloads on the main thread.
    void eventsDidUpdate() override;
    void updateAppereance() override;
    void openSettings();
    void prevDateEvents();
    void nextDayEvents();
    void closeSettings();

    QString cellNibName() override;
    double itemHeight() override;

protected:
    WidgetContentView *makeContentView() override;
    QList<QAction *> widgetMenuItems() override;
    void windowDidLoad() override;
    void editingWindowDidLoad(EditingModeBackWindowController &editing) override;

private:
    std::unique_ptr<EventsViewModel> m_viewModel;
    std::unique_ptr<EventsEditWidgetController> m_settingWindowController;
};
