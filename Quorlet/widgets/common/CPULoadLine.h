#pragma once

#include "uikit/AppearanceTargets.h"

#include <QColor>
#include <QWidget>

#include <optional>

// One vertical bar filled from the bottom with a load (0...1). The track is
// the bar's background colour; the fill is graded from minColor to maxColor by
// the load, unless the look gives a fixed colour.
class CPULoadLine : public QWidget, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    explicit CPULoadLine(QWidget *parent = nullptr);

    double loadValue() const { return m_load; }
    // Clamped to 0...1; repaints only when the value changed.
    void setLoadValue(double load);
    QColor minColor() const { return m_minColor; }
    virtual void setMinColor(const QColor &color);
    QColor maxColor() const { return m_maxColor; }
    void setMaxColor(const QColor &color);
    std::optional<QColor> shapeLineColor() const { return m_shapeLineColor; }
    void setShapeLineColor(const QColor &color);
    // The track (the bar's own background).
    QColor trackColor() const { return m_track; }
    void setTrackColor(const QColor &color);
    double cornerRadius() const { return m_radius; }
    void setCornerRadius(double radius);

    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

    // The colour the fill shows now.
    virtual QColor fillColor() const;
    // The filled rectangle in widget coordinates (y down).
    virtual QRectF fillRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

    double m_load = 0;
    QColor m_minColor;
    QColor m_maxColor;
    std::optional<QColor> m_shapeLineColor;
    QColor m_track = QColor(255, 255, 255, 0);
    double m_radius = 2;
};

// Inset bar with a frame: the fill switches from its normal colour to the
// critical colour at 90 % load.
class CPULoadLine2 : public CPULoadLine, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit CPULoadLine2(QWidget *parent = nullptr);
    // The critical colour.
    void setShapeColor(const QColor &color) override;
    void setBorderColor(const std::optional<QColor> &color);
    std::optional<QColor> borderColor() const { return m_border; }
    void setBorderWidth(double width);
    double borderWidth() const { return m_borderWidth; }

    QColor fillColor() const override;
    QRectF fillRect() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_border;
    double m_borderWidth = 1.0;
};

// Same drawing as CPULoadLine with a corner radius of 1.
class CPULoadLine3 : public CPULoadLine
{
    Q_OBJECT
public:
    explicit CPULoadLine3(QWidget *parent = nullptr);
};
