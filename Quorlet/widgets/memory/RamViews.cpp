/*
 * Paints the parts of the memory widgets that plain labels cannot show: progress bars, a hatched
 * line, a band, tinted pictures and thin rules. Setters store a value and call update(), and
 * paintEvent later draws from that stored state. The pictures made at the end are white shapes on
 * a transparent ground; RamTintImageView gives such a picture its colour and cuts it to the level.
 */
#include "widgets/memory/RamViews.h"

#include "widgets/common/DiskInfoLine.h"
#include "widgets/memory/RamFormatting.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

RamView::RamView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void RamView::setProgress(double progress)
{
    // Most samples repeat the last one: only a change repaints.
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

QColor RamView::barColor() const
{
    return RamFormatting::barColor(m_progress, m_shapeColor);
}

void RamView::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                          const std::optional<QColor> &)
{
    // Until a colour arrives here or in setShapeColor the bar stays invisible, because barColor
    // returns an invalid colour; the border argument is not used.
    m_shapeColor = progres;
    m_track = background;
    update();
}

void RamView::setShapeColor(const QColor &color)
{
    m_shapeColor = color;
    update();
}

void RamView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    // Half the height is the largest radius that fits: a bar 6 high with a track radius of 8 is
    // rounded at 3.
    const double radius = std::min(trackRadius(), r.height() / 2);
    QPainterPath track;
    track.addRoundedRect(r, radius, radius);
    p.fillPath(track, m_track);
    const double progress = std::isfinite(m_progress) ? m_progress : 0.0;
    const QColor bar = barColor();
    if (progress <= 0 || !bar.isValid())
        return;
    // The clip makes the nearly square fill follow the track's corners and stops a progress above
    // 1 at the right edge. At 0.65 a bar 200 wide is filled to 130.
    p.setClipPath(track);
    QPainterPath fill;
    fill.addRoundedRect(QRectF(0, 0, r.width() * progress, r.height()), 1, 1);
    p.fillPath(fill, bar);
}

RamProgressView2::RamProgressView2(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void RamProgressView2::setShapeColor(const QColor &color)
{
    m_stroke = color;
    update();
}

void RamProgressView2::setProgress(double progress)
{
    const double p = std::isfinite(progress) ? progress : 0.0;
    // Fixed in pixels from the width at this moment, so a later resize keeps the old line until
    // the next call. A view 100 wide and 12 high at 0.4 gets x 0, y 1, 40 wide and 10 high.
    m_line = QRectF(0, 1, width() * p, height() - 2);
    update();
}

void RamProgressView2::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    DiskInfoLine2::paintHatch(p, m_line, m_stroke);
}

RamTopView8::RamTopView8(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void RamTopView8::setShapeColor(const QColor &color)
{
    m_color = color;
    update();
}

void RamTopView8::customizeBackgroundWithColor(const QColor &, const QColor &, double corner)
{
    m_radius = std::isfinite(corner) ? std::max(0.0, corner) : 0.0;
    update();
}

void RamTopView8::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const double rad = std::min(m_radius, std::min(r.width(), r.height()) / 2);
    // Round only the top corners: a rounded rectangle joined with a plain one
    // over its lower half.
    QPainterPath path;
    path.addRoundedRect(r, rad, rad);
    QPainterPath lower;
    lower.addRect(QRectF(r.left(), r.center().y(), r.width(), r.height() / 2));
    p.fillPath(path.united(lower), m_color);
}

RamTintImageView::RamTintImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void RamTintImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void RamTintImageView::setShapeColor(const QColor &color)
{
    m_tint = color;
    update();
}

void RamTintImageView::setMaskFraction(std::optional<double> fraction)
{
    // A non-finite fraction hides the picture; it must not become nullopt, which would show all of
    // it.
    if (fraction && !std::isfinite(*fraction))
        fraction = 0.0;
    m_mask = fraction;
    update();
}

void RamTintImageView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_mask)
        p.setClipRect(QRectF(0, 0, width() * std::max(0.0, *m_mask), height()));
    // Tint: the picture's alpha filled with the colour.
    QImage tinted(m_image.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and SourceIn below reads the alpha, so it has to be
    // cleared first.
    tinted.fill(Qt::transparent);
    {
        QPainter t(&tinted);
        t.drawImage(0, 0, m_image);
        t.setCompositionMode(QPainter::CompositionMode_SourceIn);
        t.fillRect(tinted.rect(), m_tint);
    }
    p.drawImage(QRectF(rect()), tinted);
}

RamScaledImageView::RamScaledImageView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RamScaledImageView::setScale(double scale)
{
    // paintEvent divides by the scale, so zero, negative and non-finite values fall back to 1. At
    // scale 2 the pen is 0.5 wide, which a widget drawn at that scale shows as one pixel.
    m_scale = scale > 0 && std::isfinite(scale) ? scale : 1.0;
    update();
}

void RamScaledImageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Two short rules either side of the figures, one device pixel thick.
    const double w = 1.0 / m_scale;
    p.setPen(QPen(QColor(255, 255, 255, 90), w));
    const double y = height() / 2.0;
    p.drawLine(QPointF(0, y), QPointF(width() * 0.18, y));
    p.drawLine(QPointF(width() * 0.82, y), QPointF(width(), y));
}

namespace RamPictures {

QImage pictureForLayout(const QString &layoutName)
{
    const bool cells = layoutName == QLatin1String("RAMWindow5");
    if (!cells && layoutName != QLatin1String("RAMWindow6"))
        return {};
    const QSize size = cells ? QSize(464, 32) : QSize(464, 48);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The steps are chosen to cut no shape: 29 cells fit at steps of 16 and 46 ticks at steps of
    // 10, and in both pictures the last one ends at 460 of 464.
    if (cells) {
        // Terminal-style cells: 12 wide with 4 between, full height.
        for (int x = 0; x + 12 <= size.width(); x += 16)
            p.drawRect(QRectF(x, 0, 12, size.height()));
    } else {
        // Slim vertical ticks in a rounded strip.
        for (int x = 4; x + 6 <= size.width() - 4; x += 10)
            p.drawRoundedRect(QRectF(x, 4, 6, size.height() - 8), 3, 3);
    }
    return image;
}

} // namespace RamPictures
