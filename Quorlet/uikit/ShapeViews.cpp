/*
 * The line views keep colour, width, opacity and dashes in one QRLStroke; their setters change it
 * and ask for a repaint. On paint, drawContent draws the image first, then hands the stroke and
 * its points, in y-up coordinates, to strokePolyline. That turns the points into Qt's y-down
 * system and takes the pen from penFor, which converts dash lengths from points to pen widths.
 */
#include "uikit/ShapeViews.h"

#include "uikit/ColorHex.h"

#include "platform/ScreenGeometry.h"

#include <QPainter>
#include <QPainterPath>

TintShapeImageView::TintShapeImageView(QWidget *parent) : QRLImageView(parent)
{
    setImageIsTemplate(true);
}

QVector<qreal> penDashPattern(const QVector<double> &pointsPattern, double lineWidth)
{
    QVector<qreal> out;
    if (pointsPattern.isEmpty())
        return out;
    // Qt draws a pen of width 0 one pixel wide, so its dashes are divided by 1. Points {1, 4} at
    // width 2 become {0.5, 2}.
    const double w = lineWidth > 0 ? lineWidth : 1.0;
    for (double p : pointsPattern)
        out.append(std::max(0.0, p) / w);
    if (out.size() % 2 == 1) // Qt wants dash/space pairs; repeat an odd pattern
        out += out;
    return out;
}

QPen penFor(const QRLStroke &stroke)
{
    QPen pen(stroke.color.value_or(Qt::transparent), stroke.lineWidth);
    pen.setCapStyle(stroke.cap);
    if (!stroke.dashPattern.isEmpty())
        pen.setDashPattern(penDashPattern(stroke.dashPattern, stroke.lineWidth));
    return pen;
}

namespace {
void strokePolyline(QPainter &painter, const QRLStroke &stroke, const QList<QPointF> &yUpPoints, double height)
{
    if (!stroke.color || yUpPoints.size() < 2)
        return;
    // Turning y over needs just the height: with height 10, a point at y 0 lands at 10, the bottom
    // edge.
    const QRectF local(0, 0, 0, height);
    QPainterPath path(ScreenGeometry::pointToQt(yUpPoints.first(), local));
    for (qsizetype i = 1; i < yUpPoints.size(); ++i)
        path.lineTo(ScreenGeometry::pointToQt(yUpPoints[i], local));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied, so that a fade already set on the painter still counts.
    painter.setOpacity(painter.opacity() * stroke.opacity);
    painter.setPen(penFor(stroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}
} // namespace

LuminousHorizontalBorderLine::LuminousHorizontalBorderLine(QWidget *parent) : QRLImageView(parent)
{
    m_stroke.color = QColor(Qt::magenta).darker(120); // placeholder until a colour arrives
    layer().setWantsLayer(true);
}

void LuminousHorizontalBorderLine::setContentTintColor(const std::optional<QColor> &color)
{
    QRLImageView::setContentTintColor(color);
    m_stroke.color = color;
    update();
}

void LuminousHorizontalBorderLine::setScale(double scale)
{
    m_scale = scale;
    // Below 1 the line is made thicker to stay one point wide once scaled: 0.5 gives 2, while 2
    // gives 1.
    m_stroke.lineWidth = (scale > 0 && scale < 1) ? 1.0 / scale : 1.0;
    update();
}

void LuminousHorizontalBorderLine::setShapeColor(const QColor &color)
{
    // The alpha moves into the opacity: a half-transparent colour becomes an opaque pen drawn at
    // about 0.5. The base class's tint is not touched, unlike in setContentTintColor.
    m_stroke.color = colorWithAlpha(color, 1.0);
    m_stroke.opacity = color.alphaF();
    update();
}

QList<QPointF> LuminousHorizontalBorderLine::pathPoints(const QSizeF &size)
{
    return {QPointF(0, 0), QPointF(0.98 * size.width(), 0), QPointF(size.width(), size.height())};
}

void LuminousHorizontalBorderLine::drawContent(QPainter &painter)
{
    QRLImageView::drawContent(painter);
    strokePolyline(painter, m_stroke, pathPoints(size()), height());
}

MatrixLinesSeparator::MatrixLinesSeparator(QWidget *parent) : QRLImageView(parent)
{
    m_stroke.color = QColor(255, 165, 0); // placeholder until a colour arrives
    layer().setWantsLayer(true);
}

void MatrixLinesSeparator::setContentTintColor(const std::optional<QColor> &color)
{
    QRLImageView::setContentTintColor(color);
    m_stroke.color = color;
    update();
}

void MatrixLinesSeparator::setScale(double scale)
{
    m_scale = scale;
    // Zero is caught before the division; 0.5 gives 2, and 2 gives 1.
    m_stroke.lineWidth = (scale == 0 || scale > 1) ? 1.0 : 1.0 / scale;
    update();
}

void MatrixLinesSeparator::setIsSingleDots(bool on)
{
    m_isSingleDots = on;
    if (on) {
        m_stroke.dashPattern = {1, 4};
        m_stroke.cap = Qt::RoundCap;
    }
    update();
}

void MatrixLinesSeparator::setIsDots(bool on)
{
    m_isDots = on;
    // The cap is not reset, so after setIsSingleDots(true) these dashes keep round ends.
    if (on)
        m_stroke.dashPattern = {2, 2};
    update();
}

void MatrixLinesSeparator::drawContent(QPainter &painter)
{
    QRLImageView::drawContent(painter);
    const double y = height() / 2.0;
    strokePolyline(painter, m_stroke, {QPointF(0, y), QPointF(width(), y)}, height());
}
