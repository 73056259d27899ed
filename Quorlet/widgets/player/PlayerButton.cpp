/*
 * Limits the alpha to 0...1, takes a non-finite one as opaque, and sets it as painter opacity
 * before the button draws.
 */
#include "widgets/player/PlayerButton.h"

#include <QPainter>
#include <cmath>

void PlayerButton::setAlphaValue(double alpha)
{
    alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    if (alpha == m_alpha)
        return;
    m_alpha = alpha;
    update();
}

void PlayerButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setOpacity(m_alpha);
    paintButton(painter);
}
