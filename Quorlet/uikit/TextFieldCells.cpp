/*
 * Works out the rectangle a label's text occupies under one of three placement rules, as plain
 * arithmetic in y-up coordinates. textRect measures the height of one line of the current font,
 * picks the rule by placement and flips the result into Qt's y-down coordinates last. The setters
 * only store a value and ask for a repaint, since nothing is cached.
 */
#include "uikit/TextFieldCells.h"

#include "platform/ScreenGeometry.h"

#include <QFontMetricsF>

namespace TextFieldCellGeometry {

QRectF centered(const QRectF &r, double h)
{
    return QRectF(r.x(), r.y() + (r.height() - h) * 0.5, r.width(), h);
}

QRectF top(const QRectF &r, double h)
{
    // In y-up coordinates the larger y is higher: a field 40 tall with text 16 tall gives y = 24,
    // so the text's upper edge meets the field's.
    return QRectF(r.x(), r.height() - h, r.width(), h);
}

QRectF qrlCentered(const QRectF &r, double h, double paddingTop)
{
    const double x = r.x() + 10;
    const double w = r.width() - 20;
    // Padding comes off both ends and h is ignored: height 40 with padding 6 leaves 28.
    if (paddingTop != 0.0)
        return QRectF(x, r.y() + paddingTop, w, r.height() - 2 * paddingTop);
    return QRectF(x, r.y() + (r.height() - h) * 0.5, w, h);
}

QRectF qrlCenteredDrawingRect(const QRectF &bounds)
{
    return QRectF(0, (bounds.height() - 22) * 0.5, bounds.width(), 22);
}

} // namespace TextFieldCellGeometry

QRLCellTextField::QRLCellTextField(TextFieldCellPlacement placement, QWidget *parent)
    : QRLLabel(parent), m_placement(placement)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void QRLCellTextField::setPlacement(TextFieldCellPlacement placement)
{
    m_placement = placement;
    update();
}

void QRLCellTextField::setPaddingTop(double padding)
{
    m_paddingTop = padding;
    update();
}

QRectF QRLCellTextField::textRect() const
{
    const QRectF bounds(0, 0, width(), height()); // y-up and Qt share the bounds
    const double h = QFontMetricsF(font()).height();
    QRectF yUp;
    switch (m_placement) {
    case TextFieldCellPlacement::Centered:
        yUp = TextFieldCellGeometry::centered(bounds, h);
        break;
    case TextFieldCellPlacement::Top:
        yUp = TextFieldCellGeometry::top(bounds, h);
        break;
    case TextFieldCellPlacement::QRLCentered:
        yUp = TextFieldCellGeometry::qrlCentered(bounds, h, m_paddingTop);
        break;
    }
    return ScreenGeometry::toQt(yUp, bounds);
}
