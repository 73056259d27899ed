#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/ShapeViews.h"

#include <QColor>
#include <QWidget>
#include <optional>

// The vertical load gauge of fan variants 7 and 8: a rounded track, a fill
// that rises from the bottom to the load, and a white bar with a frame at the
// level. A negative percent means no value: only the track and its frame show.
class FANLine : public QWidget, public WidgetProgressShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit FANLine(QWidget *parent = nullptr);

    bool isWhite() const { return m_isWhite; }
    void setIsWhite(bool on);
    float percent() const { return m_percent; }
    // Repaints at once; not clamped (1 puts the bar just above the top edge).
    void setPercent(float percent);
    std::optional<QColor> fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // The frames' colour (the view's border colour); none until a look gives one.
    std::optional<QColor> borderColor() const { return m_borderColor; }
    // The background colour the look gave; the track shows `color` at alpha
    // 0.1 (white form) or 0.4 once the view is laid out, as it is on screen.
    std::optional<QColor> lookBackground() const { return m_lookBackground; }
    QColor trackColor() const;

    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
    void setAlphaValue(double alpha) override;

    // The level in y-down view coordinates: the top of the fill; nullopt without a value.
    std::optional<double> levelY() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_isWhite = false;
    float m_percent = 0;
    std::optional<QColor> m_fillColor;
    QColor m_color = Qt::white;
    std::optional<QColor> m_borderColor;
    std::optional<QColor> m_lookBackground;
    double m_alpha = 1.0;
};

// A strip of ticks tinted with the look's colour, shown from its left edge up
// to a share of its width (the mask of the load).
class FanTickStrip : public TintShapeImageView
{
    Q_OBJECT
public:
    explicit FanTickStrip(QWidget *parent = nullptr);
    double maskWidth() const { return m_mask; }
    // Share of the width shown, 0...1; a value that is not finite shows nothing.
    void setMaskWidth(double share);
    // The tick picture for a size in points, drawn at three pixels per point.
    static QImage ticks(const QSize &size);

protected:
    void drawContent(QPainter &painter) override;

private:
    double m_mask = 1.0;
};

// The fan mark of variants 7 and 8: a three-bladed fan in one colour.
class FanGlyphView : public QWidget, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit FanGlyphView(QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setShapeColor(const QColor &color) override;
    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::white;
    double m_alpha = 1.0;
};
