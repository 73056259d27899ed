/*
 * Image views on top of QRLImageView that differ in scaling, cross-fading, outlining or blurring.
 * Some only configure the base class in their constructor, while the others keep extra state that
 * their drawContent reads at paint time. The cross-fade runs on an animation that changes an
 * opacity and asks for repaints. The blur is a cache, which painting refreshes through layout()
 * when size or colour no longer match.
 */
#include "uikit/ImageViews.h"

#include <QPainter>
#include <QVariantAnimation>

QRImageView::QRImageView(QWidget *parent) : QRLImageView(parent)
{
    setImageScaling(QRLImageScaling::AspectFill);
    layer().setWantsLayer(true);
}

QRImageContentView::QRImageContentView(QWidget *parent) : QRImageView(parent) {}

void QRImageContentView::setImageAnimated(const QImage &image)
{
    // The old picture has to be taken before setImage replaces it, or the fade would blend the new
    // picture with itself.
    m_previous = QRLImageView::image();
    setImage(image);
    auto *fade = new QVariantAnimation(this);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(250);
    connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_fade = v.toDouble();
        update();
    });
    connect(fade, &QVariantAnimation::finished, this, [this] {
        // Dropping the old picture frees its memory and ends the blending in drawContent.
        m_previous = QImage();
        m_fade = 1.0;
        update();
    });
    // Set before the start so that a paint ahead of the first step shows the old picture in full
    // and not the new one.
    m_fade = 0.0;
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void QRImageContentView::drawContent(QPainter &painter)
{
    // At m_fade 0.25 the old picture is drawn at opacity 0.75 and the new one over it at 0.25.
    // Without an old picture there is no blending, and the new one appears at full opacity at
    // once.
    if (m_fade < 1.0 && !m_previous.isNull()) {
        painter.save();
        painter.setOpacity(1.0 - m_fade);
        drawImageIn(painter, rect(), m_previous, imageScaling());
        painter.restore();
        // This opacity is left on the painter on purpose, as the base drawContent below draws the
        // new picture with it.
        painter.setOpacity(m_fade);
    }
    QRImageView::drawContent(painter);
}

QRLLayerImageView::QRLLayerImageView(QWidget *parent, bool centred) : QRLImageView(parent), m_centred(centred)
{
    layer().setWantsLayer(true);
}

void QRLLayerImageView::setImage(const QImage &image)
{
    m_layerImage = image;
    // The base is given a null image so that it holds no second picture; drawContent uses
    // m_layerImage alone.
    QRLImageView::setImage(QImage());
    update();
}

void QRLLayerImageView::drawContent(QPainter &painter)
{
    if (m_layerImage.isNull())
        return;
    // A picture of 300 x 150 pixels is reduced to 100 x 50 here, then drawn without further
    // scaling.
    if (m_centred) {
        // Contents scale 3: three pixels per point, centred.
        const QSizeF s(m_layerImage.width() / 3.0, m_layerImage.height() / 3.0);
        drawImageIn(painter, rect(), m_layerImage.scaled(s.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                    QRLImageScaling::None);
    } else {
        drawImageIn(painter, rect(), m_layerImage, QRLImageScaling::AxesIndependently);
    }
}

void QRLLayerImageView::resizeEvent(QResizeEvent *event)
{
    QRLImageView::resizeEvent(event);
    qDebug("[DRAW] did set frame = (%d, %d, %d, %d)", 0, 0, width(), height());
}

AspectFillImage::AspectFillImage(QWidget *parent) : QRLImageView(parent)
{
    setImageScaling(QRLImageScaling::None);
    setImageAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    layer().setWantsLayer(true);
}

BorderScaleImageView::BorderScaleImageView(QWidget *parent) : QRLImageView(parent)
{
    updateBorder();
}

void BorderScaleImageView::setScale(double scale)
{
    m_scale = scale;
    updateBorder();
}

void BorderScaleImageView::setImage(const QImage &image)
{
    // The base must have the new picture first, because updateBorder decides by image().
    QRLImageView::setImage(image);
    updateBorder();
}

void BorderScaleImageView::setContentTintColor(const std::optional<QColor> &color)
{
    QRLImageView::setContentTintColor(color);
    setBorderColor(color);
}

void BorderScaleImageView::updateBorder()
{
    // With no picture, scale 2 gives a border of 1 point and scale 0.5 one of 4; with a picture
    // the width is 0.
    layer().setWantsLayer(true);
    // A scale of 0 would give an infinite border; such a slot shows none.
    const double width = image().isNull() && m_scale > 0 ? 2.0 / m_scale : 0.0;
    setBorderWidth(width);
}

BluryView::BluryView(QWidget *parent) : QRLImageView(parent), m_color(0, 0, 0, 51)
{
    layer().setWantsLayer(true);
    setImageScaling(QRLImageScaling::AxesIndependently);
}

void BluryView::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update(); // rendered again when next painted
}

void BluryView::resizeEvent(QResizeEvent *event)
{
    QRLImageView::resizeEvent(event);
    // The blur is rendered when the view is painted: a backing that is never
    // shown (no compositor) never pays for it.
    update();
}

void BluryView::layout()
{
    const QSizeF target = blurredRectSize(size());
    // The colour is compared as well as the size, so setColor needs no more than a repaint request
    // to get a new blur.
    if (target == m_renderedSize && m_color == m_renderedColor && !m_blurred.isNull())
        return;
    m_renderedSize = target;
    m_renderedColor = m_color;
    // A view 8 points wide or high, or less, leaves no rectangle to blur, so the old result is
    // dropped.
    if (target.width() <= 0 || target.height() <= 0) {
        m_blurred = {};
        update();
        return;
    }
    QImage rectImage(target.toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so the fill must cover it before it is blurred.
    rectImage.fill(m_color);
    m_blurred = QRLImage::blurryImage(rectImage, 4.0);
    ++m_renders;
    update();
}

void BluryView::drawContent(QPainter &painter)
{
    layout(); // a view that was never shown has had no resize event yet
    if (m_blurred.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), m_blurred.bitmap);
}
