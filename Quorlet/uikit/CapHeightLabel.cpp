/*
 * Draws one line of text placed by the height of its capitals, with an optional glow beneath. The
 * setters store a change and ask for a repaint; drawContent then works out the text, its x and its
 * baseline afresh from the current font, rectangle and alignment.
 */
#include "uikit/CapHeightLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

CapHeightLabel::CapHeightLabel(QWidget *parent) : QRLLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void CapHeightLabel::setText(const QString &text)
{
    if (text == this->text())
        return;
    QRLLabel::setText(text);
}

void CapHeightLabel::setGlowColor(const QColor &color)
{
    if (color == m_glow)
        return;
    m_glow = color;
    update();
}

void CapHeightLabel::drawContent(QPainter &painter)
{
    QString t = text();
    if (t.isEmpty())
        return;
    const QFontMetricsF fm(font());
    const QRectF r = rect();
    double w = fm.horizontalAdvance(t);
    // A clipping label (a fitted field) keeps its whole text; the frame cuts it.
    if (elides() && w > r.width() + 0.5) {
        // The half pixel of slack absorbs rounding: in 100 pixels, a text of 100.4 stays whole and
        // one of 100.6 is cut. The width is measured again because right and centre alignment use
        // it below.
        t = fm.elidedText(t, Qt::ElideRight, r.width());
        w = fm.horizontalAdvance(t);
    }
    double x = r.left();
    const Qt::Alignment a = alignment();
    if (a & Qt::AlignRight)
        x = r.right() - w;
    else if (a & Qt::AlignHCenter)
        x = r.center().x() - w / 2;
    // In a label 40 high with a cap height of 20, the baseline is 20 + 10 = 30, so capitals fill
    // 10 to 30.
    double baseline = r.center().y() + fm.capHeight() / 2;
    if (a & Qt::AlignTop)
        baseline = r.top() + fm.capHeight();
    else if (a & Qt::AlignBottom)
        baseline = r.bottom() - fm.descent();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_glow.alpha() > 0) {
        QPainterPath path;
        path.addText(QPointF(x, baseline), font(), t);
        QColor soft = m_glow;
        for (double width : {8.0, 4.0}) {
            soft.setAlphaF(m_glow.alphaF() * (width > 5 ? 0.35 : 0.6));
            painter.strokePath(path, QPen(soft, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        }
    }
    painter.setFont(font());
    painter.setPen(textColor().value_or(palette().color(QPalette::WindowText)));
    painter.drawText(QPointF(x, baseline), t);
}
