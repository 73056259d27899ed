/*
 * Holds the resize handles and turns their drags into scale requests for its own delegate. A press
 * stores the window frame, each move passes that same frame on with the pointer, and the release
 * drops it. The stored frame doubles as the sign of a drag in progress: once it is empty, moves
 * are ignored. Handles report through a small inner delegate owned by this view.
 */
#include "engine/editing/BaseWidgetResizeView.h"

#include "platform/ScreenGeometry.h"

#include <QResizeEvent>

// The handles' delegate; kept apart so the view's own interface stays small.
class BaseWidgetResizeView::SideDelegate : public BaseWidgetResizeSideViewDelegate
{
public:
    explicit SideDelegate(BaseWidgetResizeView *view) : m_view(view) {}
    void sideDidBeginDrag() override { m_view->sideDidBeginDrag(); }
    void sideDidEndDrag() override { m_view->sideDidEndDrag(); }
    void sideDidDrag(WidgetResizeSide side, const QPointF &point) override { m_view->sideDidDrag(side, point); }

private:
    BaseWidgetResizeView *m_view;
};

BaseWidgetResizeView::BaseWidgetResizeView(QWidget *parent)
    : QWidget(parent), m_sideDelegate(std::make_unique<SideDelegate>(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
    // sideView looks handles up by raw side value, so they must be appended in that order.
    for (WidgetResizeSide side : WidgetResizeSides::all) {
        auto *view = new BaseWidgetResizeSideView(side, this);
        view->setDelegate(m_sideDelegate.get());
        view->updateCornerImage();
        m_sideViews.append(view);
    }
    // Corners were created last, so they stack above the strips.
    layoutSides();
}

BaseWidgetResizeView::~BaseWidgetResizeView()
{
    // The handles are child widgets, deleted by the QWidget base only after the members here, the
    // inner delegate among them, are gone. Clearing the pointer keeps them from calling a dead
    // object.
    for (BaseWidgetResizeSideView *view : std::as_const(m_sideViews))
        view->setDelegate(nullptr);
}

BaseWidgetResizeSideView *BaseWidgetResizeView::sideView(WidgetResizeSide side) const
{
    const int i = WidgetResizeSides::rawValue(side);
    return i < m_sideViews.size() ? m_sideViews.at(i) : nullptr;
}

void BaseWidgetResizeView::setIsLight(bool light)
{
    m_isLight = light;
    for (BaseWidgetResizeSideView *view : std::as_const(m_sideViews)) {
        view->setIsLight(light);
        view->updateCornerImage();
    }
}

void BaseWidgetResizeView::resetResize()
{
    m_startFrame.reset();
    for (BaseWidgetResizeSideView *view : std::as_const(m_sideViews))
        view->clearStartLocation();
}

void BaseWidgetResizeView::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    // Hidden handles take no presses, so the frame under them moves the widget.
    const bool show = alpha > 0;
    // The view takes its parent's present size before it shows, as the parent may have been
    // resized while it was hidden.
    if (show && !isVisible() && parentWidget())
        setGeometry(parentWidget()->rect());
    setVisible(show);
    if (show)
        layoutSides();
    // A partly faded view, at 0.5 for example, still shows its handles but loses the drag.
    if (alpha != 1.0)
        resetResize();
}

void BaseWidgetResizeView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSides();
}

void BaseWidgetResizeView::layoutSides()
{
    for (BaseWidgetResizeSideView *view : std::as_const(m_sideViews))
        view->updateSideFrame(QSizeF(size()));
}

std::optional<QRectF> BaseWidgetResizeView::currentWindowFrame() const
{
    // A provider, when set, replaces the window lookup entirely, even if it returns no frame.
    if (m_windowFrameProvider)
        return m_windowFrameProvider();
    const QWidget *w = window();
    // A view that is its own top-level window has no surrounding window to resize, so it gives no
    // frame.
    if (!w || w == this || !w->isWindow())
        return std::nullopt;
    return ScreenGeometry::fromQt(QRectF(w->geometry()));
}

void BaseWidgetResizeView::sideDidBeginDrag()
{
    // Read before the delegate is told, so the frame is the one from before any change it makes.
    // With no frame, the moves of this press do nothing.
    m_startFrame = currentWindowFrame();
    if (m_delegate)
        m_delegate->didChangeScaleProgressStatusInProgres(true);
    for (BaseWidgetResizeSideView *view : std::as_const(m_sideViews))
        view->setDrawn(false);
}

void BaseWidgetResizeView::sideDidDrag(WidgetResizeSide side, const QPointF &point)
{
    if (!m_startFrame || !m_delegate)
        return;
    m_delegate->needScaleToScreenPoint(point, WidgetResizeSides::rawValue(side), *m_startFrame);
}

void BaseWidgetResizeView::sideDidEndDrag()
{
    // Emptied before the delegate hears of the end, so startFrame() already reports no drag during
    // that call.
    m_startFrame.reset();
    if (m_delegate)
        m_delegate->didChangeScaleProgressStatusInProgres(false);
    for (BaseWidgetResizeSideView *view : std::as_const(m_sideViews))
        view->setDrawn(true);
    // Also clears the start location of every handle, not just the one released.
    resetResize();
}
