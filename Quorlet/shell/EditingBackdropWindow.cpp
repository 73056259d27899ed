/*
 * Builds and runs the dimmed window shown behind the widgets during editing. The delegate holds
 * the snap and overlay state and the check boxes only mirror it: a user's toggle is written to the
 * delegate, and a notification makes the window read the values back. A left click or Escape asks
 * the delegate to finish; the window does not close itself.
 */
#include "shell/EditingBackdropWindow.h"

#include "platform/NotificationCenter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

EditingBackdropWindow::EditingBackdropWindow(EditingBackgroundWindowDelegate *delegate, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint | Qt::Tool)
    , m_delegate(delegate)
{
    // Without a translucent background the partly transparent fill in paintEvent would not let the
    // desktop show through.
    setAttribute(Qt::WA_TranslucentBackground);
    // Closing only hides the window, so its owner still has a valid object to delete.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *column = new QVBoxLayout(this);
    // The backdrop takes the size of its screen, however narrow.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    // The stretch takes all spare height, which pushes the panel down to 48 pixels plus the layout
    // margin above the bottom edge.
    column->addStretch(1);
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    auto *hint = new QLabel(tr("Editing mode: drag widgets to arrange them. Press Esc or click here to finish."), panel);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: white; font-size: 15px;"));
    m_snap = new QCheckBox(tr("Snap to grid"), panel);
    m_overlay = new QCheckBox(tr("Overlay"), panel);
    for (QCheckBox *box : {m_snap, m_overlay})
        box->setStyleSheet(QStringLiteral("color: white;"));
    row->addStretch(1);
    row->addWidget(hint);
    row->addSpacing(24);
    row->addWidget(m_snap);
    row->addWidget(m_overlay);
    row->addStretch(1);
    column->addWidget(panel);
    column->addSpacing(48);

    // Writing only a differing value keeps a box that merely caught up with the delegate from
    // setting it again.
    connect(m_snap, &QCheckBox::toggled, this, [this](bool on) {
        if (m_delegate && on != m_delegate->isSnap())
            m_delegate->setIsSnap(on);
    });
    connect(m_overlay, &QCheckBox::toggled, this, [this](bool on) {
        if (m_delegate && on != m_delegate->isOverlay())
            m_delegate->setIsOverlay(on);
    });
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("didChangeSnapOrGrid"), this, [this](const Notification &) { refreshSwitches(); },
        NotificationCenter::Delivery::MainThread);
    refreshSwitches();
}

void EditingBackdropWindow::refreshSwitches()
{
    if (!m_delegate)
        return;
    // Blocked signals keep setChecked from emitting toggled, so a refresh cannot run back into the
    // delegate's setters. The blockers lift when the function returns.
    const QSignalBlocker a(m_snap), b(m_overlay);
    m_snap->setChecked(m_delegate->isSnap());
    m_overlay->setChecked(m_delegate->isOverlay());
}

void EditingBackdropWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 90));
}

void EditingBackdropWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_delegate)
        m_delegate->needFinishEditing();
}

void EditingBackdropWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_delegate) {
        m_delegate->needFinishEditing();
        return;
    }
    QWidget::keyPressEvent(event);
}
