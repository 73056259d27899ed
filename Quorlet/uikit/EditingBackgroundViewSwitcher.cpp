#include "uikit/EditingBackgroundViewSwitcher.h"

#include <QPainter>

EditingBackgroundViewSwitcher::EditingBackgroundViewSwitcher(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setCheckable(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void EditingBackgroundViewSwitcher::setIsOn(bool on)
{
    const QSignalBlocker block(this);
    setChecked(on);
}

QSize EditingBackgroundViewSwitcher::sizeHint() const
{
    return QSize(44 + fontMetrics().horizontalAdvance(text()), 28);
}

void EditingBackgroundViewSwitcher::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(2, (height() - 18) / 2.0, 32, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(isOn() ? QColor(52, 199, 89) : QColor(255, 255, 255, 70));
    p.drawRoundedRect(track, 9, 9);
    p.setBrush(Qt::white);
    const double knobX = isOn() ? track.right() - 16 : track.left() + 2;
    p.drawEllipse(QRectF(knobX, track.top() + 2, 14, 14));
    p.setPen(Qt::white);
    p.drawText(QRectF(track.right() + 8, 0, width() - track.right() - 8, height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
}
