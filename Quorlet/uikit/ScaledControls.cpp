/*
 * Keeps each control's source picture in m_original and derives the shown one from it, so repeated
 * scale or colour changes do not add up losses. Setters store their value first and then call
 * redraw or renderImage, which read the stored image, scale and current size. The plain controls
 * pass on a template flag for tinting, while the bordered ones bake tint and outline into the
 * pixels and pass false.
 */
#include "uikit/ScaledControls.h"

#include "uikit/ColorHex.h"
#include "uikit/ImageHelpers.h"

ScaledButton::ScaledButton(QWidget *parent) : QRLButton(parent) {}

void ScaledButton::setImage(const QImage &image)
{
    m_original = image;
    layer().setWantsLayer(true);
    redraw();
}

void ScaledButton::setScale(double scale)
{
    m_scale = scale;
    redraw();
}

void ScaledButton::redraw()
{
    if (m_original.isNull()) {
        setShownImage(QImage(), m_isTemplate);
        return;
    }
    setShownImage(QRLImage::scaled(m_original, size(), m_scale), m_isTemplate);
}

void ScaledButton::setShapeColor(const QColor &color)
{
    setContentTintColor(color);
    redraw();
}

ScaledImageView::ScaledImageView(QWidget *parent) : QRLImageView(parent) {}

void ScaledImageView::setImage(const QImage &image)
{
    m_original = image;
    layer().setWantsLayer(false);
    redraw();
}

void ScaledImageView::setScale(double scale)
{
    m_scale = scale;
    setImageScaling(QRLImageScaling::ProportionallyUpOrDown);
    redraw();
}

void ScaledImageView::redraw()
{
    setShownImage(m_original.isNull() ? QImage() : QRLImage::scaled(m_original, size(), m_scale), m_isTemplate);
}

void ScaledImageView::resetToOriginalImage()
{
    setShownImage(m_original, m_isTemplate);
}

BorderScaledButton::BorderScaledButton(QWidget *parent) : QRLButton(parent) {}

void BorderScaledButton::setImage(const QImage &image)
{
    m_original = image;
    renderImage(m_original);
}

void BorderScaledButton::setScale(double scale)
{
    m_scale = scale;
    renderImage(m_original);
}

QImage BorderScaledButton::borderedImage(const QImage &image) const
{
    // A null source gives a null result, which renderImage turns into an empty shown image.
    if (image.isNull())
        return QImage();
    const QColor tint = contentTintColor().value_or(Qt::white);
    // The outline is drawn at the source's own pixel size, before scaling, so it shrinks or grows
    // with the picture: 3 px on a 100 px image become about 1.5 px when shown at 50.
    return QRLImage::outlinedImage(image, tint, image.size(), 3, Qt::black);
}

void BorderScaledButton::renderImage(const QImage &image)
{
    layer().setWantsLayer(true);
    const QImage bordered = borderedImage(image);
    setShownImage(bordered.isNull() ? QImage() : QRLImage::scaled(bordered, size(), m_scale), false);
}

void BorderScaledButton::setShapeColor(const QColor &color)
{
    // The tint must be set before rendering, since borderedImage reads it. A colour at alpha 0.5
    // gives an opaque tint and a view at 0.5, so fill and outline fade together.
    setContentTintColor(colorWithAlpha(color, 1.0));
    renderImage(m_original);
    setAlphaValue(color.alphaF());
}

BorderScaledImageView::BorderScaledImageView(QWidget *parent) : QRLImageView(parent) {}

void BorderScaledImageView::setImage(const QImage &image)
{
    m_original = image;
    renderImage(m_original);
}

void BorderScaledImageView::setScale(double scale)
{
    m_scale = scale;
    renderImage(m_original);
}

void BorderScaledImageView::setIsWhite(bool on)
{
    m_isWhite = on;
    renderImage(m_original);
}

void BorderScaledImageView::resetToOriginalImage()
{
    // Bypasses borderedImage and the scaling; the next setter that renders replaces this picture.
    setShownImage(m_original, false);
}

QColor BorderScaledImageView::outlineColor(bool isWhite)
{
    QColor c;
    if (isWhite)
        c.setRgbF(0.337f, 0.337f, 0.337f, 0.4f);
    else
        c.setRgbF(0.102f, 0.102f, 0.102f, 0.8f);
    return c;
}

QImage BorderScaledImageView::borderedImage(const QImage &image) const
{
    if (image.isNull())
        return QImage();
    const QColor tint = contentTintColor().value_or(Qt::white);
    // Unlike the button, this outlines at the view's size in pixels: a 20 by 20 view with an image
    // at ratio 2 gives 40 by 40. A view with no area yet falls back to the image's own size.
    return QRLImage::outlinedImage(image, tint, size().isEmpty() ? image.size() : size() * image.devicePixelRatio(),
                                   10, outlineColor(m_isWhite));
}

void BorderScaledImageView::renderImage(const QImage &image)
{
    layer().setWantsLayer(true);
    const QImage bordered = borderedImage(image);
    setShownImage(bordered.isNull() ? QImage() : QRLImage::scaled(bordered, size(), m_scale), false);
}

void BorderScaledImageView::setShapeColor(const QColor &color)
{
    // The tint goes in first because renderImage bakes it into the pixels; changing it alone would
    // leave the old colour showing.
    setContentTintColor(color);
    renderImage(m_original);
}
