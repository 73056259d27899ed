/*
 * Paints one-line labels whose text may be too wide, deciding afresh at each paint from the
 * current text, font and width. One class elides at once, the other first tries smaller sizes;
 * both hand a text that fits to QLabel's own painting.
 */
#include "uikit/ElidingLabel.h"

#include "uikit/QRLFont.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

ElidingLabel::ElidingLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

ElidingLabel::ElidingLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

bool ElidingLabel::paintElided(QLabel *label)
{
    const QRect r = label->contentsRect();
    const QFontMetrics fm(label->font());
    if (fm.horizontalAdvance(label->text()) <= r.width())
        return false;
    // Opened only once the text is known to be too wide, so that no painter is active on the label
    // when the caller falls back to QLabel::paintEvent.
    QPainter p(label);
    p.setFont(label->font());
    p.setPen(label->palette().color(label->foregroundRole()));
    p.drawText(r, int(label->alignment()), fm.elidedText(label->text(), Qt::ElideRight, r.width()));
    return true;
}

void ElidingLabel::paintEvent(QPaintEvent *event)
{
    if (!paintElided(this))
        QLabel::paintEvent(event);
}

FittingLabel::Fit FittingLabel::fitted(const QLabel *label)
{
    const int width = label->contentsRect().width();
    const QString text = label->text();
    QFont font = label->font();
    if (QFontMetricsF(font).horizontalAdvance(text) <= width)
        return {font, text};
    const double size = QRLFontSize::of(font);
    // Rounded up to a whole size: 13 gives ceil(7.8) = 8, so 12 down to 8 are tried.
    const double smallest = std::max(1.0, std::ceil(size * kMinimumScale));
    for (double s = size - 1; s >= smallest; s -= 1) {
        font = QRLFontSize::withSize(label->font(), s);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width)
            return {font, text};
    }
    // A fractional size can step past the limit: 13.5 tries 12.5 to 9.5, and the limit of 9 is
    // first used here.
    font = QRLFontSize::withSize(label->font(), smallest);
    return {font, QFontMetrics(font).elidedText(text, Qt::ElideRight, width)};
}

void FittingLabel::paintEvent(QPaintEvent *event)
{
    const Fit fit = fitted(this);
    if (fit.text == text() && fit.font == font()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setFont(fit.font);
    p.setPen(palette().color(foregroundRole()));
    p.drawText(contentsRect(), int(alignment()), fit.text);
}
