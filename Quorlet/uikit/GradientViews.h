#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/QRLLayer.h"
#include "uikit/QRLView.h"

#include <QScrollArea>

// Gradient type by the names the layouts use: "axial", "radial", "conic".
// Anything else reads as axial.
QRLGradient::Type gradientTypeFromName(const QString &name);

// A view that fades out downwards: opaque at the top, fading to one tenth
// between minLocation and maxLocation (unit y-up: the mask runs from y = 1 to
// y = 0). Made in code it starts at 0 and 1, the values every layout used.
class QRGradientView : public QRLView
{
    Q_OBJECT
public:
    explicit QRGradientView(QWidget *parent = nullptr);
    double minLocation() const { return m_min; }
    void setMinLocation(double v);
    double maxLocation() const { return m_max; }
    void setMaxLocation(double v);

private:
    void rebuildMask();
    double m_min = 0.0;
    double m_max = 1.0;
};

// A scroll area whose picture fades from full at the bottom (y = 0) to one
// tenth at the top (y = 1).
class QRGradientScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit QRGradientScrollView(QWidget *parent = nullptr);
    ~QRGradientScrollView() override;
    QRLLayer &layer() { return m_layer; }

private:
    QRLLayer m_layer;
};

// A view filled with a configurable gradient; the shape colour recolours it
// as [colour, colour at alpha 0.05]. Nothing is drawn until both colours and
// locations are set.
class QRGradientFillView : public QRLView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit QRGradientFillView(QWidget *parent = nullptr);

    void setGradientParameters(const QList<QColor> &colors, const QList<double> &locations, const QPointF &start,
                               const QPointF &end, QRLGradient::Type type);
    void setGradientParametersWithoutColor(const QList<double> &locations, const QPointF &start, const QPointF &end,
                                           QRLGradient::Type type);
    void setShapeColor(const QColor &color) override;
    void setAlphaValue(double alpha) override;

    std::optional<QList<QColor>> colors() const { return m_colors; }
    std::optional<QList<double>> locations() const { return m_locations; }
    QRLGradient::Type type() const { return m_type; }
    QPointF startPoint() const { return m_start; }
    QPointF endPoint() const { return m_end; }

private:
    void rebuild();
    std::optional<QList<QColor>> m_colors;
    std::optional<QList<double>> m_locations;
    QRLGradient::Type m_type = QRLGradient::Type::Axial;
    QPointF m_start;
    QPointF m_end;
    int m_gradientId = -1;
};

// A horizontal band in one colour: solid across the middle 44 %, fading out
// over the outer 28 % on each side. White until a colour is set.
class BacgroundGradient4 : public QRLView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit BacgroundGradient4(QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void setShapeColor(const QColor &color) override { setColor(color); }

private:
    void updateGradient();
    QColor m_color = Qt::white;
    int m_gradientId = -1;
};
