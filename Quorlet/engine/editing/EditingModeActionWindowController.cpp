/*
 * Runs the strip of buttons that floats by a widget in editing mode: a pill-shaped window, its
 * round buttons and the controller that places it. The editing frame drives it through
 * setAlphaValue, updateFrame and reconfigurateView, while the strip reports the pointer entering
 * and leaving back to the frame. Appearance, scale and pin clicks change the widget first and then
 * ask the frame to refresh, which comes back here to update the buttons and, a little later, the
 * position. The widget and the frame are held as weak pointers and tested before use.
 */
#include "engine/editing/EditingModeActionWindowController.h"

#include "engine/BaseWindowController.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/editing/EditingGlyphs.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "engine/editing/EditingModeScaleButton.h"
#include "platform/Queues.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "platform/x11/WindowLevels.h"
#include "uikit/Localization.h"
#include "uikit/WindowShape.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>
#include <algorithm>

namespace {

// The strip's window: a dark rounded pill under the buttons.
class ActionPanelWindow : public QWidget
{
public:
    ActionPanelWindow()
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        // Showing the strip on hover must not take activation from the window the user is working
        // in.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
        // The outline is computed from the size because the strip grows with added buttons and
        // turns between row and column. Half the shorter side is the radius, so both ends are
        // round either way: 170 x 40 gives 20.
        WindowShape::follow(this, [](const QSize &size) {
            const double r = std::min(size.width(), size.height()) / 2.0;
            QPainterPath pill;
            pill.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), r, r);
            return pill;
        });
    }
    // Written by setAlphaValue just before show() and read in showEvent.
    WindowLevels::Level level = WindowLevels::Level::BelowNormal;

protected:
    void showEvent(QShowEvent *event) override
    {
        WindowLevels::prepareOnce(this, m_prepared, level, true);
        // Repeated on each show, so a strip shown again after its widget was locked or unlocked
        // takes the level stored since.
        if (m_prepared)
            WindowLevels::backend().setLevel(windowHandle(), level);
        QWidget::showEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 60), 1));
        p.setBrush(QColor(28, 28, 30, 225));
        const double r = std::min(width(), height()) / 2.0;
        // The half pixel inset puts the 1 pixel outline wholly inside the window instead of
        // cutting it at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }

private:
    bool m_prepared = false;
};

} // namespace

// --- button ------------------------------------------------------------------

EditingModeActionButton::EditingModeActionButton(const QString &imageName, QWidget *parent)
    : QRLButtonWithTooltip(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setImageName(imageName);
}

void EditingModeActionButton::setImageName(const QString &name)
{
    // The picture is made here and not on each paint; the early return makes it cheap for
    // reconfigurateView to pass the same name at every refresh.
    if (name == m_imageName)
        return;
    m_imageName = name;
    m_image = EditingGlyphs::image(name, sizeHint(), devicePixelRatioF());
    update();
}

void EditingModeActionButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_hovered || isDown()) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, isDown() ? 70 : 40));
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    if (!m_image.isNull()) {
        // Size in points: a 64 pixel picture at ratio 2 counts as 32, which keeps it centred on
        // dense screens.
        const QSizeF s = m_image.deviceIndependentSize();
        p.drawImage(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), m_image);
    }
}

void EditingModeActionButton::enterEvent(QEnterEvent *event)
{
    QRLButtonWithTooltip::enterEvent(event);
    m_hovered = true;
    update();
}

void EditingModeActionButton::leaveEvent(QEvent *event)
{
    QRLButtonWithTooltip::leaveEvent(event);
    m_hovered = false;
    update();
}

// --- panel -------------------------------------------------------------------

EditingModeActionWindowController::EditingModeActionWindowController(BaseWindowController *widget,
                                                                     EditingModeBackWindowController *widgetBack)
    : m_widget(widget), m_widgetBack(widgetBack), m_window(std::make_unique<ActionPanelWindow>())
{
    m_stack = new QBoxLayout(QBoxLayout::LeftToRight, m_window.get());
    m_stack->setContentsMargins(4, 4, 4, 4);
    m_stack->setSpacing(2);
    // Ties the window to the layout's size hint, so the strip is always as large as its buttons
    // need.
    m_stack->setSizeConstraint(QLayout::SetFixedSize);
    m_removeButton = new EditingModeActionButton(QStringLiteral("edit_remove"), m_window.get());
    m_whiteButton = new EditingModeActionButton(QStringLiteral("edit_white"), m_window.get());
    m_scaleButton = new EditingModeScaleButton(m_window.get());
    m_pinButton = new EditingModeActionButton(QStringLiteral("edit_pin"), m_window.get());
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(m_removeButton), static_cast<QAbstractButton *>(m_whiteButton),
                               static_cast<QAbstractButton *>(m_scaleButton), static_cast<QAbstractButton *>(m_pinButton)})
        m_stack->addWidget(b);
    // Removing ends in the widget's controller (and this panel) being deleted:
    // never from inside the button's own signal.
    connect(m_removeButton, &QAbstractButton::clicked, this, &EditingModeActionWindowController::removeWidget,
            Qt::QueuedConnection);
    connect(m_whiteButton, &QAbstractButton::clicked, this, &EditingModeActionWindowController::changeAppereance);
    connect(m_scaleButton, &QAbstractButton::clicked, this, &EditingModeActionWindowController::changeScale);
    connect(m_pinButton, &QAbstractButton::clicked, this, &EditingModeActionWindowController::changePin);
    m_window->installEventFilter(this);
    m_window->adjustSize();
    // The glyph names given above are only starting values; this picks those that match the
    // widget's lock and look.
    reconfigurateView();
}

EditingModeActionWindowController::~EditingModeActionWindowController()
{
    // The window goes after this object's members: it must not report to a
    // frame that is itself being torn down.
    m_window->removeEventFilter(this);
    m_window->hide();
}

bool EditingModeActionWindowController::isVertical() const
{
    return m_stack->direction() == QBoxLayout::TopToBottom;
}

void EditingModeActionWindowController::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    // The alpha is a request: it is stored even when the widget's window is hidden, so
    // alphaValue() may be 1 while the strip is not on screen.
    const bool visible = alpha > 0 && m_widget && m_widget->widgetWindow() && m_widget->widgetWindow()->isVisible();
    if (visible) {
        if (m_widget)
            static_cast<ActionPanelWindow *>(m_window.get())->level =
                m_widget->locked() ? WindowLevels::Level::AboveNormal : WindowLevels::Level::BelowNormal;
        m_window->show();
        m_window->raise();
    } else if (m_window->isVisible()) {
        m_window->hide();
    }
}

void EditingModeActionWindowController::addAditionalButton(QAbstractButton *button)
{
    if (!button)
        return;
    // The strip's window becomes the owner and deletes the button with itself.
    button->setParent(m_window.get());
    m_stack->addWidget(button);
    m_settingButton = button;
    m_window->adjustSize();
}

void EditingModeActionWindowController::reconfigurateView()
{
    if (!m_widget)
        return;
    const bool locked = m_widget->locked();
    // The pin shows what a click will do, so a locked widget gets "edit_unpin"; the white button
    // shows the present look instead.
    m_pinButton->setImageName(locked ? QStringLiteral("edit_unpin") : QStringLiteral("edit_pin"));
    m_pinButton->setToolTipText(Localization::localized(locked ? QStringLiteral("Unlock") : QStringLiteral("Lock")));
    m_whiteButton->setImageName(m_widget->isWhite() ? QStringLiteral("edit_white") : QStringLiteral("edit_dark"));
    m_scaleButton->setScale(m_widget->scale());
}

// Works in y-up coordinates. A wide widget at (500, 300), 200 x 100, with a 170 x 40 strip has
// half = 20, so the strip lands at (480, 380) and straddles the top edge at 400. goBeyond moves it
// 5 further left, as d becomes 25.
QRectF EditingModeActionWindowController::panelFrame(const QRectF &r, const QRectF &s, const QSizeF &stack,
                                                     double scale, bool goBeyond)
{
    const bool tall = isTall(r);
    const double sw = stack.width();
    const double sh = stack.height();
    const double w = r.width();
    const double h = r.height();
    const double half = 0.5 * (tall ? sw : sh);
    const double d = goBeyond ? 1.25 * half : half;
    // y-up: r.y() is the bottom edge, r.y() + h the top.
    const double rTop = r.y() + h;
    const double sTop = s.y() + s.height();
    double x = r.x() - d;
    double y = r.y();
    if (tall) {
        if (s.x() > x)
            x += w; // no room on the left: down the right edge
        // The overhang above the widget is largest at scale 1: with half = 20 it is 20 there,
        // about 13 at scale 1.5 and 10 at 0.5.
        const double top = scale >= 1 ? rTop + half / scale : rTop + half * scale;
        y = top - sh;
        // At scale 1 this brings the strip's bottom to the widget's bottom: for r.y() = 300, h =
        // 200 and sh = 170, y goes from 350 to 300.
        if (rTop > sTop)
            y -= half + (h - sh);
    } else {
        if (s.x() > x)
            x += w - sw + half; // no room on the left: end at the right part of the edge
        y = rTop - half;        // centred on the top edge
        if (rTop > sTop)
            y -= h; // the top is off screen: centred on the bottom edge
    }
    // The rules above keep the strip off the left and top screen edges only; a
    // widget at the right or bottom edge would put it partly off screen.
    if (!s.isEmpty()) {
        // The max comes last, so a strip larger than the screen keeps its left and bottom edges
        // visible. An empty screen is skipped because it would pull the strip to (0, 0).
        x = std::max(s.x(), std::min(x, s.x() + s.width() - sw));
        y = std::max(s.y(), std::min(y, sTop - sh));
    }
    return QRectF(x, y, sw, sh);
}

void EditingModeActionWindowController::updateFrame(const QRectF &widgetFrame)
{
    if (!m_widget)
        return;
    const bool tall = isTall(widgetFrame);
    const QBoxLayout::Direction dir = tall ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    // The direction has to change before sizeHint() is read below, or the strip would be placed
    // with the size of its old orientation.
    if (m_stack->direction() != dir) {
        m_stack->setDirection(dir);
        m_window->adjustSize();
    }
    m_pinButton->setIsHorizontal(!tall);
    m_pinButton->updateTrackingArea();
    const QSizeF stack = QSizeF(m_stack->sizeHint());
    const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
    const int i = ScreenGeometry::screenIndexFor(widgetFrame, screens);
    const QRectF screen = i >= 0 ? screens.at(i).frame : QRectF();
    const QRectF frame = panelFrame(widgetFrame, screen, stack, m_widget->scale(), m_isGoBeyond);
    // The frame is y-up until here; toQt converts it for Qt, and toAlignedRect widens fractions
    // outwards to whole pixels.
    m_window->setGeometry(ScreenGeometry::toQt(frame).toAlignedRect());
}

bool EditingModeActionWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the strip shown while the pointer is on it, though it has left the frame. The event is
    // only observed and still reaches the window.
    if (watched == m_window.get() && m_widgetBack) {
        if (event->type() == QEvent::Enter)
            m_widgetBack->setMouseOnActions(true);
        else if (event->type() == QEvent::Leave)
            m_widgetBack->setMouseOnActions(false);
    }
    return QObject::eventFilter(watched, event);
}

void EditingModeActionWindowController::removeWidget()
{
    // The click arrives queued, so the widget may already be gone by now.
    if (m_widget)
        m_widget->closeWidget();
}

void EditingModeActionWindowController::changeAppereance()
{
    if (m_widget)
        m_widget->changeApereance();
    // The frame's refresh also calls this panel's reconfigurateView, so the buttons need no update
    // of their own here.
    if (m_widgetBack)
        m_widgetBack->reconfigurateView();
}

void EditingModeActionWindowController::changeScale()
{
    // The flag is stored only when the scale really changed. The frame's refresh below then queues
    // an updateFrame, which places the strip for the widget's new size.
    if (m_widget && m_widget->changeScaleToNext())
        UserDefaults::standard().setBool(QStringLiteral("didSkinChange"), true);
    if (m_widgetBack)
        m_widgetBack->reconfigurateView();
}

void EditingModeActionWindowController::changePin()
{
    if (m_widget)
        m_widget->lockOnScreen();
    // Must follow lockOnScreen, since the refresh reads locked() again for the pin's glyph, its
    // tooltip and the frame's window level.
    if (m_widgetBack)
        m_widgetBack->reconfigurateView();
}
