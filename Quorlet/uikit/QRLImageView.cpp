/*
 * Fits a picture into a rectangle by a scaling rule and an alignment, and paints it there.
 * imageRectIn does the geometry, drawImageIn paints into its result, and the view's drawContent
 * calls drawImageIn with the stored picture and settings. The setters only store a value and ask
 * for a repaint, so fitting and tinting are worked out anew at each paint.
 */
#include "uikit/QRLImageView.h"

#include "uikit/ImageHelpers.h"

#include <QPainter>

QRectF imageRectIn(const QRectF &bounds, const QSizeF &imageSize, QRLImageScaling scaling, Qt::Alignment alignment)
{
    if (imageSize.isEmpty() || bounds.isEmpty())
        return QRectF();
    QSizeF size = imageSize;
    switch (scaling) {
    case QRLImageScaling::AxesIndependently:
        return bounds;
    case QRLImageScaling::None:
        break;
    case QRLImageScaling::ProportionallyUpOrDown:
        // A 200 x 100 picture in 50 x 50 bounds becomes 50 x 25, and the centred y below is then
        // 12.5.
        size = imageSize.scaled(bounds.size(), Qt::KeepAspectRatio);
        break;
    case QRLImageScaling::AspectFill:
        size = imageSize.scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
        // The same picture becomes 100 x 50 here. Centring is forced, so x is -25 and both sides
        // are cropped equally, whatever alignment was passed.
        alignment = Qt::AlignCenter;
        break;
    }
    double x = bounds.x() + (bounds.width() - size.width()) / 2.0;
    double y = bounds.y() + (bounds.height() - size.height()) / 2.0;
    if (alignment & Qt::AlignLeft)
        x = bounds.x();
    else if (alignment & Qt::AlignRight)
        x = bounds.right() - size.width();
    if (alignment & Qt::AlignTop)
        y = bounds.y();
    else if (alignment & Qt::AlignBottom)
        y = bounds.bottom() - size.height();
    return QRectF(QPointF(x, y), size);
}

void drawImageIn(QPainter &painter, const QRectF &bounds, const QImage &image, QRLImageScaling scaling,
                 Qt::Alignment alignment)
{
    if (image.isNull())
        return;
    const QRectF target = imageRectIn(bounds, image.deviceIndependentSize(), scaling, alignment);
    if (target.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    if (scaling == QRLImageScaling::AspectFill)
        painter.setClipRect(bounds, Qt::IntersectClip);
    painter.drawImage(target, image);
    painter.restore();
}

QRLImageView::QRLImageView(QWidget *parent) : QRLView(parent) {}

void QRLImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void QRLImageView::setContentTintColor(const std::optional<QColor> &color)
{
    m_tint = color;
    update();
}

void QRLImageView::setImageIsTemplate(bool on)
{
    m_imageIsTemplate = on;
    update();
}

void QRLImageView::setImageScaling(QRLImageScaling scaling)
{
    m_scaling = scaling;
    update();
}

void QRLImageView::setImageAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

// Does not go through the virtual setImage, so a subclass that overrides setImage can call this
// from it without recursion.
void QRLImageView::setShownImage(const QImage &image, bool isTemplate)
{
    m_image = image;
    m_imageIsTemplate = isTemplate;
    update();
}

QSize QRLImageView::sizeHint() const
{
    return m_image.isNull() ? QSize(16, 16) : m_image.deviceIndependentSize().toSize();
}

void QRLImageView::drawContent(QPainter &painter)
{
    // The tint goes on a local image, so m_image keeps its own colours for a later tint.
    QImage img = m_image;
    if (m_imageIsTemplate && m_tint)
        img = QRLImage::imageWithTintColor(img, *m_tint);
    drawImageIn(painter, rect(), img, m_scaling, m_alignment);
}
