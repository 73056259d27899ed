#pragma once

#include "uikit/AppearanceTargets.h"

#include <QImage>
#include <QWidget>
#include <optional>

// The memory bar of variants 1 and 4: a track (the look's background colour)
// and a bar whose colour follows the level while the look keeps the default
// amber.
class RamView : public QWidget, public WidgetProgressShapeColorView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit RamView(QWidget *parent = nullptr);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    std::optional<QColor> defaultShapeColor() const { return m_shapeColor; }
    QColor trackColor() const { return m_track; }
    QColor barColor() const;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
    void setShapeColor(const QColor &color) override;

protected:
    void paintEvent(QPaintEvent *) override;
    virtual double trackRadius() const { return 1; }

private:
    double m_progress = 0;
    std::optional<QColor> m_shapeColor;
    QColor m_track = Qt::transparent;
};

// Variant 4's bar: the same bar inside a track rounded at 8 points.
class RamView4 : public RamView
{
    Q_OBJECT
public:
    using RamView::RamView;

protected:
    double trackRadius() const override { return 8; }
};

// Variant 2's fill: the hatch of the disk bar over the used width.
class RamProgressView2 : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit RamProgressView2(QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;
    QColor strokeColor() const { return m_stroke; }
    // The line's frame: x 0, y 1, used width, height - 2.
    QRectF progressLineFrame() const { return m_line; }
    void setProgress(double progress);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_stroke = Qt::black;
    QRectF m_line;
};

// Variant 8's band: its own colour, and only the corner radius of the
// widget's background, on the top corners.
class RamTopView8 : public QWidget, public WidgetShapeColorView, public WidgetCustomizableBackgroundView
{
    Q_OBJECT
public:
    explicit RamTopView8(QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;
    void customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner) override;
    QColor color() const { return m_color; }
    double cornerRadius() const { return m_radius; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color = QColor(0, 0, 0, 64);
    double m_radius = 0;
};

// A picture tinted with one colour and revealed from the left by a mask
// (the fills of variants 5 and 6); without a picture it draws nothing.
class RamTintImageView : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit RamTintImageView(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    QImage image() const { return m_image; }
    void setIsTemplate(bool on) { m_template = on; update(); }
    bool isTemplate() const { return m_template; }
    void setShapeColor(const QColor &color) override;
    QColor tint() const { return m_tint; }
    // Fraction of the width shown; nullopt: no mask (the whole picture).
    void setMaskFraction(std::optional<double> fraction);
    std::optional<double> maskFraction() const { return m_mask; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_image;
    QColor m_tint = Qt::white;
    bool m_template = false;
    std::optional<double> m_mask;
};

// A decorative picture redrawn at the widget scale (variant 8's frame line).
class RamScaledImageView : public QWidget
{
    Q_OBJECT
public:
    explicit RamScaledImageView(QWidget *parent = nullptr);
    double scale() const { return m_scale; }
    void setScale(double scale);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double m_scale = 1;
};

namespace RamPictures {
// The pictures the window hands to variants 5 and 6 (the cell strip and the
// rounded bar), drawn white at twice the design size for sharp scaling.
QImage pictureForLayout(const QString &layoutName);
}
