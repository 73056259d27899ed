#include "uikit/QRLLayerEffect.h"

#include "uikit/ImageHelpers.h"
#include "uikit/QRLLayer.h"

#include <QPainter>
#include <QPixmap>

QRLLayerEffect::QRLLayerEffect(QRLLayer *layer, QObject *parent) : QGraphicsEffect(parent), m_layer(layer) {}

QRectF QRLLayerEffect::boundingRectFor(const QRectF &sourceRect) const
{
    QRectF r = m_layer->drawTransform().mapRect(sourceRect);
    if (auto s = m_layer->shadow()) {
        const double m = m_layer->shadowMargin();
        QRectF shadow = r.translated(s->offset.width(), -s->offset.height()).adjusted(-m, -m, m, m);
        r = r.united(shadow);
    }
    return r.united(sourceRect);
}

void QRLLayerEffect::layerChanged()
{
    updateBoundingRect();
    update();
}

void QRLLayerEffect::draw(QPainter *painter)
{
    if (!m_layer->needsEffect()) {
        drawSource(painter);
        return;
    }
    // The picture is drawn here, from the owner's own drawing and its
    // children, rather than taken from sourcePixmap(): a widget that is the
    // root of QWidget::render() (a content view rendered on its own for a
    // preview or template) gets an empty source pixmap.
    QWidget *owner = m_layer->owner();
    QPoint offset(0, 0);
    QImage picture;
    if (const auto &paintContent = m_layer->contentPainter()) {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        picture = QImage(owner->size() * dpr, QImage::Format_ARGB32_Premultiplied);
        if (picture.isNull())
            return;
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        {
            QPainter p(&picture);
            paintContent(p);
        }
        for (QObject *o : owner->children()) {
            auto *child = qobject_cast<QWidget *>(o);
            if (!child || child->isWindow() || child->isHidden())
                continue;
            child->render(&picture, child->pos(), QRegion(), QWidget::DrawChildren);
        }
    } else {
        const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (source.isNull())
            return;
        picture = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(source.devicePixelRatio());
    }
    const QRectF sourceRect(offset, picture.deviceIndependentSize());
    if (auto mask = m_layer->mask()) {
        QPainter p(&picture);
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        const QRectF local(QPointF(0, 0), sourceRect.size());
        p.fillRect(local, mask->brushFor(local));
    }

    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setTransform(m_layer->drawTransform(), true);
    // The owner painted the picture at full opacity (paintedAlpha()).
    painter->setOpacity(painter->opacity() * m_layer->effectAlpha());
    if (auto shadow = m_layer->shadow(); shadow && shadow->color.alpha() > 0) {
        const qreal dpr = picture.devicePixelRatio();
        const int pad = int(std::ceil(m_layer->shadowMargin() * dpr));
        QImage silhouette(picture.width() + 2 * pad, picture.height() + 2 * pad,
                          QImage::Format_ARGB32_Premultiplied);
        silhouette.fill(Qt::transparent);
        {
            QPainter p(&silhouette);
            QImage plain = picture;
            plain.setDevicePixelRatio(1.0);
            p.drawImage(QPoint(pad, pad), plain);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(silhouette.rect(), shadow->color);
        }
        // A shadow's blur radius spans about two standard deviations.
        silhouette = QRLImage::gaussianBlur(silhouette, shadow->blurRadius * dpr / 2.0);
        silhouette.setDevicePixelRatio(dpr);
        const QPointF at = sourceRect.topLeft() + QPointF(shadow->offset.width(), -shadow->offset.height())
                           - QPointF(pad / dpr, pad / dpr);
        painter->drawImage(at, silhouette);
    }
    painter->drawImage(sourceRect.topLeft(), picture);
    painter->restore();
}
