#pragma once

#include "appearance/FontResolver.h"
#include "engine/WidgetContentView.h"
#include "shell/FontRegistry.h"

#include <QDir>
#include <QImage>
#include <QPainter>

// Shared by the clock and calendar tests (header only: each test program
// includes it once).
namespace SkinTestSupport {

inline void installFonts()
{
    // The files once; the hooks every time, since tests of other kinds in the
    // same program install hooks of their own.
    static bool registered = false;
    if (!registered) {
        registered = true;
        FontRegistry::registerShippedFonts();
    }
    FontRegistry::installResolverHooks();
}

// Pixels whose alpha is above the threshold.
inline int opaquePixels(const QImage &image, int threshold = 40)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(line[x]) > threshold;
    }
    return n;
}

// Opaque pixels inside a rectangle of design points at a scale.
inline int opaquePixelsIn(const QImage &image, const QRectF &designRect, double scale)
{
    const QRect r = QRectF(designRect.topLeft() * scale, designRect.size() * scale).toAlignedRect() & image.rect();
    return opaquePixels(image.copy(r));
}

// The picture over a light and a dark desktop side by side, written to
// QUORLET_BINARY_DIR/gallery/<folder>/<name>.png so both forms can be judged.
inline void writeGallery(const QImage &image, const QString &folder, const QString &name)
{
    QImage sheet(image.width() * 2 + 24, image.height() + 16, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&sheet);
    p.fillRect(QRect(0, 0, sheet.width() / 2, sheet.height()), QColor(0xD8, 0xDC, 0xE4));
    p.fillRect(QRect(sheet.width() / 2, 0, sheet.width() - sheet.width() / 2, sheet.height()), QColor(0x22, 0x2A, 0x38));
    p.drawImage(8, 8, image);
    p.drawImage(image.width() + 16, 8, image);
    p.end();
    const QString dir = QStringLiteral(QUORLET_BINARY_DIR "/gallery/") + folder;
    QDir().mkpath(dir);
    sheet.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace SkinTestSupport
