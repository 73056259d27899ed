/*
 * Draws a clickable chevron that points left or right, repaints when its colour changes and dims
 * while pressed.
 */
#include "widgets/common/CalendarArrowButton.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

CalendarArrowButton::CalendarArrowButton(bool pointsRight, QWidget *parent) : QAbstractButton(parent), m_right(pointsRight)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
}

void CalendarArrowButton::setShapeColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void CalendarArrowButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = m_color;
    if (isDown())
        c.setAlphaF(c.alphaF() * 0.6);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double s = std::min(r.width(), r.height()) * 0.22;
    const QPointF mid = r.center();
    // Mirrors the x offsets only. In a 20 by 20 button r is 19 wide and s is 4.18, so the tip lies
    // about 2.5 to one side of the centre and the arms end 2.5 to the other side, 5 above and
    // below.
    const double dir = m_right ? 1 : -1;
    QPainterPath path;
    path.moveTo(mid + QPointF(-dir * s * 0.6, -s * 1.2));
    path.lineTo(mid + QPointF(dir * s * 0.6, 0));
    path.lineTo(mid + QPointF(-dir * s * 0.6, s * 1.2));
    p.setPen(QPen(c, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}
