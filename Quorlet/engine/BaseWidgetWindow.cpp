#include "engine/BaseWidgetWindow.h"

#include "engine/BaseWindowController.h"
#include "engine/WidgetContentView.h"
#include "platform/ScreenGeometry.h"
#include "platform/system/FreedHeap.h"
#include "platform/x11/CompositorWatch.h"
#include "platform/x11/RootBackground.h"
#include "uikit/DesktopBackdrop.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <cmath>

bool BaseWidgetWindow::translucencyAvailable() { return DesktopBackdrop::translucencyAvailable(); }

namespace {

// Shows the content at a scale other than 1: the view's transform is the scale.
class ScaledContentView : public QGraphicsView
{
public:
    explicit ScaledContentView(QWidget *parent) : QGraphicsView(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The content is one widget clipped to its own rectangle: nothing is drawn
        // outside what changed, so a change repaints just its rectangle, not two
        // more points all round (which reached into the neighbouring views).
        setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing);
        setContentsMargins(0, 0, 0, 0);
        setScene(new QGraphicsScene(this));
        // The window under it paints what shows through: nothing (translucent)
        // or the desktop picture.
        setStyleSheet(QStringLiteral("background: transparent"));
        viewport()->setAutoFillBackground(false);
    }

protected:
    // The widget's menu opens wherever the content is clicked: the window
    // (the parent) answers, the content never sees the request.
    void contextMenuEvent(QContextMenuEvent *event) override { event->ignore(); }
    void wheelEvent(QWheelEvent *event) override
    {
        // Lists inside the content (events, processes) take the wheel through
        // the scene; the view itself never scrolls its content.
        const QScrollBar *v = verticalScrollBar();
        const QScrollBar *h = horizontalScrollBar();
        if (v->maximum() == v->minimum() && h->maximum() == h->minimum()) {
            QGraphicsView::wheelEvent(event);
            return;
        }
        event->ignore();
    }
};

} // namespace

BaseWidgetWindow::BaseWidgetWindow(BaseWindowController *controller)
    : QWidget(nullptr), m_controller(controller)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setContentsMargins(0, 0, 0, 0);
    // Always a window with an alpha channel: a compositor may start later.
    // Without one the X server shows the colour channels as painted, so the
    // window then paints the desktop picture under itself (paintEvent).
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    // Never shown, so never under the pointer: it gets a copy of each press,
    // move and release before the content does (interceptPointer), and what it
    // leaves alone goes nowhere else.
    m_pointerSurface = new QWidget(this);
    m_pointerSurface->setObjectName(QStringLiteral("pointerSurface"));
    m_pointerSurface->setAttribute(Qt::WA_NoMousePropagation);
    m_pointerSurface->hide();
    m_pointerSurface->installEventFilter(this);
    applyBackingMode();
    connect(&CompositorWatch::instance(), &CompositorWatch::activeChanged, this, &BaseWidgetWindow::applyBackingMode);
    connect(&RootBackground::instance(), &RootBackground::changed, this, [this] {
        if (m_opaque)
            backdropChanged();
    });
}

void BaseWidgetWindow::applyBackingMode()
{
    const bool opaque = !translucencyAvailable();
    if (opaque == m_opaque)
        return;
    static bool told = false;
    if (opaque && !told) {
        told = true;
        qInfo() << "[WIDGETS] no compositing manager: widget windows paint the desktop picture behind them";
    }
    // The desktop picture covers every exposed pixel: the window's own
    // background fill would only be painted over.
    m_opaque = opaque;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    backdropChanged();
    // Every widget window lets go of its copy of the desktop picture on this
    // one signal (together a few megabytes, which the heap would keep).
    if (!opaque)
        releaseFreedHeapSoon();
}

void BaseWidgetWindow::setIsWhite(bool isWhite)
{
    if (isWhite == m_isWhite)
        return;
    m_isWhite = isWhite;
    if (m_opaque && m_backdrop.image().isNull())
        update();
}

QColor BaseWidgetWindow::flatBackdropColor() const
{
    // Light ink on a dark grey, dark ink on a light grey.
    return m_isWhite ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xe4, 0xe4, 0xe4);
}

void BaseWidgetWindow::backdropChanged()
{
    m_backdrop.invalidate();
    update();
}

void BaseWidgetWindow::paintEvent(QPaintEvent *event)
{
    // With a compositor the window is clear where the content leaves it so.
    if (!m_opaque)
        return;
    // Only the exposed part: a needle frame repaints a small rectangle.
    QPainter painter(this);
    m_backdrop.paint(painter, this, event->rect() & rect(), flatBackdropColor());
}

void BaseWidgetWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_opaque)
        backdropChanged();
}

void BaseWidgetWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pointerSurface->setGeometry(rect());
    if (m_scaledView)
        m_scaledView->setGeometry(rect());
    if (m_opaque)
        backdropChanged();
}

BaseWidgetWindow::~BaseWidgetWindow() = default;

void BaseWidgetWindow::setContentView(WidgetContentView *view)
{
    if (m_content && m_content != view) {
        removeScaledView();
        delete m_content.data();
    }
    m_content = view;
    if (!view)
        return;
    view->setAttribute(Qt::WA_TranslucentBackground);
    placeContent();
}

WidgetContentView *BaseWidgetWindow::contentView() const { return m_content.data(); }

WidgetContentView *BaseWidgetWindow::takeContentView()
{
    WidgetContentView *view = m_content.data();
    if (!view)
        return nullptr;
    removeScaledView();
    m_content = nullptr;
    view->setParent(nullptr);
    return view;
}

void BaseWidgetWindow::removeScaledView()
{
    if (!m_scaledView)
        return;
    if (m_proxy) {
        // The content leaves the proxy as it was: it is placed again or taken.
        m_proxy->setWidget(nullptr);
        delete m_proxy;
        m_proxy = nullptr;
    }
    delete m_scaledView;
    m_scaledView = nullptr;
}

void BaseWidgetWindow::placeContent()
{
    WidgetContentView *view = m_content.data();
    if (!view)
        return;
    // Until the window is first shown the content stays in the graphics view:
    // there it is a shown widget of its own, so its children get their resize
    // events at once and are laid out as they change (a child of a window never
    // shown would get them only when it is shown). Tests and previews render
    // contents of windows that are never shown.
    if (m_scale == 1.0 && m_shownOnce) {
        removeScaledView();
        if (view->parentWidget() != this) {
            view->setParent(this);
            view->stackUnder(m_pointerSurface);
        }
        // Shown as a child the view dims itself as one tree (an opacity effect
        // while its alpha is below 1); a proxy's opacity did that before.
        view->setAlphaValue(view->alphaValue());
        view->move(0, 0);
        view->show();
        return;
    }
    if (!m_scaledView) {
        if (view->parentWidget())
            view->setParent(nullptr);
        m_scaledView = new ScaledContentView(this);
        m_scaledView->setGeometry(rect());
        m_scaledView->stackUnder(m_pointerSurface);
        m_proxy = m_scaledView->scene()->addWidget(view);
        m_proxy->setPos(0, 0);
        // The look's opacity dims the proxied tree as one item: every element is
        // drawn at that opacity, at whatever scale the view transform gives.
        view->setAlphaValue(view->alphaValue()); // drops an effect it had while embedded elsewhere
        m_proxy->setOpacity(view->alphaValue());
        QGraphicsProxyWidget *proxy = m_proxy;
        connect(view, &WidgetContentView::alphaValueChanged, proxy, [proxy](double alpha) { proxy->setOpacity(alpha); });
        if (isVisible())
            m_scaledView->show();
    }
    m_scaledView->setTransform(QTransform::fromScale(m_scale, m_scale));
    layOutContent();
}

void BaseWidgetWindow::setScale(double scale)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    m_scale = scale;
    placeContent();
}

void BaseWidgetWindow::layOutContent()
{
    if (!m_proxy || !m_scaledView)
        return;
    const QSizeF design = m_proxy->size();
    m_scaledView->scene()->setSceneRect(QRectF(QPointF(0, 0), design));
    m_scaledView->setSceneRect(QRectF(QPointF(0, 0), design));
}

void BaseWidgetWindow::setFrame(const QRectF &yUpFrame, bool display)
{
    if (m_blockChangePosition)
        return;
    qInfo().noquote() << QStringLiteral("[RESIZE] did set frame = %1").arg(yUpFrame.width(), 0, 'f', 6);
    const QRect qt = ScreenGeometry::toQt(yUpFrame).toAlignedRect();
    setGeometry(qt);
    if (display)
        update();
}

QRectF BaseWidgetWindow::frame() const
{
    return ScreenGeometry::fromQt(QRectF(geometry()));
}

void BaseWidgetWindow::displayNow()
{
    // The content's own update reaches the window only on a later turn of the
    // loop (through the scene when scaled); painting the window now draws the
    // content as it is now.
    if (isVisible())
        repaint();
}

void BaseWidgetWindow::setLevel(WindowLevels::Level level)
{
    m_level = level;
    if (windowHandle() && m_prepared)
        WindowLevels::backend().setLevel(windowHandle(), level);
}

void BaseWidgetWindow::setSupportMultipleDesktops(bool on)
{
    m_allDesktops = on;
    if (windowHandle() && m_prepared)
        WindowLevels::backend().setOnAllDesktops(windowHandle(), on);
}

double BaseWidgetWindow::rangeFromLeftTopCorner() const
{
    const QRectF f = frame();
    const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
    const int i = ScreenGeometry::screenIndexFor(f, screens);
    const QRectF s = i >= 0 ? screens[i].frame : QRectF();
    const double dy = (s.y() + s.height()) - (f.y() + f.height());
    const double dx = f.x() - s.x();
    return std::sqrt(dx * dx + dy * dy);
}

void BaseWidgetWindow::setAlphaValue(double alpha) { setWindowOpacity(alpha); }

void BaseWidgetWindow::applyNativeState()
{
    WindowLevels::prepareOnce(this, m_prepared, m_level, m_allDesktops);
}

void BaseWidgetWindow::setVisible(bool visible)
{
    // Before Qt shows the window, so the content is shown with it.
    if (visible && !m_shownOnce) {
        m_shownOnce = true;
        placeContent();
    }
    QWidget::setVisible(visible);
}

void BaseWidgetWindow::showEvent(QShowEvent *event)
{
    applyNativeState();
    watchNativeWindow();
    QWidget::showEvent(event);
}

bool BaseWidgetWindow::event(QEvent *event)
{
    if (event->type() == QEvent::WinIdChange)
        watchNativeWindow();
    return QWidget::event(event);
}

void BaseWidgetWindow::watchNativeWindow()
{
    QWindow *native = windowHandle();
    if (!native || m_watchedNativeWindow == native)
        return;
    if (m_watchedNativeWindow)
        m_watchedNativeWindow->removeEventFilter(this);
    m_watchedNativeWindow = native;
    native->installEventFilter(this);
}

static QPointF yUpGlobal(const QPointF &qtGlobal) { return ScreenGeometry::fromQt(QRectF(qtGlobal, QSizeF(0, 0))).topLeft(); }

bool BaseWidgetWindow::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool pointer =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (watched == m_pointerSurface && pointer) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        switch (type) {
        case QEvent::MouseButtonPress:
            mousePressEvent(mouse);
            break;
        case QEvent::MouseMove:
            mouseMoveEvent(mouse);
            break;
        default:
            mouseReleaseEvent(mouse);
            break;
        }
        m_intercepted = mouse->isAccepted();
        return true;
    }
    if (watched == m_watchedNativeWindow && watched == windowHandle() && pointer)
        return interceptPointer(static_cast<QMouseEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

bool BaseWidgetWindow::interceptPointer(QMouseEvent *event)
{
    // Moves matter to the window only while it drags itself; the content
    // follows the pointer on its own.
    if (event->type() == QEvent::MouseMove && !m_dragging)
        return false;
    if (m_routing)
        return false;
    QMouseEvent copy(event->type(), event->position(), event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    copy.setTimestamp(event->timestamp());
    m_routing = true;
    m_intercepted = false;
    QCoreApplication::sendEvent(m_pointerSurface, &copy);
    m_routing = false;
    return m_intercepted;
}

// Presses, moves and releases reach these through the pointer surface, before
// the content: accepted means the window took the event for itself.
void BaseWidgetWindow::mousePressEvent(QMouseEvent *event)
{
    if (m_controller && event->button() == Qt::LeftButton) {
        if (event->modifiers() & Qt::ControlModifier) {
            m_controller->prepareMenuForOpening();
            if (QMenu *menu = m_controller->widgetControlMenu())
                menu->popup(event->globalPosition().toPoint());
            event->accept();
            return;
        }
        if (m_controller->isInEditingMode()) {
            m_dragging = true;
            m_controller->mouseDownAtGlobalPosition(yUpGlobal(event->globalPosition()));
            event->accept();
            return;
        }
    }
    event->ignore();
}

void BaseWidgetWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && m_controller) {
        m_controller->mouseDraggedWithScreenPosition(yUpGlobal(event->globalPosition()));
        event->accept();
        return;
    }
    event->ignore();
}

void BaseWidgetWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && m_controller) {
        m_dragging = false;
        m_controller->mouseUpInWorkingLocation();
        event->accept();
        return;
    }
    event->ignore();
}

// Reached when the content leaves a double click alone: the content answers
// first (a calendar's month label returns to the current month); one it
// leaves alone starts editing.
void BaseWidgetWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_controller && !m_controller->isInEditingMode()) {
        m_controller->mouseDoubleClicked();
        event->accept();
        return;
    }
    event->ignore();
}

void BaseWidgetWindow::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_controller) {
        QWidget::contextMenuEvent(event);
        return;
    }
    m_controller->prepareMenuForOpening();
    if (QMenu *menu = m_controller->widgetControlMenu())
        menu->popup(event->globalPos());
}

void BaseWidgetWindow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    if (m_controller)
        m_controller->mouseEnter();
}

void BaseWidgetWindow::wheelEvent(QWheelEvent *event)
{
    // Lists inside the content (events, processes) take the wheel; the window
    // itself never scrolls its content.
    event->ignore();
}
