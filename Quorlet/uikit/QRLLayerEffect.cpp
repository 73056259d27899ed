#include "uikit/QRLLayerEffect.h"

#include "uikit/ImageHelpers.h"
#include "uikit/QRLLayer.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// Device pixels per point of what the painter draws: its device pixel ratio
// times the scale of its world transform (a widget window shows its content
// view through a scaled graphics proxy). Below one the picture stays at one
// pixel a point, as a painter never draws at a ratio under one; the upper
// bound keeps a runaway transform from asking for a huge picture.
qreal pictureScaleFor(const QPainter *painter)
{
    const QTransform t = painter->deviceTransform();
    const qreal s = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    return std::isfinite(s) ? std::clamp(s, 1.0, 8.0) : 1.0;
}

// Qt clips an effect to the region it repaints, set on the paint engine in
// device coordinates as if the painter had no world transform. Under a scaled
// or rotated painter that is the unscaled area, which cuts off whatever of the
// picture lies outside it (the far part above scale one, the near edge below
// it). While it lives, this puts the effect's
// own drawn area through the painter's real transform instead; whatever else
// limits the engine (the dirty region of the window being repainted) still
// applies on top. The engine takes a new clip only while it has a system
// viewport: a window's repaint gives it one, QWidget::render() only when its
// painter has a clip (so a scaled render must set one, as renderImage() does).
class DeviceClipForTransform
{
public:
    DeviceClipForTransform(QPainter *painter, const QRectF &drawnArea)
    {
        if (painter->worldTransform().type() <= QTransform::TxTranslate)
            return;
        m_engine = painter->paintEngine();
        if (!m_engine)
            return;
        m_saved = m_engine->systemClip();
        m_engine->setSystemClip(QRegion(painter->deviceTransform().mapRect(drawnArea).toAlignedRect()));
    }
    ~DeviceClipForTransform()
    {
        if (m_engine)
            m_engine->setSystemClip(m_saved);
    }
    DeviceClipForTransform(const DeviceClipForTransform &) = delete;
    DeviceClipForTransform &operator=(const DeviceClipForTransform &) = delete;

private:
    QPaintEngine *m_engine = nullptr;
    QRegion m_saved;
};

} // namespace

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
    const bool worldScaled = painter->worldTransform().type() > QTransform::TxTranslate;
    const DeviceClipForTransform clip(painter, boundingRectFor(QRectF(owner->rect())));
    QPoint offset(0, 0);
    QImage picture;
    if (const auto &paintContent = m_layer->contentPainter()) {
        // Drawn at the pixels it will cover, so that a scaled widget is as
        // sharp as its unscaled self rather than an enlarged picture.
        const qreal dpr = pictureScaleFor(painter);
        picture = QImage(int(std::ceil(owner->width() * dpr)), int(std::ceil(owner->height() * dpr)),
                         QImage::Format_ARGB32_Premultiplied);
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
        // The owner's own size: a picture rounded up to whole pixels may be a
        // fraction of a point larger.
        const QRectF local(QPointF(0, 0), m_layer->contentPainter() ? QSizeF(owner->size()) : sourceRect.size());
        p.fillRect(local, mask->brushFor(local));
    }

    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setTransform(m_layer->drawTransform(), true);
    // The owner painted the picture at full opacity (paintedAlpha()).
    painter->setOpacity(painter->opacity() * m_layer->effectAlpha());
    // Under a scaled painter the picture has the device's pixels; laid on
    // whole device pixels it is copied as it is, where half a pixel off
    // (a view at an odd point under scale 1.5) smooth scaling would spread
    // every edge over two.
    const qreal pictureDpr = picture.devicePixelRatio();
    const QTransform device = painter->deviceTransform();
    const bool snap = worldScaled && device.type() == QTransform::TxScale
                      && qFuzzyCompare(device.m11(), pictureDpr) && qFuzzyCompare(device.m22(), pictureDpr);
    auto placed = [&](const QPointF &at) {
        if (!snap)
            return at;
        const QPointF p = device.map(at);
        return at + (QPointF(std::round(p.x()), std::round(p.y())) - p) / pictureDpr;
    };
    if (auto shadow = m_layer->shadow(); shadow && shadow->color.alpha() > 0) {
        const qreal dpr = picture.devicePixelRatio();
        const int pad = int(std::ceil(m_layer->shadowMargin() * dpr));
        const QImage &silhouette = shadowFor(picture, *shadow, pad);
        const QPointF at = sourceRect.topLeft() + QPointF(shadow->offset.width(), -shadow->offset.height())
                           - QPointF(pad / dpr, pad / dpr);
        painter->drawImage(placed(at), silhouette);
    } else {
        m_shadowCache = {};
    }
    painter->drawImage(placed(sourceRect.topLeft()), picture);
    painter->restore();
}

// The blur is the costly part of a frame, and most repaints (a neighbour's
// change, an expose, the window moving) leave the picture as it was: the last
// silhouette is kept and made again only when the picture's pixels or the
// shadow change.
const QImage &QRLLayerEffect::shadowFor(const QImage &picture, const QRLShadow &shadow, int pad)
{
    const size_t pixels = qHashBits(picture.constBits(), size_t(picture.sizeInBytes()));
    ShadowCache &c = m_shadowCache;
    if (!c.image.isNull() && c.pixels == pixels && c.size == picture.size()
        && c.dpr == picture.devicePixelRatio() && c.color == shadow.color && c.blurRadius == shadow.blurRadius
        && c.pad == pad)
        return c.image;
    const qreal dpr = picture.devicePixelRatio();
    QImage silhouette(picture.width() + 2 * pad, picture.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        QPainter p(&silhouette);
        QImage plain = picture;
        plain.setDevicePixelRatio(1.0);
        p.drawImage(QPoint(pad, pad), plain);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(silhouette.rect(), shadow.color);
    }
    // A shadow's blur radius spans about two standard deviations.
    silhouette = QRLImage::gaussianBlur(silhouette, shadow.blurRadius * dpr / 2.0);
    silhouette.setDevicePixelRatio(dpr);
    c = ShadowCache{std::move(silhouette), pixels, picture.size(), dpr, shadow.color, shadow.blurRadius, pad};
    return c.image;
}
