/*
 * Paints a rounded outline from a stored colour, width and radius, whose setters ask for a
 * repaint, and lets mouse events through to what lies below.
 */
#include "uikit/StockBorderShapeView2.h"

#include <QPainter>

StockBorderShapeView2::StockBorderShapeView2(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StockBorderShapeView2::setShapeColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void StockBorderShapeView2::setBorderWidth(double width)
{
    if (m_width == width)
        return;
    m_width = width;
    update();
}

void StockBorderShapeView2::setCornerRadius(double radius)
{
    m_radius = radius;
    update();
}

void StockBorderShapeView2::paintEvent(QPaintEvent *)
{
    if (m_color.alpha() == 0 || m_width <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_color, m_width));
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the outline moves in by half its width; at width 2 that is
    // 1 point a side, and the outer half is not cut off.
    const double h = m_width / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(h, h, -h, -h), m_radius, m_radius);
}
