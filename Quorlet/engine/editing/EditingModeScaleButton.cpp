/*
 * Draws a button whose title is a scale in whole percent, laid over a picture chosen by whether
 * that scale is below 1. setScale derives the title and the picture name from the same number and
 * asks for a repaint. paintEvent then puts the picture down first and the title on top, in a font
 * small enough for the button.
 */
#include "engine/editing/EditingModeScaleButton.h"

#include "engine/editing/EditingGlyphs.h"

#include <QPainter>
#include <cmath>

void EditingModeScaleButtonCell::drawTitle(QPainter &painter, const QString &title, const QRectF &frame)
{
    painter.drawText(titleRect(frame), Qt::AlignCenter, title);
}

EditingModeScaleButton::EditingModeScaleButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPointSizeF(12);
    f.setWeight(QFont::Black);
    setFont(f);
    setScale(1.0);
}

QString EditingModeScaleButton::titleForScale(double scale)
{
    // Scales come out of arithmetic (0.57 * 100 is 56.99...); a hair of
    // tolerance keeps such a scale from reading one percent low.
    const double percent = std::trunc(scale * 100.0 + 1e-9);
    return QStringLiteral("%1%").arg(qint64(percent));
}

QString EditingModeScaleButton::imageNameForScale(double scale)
{
    // Exactly 1.0 counts as big, so 0.99 gives the small picture and 1.0 the big one.
    return scale < 1.0 ? QStringLiteral("Scale_button_small") : QStringLiteral("Scale_button_big");
}

void EditingModeScaleButton::setScale(double scale)
{
    setText(titleForScale(scale));
    const QString name = imageNameForScale(scale);
    // Going from 0.75 to 0.9 changes the title alone; the picture is fetched again when the scale
    // crosses 1.0.
    if (name != m_imageName) {
        m_imageName = name;
        m_image = EditingGlyphs::image(name, sizeHint(), devicePixelRatioF());
    }
    update();
}

void EditingModeScaleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (!m_image.isNull()) {
        // Centring needs the size in widget units: a 64-pixel image with a ratio of 2 counts as 32
        // here.
        const QSizeF s = m_image.deviceIndependentSize();
        p.drawImage(QPointF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2), m_image);
    }
    // The picture lies under the title (image overlaps title).
    p.setPen(isDown() ? QColor(255, 255, 255, 160) : QColor(Qt::white));
    // Shrinking works on a copy, so a shorter title later starts again from the full size. The
    // loop stops at 7 points even if the text is still too wide.
    QFont f = font();
    // A long title ("250%") still fits the button.
    while (f.pointSizeF() > 7 && QFontMetricsF(f).horizontalAdvance(text()) > r.width() - 2)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    p.setFont(f);
    EditingModeScaleButtonCell::drawTitle(p, text(), r);
}
