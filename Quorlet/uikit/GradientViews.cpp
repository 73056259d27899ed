/*
 * Views whose layer carries a gradient, either as a mask that fades the content or as a fill.
 * Setters store their values and then rebuild the layer's gradient from the stored state. The fill
 * views remember the id that addGradient returned and remove that gradient before adding its
 * successor, so that fills do not pile up.
 */
#include "uikit/GradientViews.h"

#include "uikit/ColorHex.h"

QRLGradient::Type gradientTypeFromName(const QString &name)
{
    if (name == QLatin1String("radial"))
        return QRLGradient::Type::Radial;
    if (name == QLatin1String("conic"))
        return QRLGradient::Type::Conic;
    return QRLGradient::Type::Axial;
}

QRGradientView::QRGradientView(QWidget *parent) : QRLView(parent)
{
    layer().setWantsLayer(true);
    rebuildMask();
}

void QRGradientView::setMinLocation(double v)
{
    m_min = v;
    rebuildMask();
}

void QRGradientView::setMaxLocation(double v)
{
    m_max = v;
    rebuildMask();
}

void QRGradientView::rebuildMask()
{
    // The mask starts at the top edge, so a location of 0.25 lies a quarter of the height below
    // it.
    layer().addGradientMask(Qt::white, {m_min, m_max}, QPointF(0, 1), QPointF(0, 0));
}

QRGradientScrollView::QRGradientScrollView(QWidget *parent) : QScrollArea(parent), m_layer(this)
{
    setFrameShape(QFrame::NoFrame);
    m_layer.setWantsLayer(true);
    m_layer.addGradientMask(Qt::white, {0.0, 1.0});
}

QRGradientScrollView::~QRGradientScrollView() = default;

QRGradientFillView::QRGradientFillView(QWidget *parent) : QRLView(parent) {}

void QRGradientFillView::setGradientParameters(const QList<QColor> &colors, const QList<double> &locations,
                                               const QPointF &start, const QPointF &end, QRLGradient::Type type)
{
    // Colours are stored before the call below, so that its single rebuild sees the new colours
    // and locations together.
    m_colors = colors;
    setGradientParametersWithoutColor(locations, start, end, type);
}

void QRGradientFillView::setGradientParametersWithoutColor(const QList<double> &locations, const QPointF &start,
                                                           const QPointF &end, QRLGradient::Type type)
{
    m_locations = locations;
    m_start = start;
    m_end = end;
    m_type = type;
    rebuild();
}

void QRGradientFillView::setShapeColor(const QColor &color)
{
    // This replaces the whole colour list but keeps the locations. QRLGradient uses those only if
    // there are exactly two of them; otherwise the two colours sit at 0 and 1.
    m_colors = QList<QColor>{color, colorWithAlpha(color, 0.05)};
    rebuild();
}

void QRGradientFillView::setAlphaValue(double alpha)
{
    setAlpha(alpha);
    qInfo("[CALENDAR] did set alpha = %lf", alpha);
}

void QRGradientFillView::rebuild()
{
    layer().setWantsLayer(true);
    // Colours and locations may arrive in either order; whichever comes second triggers the first
    // gradient. An empty list counts as set.
    if (!m_locations || !m_colors)
        return;
    layer().removeGradient(m_gradientId);
    QRLGradient g;
    g.type = m_type;
    g.colors = *m_colors;
    g.locations = *m_locations;
    g.startPoint = m_start;
    g.endPoint = m_end;
    m_gradientId = layer().addGradient(g);
}

BacgroundGradient4::BacgroundGradient4(QWidget *parent) : QRLView(parent)
{
    updateGradient();
}

void BacgroundGradient4::setColor(const QColor &color)
{
    m_color = color;
    updateGradient();
}

void BacgroundGradient4::updateGradient()
{
    layer().removeGradient(m_gradientId);
    layer().setWantsLayer(true);
    QRLGradient g;
    g.startPoint = QPointF(0, 0.5);
    g.endPoint = QPointF(1, 0.5);
    g.locations = {0.0, 0.28, 0.72, 1.0};
    // The outer stops repeat the band's colour at alpha 0. In a view 100 wide the band is solid
    // from 28 to 72.
    g.colors = {colorWithAlpha(m_color, 0.0), m_color, m_color, colorWithAlpha(m_color, 0.0)};
    m_gradientId = layer().addGradient(g);
}
