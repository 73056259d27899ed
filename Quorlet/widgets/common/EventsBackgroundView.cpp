/*
 * Fills the whole widget with one colour at an opacity clamped to 0...1, and requests a repaint
 * only when the colour or alpha differs from the stored one.
 */
#include "widgets/common/EventsBackgroundView.h"

#include <QPainter>
#include <algorithm>

EventsBackgroundView::EventsBackgroundView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void EventsBackgroundView::setShapeColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void EventsBackgroundView::setAlphaValue(double alpha)
{
    if (m_alpha != alpha) {
        m_alpha = alpha;
        update();
    }
    // Runs even when the alpha is unchanged, and passes the unclamped value.
    m_didChangeAlpha(alpha);
}

void EventsBackgroundView::paintEvent(QPaintEvent *)
{
    if (!m_color.isValid() || m_color.alpha() == 0)
        return;
    QPainter p(this);
    p.setOpacity(std::clamp(m_alpha, 0.0, 1.0));
    p.fillRect(rect(), m_color);
}
