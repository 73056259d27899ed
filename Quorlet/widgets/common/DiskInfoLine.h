#pragma once

#include "uikit/AppearanceTargets.h"

#include <QColor>
#include <QWidget>
#include <optional>

// The fill indicators of the disk rows (and of memory variant 7 and the fan
// widgets' progress line). Each member paints the filled fraction its own way;
// the colour inputs arrive through the two appearance interfaces. Fractions
// are not clamped: above 1 the fill runs past the view's width.
class DiskInfoLine : public QWidget, public WidgetProgressShapeColorView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit DiskInfoLine(QWidget *parent = nullptr);

    float fillPercentRate() const { return m_rate; }
    virtual void setFillPercentRate(float rate);
    QColor fillColor() const { return m_fillColor; }
    virtual void setFillColor(const QColor &color);
    QColor backColor() const { return m_backColor; }
    virtual void setBackColor(const QColor &color);
    std::optional<QColor> limitColor() const { return m_limitColor; }
    void setLimitColor(const QColor &color) { m_limitColor = color; update(); }
    // The limit colour above 0.8 when one is set, else the fill colour.
    virtual QColor currentColor() const;

    void setShapeColor(const QColor &color) override;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

    // Width of the filled part in this view's coordinates.
    double fillWidth() const { return double(m_rate) * width(); }

protected:
    void paintEvent(QPaintEvent *) override;
    virtual void paintLine(QPainter &p);

    float m_rate = 0;
    QColor m_fillColor = Qt::white;
    QColor m_backColor = Qt::white;
    std::optional<QColor> m_limitColor;
};

// Hatched bar: slanted strokes 3 points apart across the filled width.
class DiskInfoLine2 : public DiskInfoLine
{
    Q_OBJECT
public:
    using DiskInfoLine::DiskInfoLine;
    void setShapeColor(const QColor &color) override;
    QColor currentColor() const override { return m_fillColor; }
    // The hatch of both the disk bar and memory variant 2, inside rect.
    static void paintHatch(QPainter &p, const QRectF &rect, const QColor &stroke);

protected:
    void paintLine(QPainter &p) override;
};

// Pie in an ellipse, from 12 o'clock clockwise.
class DiskInfoLine3 : public DiskInfoLine
{
    Q_OBJECT
public:
    using DiskInfoLine::DiskInfoLine;
    QColor borderColor() const { return m_borderColor; }
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void paintLine(QPainter &p) override;

private:
    QColor m_borderColor = Qt::white;
};

// Segmented cells revealed from the left, corner radius 8; the limit colour is
// not used.
class DiskInfoLine4 : public DiskInfoLine
{
    Q_OBJECT
public:
    using DiskInfoLine::DiskInfoLine;
    QColor currentColor() const override { return m_fillColor; }

protected:
    void paintLine(QPainter &p) override;
};

// Two tinted copies of one cell picture: the track in backFillColor, the
// filled part in the current colour.
class DiskInfoLine5 : public DiskInfoLine
{
    Q_OBJECT
public:
    using DiskInfoLine::DiskInfoLine;
    QColor backFillColor() const { return m_backFillColor; }
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void paintLine(QPainter &p) override;

private:
    QColor m_backFillColor = Qt::white;
};

// Plain bar (the row of variant 6 adds the drive icon).
class DiskInfoLine6 : public DiskInfoLine
{
    Q_OBJECT
public:
    using DiskInfoLine::DiskInfoLine;
};

// Plain bar with a critical-level colour above 0.8 and a border.
class DiskInfoLine7 : public DiskInfoLine
{
    Q_OBJECT
public:
    using DiskInfoLine::DiskInfoLine;
    std::optional<QColor> criticalLevelColor() const { return m_critical; }
    QColor borderColor() const { return m_borderColor; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double w);
    QColor currentColor() const override;
    void setShapeColor(const QColor &color) override;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void paintLine(QPainter &p) override;

private:
    std::optional<QColor> m_critical;
    QColor m_borderColor = Qt::transparent;
    double m_borderWidth = 0;
};

// The "full drive" gradient picture revealed from the left.
class DiskInfoLine8 : public DiskInfoLine
{
    Q_OBJECT
public:
    using DiskInfoLine::DiskInfoLine;

protected:
    void paintLine(QPainter &p) override;
};

// The tinted drive icon of variant 6: green while the drive has room, red
// above 80 % used.
class DiskImageView6 : public QWidget, public QuorletPriceChangeView
{
    Q_OBJECT
public:
    explicit DiskImageView6(QWidget *parent = nullptr);
    int stateColor() const { return m_state; }
    QColor tint() const { return m_state == 1 ? m_green : m_red; }
    void setValue(double usedPercent);
    void updateWithRedColor(const QColor &red, const QColor &green) override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_state = 1;
    QColor m_red = QColor(0xFF390E);
    QColor m_green = QColor(0x2F7A00);
    QColor m_shownTint = QColor(0x2F7A00);
};

// A one-colour drive icon (variant 1's "disk icon").
class DiskIconView : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit DiskIconView(QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;
    QColor shapeColor() const { return m_color; }
    static void paintDrive(QPainter &p, const QRectF &r, const QColor &color);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color = Qt::white;
};

// A view whose one-point border takes the shape colour (variant 2's row frames).
class DiskBorderView : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit DiskBorderView(QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;
    QColor borderColor() const { return m_color; }
    double borderWidth() const { return m_width; }
    void setBorderWidth(double w);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_color = Qt::black;
    double m_width = 1;
};
