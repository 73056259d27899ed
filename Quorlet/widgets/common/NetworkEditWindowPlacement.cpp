/*
 * Tries the left side first, then corrects one edge at a time, so a later check can override an
 * earlier one.
 */
#include "widgets/common/NetworkEditWindowPlacement.h"

QRectF networkEditWindowPlacement(const QRectF &W, const QSizeF &own, const QRectF &V, const QRectF &F)
{
    const double width = own.width(), height = own.height();
    double y = W.bottom() /* y-up top */ - height;
    double x = W.left() - width - 16;
    // With W.left() 10, width 200 and V.left() 0, x is -206.
    if (x < V.left())
        x = W.right() + 16;
    if (x + width > V.right())
        x = F.right() - width - 16;
    if (y < V.top() /* y-up bottom */)
        y = V.top() + 8;
    if (y + height > V.bottom())
        y = F.bottom() - height - 16;
    return QRectF(x, y, width, height);
}
