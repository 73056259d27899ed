#include "uikit/ActionReceiverWindow.h"

#include <QKeyEvent>
#include <QShortcut>

ActionReceiverWindow::ActionReceiverWindow(QObject *target, QWidget *parent)
    // Unmanaged by the window manager: a managed window would be moved onto
    // the screen (a dot at its corner without a compositor) and restacked
    // among the widgets. The focus is given to it directly.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    , m_target(target)
    , m_targetInterface(dynamic_cast<ButtonActionTarget *>(target))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusPolicy(Qt::StrongFocus);
    setWindowOpacity(0.0);
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_escape->setContext(Qt::ApplicationShortcut);
    connect(m_escape, &QShortcut::activated, this, [this] { press(0); });
    // Two receivers at once (a preview opened during editing) share the key.
    connect(m_escape, &QShortcut::activatedAmbiguously, this, [this] { press(0); });
}

void ActionReceiverWindow::showAndActivate()
{
    // Far outside every screen, within X11's 16-bit window coordinates.
    setGeometry(30000, 30000, 1, 1);
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void ActionReceiverWindow::press(unsigned key)
{
    if (m_target && m_targetInterface)
        m_targetInterface->didPress(key);
}

void ActionReceiverWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape: press(0); break;
    case Qt::Key_Left: press(1); break;
    case Qt::Key_Right: press(2); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

ActionReceiverWindowController::ActionReceiverWindowController(QObject *target, QObject *parent)
    : QObject(parent), m_window(std::make_unique<ActionReceiverWindow>(target))
{
}

ActionReceiverWindowController::~ActionReceiverWindowController()
{
    close();
}

void ActionReceiverWindowController::showWindow()
{
    if (m_window)
        m_window->showAndActivate();
}

void ActionReceiverWindowController::close()
{
    if (!m_window)
        return;
    // Closing may come from inside the receiver's own key handling: the
    // window goes once control is back in the event loop.
    m_window->hide();
    m_window.release()->deleteLater();
}

void ActionReceiverWindowController::press(unsigned key)
{
    if (m_window)
        m_window->press(key);
}
