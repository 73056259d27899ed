#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <optional>

class QWidget;

// A bitmap together with the size in points it is presented at. The blur
// pads its bitmap, so its pixels and its point size differ in shape and a
// device pixel ratio cannot say it.
struct QRLSizedImage
{
    QImage bitmap;
    QSizeF size;
    bool isNull() const { return bitmap.isNull(); }
};

// Image operations. Every one returns a new image and leaves its argument as
// it was: images are shared (caches, the resource store), and an operation
// that changed its argument would change every user of it.
namespace QRLImage {

// Stretched to exactly `size` pixels (no aspect kept), smooth. Null for a null image.
QImage resized(const QImage &image, const QSize &size);

// The mean colour of the whole image (mean of premultiplied pixels, given
// back unpremultiplied). None for a null image.
std::optional<QColor> averageColor(const QImage &image);

// The image's shape filled with `color`: its alpha channel used as a mask.
// An empty image is given back as it is.
QImage imageWithTintColor(const QImage &image, const QColor &color);

// The image with `color` laid over every pixel it already has (source-atop):
// the colour's alpha blends with the picture underneath.
QImage tintedImage(const QImage &image, const QColor &color);

// The shape grown by `radius` pixels in every direction (morphology maximum of
// the alpha channel over a disc). The canvas grows by radius on every side.
QImage dilatedAlpha(const QImage &image, int radius);

// A tinted copy of the icon over an outline of `outlineColor`, `radius`
// pixels wide; the result is scaled into `size` pixels (the icon and its
// outline together fill it). An empty image is given back as it is.
QImage outlinedImage(const QImage &image, const QColor &tint, const QSize &size, int radius = 3,
                     const QColor &outlineColor = Qt::black);

// Gaussian blur with standard deviation `sigma` pixels, same size; pixels
// beyond the edges count as transparent.
QImage gaussianBlur(const QImage &image, double sigma);

// The blur routine: the image drawn into a bitmap padded by 2 * radius on
// each side, blurred with `radius`, presented at the image's own size.
QRLSizedImage blurryImage(const QImage &image, double radius);
inline QRLSizedImage blurImage(const QImage &image) { return blurryImage(image, 14.0); }

// The redraw of a scaled control: `size` (the view's bounds) times `scale`,
// each side rounded half away from zero. A scale that is not above 0 (or
// NaN) gives the image back unchanged, without the log line.
QImage scaled(const QImage &image, const QSizeF &size, double scale);

// The widget (and its children) rendered into a new bitmap of its size.
// Null for an empty widget.
QImage bitmapOfWidget(QWidget *widget, qreal devicePixelRatio = 1.0);

// A picture of the bundle by name: ":/images/<name>.svg", or its dark form
// "<name>-dark.svg" when dark is asked for and exists. Rendered at `size`
// points times the ratio. An unknown name is logged once and gives a null image.
QImage named(const QString &name, const QSize &size, bool dark = false, qreal devicePixelRatio = 1.0);
bool hasNamed(const QString &name);

} // namespace QRLImage
