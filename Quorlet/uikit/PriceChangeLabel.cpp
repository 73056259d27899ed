/*
 * Colours a label's text by the direction of a change: a new state or new colours are stored
 * first, then turned into one palette entry through stockStateColor.
 */
#include "uikit/PriceChangeLabel.h"

// --- PriceChangeLabel

PriceChangeLabel::PriceChangeLabel(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setTextFormat(Qt::PlainText);
}

void PriceChangeLabel::setStateColor(int state)
{
    m_state = state;
    applyStateColor();
}

void PriceChangeLabel::update(const std::optional<QFont> &font, const QColor &redColor, const QColor &greenColor)
{
    if (font)
        setFont(*font);
    m_green = greenColor;
    m_red = redColor;
    applyStateColor();
}

QColor PriceChangeLabel::textColor() const
{
    return palette().color(QPalette::WindowText);
}

void PriceChangeLabel::applyStateColor()
{
    const QColor c = stockStateColor(m_state, m_red, m_green);
    // An equal colour leaves the palette alone, so repeated writes cost no palette change.
    if (textColor() == c)
        return;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
}

