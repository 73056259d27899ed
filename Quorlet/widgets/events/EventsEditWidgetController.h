#pragma once

#include "uikit/WeakTarget.h"
#include "widgets/events/EventsViewModel.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class MovableWindow;
class QRLLabel;
class QScrollArea;
class QVBoxLayout;

// The coloured check box of a calendar row.
class EventsInfoCellMark : public QWidget
{
    Q_OBJECT
public:
    explicit EventsInfoCellMark(QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected);
    // The tick's colour on `fill`: white, or black where a pale calendar
    // colour would swallow a white tick.
    static QColor tickColor(const QColor &fill);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color = Qt::red;
    bool m_isSelected = false;
};

// A calendar row: its mark and title; a click anywhere in it runs `action`.
class EventsInfoCell : public QWidget
{
    Q_OBJECT
public:
    explicit EventsInfoCell(QWidget *parent = nullptr);
    void configurate(const EventsSettingsCellInfo &info);
    std::function<void()> action = [] {};
    QPointer<EventsInfoCellMark> mark;
    QPointer<QRLLabel> label;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// A section title row.
class EventsSepeatorCell : public QWidget
{
    Q_OBJECT
public:
    explicit EventsSepeatorCell(QWidget *parent = nullptr);
    QPointer<QRLLabel> title;
};

// The settings window of an events widget: the store's calendars under two
// titles, each with its colour and a check mark; a click hides or shows the
// calendar in this widget.
class EventsEditWidgetController : public QObject
{
    Q_OBJECT
public:
    static constexpr double kSeparatorHeight = 20;
    static constexpr double kInfoHeight = 26;

    EventsEditWidgetController(EventsEditWidgetControllerDataSource *datasource,
                               EventsEditWidgetControllerDelegate *delegate);
    ~EventsEditWidgetController() override;

    // Makes the window and shows it beside `sender` (a widget's window).
    static std::unique_ptr<EventsEditWidgetController> showWithDatasource(
        EventsEditWidgetControllerDataSource *datasource, EventsEditWidgetControllerDelegate *delegate,
        QWidget *sender);

    MovableWindow *window() const { return m_window.get(); }
    void showWindow(QWidget *sender);
    void close();
    void doneAction() { close(); }
    // Rebuilds the rows from the data source.
    void reloadData();
    qint64 numberOfRows() const;
    double heightOfRow(qint64 row) const;
    // The row views, in order (tests).
    QList<QWidget *> rows() const;

private:
    QWidget *viewForRow(qint64 row);

    QRLWeakRef<EventsEditWidgetControllerDataSource> m_datasource;
    QRLWeakRef<EventsEditWidgetControllerDelegate> m_delegate;
    std::unique_ptr<MovableWindow> m_window;
    QPointer<QScrollArea> m_scroll;
    QPointer<QWidget> m_table;
    QPointer<QVBoxLayout> m_rows;
};
