#include "engine/editing/EditingModeBackWindowController.h"

#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/DragIndicatorWindow.h"
#include "engine/editing/EditingModeActionWindowController.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "platform/x11/CompositorWatch.h"
#include "uikit/DesktopBackdrop.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>

namespace {

constexpr double kTintAlpha = 0.15;

// The tinted view that fills the frame window.
class BackView : public QWidget
{
public:
    explicit BackView(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        // Debugging aid: the whole frame in red.
        debugRed = UserDefaults::standard().boolForKey(QStringLiteral("showPipka"));
    }
    QColor color;
    bool debugRed = false;
    // The widget's window, which the frame lies exactly over.
    QPointer<QWidget> behind;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        if (!DesktopBackdrop::translucencyAvailable())
            paintBehind(p, event->region());
        if (debugRed)
            p.fillRect(rect(), QColor(255, 59, 48));
        p.fillRect(rect(), color);
    }

private:
    // Without a compositor nothing blends the tint over the widget: the frame
    // draws what lies under it (the widget window as it is drawn now, its
    // desktop picture included), else the desktop picture, and tints that.
    void paintBehind(QPainter &p, QRegion region)
    {
        if (!window()->mask().isEmpty())
            region &= window()->mask();
        QWidget *w = behind.data();
        if (w && w->isVisible()) {
            const QPoint offset = w->mapToGlobal(QPoint(0, 0)) - mapToGlobal(QPoint(0, 0));
            const QRegion source = region.translated(-offset) & w->rect();
            if (!source.isEmpty())
                w->render(&p, offset + source.boundingRect().topLeft(), source,
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
            region -= source.translated(offset);
        }
        for (const QRect &r : region)
            m_desktop.paint(p, this, r, QColor(0x3a, 0x3a, 0x3a));
        m_desktop.invalidate(); // the frame moves with its widget: read it again next time
    }

    DesktopBackdrop m_desktop;
};

QColor withAlpha(QColor c)
{
    c.setAlphaF(float(kTintAlpha));
    return c;
}

} // namespace

QColor EditingModeBackWindowController::formColor(bool isWhite)
{
    return withAlpha(isWhite ? QColor(Qt::white) : QColor(Qt::black));
}

QColor EditingModeBackWindowController::judgementColor(bool isWrongPlace)
{
    // The system red and green.
    return withAlpha(isWrongPlace ? QColor(255, 59, 48) : QColor(40, 205, 65));
}

EditingModeBackWindowController::EditingModeBackWindowController(BaseWindowController *widget)
    : m_widget(widget), m_window(std::make_unique<DragIndicatorWindow>())
{
    m_leaveGrace.setSingleShot(true);
    m_leaveGrace.setInterval(250);
    connect(&m_leaveGrace, &QTimer::timeout, this, &EditingModeBackWindowController::updateActionState);
    m_window->setSupportMultipleDesktops(true);
    // Moves without a button keep the hover state right where X11 crossing
    // events around a pointer grab get lost.
    m_window->setMouseTracking(true);
    m_backView = new BackView(m_window.get());
    if (widget && widget->widgetWindow()) {
        // Without a compositor the frame draws the widget under its edges
        // itself: it follows each repaint of the widget's window.
        static_cast<BackView *>(m_backView)->behind = widget->widgetWindow();
        widget->widgetWindow()->installEventFilter(this);
    }
    m_resizeView = new BaseWidgetResizeView(m_window.get());
    m_resizeView->setDelegate(this);
    m_window->installEventFilter(this);
    connect(m_window.get(), &DragIndicatorWindow::rightMouseDown, this, [this] { showWidgetMenu(); });
    m_actionController = std::make_unique<EditingModeActionWindowController>(widget, this);
    m_actionController->setAlphaValue(0);
    m_window->setAlphaValue(0);
    if (widget)
        m_window->setFrame(widget->frame(), false);
    layoutContent();
    connect(&CompositorWatch::instance(), &CompositorWatch::activeChanged, this, [this] { layoutContent(); });
    reconfigurateView();
    updateActionState();
}

EditingModeBackWindowController::~EditingModeBackWindowController()
{
    m_resizeView->setDelegate(nullptr);
    m_window->removeEventFilter(this);
}

QColor EditingModeBackWindowController::backColor() const { return static_cast<BackView *>(m_backView)->color; }

void EditingModeBackWindowController::setBackColor(const QColor &color)
{
    auto *view = static_cast<BackView *>(m_backView);
    if (view->color == color)
        return;
    view->color = color;
    view->update();
}

void EditingModeBackWindowController::close()
{
    m_actionController->setAlphaValue(0);
    m_alpha = 0;
    m_window->hide();
}

void EditingModeBackWindowController::reconfigurateView()
{
    if (!m_widget)
        return;
    m_resizeView->setIsLight(m_widget->isWhite());
    setBackColor(formColor(m_widget->isWhite()));
    m_window->setLevel(m_widget->locked() ? WindowLevels::Level::AboveNormal : WindowLevels::Level::BelowNormal);
    m_actionController->reconfigurateView();
    QPointer<EditingModeBackWindowController> self(this);
    MainQueue::async([self] {
        if (!self || !self->m_widget)
            return;
        self->updateFrame(self->m_widget->frame());
        self->updateActionState();
    }, this);
}

void EditingModeBackWindowController::updateFrame(const QRectF &widgetFrame)
{
    m_actionController->updateFrame(widgetFrame);
    if (m_window->frame() != widgetFrame)
        m_window->setFrame(widgetFrame, false);
}

QAbstractButton *EditingModeBackWindowController::makeExtraButton(const QString &imageName,
                                                                   void (EditingModeBackWindowController::*slot)())
{
    auto *button = new EditingModeActionButton(imageName);
    connect(button, &QAbstractButton::clicked, this, slot);
    m_actionController->addAditionalButton(button);
    return button;
}

void EditingModeBackWindowController::addCustomizationButton(std::function<void()> action)
{
    m_customizationAction = std::move(action);
    makeExtraButton(QStringLiteral("customization_settings"), &EditingModeBackWindowController::openCustomization);
}

void EditingModeBackWindowController::addSettingsButton(std::function<void()> action)
{
    m_settingsAction = std::move(action);
    makeExtraButton(QStringLiteral("edit_settings"), &EditingModeBackWindowController::openSettings);
}

void EditingModeBackWindowController::openCustomization()
{
    if (m_customizationAction)
        m_customizationAction();
}

void EditingModeBackWindowController::openSettings()
{
    if (m_settingsAction)
        m_settingsAction();
}

void EditingModeBackWindowController::setIsWrongPlace(bool wrong)
{
    m_isWrongPlace = wrong;
    if (wrong || (m_widget && m_widget->dragActive()))
        updateWidgetColor();
}

void EditingModeBackWindowController::updateWidgetColor() { setBackColor(judgementColor(m_isWrongPlace)); }

// The pointer on its way from the frame to the panel (or back) leaves one
// window before it enters the other; hiding the panel at once would unmap it
// under the pointer. Leaving takes effect after a short grace instead.
void EditingModeBackWindowController::setMouseOnBack(bool on)
{
    m_mouseOnBack = on;
    on ? updateActionState() : m_leaveGrace.start();
}

void EditingModeBackWindowController::setMouseOnActions(bool on)
{
    m_mouseOnActions = on;
    on ? updateActionState() : m_leaveGrace.start();
}

void EditingModeBackWindowController::updateActionState()
{
    bool show = false;
    if (m_widget) {
        const int level = m_widget->currentWidgetLevel();
        const bool otherWidgetActive = level == 2 || level == 3;
        show = !otherWidgetActive && m_alpha != 0
               && (m_mouseOnBack || m_mouseOnActions || m_isDragged || m_widget->isScaleInProgress());
    }
    if (show) {
        m_actionController->setAlphaValue(1);
        m_resizeView->setAlphaValue(1);
    } else {
        m_actionController->setAlphaValue(0);
        m_resizeView->setAlphaValue(0);
        m_resizeView->resetResize();
    }
}

void EditingModeBackWindowController::updateWindowVisibility()
{
    const bool wanted = m_alpha > 0 && m_widget && m_widget->widgetWindow() && m_widget->widgetWindow()->isVisible();
    if (wanted && !m_window->isVisible()) {
        if (m_widget)
            m_window->setFrame(m_widget->frame(), false);
        m_window->show();
        keepOnTop();
    } else if (!wanted && m_window->isVisible()) {
        m_window->hide();
    }
    m_window->setAlphaValue(m_alpha);
}

void EditingModeBackWindowController::keepOnTop()
{
    if (!m_window->isVisible())
        return;
    BaseWidgetWindow *widgetWindow = m_widget ? m_widget->widgetWindow() : nullptr;
    WindowLevels::backend().stackAbove(m_window->windowHandle(),
                                       widgetWindow ? widgetWindow->windowHandle() : nullptr);
    if (QWidget *panel = m_actionController->window(); panel && panel->isVisible())
        WindowLevels::backend().stackAbove(panel->windowHandle(), m_window->windowHandle());
}

void EditingModeBackWindowController::startEditing(bool)
{
    m_alpha = 1;
    updateWindowVisibility();
    m_resizeView->resetResize();
    updateActionState();
}

void EditingModeBackWindowController::stopEditing()
{
    m_leaveGrace.stop();
    m_alpha = 0;
    m_isDragged = false;
    m_mouseOnBack = false;
    m_mouseOnActions = false;
    updateWindowVisibility();
    m_resizeView->resetResize();
    updateActionState();
}

void EditingModeBackWindowController::setIsGoBeyond(bool on) { m_actionController->setIsGoBeyond(on); }

void EditingModeBackWindowController::didChangeScaleProgressStatusInProgres(bool inProgress)
{
    if (!m_widget)
        return;
    keepOnTop();
    m_widget->setIsScaleInProgress(inProgress);
    updateActionState();
}

void EditingModeBackWindowController::needScaleToScreenPoint(const QPointF &point, int side,
                                                            const QRectF &windowStartFrame)
{
    if (m_widget)
        m_widget->needScaleToScreenPoint(point, side, windowStartFrame);
}

void EditingModeBackWindowController::showWidgetMenu()
{
    if (!m_widget)
        return;
    m_widget->prepareMenuForOpening();
    if (QMenu *menu = m_widget->widgetControlMenu())
        menu->popup(QCursor::pos());
}

void EditingModeBackWindowController::layoutContent()
{
    const QRect r(QPoint(0, 0), m_window->size());
    m_backView->setGeometry(r);
    m_resizeView->setGeometry(r);
    // Without a compositor a translucent window shows black where it is clear:
    // the frame then keeps only a ring over the widget's edges (the handles and
    // a border to press on), where it draws the widget under it tinted, and
    // lets the widget show, and take presses, inside.
    if (!BaseWidgetWindow::translucencyAvailable()) {
        const int t = int(WidgetResizeSides::kThickness);
        m_window->setMask(QRegion(r).subtracted(QRegion(r.adjusted(t, t, -t, -t))));
    } else if (!m_window->mask().isEmpty()) {
        m_window->clearMask(); // a compositor started while editing
    }
    m_backView->update();
}

bool EditingModeBackWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window.get()) {
        if (event->type() == QEvent::UpdateRequest && m_window->isVisible()
            && watched == static_cast<BackView *>(m_backView)->behind && !m_window->mask().isEmpty())
            m_backView->update();
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Resize:
        layoutContent();
        break;
    case QEvent::Enter:
        setMouseOnBack(true);
        break;
    case QEvent::Leave:
        setMouseOnBack(false);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            break;
        if (press->modifiers() & Qt::ControlModifier) {
            // The context menu, and no move.
            showWidgetMenu();
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick && m_widget)
            m_widget->needStartEditMode();
        m_isDragged = true;
        m_window->setCursor(Qt::ClosedHandCursor);
        updateActionState();
        break;
    }
    case QEvent::MouseMove:
        if (!m_mouseOnBack && !(static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton))
            setMouseOnBack(true);
        if (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton) {
            // The drag report runs after this filter; judge once it has.
            QPointer<EditingModeBackWindowController> self(this);
            MainQueue::async([self] {
                if (self && self->m_isDragged)
                    self->updateWidgetColor();
            }, this);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_isDragged = false;
            m_window->unsetCursor();
            // Crossing events around the end of a pointer grab are not
            // reliable on X11; the pointer is where the cursor is.
            m_mouseOnBack = m_window->geometry().contains(QCursor::pos());
            reconfigurateView();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
