#pragma once

#include "uikit/AppearanceTargets.h"
#include "widgets/calendar/MonthGrid.h"

#include <QDate>
#include <QFont>
#include <optional>
#include <QMap>
#include <QPointer>
#include <QWidget>

class QRLLabel;
class BackgroundShapeView;

// What the calendar content views see of every month grid.
class CWCalendarViewProtocol
{
public:
    virtual ~CWCalendarViewProtocol() = default;
    virtual void setCurrentEraYearMonth(qint64 era, qint64 year, qint64 month) = 0;
    virtual void makeCalendarContent() = 0;
    virtual QColor color() const = 0;
    virtual void setColor(const QColor &color) = 0;
};

// One painted month grid. Its texts and marker come from MonthGrid::layout();
// their fonts and colours from template labels that the look styles and that
// are never shown. It recomputes on a new month or day, a new look or a new
// size, and paints from what it computed. Skins 2 to 8 are subclasses that
// only choose their variant and name their templates as their looks do.
class CWCalendarView : public QWidget,
                       public CWCalendarViewProtocol,
                       public WidgetShapeColorView,
                       public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    explicit CWCalendarView(QWidget *parent = nullptr) : CWCalendarView(1, parent) {}
    CWCalendarView(int variant, QWidget *parent);
    ~CWCalendarView() override;

    int variant() const { return m_variant; }
    // Space around the grid's bounds where texts may reach (the header sits
    // partly above the bounds in some skins).
    static constexpr int kOverhang = 8;
    QSizeF gridBounds() const;

    // CWCalendarViewProtocol
    void setCurrentEraYearMonth(qint64 era, qint64 year, qint64 month) override;
    void makeCalendarContent() override;
    QColor color() const override { return m_color; }
    void setColor(const QColor &color) override;

    // Marker colours.
    void setShapeColor(const QColor &color) override;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
    void setIsWhite(bool on);
    bool isWhite() const { return m_isWhite; }

    // Template labels by role (their fonts and colours style the texts).
    QRLLabel *templateLabel(MonthGrid::Role role) const;
    QRLLabel *weekdaylabel() const { return templateLabel(MonthGrid::Weekday); }
    QRLLabel *weekDayLabel() const { return templateLabel(MonthGrid::Weekday); }
    QRLLabel *currentWeekDayLabel() const { return templateLabel(MonthGrid::TodayWeekday); }
    QRLLabel *dateLabel() const { return templateLabel(MonthGrid::Day); }
    QRLLabel *currentdateLabel() const { return templateLabel(MonthGrid::Today); }
    QRLLabel *currentDateLabel() const { return templateLabel(MonthGrid::Today); }
    // Skin 7: the look gives the today ring its colour through this view.
    BackgroundShapeView *todayColorView() const { return m_todayColorView; }
    void changeAlphaForLabelTag(int tag, double alpha);

    // The font a role's texts are drawn with.
    QFont fontFor(MonthGrid::Role role) const;
    const MonthGrid::Month &month() const { return m_month; }
    const MonthGrid::Layout &currentLayout() const { return m_layout; }
    // The day treated as today (tests fix it; otherwise the wall clock's).
    static QDate today();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    QColor colorFor(MonthGrid::Role role) const;
    void paintMarker(QPainter &p);

    int m_variant;
    qint64 m_era = 1, m_year = 0, m_monthNumber = 0;
    MonthGrid::Month m_month;
    MonthGrid::Layout m_layout;
    QColor m_color = Qt::white;
    std::optional<QColor> m_todayColor;
    std::optional<QColor> m_daysBackgroundColor;
    bool m_isWhite = false;
    QMap<int, QRLLabel *> m_templates; // owned
    QMap<int, double> m_tagAlpha;
    std::optional<QFont> m_headerFont;
    BackgroundShapeView *m_todayColorView = nullptr; // owned, never shown
};

#define QRL_GRID_VARIANT(N)                                                                                    \
    class CWCalendarView##N : public CWCalendarView                                                            \
    {                                                                                                          \
    public:                                                                                                    \
        explicit CWCalendarView##N(QWidget *parent = nullptr) : CWCalendarView(N, parent) {}                   \
    };
QRL_GRID_VARIANT(2)
QRL_GRID_VARIANT(3)
QRL_GRID_VARIANT(4)
QRL_GRID_VARIANT(5)
QRL_GRID_VARIANT(6)
QRL_GRID_VARIANT(7)
QRL_GRID_VARIANT(8)
#undef QRL_GRID_VARIANT
