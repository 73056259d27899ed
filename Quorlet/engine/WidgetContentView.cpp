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
    painter.scale(scale, scale);
    painter.setOpacity(m_alpha);
    const_cast<WidgetContentView *>(this)->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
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
