/*
 * Draws the label's text as a single glyph path, outlined first and then filled. Both update() and
 * setColors() end in QWidget::update(), and paintEvent then lays the text out afresh from the
 * current font, alignment and width.
 */
#include "widgets/system/hdd/StrokedLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

StrokedLabel::StrokedLabel(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void StrokedLabel::update(const std::optional<QFont> &font, const QColor &textColor, const QColor &strokeColor)
{
    if (font)
        setFont(*font);
    setColors(textColor, strokeColor);
}

void StrokedLabel::setColors(const QColor &text, const QColor &stroke)
{
    m_text = text;
    m_stroke = stroke;
    QWidget::update();
}

void StrokedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(font());
    const QString shown = fm.elidedText(text(), Qt::ElideRight, width() - 4);
    const double textWidth = fm.horizontalAdvance(shown);
    double x = 2;
    if (alignment() & Qt::AlignRight)
        x = width() - 2 - textWidth;
    else if (alignment() & Qt::AlignHCenter)
        x = (width() - textWidth) / 2;
    // Baseline of vertically centred text: height 20, font height 16 and ascent 12 give 2 + 12 =
    // 14.
    const double y = (height() - fm.height()) / 2 + fm.ascent();
    QPainterPath path;
    path.addText(QPointF(x, y), font(), shown);
    // The pen straddles the glyph edge; the fill drawn afterwards covers its inner half, leaving
    // about 1.5 units outside.
    QPen pen(m_stroke, 3);
    pen.setJoinStyle(Qt::RoundJoin);
    p.strokePath(path, pen);
    p.fillPath(path, m_text);
}
