#pragma once

#include "uikit/AppearanceTargets.h"
#include "widgets/stocks/views/StockGraphMath.h"

#include <QColor>
#include <QPainterPath>
#include <QWidget>
#include <functional>

class QPainter;

// The price chart of one instrument: the price line across the width, newest
// at the right, the area under it filled and a thin line at the newest price's
// level. Designs change the look through the paint steps below; the geometry
// (StockGraphMath) is shared. Paths are rebuilt only when the history or the
// size changes; colour changes only repaint.
class StockPriceGraph : public QWidget, public WidgetProgressShapeColorView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit StockPriceGraph(QWidget *parent = nullptr);

    int changeColor() const { return m_changeColor; }
    const QList<StockPriceHistory> &history() const { return m_history; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor background() const { return m_background; }
    void setBackground(const QColor &color);

    // Stores the history newest first and the direction, and repaints.
    virtual void updateWithHistory(const QList<StockPriceHistory> &history, int changeColor);
    virtual QColor lineColor() const { return m_color; }

    void setShapeColor(const QColor &color) override { setColor(color); }
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

    const StockGraphMath::Geometry &geometry() const;
    // Renders the cached chart (y-up geometry turned to the widget's y-down).
    QTransform yUp() const;

protected:
    virtual StockGraphMath::Form form() const { return StockGraphMath::Form::Area; }
    virtual double heightInset() const { return 32.0; }
    // Paint steps, in order; each paints in y-up coordinates (yUp() applied).
    virtual void paintBackground(QPainter &) {}
    virtual void paintFill(QPainter &painter, const QPainterPath &area);
    virtual void paintLine(QPainter &painter, const QPainterPath &line);
    virtual void paintReferenceLine(QPainter &painter, double y);
    virtual void paintMarker(QPainter &) {}

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QList<StockPriceHistory> m_history;
    int m_changeColor = 2;
    QColor m_color = Qt::white;
    QColor m_background = Qt::white;

private:
    mutable bool m_geometryValid = false;
    mutable StockGraphMath::Geometry m_geometry;
    mutable QPainterPath m_line;
    mutable QPainterPath m_area;
};

// The shared paint steps of the charts (also used by design 1's own chart).
namespace StockGraphPaint {
// A vertical fade of `color` from transparent at the bottom to 40 % at half height.
void fadeFill(QPainter &painter, const QPainterPath &area, const QColor &color, double height);
void dashedLine(QPainter &painter, double y, double width, const QColor &color);
// A pen whose colour runs from `left` at x = 0 to `right` at x = width.
QPen horizontalGradientPen(const QColor &left, const QColor &right, double width, double lineWidth);
QColor withAlpha(const QColor &color, double alpha);
} // namespace StockGraphPaint

// Design 1's chart: the base chart's shape and look, coloured only through
// WidgetShapeColorView and without a background.
class StockPriceGraph1 : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit StockPriceGraph1(QWidget *parent = nullptr);
    int changeColor() const { return m_changeColor; }
    const QList<StockPriceHistory> &history() const { return m_history; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor lineColor() const { return m_color; }
    void updateWithHistory(const QList<StockPriceHistory> &history, int changeColor);
    void setShapeColor(const QColor &color) override { setColor(color); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<StockPriceHistory> m_history;
    int m_changeColor = 2;
    QColor m_color = Qt::white;
    bool m_valid = false;
    StockGraphMath::Geometry m_geometry;
    QPainterPath m_line;
    QPainterPath m_area;
};

// Design 3: a rounded card in the background colour, the line and a flat 20 %
// fill in the fall or rise colour, a solid line in the card colour at the newest level.
class StockPriceGraph3 : public StockPriceGraph, public QuorletPriceChangeView
{
    Q_OBJECT
public:
    explicit StockPriceGraph3(QWidget *parent = nullptr);
    int stateColor() const { return m_stateColor; }
    void setStateColor(int state);
    QColor redColor() const { return m_red; }
    QColor greenColor() const { return m_green; }
    void updateWithRedColor(const QColor &red, const QColor &green) override;
    void updateWithHistory(const QList<StockPriceHistory> &history, int changeColor) override;
    // The card takes the shape colour.
    void setShapeColor(const QColor &color) override { setBackground(color); }
    QColor lineColor() const override;

protected:
    void paintBackground(QPainter &painter) override;
    void paintFill(QPainter &painter, const QPainterPath &area) override;
    void paintReferenceLine(QPainter &painter, double y) override;

private:
    int m_stateColor = 2;
    QColor m_red = QColor(216, 0, 0);
    QColor m_green = QColor(52, 187, 73);
};

// Design 4: one colour of the look on a rounded 15 % card, no reference line,
// a taller top margin.
class StockPriceGraph4 : public StockPriceGraph
{
    Q_OBJECT
public:
    explicit StockPriceGraph4(QWidget *parent = nullptr);

protected:
    double heightInset() const override { return 60.0; }
    void paintBackground(QPainter &painter) override;
    void paintFill(QPainter &painter, const QPainterPath &area) override;
    void paintReferenceLine(QPainter &, double) override {}
};

// Design 5: a fine grid, the line in the fall or rise colour, no fill and a
// triangle marker at the newest price.
class StockPriceGraph5 : public StockPriceGraph, public QuorletPriceChangeView
{
    Q_OBJECT
public:
    explicit StockPriceGraph5(QWidget *parent = nullptr);
    int stateColor() const { return m_stateColor; }
    void setStateColor(int state) { m_stateColor = state; }
    QColor redColor() const { return m_red; }
    void updateWithRedColor(const QColor &red, const QColor &green) override;
    QColor lineColor() const override;

protected:
    void paintBackground(QPainter &painter) override;
    void paintFill(QPainter &, const QPainterPath &) override {}
    void paintReferenceLine(QPainter &, double) override {}
    void paintMarker(QPainter &painter) override;

private:
    int m_stateColor = 2;
    QColor m_red = QColor(0xFF390E);
};

// Design 6: the line in a left-to-right fade of the fall or rise colour, no fill.
class StockPriceGraph6 : public StockPriceGraph, public QuorletPriceChangeView
{
    Q_OBJECT
public:
    explicit StockPriceGraph6(QWidget *parent = nullptr);
    int stateColor() const { return m_stateColor; }
    void setStateColor(int state);
    void updateWithRedColor(const QColor &red, const QColor &green) override;
    void updateWithHistory(const QList<StockPriceHistory> &history, int changeColor) override;
    QColor lineColor() const override;

protected:
    void paintFill(QPainter &, const QPainterPath &) override {}
    void paintLine(QPainter &painter, const QPainterPath &line) override;
    void paintReferenceLine(QPainter &, double) override {}

private:
    int m_stateColor = 2;
    QColor m_red = QColor(0xD80000);
    QColor m_green = QColor(0x34BB49);
};

// Design 7: the line fading in from the left, ending in a glowing round marker.
class StockPriceGraph7 : public StockPriceGraph
{
    Q_OBJECT
public:
    explicit StockPriceGraph7(QWidget *parent = nullptr);
    double radius() const { return m_radius; }
    void setRadius(double radius);

protected:
    StockGraphMath::Form form() const override { return StockGraphMath::Form::Line; }
    void paintFill(QPainter &, const QPainterPath &) override {}
    void paintLine(QPainter &painter, const QPainterPath &line) override;
    void paintReferenceLine(QPainter &, double) override {}
    void paintMarker(QPainter &painter) override;

private:
    double m_radius = 8;
};

class StockPriceGraph8;

// Relays of design 8's chart: the look colours the line and the knob through
// them, and their alpha dims just that part.
class StockPriceGraphLine8 : public QWidget, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    StockPriceGraphLine8(std::function<void(const QColor &)> didSetShapeColor, QWidget *parent);
    void setShapeColor(const QColor &color) override;
    void setAlphaValue(double alpha) override;
    double alphaValue() const { return m_alpha; }
    std::function<void(double)> didSetAlpha;

private:
    std::function<void(const QColor &)> m_didSetShapeColor;
    double m_alpha = 1.0;
};

class StockPriceGraphKnob8 : public QWidget, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit StockPriceGraphKnob8(StockPriceGraph8 *graph);
    void setShapeColor(const QColor &color) override;
    void setAlphaValue(double alpha) override;
    double alphaValue() const { return m_alpha; }

private:
    StockPriceGraph8 *m_graph;
    double m_alpha = 1.0;
};

// Design 8: a line fading in from the left in the graph colour and a round
// knob with a faint ring at the newest price.
class StockPriceGraph8 : public StockPriceGraph
{
    Q_OBJECT
public:
    explicit StockPriceGraph8(QWidget *parent = nullptr);
    double radius() const { return m_radius; }
    void setRadius(double radius);
    StockPriceGraphLine8 *line();
    StockPriceGraphKnob8 *stockKnob();
    void setShapeColor(const QColor &color) override;
    QColor knobColor() const { return m_knobColor; }

protected:
    StockGraphMath::Form form() const override { return StockGraphMath::Form::Line; }
    void paintFill(QPainter &, const QPainterPath &) override {}
    void paintLine(QPainter &painter, const QPainterPath &line) override;
    void paintReferenceLine(QPainter &, double) override {}
    void paintMarker(QPainter &painter) override;

private:
    friend class StockPriceGraphKnob8;
    double m_radius = 6;
    QColor m_lineColor = QColor(0xFFC559);
    QColor m_knobColor = Qt::white;
    double m_lineAlpha = 1.0;
    double m_knobAlpha = 1.0;
    StockPriceGraphLine8 *m_line = nullptr;
    StockPriceGraphKnob8 *m_knob = nullptr;
};
