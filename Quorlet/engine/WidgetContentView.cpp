#include "engine/WidgetContentView.h"

#include "appearance/ApplyAppearance.h"

#include <QGraphicsOpacityEffect>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

WidgetContentView::WidgetContentView(QWidget *parent) : QWidget(parent) {}

WidgetContentView::~WidgetContentView() = default;

void WidgetContentView::setScale(double scale)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    m_scale = scale;
    Q_EMIT scaleChanged(scale);
}

void WidgetContentView::setAlphaValue(double alpha)
{
    if (!std::isfinite(alpha))
        return;
    alpha = std::clamp(alpha, 0.0, 1.0);
    // Only a view shown inside another widget's tree (not in a widget window,
    // not rendered into an image) carries an effect of its own, and only while dimmed.
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    const bool embedded = parentWidget() && !graphicsProxyWidget();
    if (embedded && alpha < 1.0) {
        if (!effect && !graphicsEffect()) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        if (effect)
            effect->setOpacity(alpha);
    } else if (effect) {
        setGraphicsEffect(nullptr);
    }
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    update();
    Q_EMIT alphaValueChanged(alpha);
}

void WidgetContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ::updateAppereance(this, appearance, isWhite);
}

QImage WidgetContentView::renderImage(double scale) const
{
    const QSize size(int(std::ceil(width() * scale)), int(std::ceil(height() * scale)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    // A clip, though it cuts nothing: render() hands a clipped painter's area
    // to the paint engine as its system viewport, and only an engine with one
    // applies the clip a layer effect widens to its scaled area; without it
    // every masked or shadowed view keeps Qt's unscaled clip and is cut. Only
    // for a tree with effects: with a viewport Qt also drops a child that the
    // scale rounds to no width (a 1-point rule at 0.75), which an engine
    // without one draws unclipped. In whole device pixels (before the scale),
    // so that it stays a plain rectangle.
    const QList<QWidget *> views = findChildren<QWidget *>();
    if (std::any_of(views.begin(), views.end(), [](const QWidget *w) { return w->graphicsEffect() != nullptr; }))
        painter.setClipRect(image.rect());
    painter.scale(scale, scale);
    painter.setOpacity(m_alpha);
    const_cast<WidgetContentView *>(this)->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

void WidgetContentView::customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner)
{
    if (fill == m_card.fill && stroke == m_card.stroke && corner == m_card.corner)
        return;
    m_card.fill = fill;
    m_card.stroke = stroke;
    m_card.corner = corner;
    if (m_card.drawn)
        update();
}

void WidgetContentView::setBackgroundBorderWidth(double width)
{
    if (!std::isfinite(width) || width == m_card.borderWidth)
        return;
    m_card.borderWidth = std::max(0.0, width);
    if (m_card.drawn)
        update();
}

void WidgetContentView::paintBackgroundCard(QPainter &painter) const
{
    const bool filled = m_card.fill.isValid() && m_card.fill.alpha() > 0;
    const bool stroked = m_card.stroke.isValid() && m_card.stroke.alpha() > 0 && m_card.borderWidth > 0;
    if (!filled && !stroked)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(stroked ? QPen(m_card.stroke, m_card.borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(filled ? QBrush(m_card.fill) : QBrush(Qt::NoBrush));
    const double inset = stroked ? m_card.borderWidth / 2 : m_card.insetWithoutBorder;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_card.corner, m_card.corner);
    painter.restore();
}

void WidgetContentView::paintEvent(QPaintEvent *)
{
    if (!m_card.drawn)
        return;
    QPainter painter(this);
    paintBackgroundCard(painter);
}

bool WidgetContentView::isInCustomizationWindow() const
{
    const QWidget *w = window();
    return w && w != this && w->property("qrlCustomizationWindow").toBool();
}

QList<QWidget *> WidgetContentView::elementViews(const QString &key, const QList<QWidget *> &variantViews) const
{
    if (key == QLatin1String("opacity") || key == QLatin1String("background"))
        return {const_cast<WidgetContentView *>(this)};
    QList<QWidget *> out;
    for (QWidget *w : variantViews)
        if (w)
            out << w;
    return out;
}
