/*
 * Turns mouse input on one resize handle into begin, drag and end calls to its delegate, and
 * paints the handle's corner mark. A left press sets the start location, and moves are reported
 * only while it is set. Its coordinates are not used here: each report carries the pointer's
 * absolute y-up point, and the receiver works out the change.
 */
#include "engine/editing/BaseWidgetResizeSideView.h"

#include "engine/editing/EditingGlyphs.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

BaseWidgetResizeSideView::BaseWidgetResizeSideView(WidgetResizeSide side, QWidget *parent)
    : QWidget(parent), m_side(side)
{
    setCursor(WidgetResizeSides::resizeCursor(side));
    setAttribute(Qt::WA_NoSystemBackground);
    // Debugging aid: handles drawn in colour so their areas can be seen.
    if (UserDefaults::standard().boolForKey(QStringLiteral("need_draw_resizeView")))
        m_debugColor = WidgetResizeSides::isCorner(side) ? QColor(255, 59, 48) : QColor(175, 82, 222);
}

QPointF BaseWidgetResizeSideView::screenPoint(const QPointF &qtGlobal)
{
    return ScreenGeometry::pointFromQt(qtGlobal);
}

void BaseWidgetResizeSideView::updateCornerImage()
{
    // Strips have no mark, so their image stays null and paintEvent stops before drawing one.
    if (!WidgetResizeSides::isCorner(m_side))
        return;
    // The light flag is read here, so setIsLight shows its effect only after this method runs.
    m_cornerImageName = QString::fromLatin1(WidgetResizeSides::cornerImageName(m_side, m_isLight));
    const QSize points{int(WidgetResizeSides::kCornerSize), int(WidgetResizeSides::kCornerSize)};
    m_cornerImage = EditingGlyphs::image(m_cornerImageName, points, devicePixelRatioF());
    update();
}

void BaseWidgetResizeSideView::updateSideFrame(const QSizeF &resizeViewSize)
{
    setGeometry(WidgetResizeSides::sideFrameInQt(m_side, resizeViewSize).toRect());
}

void BaseWidgetResizeSideView::setDrawn(bool drawn)
{
    if (m_drawn == drawn)
        return;
    // Only painting changes. The widget stays visible to Qt, so the handle being dragged keeps
    // getting mouse events.
    m_drawn = drawn;
    update();
}

void BaseWidgetResizeSideView::paintEvent(QPaintEvent *)
{
    if (!m_drawn)
        return;
    QPainter p(this);
    if (m_debugColor.isValid())
        p.fillRect(rect(), m_debugColor);
    if (m_cornerImage.isNull())
        return;
    // The mark keeps to the outer corner of the square.
    const QSizeF img = m_cornerImage.deviceIndependentSize();
    const bool left = m_side == WidgetResizeSide::TopLeft || m_side == WidgetResizeSide::BottomLeft;
    const bool top = m_side == WidgetResizeSide::TopLeft || m_side == WidgetResizeSide::TopRight;
    // Offsets push the mark to the right or bottom edge: a 12-point mark in a 20-point top right
    // handle lands at (8, 0).
    const QPointF at(left ? 0 : width() - img.width(), top ? 0 : height() - img.height());
    p.drawImage(at, m_cornerImage);
}

void BaseWidgetResizeSideView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_startLocation = screenPoint(event->globalPosition());
    if (m_delegate)
        m_delegate->sideDidBeginDrag();
}

void BaseWidgetResizeSideView::mouseMoveEvent(QMouseEvent *event)
{
    // Also the case after clearStartLocation during a press: the button is still down, but moves
    // no longer reach the delegate.
    if (!m_startLocation) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF point = screenPoint(event->globalPosition());
    // A point that is not finite would spoil the scale computed from it, so this move is skipped
    // and the drag goes on.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return;
    if (m_delegate)
        m_delegate->sideDidDrag(m_side, point);
}

void BaseWidgetResizeSideView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // The end is reported even when the start location was cleared earlier, so each left release
    // closes what its press began.
    m_startLocation.reset();
    if (m_delegate)
        m_delegate->sideDidEndDrag();
}
