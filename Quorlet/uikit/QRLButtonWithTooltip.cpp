/*
 * Keeps a button's tooltip text and closes the window that may be attached to it. Leaving the
 * button and starting a drag close it at once; the end of editing mode comes as a notification on
 * the main thread and closes it on the next event loop turn. The button holds the text itself, so
 * it can be set before or after the window.
 */
#include "uikit/QRLButtonWithTooltip.h"

#include "platform/NotificationCenter.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

// --- tooltip window ----------------------------------------------------------

QRLButtonTooltipWindow::QRLButtonTooltipWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), m_text(new QLabel(this))
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(8, 4, 8, 4);
    box->addWidget(m_text);
}

QString QRLButtonTooltipWindow::text() const
{
    return m_text->text();
}

void QRLButtonTooltipWindow::setText(const QString &text)
{
    m_text->setText(text);
}

// --- button ------------------------------------------------------------------

QRLButtonWithTooltip::QRLButtonWithTooltip(QWidget *parent) : QAbstractButton(parent)
{
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("did_stop_editing_mode"), this, [this](const Notification &) { didStopEditingMode(); },
        NotificationCenter::Delivery::MainThread);
}

QRLButtonWithTooltip::~QRLButtonWithTooltip()
{
    // The callback captures this, so it has to be gone before the button is.
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_toolTipController) {
        m_toolTipController->setWindowOpacity(0);
        m_toolTipController->close();
    }
}

void QRLButtonWithTooltip::updateTrackingArea()
{
    // Qt reports entering and leaving on its own; hover events make the
    // button repaint its hover state as the pointer crosses it.
    setAttribute(Qt::WA_Hover);
    m_tracking = true;
}

void QRLButtonWithTooltip::setDragActive(bool on)
{
    // The end of a drag just clears the flag; no window is opened again.
    m_dragActive = on;
    if (on)
        closeNow();
}

void QRLButtonWithTooltip::setToolTipText(const QString &text)
{
    m_toolTipText = text;
    if (m_toolTipController)
        m_toolTipController->setText(text);
}

void QRLButtonWithTooltip::setToolTipController(std::unique_ptr<QRLButtonTooltipWindow> window)
{
    // The button owns the window: the previous one is destroyed here, and null detaches it.
    m_toolTipController = std::move(window);
    if (m_toolTipController)
        m_toolTipController->setText(m_toolTipText);
}

void QRLButtonWithTooltip::closeTooltip()
{
    // With this as the context, a pending close is dropped if the button is destroyed first.
    QTimer::singleShot(0, this, &QRLButtonWithTooltip::closeNow);
}

void QRLButtonWithTooltip::closeNow()
{
    if (m_toolTipController)
        m_toolTipController->close();
}

void QRLButtonWithTooltip::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    closeNow();
}

void QRLButtonWithTooltip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!icon().isNull())
        icon().paint(&p, rect());
    else
        p.drawText(rect(), Qt::AlignCenter, text());
}
