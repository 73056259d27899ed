/*
 * Keeps a see-through tinted window beneath a widget's window and decides when it is on screen.
 * Its child, the blur view, holds the colour and is resized along with the window in setFrame.
 * Changes of alpha, parent window or compositor state all end in updateVisibility, the one place
 * that shows it. Level and desktop choices are stored first and reach the window system in
 * showEvent; once the window is prepared, the setters also pass them on directly.
 */
#include "engine/BluryWindow.h"

#include "engine/BaseWidgetWindow.h"
#include "platform/ScreenGeometry.h"
#include "platform/x11/CompositorWatch.h"
#include "uikit/ImageViews.h"

#include <QWindow>

BluryWindow::BluryWindow() : QWidget(nullptr)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint
                   | Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    m_bluryView = new BluryView(this);
    m_bluryView->setGeometry(rect());
    // A translucent backing shows black without a compositor: it goes and
    // comes back with one.
    connect(&CompositorWatch::instance(), &CompositorWatch::activeChanged, this, &BluryWindow::updateVisibility);
}

BluryWindow::~BluryWindow() = default;

BluryView *BluryWindow::bluryView() const { return m_bluryView.data(); }

void BluryWindow::setFrame(const QRectF &yUpFrame, bool display)
{
    // Rounds outward to whole pixels: a left edge of 10.4 with width 10 becomes 10 to 21. frame()
    // reads this rounded geometry back, not the rectangle that was passed in.
    setGeometry(ScreenGeometry::toQt(yUpFrame).toAlignedRect());
    if (m_bluryView)
        m_bluryView->setGeometry(QRect(QPoint(0, 0), size()));
    if (display)
        update();
}

QRectF BluryWindow::frame() const { return ScreenGeometry::fromQt(QRectF(geometry())); }

void BluryWindow::setColor(const QColor &color)
{
    if (m_bluryView)
        m_bluryView->setColor(color);
}

QColor BluryWindow::color() const { return m_bluryView ? m_bluryView->color() : QColor(); }

void BluryWindow::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    setWindowOpacity(alpha);
    updateVisibility();
}

void BluryWindow::setParentWindow(QWidget *parentWindow)
{
    m_parentWindow = parentWindow;
    updateVisibility();
}

void BluryWindow::setLevel(WindowLevels::Level level)
{
    m_level = level;
    if (m_prepared && windowHandle())
        WindowLevels::backend().setLevel(windowHandle(), level);
}

void BluryWindow::setSupportMultipleDesktops(bool on)
{
    m_allDesktops = on;
    if (m_prepared && windowHandle())
        WindowLevels::backend().setOnAllDesktops(windowHandle(), on);
}

void BluryWindow::updateVisibility()
{
    // The parent is held in a QPointer, so a destroyed parent counts as none and the next call
    // hides the backing.
    const bool wanted = m_alpha > 0 && m_parentWindow && m_parentWindow->isVisible()
                        && BaseWidgetWindow::translucencyAvailable();
    if (!wanted) {
        if (isVisible())
            hide();
        return;
    }
    if (!isVisible()) {
        show();
        // The backing goes in under the widget: the widget window comes back on top.
        m_parentWindow->raise();
    }
}

void BluryWindow::orderOut() { hide(); }

void BluryWindow::setStyleMask(unsigned mask)
{
    // The mask starts at 0, without the titled bit, so setStyleMask(8) leaves it at 0.
    if (m_styleMask & kTitledStyleMask)
        m_styleMask = mask;
}

void BluryWindow::showEvent(QShowEvent *event)
{
    // Runs before the base handler, with the level and desktop choice stored so far.
    WindowLevels::prepareOnce(this, m_prepared, m_level, m_allDesktops);
    QWidget::showEvent(event);
}
