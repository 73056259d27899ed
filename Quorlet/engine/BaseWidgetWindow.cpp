#include "engine/BaseWidgetWindow.h"

#include "engine/BaseWindowController.h"
#include "engine/WidgetContentView.h"
#include "platform/ScreenGeometry.h"
#include "platform/x11/CompositorWatch.h"
#include "platform/x11/RootBackground.h"

#include <QScrollBar>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cmath>

bool BaseWidgetWindow::translucencyAvailable()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return true;
    return CompositorWatch::instance().isActive();
}

BaseWidgetWindow::BaseWidgetWindow(BaseWindowController *controller)
    : QGraphicsView(static_cast<QWidget *>(nullptr)), m_controller(controller)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The content is one widget clipped to its own rectangle: nothing is drawn
    // outside what changed, so a change repaints just its rectangle, not two
    // more points all round (which reached into the neighbouring views).
    setOptimizationFlag(QGraphicsView::DontAdjustForAntialiasing);
    setViewportMargins(0, 0, 0, 0);
    setContentsMargins(0, 0, 0, 0);
    setScene(new QGraphicsScene(this));
    // Always a window with an alpha channel: a compositor may start later.
    // Without one the X server shows the colour channels as painted, so the
    // window then paints the desktop picture under itself (drawBackground).
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background: transparent"));
    viewport()->setAutoFillBackground(false);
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
    // The desktop picture covers every exposed pixel: the window's and the
    // viewport's own background fills would only be painted over.
    m_opaque = opaque;
    setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    m_backdrop = QImage();
    backdropChanged();
}

void BaseWidgetWindow::setIsWhite(bool isWhite)
{
    if (isWhite == m_isWhite)
        return;
    m_isWhite = isWhite;
    if (m_opaque && m_backdrop.isNull())
        viewport()->update();
}

QColor BaseWidgetWindow::flatBackdropColor() const
{
    // Light ink on a dark grey, dark ink on a light grey.
    return m_isWhite ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xe4, 0xe4, 0xe4);
}

void BaseWidgetWindow::backdropChanged()
{
    m_backdropStale = true;
    viewport()->update();
}

void BaseWidgetWindow::grabBackdrop()
{
    m_backdropStale = false;
    static bool toldFlat = false;
    RootBackground &root = RootBackground::instance();
    const double dpr = devicePixelRatioF();
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    const QRect native(QPoint(qRound(origin.x() * dpr), qRound(origin.y() * dpr)),
                       QSize(qRound(width() * dpr), qRound(height() * dpr)));
    m_backdrop = root.hasPicture() ? root.grab(native) : QImage();
    if (!m_backdrop.isNull()) {
        m_backdrop.setDevicePixelRatio(dpr);
    } else if (!toldFlat) {
        toldFlat = true;
        qInfo() << "[WIDGETS] no desktop picture on the root window: widget windows draw a flat background";
    }
}

void BaseWidgetWindow::drawBackground(QPainter *painter, const QRectF &rect)
{
    if (!m_opaque) {
        QGraphicsView::drawBackground(painter, rect);
        return;
    }
    if (m_backdropStale)
        grabBackdrop();
    // Only the exposed part: a needle frame repaints a small rectangle.
    const QRect exposed = mapFromScene(rect).boundingRect().adjusted(-1, -1, 1, 1) & viewport()->rect();
    painter->save();
    painter->resetTransform();
    if (m_backdrop.isNull()) {
        painter->fillRect(exposed, flatBackdropColor());
    } else {
        const double dpr = m_backdrop.devicePixelRatio();
        const QRectF source(exposed.x() * dpr, exposed.y() * dpr, exposed.width() * dpr, exposed.height() * dpr);
        painter->drawImage(QRectF(exposed), m_backdrop, source);
    }
    painter->restore();
}

void BaseWidgetWindow::moveEvent(QMoveEvent *event)
{
    QGraphicsView::moveEvent(event);
    if (m_opaque)
        backdropChanged();
}

void BaseWidgetWindow::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (m_opaque)
        backdropChanged();
}

BaseWidgetWindow::~BaseWidgetWindow() = default;

void BaseWidgetWindow::setContentView(WidgetContentView *view)
{
    if (m_proxy) {
        scene()->removeItem(m_proxy);
        delete m_proxy;
        m_proxy = nullptr;
    }
    if (!view)
        return;
    view->setAttribute(Qt::WA_TranslucentBackground);
    m_proxy = scene()->addWidget(view);
    m_proxy->setPos(0, 0);
    // The look's opacity dims the proxied tree as one item: every element is
    // drawn at that opacity, at whatever scale the view transform gives.
    view->setAlphaValue(view->alphaValue()); // drops an effect it had while embedded elsewhere
    m_proxy->setOpacity(view->alphaValue());
    QGraphicsProxyWidget *proxy = m_proxy;
    connect(view, &WidgetContentView::alphaValueChanged, proxy, [proxy](double alpha) { proxy->setOpacity(alpha); });
    updateGeometryForScale();
}

WidgetContentView *BaseWidgetWindow::contentView() const
{
    return m_proxy ? qobject_cast<WidgetContentView *>(m_proxy->widget()) : nullptr;
}

WidgetContentView *BaseWidgetWindow::takeContentView()
{
    WidgetContentView *view = contentView();
    if (!view)
        return nullptr;
    m_proxy->setWidget(nullptr);
    scene()->removeItem(m_proxy);
    delete m_proxy;
    m_proxy = nullptr;
    view->setParent(nullptr);
    return view;
}

void BaseWidgetWindow::setScale(double scale)
{
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    m_scale = scale;
    setTransform(QTransform::fromScale(scale, scale));
    updateGeometryForScale();
}

void BaseWidgetWindow::updateGeometryForScale()
{
    if (!m_proxy)
        return;
    const QSizeF design = m_proxy->size();
    scene()->setSceneRect(QRectF(QPointF(0, 0), design));
    setSceneRect(QRectF(QPointF(0, 0), design));
}

void BaseWidgetWindow::setFrame(const QRectF &yUpFrame, bool display)
{
    if (m_blockChangePosition)
        return;
    qInfo().noquote() << QStringLiteral("[RESIZE] did set frame = %1").arg(yUpFrame.width(), 0, 'f', 6);
    const QRect qt = ScreenGeometry::toQt(yUpFrame).toAlignedRect();
    setGeometry(qt);
    if (display)
        viewport()->update();
}

QRectF BaseWidgetWindow::frame() const
{
    return ScreenGeometry::fromQt(QRectF(geometry()));
}

void BaseWidgetWindow::displayNow()
{
    // The content's own update goes through the scene and reaches the window
    // only on later turns of the loop; painting the viewport draws the
    // proxied content as it is now.
    if (isVisible())
        viewport()->repaint();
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

void BaseWidgetWindow::showEvent(QShowEvent *event)
{
    applyNativeState();
    QGraphicsView::showEvent(event);
}

static QPointF yUpGlobal(const QPointF &qtGlobal) { return ScreenGeometry::fromQt(QRectF(qtGlobal, QSizeF(0, 0))).topLeft(); }

void BaseWidgetWindow::mousePressEvent(QMouseEvent *event)
{
    if (m_controller && event->button() == Qt::LeftButton) {
        if (event->modifiers() & Qt::ControlModifier) {
            m_controller->prepareMenuForOpening();
            if (QMenu *menu = m_controller->widgetControlMenu())
                menu->popup(event->globalPosition().toPoint());
            return;
        }
        if (m_controller->isInEditingMode()) {
            m_dragging = true;
            m_controller->mouseDownAtGlobalPosition(yUpGlobal(event->globalPosition()));
            return;
        }
    }
    QGraphicsView::mousePressEvent(event);
}

void BaseWidgetWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && m_controller) {
        m_controller->mouseDraggedWithScreenPosition(yUpGlobal(event->globalPosition()));
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
}

void BaseWidgetWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging && m_controller) {
        m_dragging = false;
        m_controller->mouseUpInWorkingLocation();
        return;
    }
    QGraphicsView::mouseReleaseEvent(event);
}

void BaseWidgetWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_controller && !m_controller->isInEditingMode()) {
        // The content view answers first (a calendar's month label returns to
        // the current month); a double click it leaves alone starts editing.
        event->ignore();
        QGraphicsView::mouseDoubleClickEvent(event);
        if (!event->isAccepted())
            m_controller->mouseDoubleClicked();
        return;
    }
    QGraphicsView::mouseDoubleClickEvent(event);
}

void BaseWidgetWindow::contextMenuEvent(QContextMenuEvent *event)
{
    if (!m_controller) {
        QGraphicsView::contextMenuEvent(event);
        return;
    }
    m_controller->prepareMenuForOpening();
    if (QMenu *menu = m_controller->widgetControlMenu())
        menu->popup(event->globalPos());
}

void BaseWidgetWindow::enterEvent(QEnterEvent *event)
{
    QGraphicsView::enterEvent(event);
    if (m_controller)
        m_controller->mouseEnter();
}

void BaseWidgetWindow::wheelEvent(QWheelEvent *event)
{
    // Lists inside the content (events, processes) take the wheel through the
    // scene; the window itself never scrolls its content.
    const QScrollBar *v = verticalScrollBar();
    const QScrollBar *h = horizontalScrollBar();
    if (v->maximum() == v->minimum() && h->maximum() == h->minimum()) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    event->ignore();
}
