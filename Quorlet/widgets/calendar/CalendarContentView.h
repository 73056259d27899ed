/*
 * Declares the view side of the calendar widget: a common base, a layer that adds paging buttons
 * and customisable elements, and one class for each of the eight skins. CalendarWindow pushes
 * state down in two calls, first the date for the label, then the year and month for the grid,
 * while colours arrive through the appearance hooks. Requests go up through
 * CalendarContentViewDelegate. No class here stores a month offset, so a new page appears only
 * when the controller calls back.
 */
#pragma once

#include "engine/WidgetContentView.h"
#include "engine/WidgetLayoutTable.h"
#include "uikit/AppearanceTargets.h"
#include "uikit/WeakTarget.h"
#include "widgets/common/CalendarArrowButton.h"
#include "widgets/common/ShapeViews.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QPointer>

class CapHeightLabel;
class QRLLabel;
class CWCalendarView;
class BackgroundShapeView;
class QRGradientFillView;
class QRLView;

// Requests from the skin to its controller. They carry no date: CalendarWindow moves the view
// model's offset and then pushes the new month back to the view.
class CalendarContentViewDelegate : public QRLWeakTarget
{
public:
    virtual void nextMonth() = 0;
    virtual void previousMonth() = 0;
    virtual void clickToMonthLabel() = 0;
};

// Base of the calendar skins: the month label, the grid and two buttons.
// A double click on the month label returns to the current month; every other
// press goes on to the widget window (dragging, editing mode).
class CalendarContentView : public WidgetContentView
{
    Q_OBJECT
public:
    // The variant is the skin number, in the same numbering as CalendarLooks and
    // MonthGrid::layout(). It is fixed at construction, as there is no setter.
    explicit CalendarContentView(int variant, QWidget *parent = nullptr);

    int variant() const { return m_variant; }
    CalendarContentViewDelegate *delegate() const { return m_delegate.get(); }
    // CalendarWindow passes itself here while loading, but after its first updateCurrentDay(), so
    // the first date reaches a view that has no delegate yet.
    void setDelegate(CalendarContentViewDelegate *d) { m_delegate.reset(d); }

    // CalendarWindow calls this after the base controller's own appearance update, so colours set
    // here are applied last.
    virtual void updateAppereanceWithIsWhite(bool isWhite, const QColor &color);
    // The month label's text for the shown date (applied at once).
    virtual void updateWithCurrentDate(const QDateTime &date);
    // Called straight after updateWithCurrentDate(), with values from the same view model; the era
    // it passes is 1.
    void updateCalendarViewWithEraYearMonth(qint64 era, qint64 year, qint64 month);
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    // The area a double click on returns to the current month (content coordinates).
    virtual QRectF monthClickArea() const;

    static QString monthText(const QDateTime &date);

    // A plain label in most skins, a bordered one in skin 7.
    QPointer<QRLLabel> monthLabel;
    // A QPointer turns null when its widget is destroyed, so test it before use. The same goes for
    // the other view pointers in these classes.
    QPointer<CWCalendarView> calendarView;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // The "background" element's fill and stroke, under the grid.

private:
    int m_variant;
    QRLWeakRef<CalendarContentViewDelegate> m_delegate;
};

class CalendarContentWithFlippingView : public CalendarContentView, public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    explicit CalendarContentWithFlippingView(int variant, QWidget *parent = nullptr);
    void nextButtonAction();
    void previousButtonAction();

    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    // The key is an element name as listed by CalendarLooks, such as "buttons" or "month"; one key
    // can stand for several widgets.
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;

    QPointer<CalendarArrowButton> previousButton, nextButton;

protected:
    // Skins 5 to 8 override this for their own elements, while skins 1 to 4 use the version here.
    virtual QList<QWidget *> variantViews(const QString &key) const;
    void placeButtons(const QRect &previous, const QRect &next);
};

// Skins 1 to 4 and 8 take every colour from the look: their colour hook does nothing.
#define QRL_CALENDAR_SKIN(N)                                                                                   \
    class CalendarContentView##N : public CalendarContentWithFlippingView                                      \
    {                                                                                                          \
        Q_OBJECT                                                                                               \
    public:                                                                                                    \
        explicit CalendarContentView##N(QWidget *parent = nullptr);                                            \
        void updateAppereanceWithIsWhite(bool, const QColor &) override {}                                     \
    };
// The macro fits only skins that differ in nothing but name and constructor. Skin 8 has the same
// empty colour hook but is written out below, because it overrides more and has a view of its own.
QRL_CALENDAR_SKIN(1)
QRL_CALENDAR_SKIN(2)
QRL_CALENDAR_SKIN(3)
QRL_CALENDAR_SKIN(4)
#undef QRL_CALENDAR_SKIN

class CalendarContentView5 : public CalendarContentWithFlippingView
{
    Q_OBJECT
public:
    explicit CalendarContentView5(QWidget *parent = nullptr);
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    void updateWithCurrentDate(const QDateTime &date) override;
    QPointer<BackgroundShapeView> backgroundView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class CalendarContentView6 : public CalendarContentWithFlippingView
{
    Q_OBJECT
public:
    explicit CalendarContentView6(QWidget *parent = nullptr);
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    // The date is a full day, not just a month: on 31 March with an offset of -1 it is the last
    // day of February.
    void updateWithCurrentDate(const QDateTime &date) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    QRectF monthClickArea() const override;
    QPointer<BackgroundShapeView> monthBackgroundView, dayBackgroundView;
    QPointer<CapHeightLabel> dayLabel;
    QPointer<QRGradientFillView> gradientView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    void setUpGradient();
};

// Carries the "header" colour of skin 7 to its three bands.
class Calendar7Gradient : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    // The bands are passed in and held through QPointer, so one that is destroyed before this
    // object reads as null.
    Calendar7Gradient(QRGradientFillView *bottom, QRGradientFillView *top, QRGradientFillView *gradient);
    void setShapeColor(const QColor &color) override;
    QColor color() const { return m_color; }

private:
    void updateBands();
    QPointer<QRGradientFillView> m_bottom, m_top, m_gradient;
    QColor m_color = Qt::red;
};

class CalendarContentView7 : public CalendarContentWithFlippingView
{
    Q_OBJECT
public:
    explicit CalendarContentView7(QWidget *parent = nullptr);
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    QPointer<QRGradientFillView> bottomLineGradientView, topLineGradientView, gradientView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class CalendarContentView8 : public CalendarContentWithFlippingView
{
    Q_OBJECT
public:
    explicit CalendarContentView8(QWidget *parent = nullptr);
    void updateAppereanceWithIsWhite(bool, const QColor &) override {}
    QRectF monthClickArea() const override;
    QPointer<QRLView> monthView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

namespace CalendarLayouts {
// "CalendarWindow", "CalendarWindow2" ... "CalendarWindow8".
const WidgetLayoutTable<CalendarContentView> &table();
} // namespace CalendarLayouts
