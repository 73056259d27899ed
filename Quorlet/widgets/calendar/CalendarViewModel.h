#pragma once

#include "uikit/BaseViewModel.h"
#include "uikit/ViewModelDelegates.h"

#include <QDateTime>

// The calendar widget's model: the shown month as a distance in months from
// the current one (kept in memory only). The date is worked out from the
// wall clock at every read, so after midnight of a month's last day the same
// offset shows the next month. Refreshes on a day change and on a wake.
class CalendarViewModel : public BaseViewModel
{
    Q_OBJECT
public:
    explicit CalendarViewModel(QObject *parent = nullptr);

    qint64 offsetInMonths() const { return m_offset; }
    // Stores and tells the delegate, also when unchanged.
    void setOffsetInMonths(qint64 offset);

    QDateTime selectedDate() const;
    qint64 selectedEra() const { return 1; }
    qint64 selectedYear() const;
    qint64 selectedMonth() const;

    void selectNextMonth() { setOffsetInMonths(m_offset + 1); }
    void selectPrevMonth() { setOffsetInMonths(m_offset - 1); }
    void resetToCurrentMonth() { setOffsetInMonths(0); }
    void dayChanged() { updateTime(); }
    void updateTime();

private:
    qint64 m_offset = 0;
};
