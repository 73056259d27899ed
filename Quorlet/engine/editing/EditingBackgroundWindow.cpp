#include "engine/editing/EditingBackgroundWindow.h"

#include "engine/BaseWidgetWindow.h"
#include "platform/x11/CompositorWatch.h"
#include "platform/x11/RootBackground.h"

#include "platform/NotificationCenter.h"
#include "uikit/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace {

QString exitHint()
{
    const QString key = QStringLiteral("exit_from_edit_mode");
    const QString text = Localization::localized(key);
    // A table without the key shows the key itself; say it plainly instead.
    if (text.isEmpty() || text == key)
        return QStringLiteral("Click anywhere on the desktop or press Esc to finish editing");
    return text;
}

QString switchTitle(const char *key, const char *fallback)
{
    const QString k = QString::fromLatin1(key);
    const QString text = Localization::localized(k);
    return text.isEmpty() || text == k ? QString::fromLatin1(fallback) : text;
}

} // namespace

// --- backdrop ----------------------------------------------------------------

EditingBackgroundWindow::EditingBackgroundWindow(EditingBackgroundWindowDelegate *delegate, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_delegate(delegate)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("Quorlet editing"));
    connect(&RootBackground::instance(), &RootBackground::changed, this, [this] {
        m_desktop.invalidate();
        update();
    });
    // A compositor that starts or stops meanwhile: blend, or copy the desktop.
    connect(&CompositorWatch::instance(), &CompositorWatch::activeChanged, this, [this] {
        m_desktop.invalidate();
        update();
    });

    auto *column = new QVBoxLayout(this);
    // The backdrop takes the size of its screen, however small.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addStretch(1);
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    m_exitTitleLabel = new QLabel(exitHint(), panel);
    m_exitTitleLabel->setWordWrap(true);
    m_exitTitleLabel->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
    m_snapSwitcher = new EditingBackgroundViewSwitcher(switchTitle("Snap", "Snap"), panel);
    m_overlaySwitcher = new EditingBackgroundViewSwitcher(switchTitle("Overlay", "Overlay"), panel);
    row->addStretch(1);
    row->addWidget(m_exitTitleLabel);
    row->addSpacing(24);
    row->addWidget(m_snapSwitcher);
    row->addSpacing(12);
    row->addWidget(m_overlaySwitcher);
    row->addStretch(1);
    column->addWidget(panel);
    column->addSpacing(48);

    connect(m_snapSwitcher, &QAbstractButton::toggled, this, &EditingBackgroundWindow::didChangeSnap);
    connect(m_overlaySwitcher, &QAbstractButton::toggled, this, &EditingBackgroundWindow::didChangeOverlayer);

    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("didChangeSnapOrGrid"), this, [this](const Notification &) { updateSwitches(); },
        NotificationCenter::Delivery::MainThread);
    updateSwitches();
}

EditingBackgroundWindow::~EditingBackgroundWindow() = default;

void EditingBackgroundWindow::showOnScreen(QScreen *screen)
{
    if (screen) {
        setGeometry(screen->geometry());
        winId();
        if (QWindow *w = windowHandle()) {
            w->setScreen(screen);
            if (!m_followsScreen) {
                m_followsScreen = true;
                connect(w, &QWindow::screenChanged, this, [this](QScreen *s) {
                    followScreen(s);
                    if (s)
                        setGeometry(s->geometry());
                });
            }
        }
        followScreen(screen);
    }
    show();
}

void EditingBackgroundWindow::followScreen(QScreen *screen)
{
    // A new resolution of the screen (or its new place among the screens)
    // leaves no part of it uncovered.
    disconnect(m_screenGeometry);
    if (screen)
        m_screenGeometry = connect(screen, &QScreen::geometryChanged, this,
                                   [this](const QRect &geometry) { setGeometry(geometry); });
}

void EditingBackgroundWindow::updateSwitches()
{
    m_snapSwitcher->setIsOn(m_delegate && m_delegate->isSnap());
    m_overlaySwitcher->setIsOn(m_delegate && m_delegate->isOverlay());
}

void EditingBackgroundWindow::didChangeSnap()
{
    if (m_delegate)
        m_delegate->setIsSnap(m_snapSwitcher->isOn());
    else
        m_snapSwitcher->setIsOn(false);
}

void EditingBackgroundWindow::didChangeOverlayer()
{
    if (m_delegate)
        m_delegate->setIsOverlay(m_overlaySwitcher->isOn());
    else
        m_overlaySwitcher->setIsOn(false);
}

void EditingBackgroundWindow::finishEditing()
{
    if (m_delegate)
        m_delegate->needFinishEditing();
}

void EditingBackgroundWindow::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (!BaseWidgetWindow::translucencyAvailable()) {
        // No compositing manager blends the dimming over the desktop: the
        // backdrop copies the desktop picture under itself, as the widgets do,
        // else the whole screen would go black in editing mode.
        m_desktop.paint(p, this, event->rect(), QColor(0x3a, 0x3a, 0x3a));
    }
    p.fillRect(event->rect(), QColor(0, 0, 0, 70));
}

void EditingBackgroundWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    m_desktop.invalidate();
}

void EditingBackgroundWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_desktop.invalidate();
}

void EditingBackgroundWindow::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        finishEditing();
}

void EditingBackgroundWindow::showEvent(QShowEvent *event)
{
    if (!m_prepared) {
        winId();
        if (QWindow *w = windowHandle()) {
            // The backdrop lies just above the desktop and below the widgets,
            // which keep below ordinary windows themselves. Only the desktop
            // window type says that to every EWMH window manager whatever the
            // order of mapping: it is the type the xcb platform sets from this
            // window property when the flags are applied (again) before mapping.
            constexpr int kDesktopWindowType = 0x2;
            w->setProperty("_q_xcb_wm_window_type", kDesktopWindowType);
            const Qt::WindowFlags flags = w->flags();
            w->setFlags(flags ^ Qt::NoDropShadowWindowHint);
            w->setFlags(flags);
            m_prepared = true;
        }
    }
    QWidget::showEvent(event);
}
