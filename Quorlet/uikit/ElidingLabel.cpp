#include "uikit/ElidingLabel.h"

#include <QPainter>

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
