#pragma once

#include "uikit/AppearanceTargets.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

// One upright progress bar: a bar of `color` standing in a track of
// `backgroundFillColor`, with equal margins at the sides and both ends. Used
// by the speed widgets' level lines and history rows (and the network-data
// bars). It repaints only when what it shows changed.
class NetworkSpeedLine : public QWidget, public WidgetShapeColorView, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    explicit NetworkSpeedLine(QWidget *parent = nullptr);

    bool isActive() const { return m_isActive; }
    void setIsActive(bool on) { m_isActive = on; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor backgroundFillColor() const { return m_background; }
    void setBackgroundFillColor(const QColor &color);
    double lineLayerCornerRadius() const { return m_lineRadius; }
    void setLineLayerCornerRadius(double radius);
    // The track's own corner radius and outline (in the track colour unless
    // a border colour is given).
    void setTrackCornerRadius(double radius);
    double trackCornerRadius() const { return m_trackRadius; }
    void setBorderWidth(double width);
    double borderWidth() const { return m_borderWidth; }
    void setBorderColor(const QColor &color);
    QColor borderColor() const { return m_borderColor; }

    // Fraction (clamped to 0...1) and bar width in points.
    void updateProgress(double fraction, double lineWidth);
    // The bar in the view's own (y-down) coordinates.
    QRectF barFrame() const { return m_bar; }

    void setShapeColor(const QColor &color) override;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutBar();

    bool m_isActive = false;
    QColor m_color = Qt::white;
    QColor m_background = Qt::white;
    QColor m_borderColor;
    double m_lineRadius = 0;
    double m_trackRadius = 0;
    double m_borderWidth = 0;
    double m_fraction = 0;
    double m_lineWidth = 0;
    QRectF m_bar;
};

// Small pictures of the network widgets drawn in code: the two direction
// arrows and the no-internet sign. The sign takes its colour from its image
// name ("NoInternet" white, "NoInternet_black", "NoInternet_gold").
class NetworkGlyphView : public QWidget, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    enum class Glyph { ArrowDown, ArrowUp, NoInternet };
    explicit NetworkGlyphView(Glyph glyph, QWidget *parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    QColor color() const { return m_color; }
    void setShapeColor(const QColor &color) override;
    void setAlphaValue(double alpha) override;
    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    QColor m_color = Qt::white;
    double m_alpha = 1.0;
    QString m_imageName;
};
