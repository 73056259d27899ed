/*
 * Scales, averages, tints, outlines and blurs QImages, renders widgets into bitmaps and loads
 * named SVG pictures. The pixel loops first convert to premultiplied ARGB32, so that each scan
 * line can be read as QRgb values. Larger operations build on smaller ones: outlinedImage joins a
 * tinted copy to a dilated shape, and blurryImage pads the picture before gaussianBlur. Between
 * calls, named keeps a set of reported names and a cache of renderings, both guarded by one mutex.
 */
#include "uikit/ImageHelpers.h"

#include "uikit/DrawingCaches.h"

#include <QLoggingCategory>

#include <QCache>
#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

Q_LOGGING_CATEGORY(lcKitScaledImages, "quorlet.uikit.scaled", QtWarningMsg)

namespace QRLImage {

namespace {
QImage premultiplied(const QImage &image)
{
    // An image already in this format comes back sharing its pixels, without a conversion.
    return image.format() == QImage::Format_ARGB32_Premultiplied
               ? image
               : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// One pass of a separable blur along rows (horizontal) or columns.
void blurPass(const QImage &src, QImage &dst, const std::vector<float> &kernel, bool horizontal)
{
    const int w = src.width();
    const int h = src.height();
    // The kernel needs an odd length with its centre in the middle: 7 weights give r = 3 and
    // offsets -3 to 3.
    const int r = int(kernel.size() / 2);
    for (int y = 0; y < h; ++y) {
        auto *out = reinterpret_cast<QRgb *>(dst.scanLine(y));
        for (int x = 0; x < w; ++x) {
            float a = 0, rr = 0, g = 0, b = 0;
            for (int k = -r; k <= r; ++k) {
                const int sx = horizontal ? x + k : x;
                const int sy = horizontal ? y : y + k;
                // Samples outside the image are skipped without rescaling the remaining weights,
                // which is what makes the edges fade as if transparent pixels lay beyond them.
                if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                    continue;
                const QRgb p = reinterpret_cast<const QRgb *>(src.constScanLine(sy))[sx];
                const float f = kernel[size_t(k + r)];
                a += f * float(qAlpha(p));
                rr += f * float(qRed(p));
                g += f * float(qGreen(p));
                b += f * float(qBlue(p));
            }
            auto c = [](float v) { return int(std::clamp(std::lround(v), 0L, 255L)); };
            const int ca = c(a);
            // Each channel is rounded separately and could end above the alpha, which
            // premultiplied pixels must not do, so it is capped there.
            out[x] = qRgba(std::min(c(rr), ca), std::min(c(g), ca), std::min(c(b), ca), ca);
        }
    }
}
} // namespace

QImage resized(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::optional<QColor> averageColor(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const QImage img = premultiplied(image);
    double a = 0, r = 0, g = 0, b = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            a += qAlpha(line[x]);
            r += qRed(line[x]);
            g += qGreen(line[x]);
            b += qBlue(line[x]);
        }
    }
    const double n = double(img.width()) * double(img.height());
    // A fully transparent image has no colour to recover, and the division by a below would be by
    // zero.
    if (a <= 0)
        return QColor(0, 0, 0, 0);
    QColor c;
    // Dividing by the alpha sum undoes the premultiplication and weights each pixel by its
    // opacity. One opaque red pixel beside one transparent pixel gives r = a = 255 and n = 2: full
    // red at alpha 0.5.
    c.setRgbF(float(std::min(1.0, r / a)), float(std::min(1.0, g / a)), float(std::min(1.0, b / a)),
              float(a / n / 255.0));
    return c;
}

QImage imageWithTintColor(const QImage &image, const QColor &color)
{
    if (image.isNull() || image.size().isEmpty())
        return image;
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    // With the same ratio as the source, the mask drawn below covers the canvas pixel for pixel.
    out.setDevicePixelRatio(image.devicePixelRatio());
    out.fill(color);
    QPainter p(&out);
    // DestinationIn keeps the fill and multiplies it by the image's alpha, so a half-transparent
    // colour under a half-transparent pixel ends at about a quarter.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(QPoint(0, 0), premultiplied(image));
    return out;
}

QImage tintedImage(const QImage &image, const QColor &color)
{
    if (image.isNull())
        return image;
    // premultiplied may return pixels shared with the argument; the copy gives out its own before
    // painting starts.
    QImage out = premultiplied(image).copy();
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // The painter works in device-independent units: 200 pixels at ratio 2 are 100 units wide.
    p.fillRect(QRectF(QPointF(0, 0), out.deviceIndependentSize()), color);
    return out;
}

QImage dilatedAlpha(const QImage &image, int radius)
{
    if (image.isNull())
        return QImage();
    // A negative radius counts as 0, which leaves the canvas size alone and returns the plain
    // shape in white.
    radius = std::max(0, radius);
    const QImage src = premultiplied(image);
    const int w = src.width() + 2 * radius;
    const int h = src.height() + 2 * radius;
    // Row pass then column pass over disc chords: for each row offset dy the
    // disc reaches dx = sqrt(r^2 - dy^2). First a horizontal max for every
    // chord half-width, then combine vertically.
    std::vector<uchar> alpha(size_t(w) * size_t(h), 0);
    // The alpha is copied in shifted by radius both ways, leaving a margin for the shape to grow
    // into.
    for (int y = 0; y < src.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < src.width(); ++x)
            alpha[size_t(y + radius) * size_t(w) + size_t(x + radius)] = uchar(qAlpha(line[x]));
    }
    // Half-widths of the disc by row: radius 3 gives 3, 2, 2, 0 for dy from 0 to 3.
    std::vector<int> chord(size_t(radius) + 1);
    for (int dy = 0; dy <= radius; ++dy)
        chord[size_t(dy)] = int(std::floor(std::sqrt(double(radius * radius - dy * dy))));
    // rowMax[k][y*w+x] = max alpha over row y, x-chord[k]..x+chord[k]; computed on demand per chord.
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    std::vector<uchar> result(alpha.size(), 0);
    std::vector<uchar> rowMax(alpha.size());
    // rowMax is refilled for every dy. The work grows with the pixel count times the square of the
    // radius, so large radii are costly.
    for (int dy = 0; dy <= radius; ++dy) {
        const int c = chord[size_t(dy)];
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uchar m = 0;
                for (int k = std::max(0, x - c); k <= std::min(w - 1, x + c); ++k)
                    m = std::max(m, alpha[size_t(y) * size_t(w) + size_t(k)]);
                rowMax[size_t(y) * size_t(w) + size_t(x)] = m;
            }
        }
        // The disc is symmetric, so one set of row maxima serves the rows dy above and dy below;
        // rows beyond the canvas are skipped.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uchar &r = result[size_t(y) * size_t(w) + size_t(x)];
                if (y - dy >= 0)
                    r = std::max(r, rowMax[size_t(y - dy) * size_t(w) + size_t(x)]);
                if (y + dy < h)
                    r = std::max(r, rowMax[size_t(y + dy) * size_t(w) + size_t(x)]);
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int a = result[size_t(y) * size_t(w) + size_t(x)];
            line[x] = qRgba(a, a, a, a); // white, premultiplied
        }
    }
    return out;
}

QImage outlinedImage(const QImage &image, const QColor &tint, const QSize &size, int radius,
                     const QColor &outlineColor)
{
    if (image.isNull() || image.size().isEmpty())
        return image;
    const QImage tinted = imageWithTintColor(image, tint);
    QImage grown = dilatedAlpha(image, radius);
    {
        QPainter p(&grown);
        // SourceIn swaps the white for the outline colour while keeping the grown alpha.
        // SourceOver must be back before the icon is drawn, or the icon's transparent pixels would
        // erase the outline beneath them.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(grown.rect(), outlineColor);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QImage t = tinted;
        // The grown canvas has ratio 1, so the icon must be drawn in raw pixels too. A 20 by 20
        // icon with radius 3 sits at (3, 3) on a 26 by 26 canvas.
        t.setDevicePixelRatio(1.0);
        p.drawImage(QPoint(radius, radius), t);
    }
    // The outline shrinks or grows with this scaling: radius counts source pixels, so 26 pixels
    // fitted into 13 halve a 3-pixel outline. An empty size skips the step.
    if (!size.isEmpty() && size != grown.size())
        return grown.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return grown;
}

QImage gaussianBlur(const QImage &image, double sigma)
{
    if (image.isNull())
        return QImage();
    QImage src = premultiplied(image);
    // Written as a negation so that NaN also takes this exit, along with zero and negative values.
    if (!(sigma > 0.0))
        return src.copy();
    // The kernel reaches three standard deviations each way: sigma 14 gives r = 42 and 85 weights.
    const int r = std::max(1, int(std::ceil(3.0 * sigma)));
    std::vector<float> kernel(size_t(2 * r + 1));
    double sum = 0;
    for (int i = -r; i <= r; ++i) {
        const double v = std::exp(-(i * i) / (2.0 * sigma * sigma));
        kernel[size_t(i + r)] = float(v);
        sum += v;
    }
    // Weights that add up to 1 keep the brightness of even areas, whatever the cut-off tails would
    // have added.
    for (float &k : kernel)
        k = float(k / sum);
    QImage tmp(src.size(), QImage::Format_ARGB32_Premultiplied);
    QImage out(src.size(), QImage::Format_ARGB32_Premultiplied);
    // A Gaussian splits into a row pass and a column pass: at sigma 14 that takes 2 * 85 samples
    // per pixel instead of 85 * 85.
    blurPass(src, tmp, kernel, true);
    blurPass(tmp, out, kernel, false);
    out.setDevicePixelRatio(image.devicePixelRatio());
    return out;
}

QRLSizedImage blurryImage(const QImage &image, double radius)
{
    if (image.isNull() || !(radius >= 0.0))
        return {};
    // The margin gives the blur room to spread: radius 14 adds 28 pixels per side, so 100 by 100
    // becomes 156 by 156.
    const int pad = int(std::lround(2.0 * radius));
    QImage canvas(image.width() + 2 * pad, image.height() + 2 * pad, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        QImage src = image;
        // Ratio 1 makes the picture fill the canvas in raw pixels, the unit in which pad is
        // counted.
        src.setDevicePixelRatio(1.0);
        p.drawImage(QPoint(pad, pad), src);
    }
    QRLSizedImage result;
    result.bitmap = gaussianBlur(canvas, radius);
    result.size = QSizeF(image.deviceIndependentSize());
    return result;
}

QImage scaled(const QImage &image, const QSizeF &size, double scale)
{
    if (image.isNull() || !(scale > 0.0))
        return image;
    const QSizeF own = image.deviceIndependentSize();
    // Every redraw of a scaled picture passes here: the line is for debugging
    // only (QT_LOGGING_RULES="quorlet.uikit.scaled.debug=true").
    qCDebug(lcKitScaledImages).noquote() << QStringLiteral("[SCALED] original image size = (%1, %2)")
                             .arg(QString::number(own.width(), 'f', 1), QString::number(own.height(), 'f', 1));
    // std::lround rounds half away from zero.
    const QSize target(int(std::lround(size.width() * scale)), int(std::lround(size.height() * scale)));
    // A size that rounds to zero on either side gives the original back instead of a null image.
    if (target.isEmpty())
        return image;
    QImage out = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The scale is already contained in the target's pixel count, so the result is marked with
    // ratio 1.
    out.setDevicePixelRatio(1.0);
    return out;
}

QImage bitmapOfWidget(QWidget *widget, qreal devicePixelRatio)
{
    if (!widget || widget->size().isEmpty())
        return QImage();
    QImage out(widget->size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(devicePixelRatio);
    out.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground leaves the canvas transparent where nothing is
    // painted.
    widget->render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
    return out;
}

bool hasNamed(const QString &name)
{
    return !name.isEmpty() && QFile::exists(QStringLiteral(":/images/%1.svg").arg(name));
}

QImage named(const QString &name, const QSize &size, bool dark, qreal devicePixelRatio)
{
    static QMutex mutex;
    static QSet<QString> reported;
    QString path = QStringLiteral(":/images/%1.svg").arg(name);
    // Without a dark file the plain path stays in use, so asking for dark does not fail by itself.
    if (dark && QFile::exists(QStringLiteral(":/images/%1-dark.svg").arg(name)))
        path = QStringLiteral(":/images/%1-dark.svg").arg(name);
    if (name.isEmpty() || !QFile::exists(path)) {
        QMutexLocker lock(&mutex);
        if (!reported.contains(name)) {
            reported.insert(name);
            qWarning().noquote() << "[IMAGE] no image named" << name;
        }
        return QImage();
    }
    // Widgets of one kind ask for the same pictures at the same sizes: one
    // rendering is shared (QImage copies share their pixels) instead of an SVG
    // parse and a bitmap per widget. Bounded, so that pictures nobody shows any
    // more do not stay for long.
    static DrawingCaches::Held<QCache<QString, QImage>> rendered("named images", &mutex, 2 * 1024 * 1024);
    // The path separates dark from light forms, and the ratio separates bitmaps of equal size in
    // points but different pixel counts.
    const QString key = QStringLiteral("%1|%2x%3|%4").arg(path).arg(size.width()).arg(size.height()).arg(devicePixelRatio);
    {
        QMutexLocker lock(&mutex);
        // The copy is made while the lock is held, because the cache owns the object and a later
        // insert may delete it.
        if (const QImage *hit = rendered->object(key))
            return *hit;
    }
    // Rendering runs without the lock, so other threads are not held up. Two of them may render
    // the same key; the later insert then replaces the earlier one.
    QSvgRenderer renderer(path);
    const QSize logical = size.isEmpty() ? renderer.defaultSize() : size;
    if (logical.isEmpty())
        return QImage();
    QImage out(logical * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    {
        QPainter p(&out);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p);
    }
    // Set only after rendering, so that the SVG was drawn across the full pixel canvas at ratio 1.
    out.setDevicePixelRatio(devicePixelRatio);
    QMutexLocker lock(&mutex);
    // The cache takes ownership of the new QImage and may delete it at once if its cost exceeds
    // the limit, so the local copy is returned. The cost is in bytes: 100 by 100 pixels count as
    // 40,000.
    rendered->insert(key, new QImage(out), qMax<qsizetype>(1, out.sizeInBytes()));
    return out;
}

} // namespace QRLImage
