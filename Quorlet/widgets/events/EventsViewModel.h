#pragma once

#include "uikit/BaseViewModel.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/common/EventManager.h"
#include "widgets/events/EventsWidgetSettings.h"

#include <QPointer>
#include <memory>
#include <optional>

// One calendar row of the settings window (names as the rows' owner spells them).
struct EventsSettingsCellInfo
{
    bool isSeelcted = false;
    QColor color;
    QString titlle;
    QString identifier;
};

// Rows of the settings window.
class EventsEditWidgetControllerDataSource : public QRLWeakTarget
{
public:
    virtual qint64 countOfCellInTable() = 0;
    virtual bool isSeparatorCellAt(qint64 row) = 0;
    virtual QString separatorTextForCellAt(qint64 row) = 0;
    virtual std::optional<EventsSettingsCellInfo> cellInfoAt(qint64 row) = 0;
};

class EventsEditWidgetControllerDelegate : public QRLWeakTarget
{
public:
    virtual void changeMarkCellAt(qint64 row) = 0;
};

// One events widget's model: which of three days it shows (today, tomorrow,
// the day after), that day's items without the hidden calendars, and the rows
// of its settings window. New data comes only with "did_update_events".
class EventsViewModel : public BaseViewModel,
                        public EventsEditWidgetControllerDataSource,
                        public EventsEditWidgetControllerDelegate
{
    Q_OBJECT
public:
    // Starts the manager's updates (only the first view model's call does anything).
    EventsViewModel(EventManager *eventManager, std::shared_ptr<EventsWidgetSettings> settings,
                    QObject *parent = nullptr);

    qint64 indexForCurrentDate() const { return m_index; }
    EventManager *eventManager() const { return m_eventManager; }
    const std::shared_ptr<EventsWidgetSettings> &settings() const { return m_settings; }

    // The date of day 0, 1 or 2: calendar days from today.
    static QDate dateForIndex(qint64 index);
    // "E, MMM d" of the day; empty outside 0 to 2.
    QString dateStringWithIndex(qint64 index) const;
    QString dateStringForSelectedDate() const { return dateStringWithIndex(m_index); }
    QList<QRLEvent> selectedDateEvents() const { return eventsForIndex(m_index); }
    QList<QRLEvent> todayEvents() const { return eventsForIndex(0); }
    QList<QRLEvent> tomorrowEvents() const { return eventsForIndex(1); }
    QList<QRLEvent> afterTomorrowEvents() const { return eventsForIndex(2); }
    // An earlier (prev) or later (next) day can be shown.
    bool isPrevButtonLock() const { return m_index > 0; }
    bool isNextButtonLock() const { return m_index < 2; }
    void nextDay();
    void prevDay();
    // Whether the store can be read; completion on the main thread.
    void checkIsAccessGrantedWithCompletition(std::function<void(bool)> completion) const;

    // Settings table: a "Calendars" title and the event calendars, then a
    // "Reminders" title and the reminder calendars; a section without
    // calendars is left out with its title.
    qint64 countOfCellInTable() override;
    bool isSeparatorCellAt(qint64 row) override;
    QString separatorTextForCellAt(qint64 row) override;
    std::optional<EventsSettingsCellInfo> cellInfoAt(qint64 row) override;
    void changeMarkCellAt(qint64 row) override;

    // Items of calendars the widget does not hide, in order.
    QList<QRLEvent> withoutHiddenCalendars(const QList<QRLEvent> &events) const;
    // A path as the user reads it: under the home folder it starts with "~".
    static QString homeRelativePath(const QString &path);
    // Where a calendar comes from: its file or folder, or the desktop's store.
    static QString originOf(const CalendarStoreCalendar &calendar);

private:
    QList<QRLEvent> eventsForIndex(qint64 index) const;
    struct Row
    {
        bool separator = false;
        QString title;
        CalendarStoreCalendar calendar;
        // Another calendar of its section has the same name.
        bool sharesTitle = false;
    };
    std::optional<Row> rowAt(qint64 row) const;
    void tellDelegate();

    qint64 m_index = 0;
    QPointer<EventManager> m_eventManager;
    std::shared_ptr<EventsWidgetSettings> m_settings;
};
