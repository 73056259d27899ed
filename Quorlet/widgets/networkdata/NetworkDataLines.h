#pragma once

#include "uikit/AppearanceTargets.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

// The bars of the network-data bar charts: one view per bar, so that a new
// value, a colour or a selection repaints that bar alone. The chart places a
// bar at a fractional frame; the view covers it with whole points and paints
// at the fraction, so bars keep their exact spacing at every scale. Bars take
// no mouse events: the chart hit-tests their frames.
class NetworkDataBarView : public QWidget
{
    Q_OBJECT
public:
    explicit NetworkDataBarView(QWidget *parent = nullptr);

    // The bar's frame in its chart (y down).
    void setFrame(const QRectF &frame);
    QRectF frame() const { return m_frame; }
    // The bar's own bounds: (0, 0, frame size).
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }

protected:
    // Repaints the given part of the bounds only.
    void updateBounds(const QRectF &r);
    // A painter translated so that it paints in bounds coordinates.
    QPointF paintOffset() const { return m_frame.topLeft() - QPointF(pos()); }
    // Runs after the frame changed size.
    virtual void layoutBar() {}

private:
    QRectF m_frame;
};

// The plain bar: a thin level standing in a faint full-height track, both 4
// points wide and centred, corner radius 2. The selected bar draws its level
// in `activeColor`.
class NetworkDataLine : public NetworkDataBarView
{
    Q_OBJECT
public:
    explicit NetworkDataLine(QWidget *parent = nullptr);

    bool isActive() const { return m_isActive; }
    // Redraws nothing by itself: the caller runs updateColors().
    void setIsActive(bool on) { m_isActive = on; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor colorBackground() const { return m_colorBackground; }
    void setColorBackground(const QColor &color);
    double cornerRadius() const { return m_cornerRadius; }

    virtual QColor activeColor() const;
    // Takes the colours the state asks for; repaints only when they changed.
    virtual void updateColors();
    // The level for a share (clamped to 0...1) of the maximum.
    virtual void setValue(double fraction);
    // A bar that has no value yet: the track alone.
    void clearValue();
    bool hasValue() const { return m_hasValue; }
    double value() const { return m_fraction; }

    // In the bar's bounds (y down).
    QRectF lineFrame() const { return m_hasValue ? m_line : QRectF(); }
    QRectF backgroundFrame() const { return m_track; }
    // The colours the level and the track are painted in now.
    QColor lineColor() const { return m_paintedLine; }
    QColor trackColor() const { return m_paintedTrack; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void layoutBar() override;
    // Moves the level, repainting the old and the new place.
    void setLineFrame(const QRectF &r);
    // Sets the painted colours; repaints when they changed.
    void setPaintedColors(const QColor &line, const QColor &track);
    virtual void paintBar(QPainter &p);

    bool m_isActive = false;
    QColor m_color = Qt::white;
    QColor m_colorBackground = QColor(255, 255, 255, 26);
    double m_cornerRadius = 2;
    double m_fraction = 0;
    bool m_hasValue = true;
    QRectF m_line;
    QRectF m_track;
    QColor m_paintedLine;
    QColor m_paintedTrack;
};

// Variant 2's bar: a framed bar filled from the bottom with a 4-point margin,
// crossed by horizontal grid lines; the selected bar fills in `activeLineColor`.
class NetworkDataLine2 : public NetworkDataLine, public WidgetShapeColorView, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    explicit NetworkDataLine2(QWidget *parent = nullptr);

    int stepHorizontal() const { return m_stepHorizontal; }
    void setStepHorizontal(int n);
    QColor activeLineColor() const { return m_activeLineColor; }
    void setActiveLineColor(const QColor &c);
    QColor gridLineColor() const { return m_lineColor; }
    void setLineColor(const QColor &c);
    double lineWidth() const { return m_lineWidth; }
    // Width of the grid lines and of the frame.
    void setLineWidth(double w);
    QColor borderColor() const { return m_borderColor; }
    // Heights of the grid lines from the bottom of the bar.
    QList<double> gridLines() const;

    QColor activeColor() const override;
    void updateColors() override;
    void setValue(double fraction) override;

    void setShapeColor(const QColor &color) override;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void paintBar(QPainter &p) override;

private:
    int m_stepHorizontal = 3;
    QColor m_activeLineColor = QColor(0x994A00);
    QColor m_lineColor = QColor(255, 255, 255, 128);
    double m_lineWidth = 1.0;
    QColor m_borderColor;
};

// Variant 6's bar: a 2-point line, at least 1 point high, without a track.
class NetworkDataLine6 : public NetworkDataLine, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit NetworkDataLine6(QWidget *parent = nullptr);
    QColor activeColor() const override;
    void setValue(double fraction) override;
    void setShapeColor(const QColor &color) override;
};

// Variant 8's bar: a 2-point amber gradient level of 1 to 17 points standing
// 4 points above the bottom, and a soft highlight over the whole bar while
// selected. Its colours are its own.
class NetworkDataLine8 : public NetworkDataBarView
{
    Q_OBJECT
public:
    explicit NetworkDataLine8(QWidget *parent = nullptr);

    bool isActive() const { return m_isActive; }
    void setIsActive(bool on) { m_isActive = on; }
    bool isActiveLayerHidden() const { return m_activeHidden; }
    void setActiveLayerHidden(bool hidden);
    double lineLayerCornerRadius() const { return m_lineRadius; }
    void setLineLayerCornerRadius(double r);
    // Corner radius of the bar itself (clips the highlight).
    void setLayerCornerRadius(double r);
    double layerCornerRadius() const { return m_layerRadius; }

    void setValue(double fraction);
    double value() const { return m_fraction; }
    QRectF lineFrame() const { return m_line; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void layoutBar() override;

private:
    bool m_isActive = false;
    bool m_activeHidden = true;
    double m_lineRadius = 0;
    double m_layerRadius = 0;
    double m_fraction = 0;
    QRectF m_line;
};
