#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Pictures of the editing-mode controls by name. A picture of that name in the
// bundle wins; otherwise the editing controls draw their own simple glyph, so
// every name the frame, the handles and the panel use has a picture.
namespace EditingGlyphs {

QImage image(const QString &name, const QSize &points, qreal devicePixelRatio = 1.0);

} // namespace EditingGlyphs
