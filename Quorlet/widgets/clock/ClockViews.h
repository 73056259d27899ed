#pragma once

#include "widgets/common/PaintCache.h"

#include "uikit/AppearanceTargets.h"
#include "uikit/CapHeightLabel.h"
#include "uikit/FittedTextFields.h"
#include "uikit/GradientViews.h"

#include "uikit/QRLFont.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <QPointer>
#include <QWidget>

// Angles of the analogue faces in degrees, counter-clockwise from 3 o'clock
// (90 points to 12). They come from the hour and minute numbers, never from
// formatted text. Remainders keep the sign of the dividend, so 24-hour hours
// give the same direction as their 12-hour twins.
namespace ClockAngles {
double hourHand(int hour, int minute);          // 90 + 30 * ((12 - h) % 12) - 0.5 * m
double minuteHand(int minute);                  // 90 + 6 * ((60 - m) % 60)
double secondHand(int second);                  // as the minute hand, whole seconds
double sweepingSecond(qint64 msecsSinceEpoch);  // once round a minute, continuously
} // namespace ClockAngles

// Skin 2's second dot: a filled circle of its own size in the shape colour.
class ClockLineView2 : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit ClockLineView2(QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color = Qt::white;
    // It moves some twenty times a second and never changes between colours:
    // each move copies the circle instead of rasterising it again.
    PaintCache m_dot;
};

// A dial: a ring with hour ticks in the shape colour (skin 2), or a filled
// face with minute and hour ticks in fixed colours (skin 8).
class ClockDialView : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    enum class Style { Ring, Filled };
    ClockDialView(Style style, QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;
    void setRingRadius(double r)
    {
        m_radius = r;
        m_dial.invalidate();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override { m_dial.invalidate(); }

private:
    void paintDial(QPainter &p) const;
    Style m_style;
    QColor m_color = Qt::white;
    double m_radius = 0;
    // The dial changes with its colour and size only; the second dot passes
    // over it thirty times a second and each pass copies from this picture.
    PaintCache m_dial;
};

// One hand about the centre of its parent-sized view. Turning it repaints
// only the rectangles of the old and the new hand.
class ClockHandView : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    // length and tail in points from the pivot, width the stroke.
    ClockHandView(double length, double tail, double width, QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;
    double angle() const { return m_angle; }
    void setAngle(double degrees);
    QRectF handRect(double degrees) const;
    // A small disc over the pivot (second hands).
    void setPivotRadius(double r) { m_pivot = r; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double m_length, m_tail, m_width, m_pivot = 0;
    double m_angle = 90;
    QColor m_color = Qt::white;
};

// Skin 1's column beside the digits is as narrow as the time leaves it, and
// its texts are long in many languages ("QUARTA-FEIRA") or wide in many
// families: a text that does not fit is drawn smaller (down to a size that
// stays readable) before anything is cut. The font it was given stays the
// label's font, so the layout's sizes and a look's are kept as they are.
template<class Base>
class ShrinkingLabel : public Base
{
public:
    using Base::Base;
    // The font the text is drawn with in the current frame.
    QFont drawnFont() const
    {
        const QFont given = this->font();
        const QString t = this->text();
        const double width = this->width();
        const double need = QFontMetricsF(given).horizontalAdvance(t);
        if (t.isEmpty() || width <= 0 || need <= width + 0.5)
            return given;
        const double size = QRLFontSize::of(given);
        return QRLFontSize::withSize(given, std::max(std::floor(size * width / need), std::min(size, 10.0)));
    }

protected:
    void drawContent(QPainter &painter) override
    {
        const QFont drawn = drawnFont();
        if (drawn == this->font()) {
            Base::drawContent(painter);
            return;
        }
        const QString t = this->text();
        const QRectF r = this->rect();
        const QFontMetricsF fm(drawn);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(drawn);
        painter.setPen(this->textColor().value_or(this->palette().color(QPalette::WindowText)));
        painter.drawText(QPointF(r.left(), r.center().y() + fm.capHeight() / 2),
                         fm.elidedText(t, Qt::ElideRight, r.width()));
    }
};

// Skin 6's digits: a fitted label (skin 6's table) whose shape colour is a
// glow around its text.
class TimeClockView6 : public CalculateFontSizeTextField, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit TimeClockView6(QWidget *parent = nullptr) : CalculateFontSizeTextField(parent)
    {
        setStyleInt(int(CalculateFontSizeStyle::clock6));
    }
    void setShapeColor(const QColor &color) override { setGlowColor(color); }
};

// Skin 6's shadow: a soft elliptic glow in the shape colour.
class ClockGlowView : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit ClockGlowView(QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color = Qt::transparent;
};

// Skin 7's glow under the digits: one colour before noon and another after.
// The look's "shadow" element gives its red colour to the morning
// ("AM shadow") and its green one to the afternoon ("PM shadow"); the field
// names keep the historic pairing (isAm true means afternoon).
class Clock7BacgroundGradient : public QRGradientFillView, public QuorletPriceChangeView
{
    Q_OBJECT
public:
    explicit Clock7BacgroundGradient(QWidget *parent = nullptr);
    int stateColor() const { return m_stateColor; }
    void setStateColor(int state) { m_stateColor = state; }
    bool isAm() const { return m_isAm; }
    // Stores and redraws, also when unchanged.
    void setIsAm(bool on);
    bool isDemo() const { return m_isDemo; }
    void setIsDemo(bool on) { m_isDemo = on; }
    QColor amColor() const { return m_amColor; }
    QColor pmColor() const { return m_pmColor; }
    QList<QColor> gradientColors() const;
    void updateWithRedColor(const QColor &red, const QColor &green) override;

private:
    void updateGradient();
    void updateStateColor() { m_stateColor = m_isAm ? 1 : 0; }
    int m_stateColor = 1;
    bool m_isAm = false;
    bool m_isDemo = false;
    QColor m_amColor = QColor(0x00, 0x47, 0xFF);
    QColor m_pmColor = QColor(0xFF, 0xB8, 0x00);
};

// Carries the "lines" colour of skin 7 to its bar and the bar's two edge lines.
class Clock7Line : public QWidget, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    Clock7Line(QRGradientFillView *bottomLine, QRGradientFillView *topLine, QRGradientFillView *gradient);
    void setShapeColor(const QColor &color) override;
    void setAlphaValue(double alpha) override;

private:
    QPointer<QRGradientFillView> m_bottomLine, m_topLine, m_gradient;
};
