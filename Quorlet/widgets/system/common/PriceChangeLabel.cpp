/*
 * Colours a label by price direction: every setter stores its value, then calls applyState(),
 * which picks the text colour.
 */
#include "widgets/system/common/PriceChangeLabel.h"

PriceChangeLabel::PriceChangeLabel(QWidget *parent) : QRLLabel(parent)
{
    applyState();
}

void PriceChangeLabel::setStateColor(int state)
{
    m_state = state;
    applyState();
}

void PriceChangeLabel::setRedColor(const QColor &c)
{
    m_red = c;
    applyState();
}

void PriceChangeLabel::setGreenColor(const QColor &c)
{
    m_green = c;
    applyState();
}

void PriceChangeLabel::update(const std::optional<QFont> &font, const QColor &redColor, const QColor &greenColor)
{
    // Without a font the current one stays; both colours are replaced regardless.
    if (font)
        setFont(*font);
    m_red = redColor;
    m_green = greenColor;
    applyState();
}

void PriceChangeLabel::applyState()
{
    setTextColor(m_state == 0 ? m_red : m_green);
}
