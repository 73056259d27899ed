/*
 * Turns a control's name, logical size and pixel ratio into a picture. A bundled picture goes
 * straight back to the caller; otherwise a shared cache is searched, and on a miss the name's
 * prefix picks one of two painters. Both painters work in logical points and take their
 * proportions from the rectangle they get, while pen widths are fixed. A name that neither painter
 * knows gives a transparent picture, not a null one.
 */
#include "engine/editing/EditingGlyphs.h"

#include "uikit/DrawingCaches.h"
#include "uikit/ImageHelpers.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>

namespace {

void drawCorner(QPainter &p, const QRectF &r, const QString &name)
{
    // The suffix stands for the look of the widget, not of the ink: a name ending in "_dark" gets
    // near-white ink.
    const bool dark = name.endsWith(QLatin1String("_dark"));
    // A light widget gets a dark corner mark and the other way round, so the
    // mark reads against the widget under it.
    QColor ink = dark ? QColor(255, 255, 255, 230) : QColor(34, 34, 34, 220);
    QPen pen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // The 3 point pen reaches 1.5 points to each side of its path, so this margin keeps the stroke
    // inside the picture.
    const double m = 2.5;
    const double len = r.width() * 0.7;
    const bool top = name.contains(QLatin1String("_tl")) || name.contains(QLatin1String("_tr"));
    const bool left = name.contains(QLatin1String("_tl")) || name.contains(QLatin1String("_bl"));
    // The elbow sits in the named corner and both arms run inwards. In a 20 x 20 picture "_tl"
    // goes (16.5, 2.5), (2.5, 2.5), (2.5, 16.5). A name without a corner tag is drawn as bottom
    // right.
    const double x = left ? r.left() + m : r.right() - m;
    const double y = top ? r.top() + m : r.bottom() - m;
    const double dx = left ? len : -len;
    const double dy = top ? len : -len;
    QPainterPath path;
    path.moveTo(x + dx, y);
    path.lineTo(x, y);
    path.lineTo(x, y + dy);
    p.drawPath(path);
}

void drawGlyph(QPainter &p, const QRectF &r, const QString &name)
{
    const QColor ink(255, 255, 255, 235);
    QPen pen(ink, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // 22% is cut from each side: a 32 point button leaves a glyph of about 17.9 points.
    const QRectF in = r.adjusted(r.width() * 0.22, r.height() * 0.22, -r.width() * 0.22, -r.height() * 0.22);
    const QPointF c = in.center();
    if (name == QLatin1String("edit_remove")) {
        p.drawEllipse(in);
        const double k = in.width() * 0.2;
        p.drawLine(c + QPointF(-k, -k), c + QPointF(k, k));
        p.drawLine(c + QPointF(-k, k), c + QPointF(k, -k));
    } else if (name == QLatin1String("edit_white") || name == QLatin1String("edit_dark")) {
        p.drawEllipse(in);
        QPainterPath half;
        half.moveTo(c.x(), in.top());
        // Qt counts angles counter-clockwise and 90 is the top, so +180 fills the left half for
        // "edit_white" and -180 the right half for "edit_dark".
        half.arcTo(in, 90, name == QLatin1String("edit_white") ? 180 : -180);
        half.closeSubpath();
        p.fillPath(half, ink);
    } else if (name == QLatin1String("edit_pin") || name == QLatin1String("edit_unpin")) {
        const double w = in.width();
        p.setBrush(ink);
        p.drawEllipse(QPointF(c.x(), in.top() + w * 0.22), w * 0.2, w * 0.2);
        p.setBrush(Qt::NoBrush);
        p.drawLine(QPointF(c.x() - w * 0.3, in.top() + w * 0.48), QPointF(c.x() + w * 0.3, in.top() + w * 0.48));
        p.drawLine(QPointF(c.x(), in.top() + w * 0.48), QPointF(c.x(), in.bottom()));
        if (name == QLatin1String("edit_unpin"))
            p.drawLine(in.topRight(), in.bottomLeft());
    } else if (name.startsWith(QLatin1String("Scale_button"))) {
        // The "big" frame uses the full rectangle less 2 points; other names are inset further, by
        // about 2.2 points at size 32.
        const double k = name.endsWith(QLatin1String("big")) ? 0.0 : in.width() * 0.12;
        pen.setColor(QColor(255, 255, 255, 90));
        p.setPen(pen);
        p.drawRoundedRect(r.adjusted(2 + k, 2 + k, -2 - k, -2 - k), 5, 5);
    } else if (name == QLatin1String("edit_settings")) {
        const double outer = in.width() * 0.5;
        for (int i = 0; i < 8; ++i) {
            const double a = qDegreesToRadians(45.0 * i);
            // The teeth start at 0.7 of the radius and the ring lies at 0.62, which leaves a small
            // gap between them.
            p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * outer * 0.7,
                       c + QPointF(std::cos(a), std::sin(a)) * outer);
        }
        p.drawEllipse(c, outer * 0.62, outer * 0.62);
        p.drawEllipse(c, outer * 0.22, outer * 0.22);
    } else if (name == QLatin1String("customization_settings")) {
        p.drawEllipse(in);
        p.setBrush(ink);
        const double d = in.width() * 0.2;
        p.drawEllipse(c + QPointF(-d, -d * 0.4), d * 0.45, d * 0.45);
        p.drawEllipse(c + QPointF(d, -d * 0.4), d * 0.45, d * 0.45);
        p.drawEllipse(c + QPointF(0, d), d * 0.45, d * 0.45);
    }
}

} // namespace

namespace EditingGlyphs {

QImage image(const QString &name, const QSize &points, qreal devicePixelRatio)
{
    if (QRLImage::hasNamed(name))
        return QRLImage::named(name, points, false, devicePixelRatio);
    // 32 x 32 points at ratio 1.5 give 48 x 48 pixels. An empty size or a zero ratio ends here
    // with a null image, before a painter is opened on it.
    const QSize pixels = (QSizeF(points) * devicePixelRatio).toSize();
    if (pixels.isEmpty())
        return {};
    // Every widget's editing frame has the same handles and buttons: the few
    // names and sizes are drawn once and shared (copies share their pixels).
    static DrawingCaches::Held<QHash<QString, QImage>> drawn("editing glyphs");
    // The key holds everything the drawing depends on, such as "edit_pin|32x32|2". Any new input
    // to the painters must be added here, or callers would get each other's pictures.
    const QString key = QStringLiteral("%1|%2x%3|%4").arg(name).arg(points.width()).arg(points.height()).arg(devicePixelRatio);
    const auto hit = drawn->constFind(key);
    if (hit != drawn->constEnd())
        return *hit;
    QImage out(pixels, QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that its coordinates are points and not pixels.
    out.setDevicePixelRatio(devicePixelRatio);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(QPointF(0, 0), QSizeF(points));
    if (name.startsWith(QLatin1String("widget_resize_corner_")))
        drawCorner(p, r, name);
    else
        drawGlyph(p, r, name);
    // QImage makes a deep copy while a painter is active on it; ending first lets the cache and
    // the caller share pixels.
    p.end();
    drawn->insert(key, out);
    return out;
}

} // namespace EditingGlyphs
