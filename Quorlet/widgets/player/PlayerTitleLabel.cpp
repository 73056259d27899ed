/*
 * Draws one line of text with the label's own font, colour, outline, alignment and opacity. The
 * setters store a value and schedule a repaint, and paintEvent works everything out from those
 * fields. The full text stays in m_text and is elided afresh on each paint, so a resize needs no
 * extra step.
 */
#include "widgets/player/PlayerTitleLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

PlayerTitleLabel::PlayerTitleLabel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void PlayerTitleLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void PlayerTitleLabel::setFont(const QFont &font)
{
    m_font = font;
    update();
}

void PlayerTitleLabel::setTextColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void PlayerTitleLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void PlayerTitleLabel::set(const std::optional<QFont> &font, const std::optional<QColor> &textColor)
{
    if (font)
        m_font = *font;
    if (textColor)
        m_color = *textColor;
    update();
}

// The font is optional, but both colours are replaced; an invalid or fully transparent stroke
// colour turns the outline off.
void PlayerTitleLabel::update(const std::optional<QFont> &font, const QColor &textColor, const QColor &strokeColor)
{
    if (font)
        m_font = *font;
    m_color = textColor;
    m_stroke = strokeColor;
    QWidget::update();
}

void PlayerTitleLabel::setAlphaValue(double alpha)
{
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    QWidget::update();
}

QString PlayerTitleLabel::shownText() const
{
    // An outline takes 4 pixels off the room: a label 216 wide elides at 212 with one and at 216
    // without.
    const double room = width() - (m_stroke.isValid() && m_stroke.alpha() ? 4 : 0);
    return QFontMetricsF(m_font).elidedText(m_text, Qt::ElideRight, room);
}

void PlayerTitleLabel::paintEvent(QPaintEvent *)
{
    if (m_text.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setOpacity(m_alpha);
    p.setFont(m_font);
    const QString shown = shownText();
    const QFontMetricsF fm(m_font);
    const double w = fm.horizontalAdvance(shown);
    double x = 0;
    if (m_alignment & Qt::AlignHCenter)
        x = (width() - w) / 2;
    else if (m_alignment & Qt::AlignRight)
        x = width() - w;
    const double baseline = (height() - fm.height()) / 2 + fm.ascent();
    if (m_stroke.isValid() && m_stroke.alpha() > 0) {
        QPainterPath path;
        path.addText(QPointF(x, baseline), m_font, shown);
        p.setPen(QPen(m_stroke, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // The 3 pixel pen is centred on the glyph edges, so filling after stroking covers its
        // inner half and leaves about 1.5 pixels outside. The other order would thin the letters.
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawPath(path);
        return;
    }
    p.setPen(m_color);
    p.drawText(QPointF(x, baseline), shown);
}
