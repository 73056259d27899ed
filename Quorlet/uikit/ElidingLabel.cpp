#include "uikit/ElidingLabel.h"

#include <QPainter>

void ElidingLabel::paintEvent(QPaintEvent *event)
{
    const QRect r = contentsRect();
    const QFontMetrics fm(font());
    if (fm.horizontalAdvance(text()) <= r.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    p.drawText(r, int(alignment()), fm.elidedText(text(), Qt::ElideRight, r.width()));
}
