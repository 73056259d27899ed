#pragma once

#include "uikit/AppearanceTargets.h"
#include "widgets/common/PaintCache.h"

#include <QColor>
#include <QWidget>

class QPainter;

// Plain painted shapes that the widget layouts place and the appearance model
// colours through setShapeColor: plates, separator lines, frames, panels and
// underlines. One class with a style rather than a class per look.
class ShapeView : public QWidget, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    enum class Style {
        Fill,        // a filled (rounded) rectangle
        Border,      // only the outline, `borderWidth` wide
        HLine,       // a horizontal line through the middle, `borderWidth` thick
        Underline,   // a short thick line with round ends along the bottom
    };
    explicit ShapeView(Style style = Style::Fill, QWidget *parent = nullptr);

    QColor shapeColor() const { return m_color; }
    void setShapeColor(const QColor &color) override;
    void setAlphaValue(double alpha) override;
    double alphaValue() const { return m_alpha; }
    void setCornerRadius(double radius);
    double cornerRadius() const { return m_radius; }
    void setBorderWidth(double width);
    double borderWidth() const { return m_borderWidth; }
    // The opacity of the shape's own picture, under the tint colour's alpha
    // (a translucent plate tinted black stays a translucent plate).
    void setPictureOpacity(double opacity);
    double pictureOpacity() const { return m_pictureOpacity; }
    Style style() const { return m_style; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Style m_style;
    QColor m_color = QColor(0, 0, 0, 0);
    double m_alpha = 1.0;
    double m_radius = 0;
    double m_borderWidth = 1.0;
    double m_pictureOpacity = 1.0;
};

// The background panel of a content view: fill, 2-point stroke and corner
// radius from the appearance model's background element.
class BackgroundPanel : public QWidget, public WidgetCustomizableBackgroundView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit BackgroundPanel(QWidget *parent = nullptr);
    void customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner) override;
    void setAlphaValue(double alpha) override;
    QColor fillColor() const { return m_fill; }
    QColor strokeColor() const { return m_stroke; }
    double cornerRadius() const { return m_corner; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = QColor(255, 255, 255, 0);
    QColor m_stroke = QColor(255, 255, 255, 0);
    double m_corner = 0;
    double m_alpha = 1.0;
    // The panel lies under every other view, so it is repainted with each of
    // them once a second; its picture changes only with its colours.
    PaintCache m_picture;
};

// A thermometer drawn in code that fills from the bottom with the temperature.
class ThermometerView : public QWidget
{
    Q_OBJECT
public:
    explicit ThermometerView(QWidget *parent = nullptr);
    // Fraction of the height shown, 0...1 (the picture's mask).
    void setFill(double fraction);
    double fill() const { return m_fill; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_fill = 0;
};

// Shown when no temperature reading is available: a small muted "no sensor"
// mark in place of the value.
class NoSensorBadge : public QWidget
{
    Q_OBJECT
public:
    explicit NoSensorBadge(QWidget *parent = nullptr);
    void setWhite(bool white);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_white = true;
};
