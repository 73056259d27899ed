/*
 * Passes Escape and the two arrow keys from an unseen window to its target, through press, which
 * other callers may use directly.
 */
#include "shell/ActionReceiverWindow.h"

#include <QKeyEvent>

ActionReceiverWindow::ActionReceiverWindow(QObject *target, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_target(target)
    , m_targetInterface(dynamic_cast<ButtonActionTarget *>(target))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusPolicy(Qt::StrongFocus);
    setWindowOpacity(0.0);
}

void ActionReceiverWindow::showAndActivate()
{
    setGeometry(100000, 100000, 1, 1);
    show();
    raise();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void ActionReceiverWindow::press(unsigned key)
{
    // The interface pointer does not clear itself when the target is deleted, so the QPointer is
    // tested with it. It is null when the target does not implement ButtonActionTarget.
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
