/*
 * A small hint window that sits by the tray icon and asks for the icon's place again every second.
 * updateFrame() gets the icon from the anchor function in Qt coordinates, flips it to y-up
 * coordinates for frameForItem(), and flips the result back. Without a valid icon,
 * frameWithoutItem() picks a corner of the primary screen directly in Qt coordinates.
 */
#include "shell/StartInfoWindow.h"

#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/ScreenGeometry.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

StartInfoWindow::StartInfoWindow(std::function<QRect()> anchor, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_anchor(std::move(anchor))
{
    // Closing deletes the window, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("StartInfoWindow { background: #2C2C2E; border-radius: 12px; }"
                                 "QLabel { color: white; font-size: 13px; }"));
    auto *column = new QVBoxLayout(this);
    auto *text = new QLabel(tr("Quorlet keeps running here.\nClick the icon to open it again."), this);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    auto *close = new QPushButton(tr("Got it"), this);
    column->addWidget(text, 1);
    column->addWidget(close, 0, Qt::AlignHCenter);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("close_start_info_window"), this, [this](const Notification &) { closeWindow(); },
        NotificationCenter::Delivery::MainThread);
    m_follow = new QTimer(this);
    m_follow->setInterval(1000);
    connect(m_follow, &QTimer::timeout, this, &StartInfoWindow::updateFrame);
    m_follow->start();
    updateFrame();
}

QRectF StartInfoWindow::frameForAnchor(const QPointF &p)
{
    // y grows upward here, so subtracting kHeight hangs the window below the point, centred on it.
    return QRectF(p.x() - kWidth / 2.0, p.y() - kHeight, kWidth, kHeight);
}

QPointF StartInfoWindow::anchorForItemFrame(const QRectF &itemFrame)
{
    return QPointF(itemFrame.x() + itemFrame.width() / 2.0, itemFrame.y());
}

QRectF StartInfoWindow::frameForItem(const QRectF &itemFrame, const QRectF &screenFrame)
{
    QRectF frame = frameForAnchor(anchorForItemFrame(itemFrame));
    if (screenFrame.isEmpty())
        return frame;
    // y grows upward: a frame whose lower edge would leave the screen stands
    // on the icon's top edge instead.
    if (frame.top() < screenFrame.top())
        frame.moveTop(itemFrame.bottom());
    // The left edge is checked last, so a frame wider than the screen keeps its left side visible.
    if (frame.right() > screenFrame.right())
        frame.moveRight(screenFrame.right());
    if (frame.left() < screenFrame.left())
        frame.moveLeft(screenFrame.left());
    return frame;
}

QRectF StartInfoWindow::frameWithoutItem(const QRect &screen, const QRect &area)
{
    const double x = area.x() + area.width() - kWidth - 8;
    // With a 1920x1080 screen at 0,0 and a free area of 1920x1040 from the top, the panel counts
    // as at the bottom and the window's lower edge lands at 1032; otherwise the window starts 8
    // below the area's top.
    const bool panelAtBottom = area.top() == screen.top() && area.bottom() < screen.bottom();
    const double y = panelAtBottom ? area.y() + area.height() - kHeight - 8 : area.y() + 8;
    return QRectF(x, y, kWidth, kHeight);
}

void StartInfoWindow::updateFrame()
{
    const QRect icon = m_anchor ? m_anchor() : QRect();
    QRectF qtFrame;
    if (icon.isValid()) {
        const QRectF yUp = ScreenGeometry::fromQt(QRectF(icon));
        const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
        const int index = ScreenGeometry::screenIndexFor(yUp, screens);
        // No matching screen gives an empty rectangle, which makes frameForItem() skip its limits.
        const QRectF screen = index >= 0 ? screens.at(index).frame : QRectF();
        qtFrame = ScreenGeometry::toQt(frameForItem(yUp, screen));
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        qtFrame = frameWithoutItem(screen->geometry(), screen->availableGeometry());
    }
    setGeometry(qtFrame.toAlignedRect());
}

void StartInfoWindow::closeWindow()
{
    // Queued, so the window is not closed inside the notification callback itself.
    MainQueue::async([this]() { close(); }, this);
}
