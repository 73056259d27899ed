/*
 * Builds a small frameless hint that keeps itself placed beside the tray icon. The constructor
 * lays out the text, a hidden login row and a close button, then starts a timer that calls
 * updateFrame() every second. That asks the anchor function for the icon and runs the static
 * geometry helpers in y-up points, or falls back to the primary screen in Qt's coordinates.
 * Closing the window also deletes it.
 */
#include "mainwindow/StartInfoWindow.h"

#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/ScreenGeometry.h"
#include "uikit/DarkControls.h"
#include "uikit/Switches.h"

#include <QGuiApplication>
#include <QHBoxLayout>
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
    // Whoever keeps a pointer to the hint needs one that clears itself, such as a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("StartInfoWindow { background: #2C2C2E; border-radius: 12px; }"
                                 "QLabel { color: white; font-size: 12px; }")
                  + DarkControls::buttonRule(QStringLiteral("QPushButton")));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignCenter);
    // Writes to m_text, so the label has to exist by now; this wording stands until the caller
    // sets another.
    setHasTray(true);
    auto *close = new QPushButton(tr("Got it"), this);
    m_loginRow = new QWidget(this);
    auto *loginRow = new QHBoxLayout(m_loginRow);
    loginRow->setContentsMargins(0, 0, 0, 0);
    auto *loginText = new QLabel(tr("Launch at login"), m_loginRow);
    loginText->setStyleSheet(QStringLiteral("font-size: 12px;"));
    m_loginSwitch = new QRSwitch(m_loginRow);
    m_loginSwitch->setFixedSize(m_loginSwitch->sizeHint());
    loginRow->addWidget(loginText, 1);
    loginRow->addWidget(m_loginSwitch);
    m_loginRow->hide();
    connect(m_loginSwitch, &QRSwitch::activated, this, [this]() {
        if (m_loginChanged)
            m_loginChanged(m_loginSwitch->isOn());
    });
    column->addWidget(m_text, 1);
    column->addWidget(m_loginRow);
    column->addWidget(close, 0, Qt::AlignHCenter);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("close_start_info_window"), this, [this](const Notification &) { closeWindow(); },
        NotificationCenter::Delivery::MainThread);
    m_follow = new QTimer(this);
    m_follow->setInterval(1000);
    connect(m_follow, &QTimer::timeout, this, &StartInfoWindow::updateFrame);
    m_follow->start();
    // The timer first fires after a second, so the first placement is made here.
    updateFrame();
}

QRectF StartInfoWindow::frameForAnchor(const QPointF &p)
{
    // With y growing upward the origin is the lower left corner: P at (500, 1000) gives x 388.5
    // and y 830.
    return QRectF(p.x() - kWidth / 2.0, p.y() - kHeight, kWidth, kHeight);
}

QPointF StartInfoWindow::anchorForItemFrame(const QRectF &itemFrame)
{
    // In y-up points y() is the icon's lower edge, though QRectF calls it the top.
    return QPointF(itemFrame.x() + itemFrame.width() / 2.0, itemFrame.y());
}

QRectF StartInfoWindow::frameForItem(const QRectF &itemFrame, const QRectF &screenFrame)
{
    // An icon from y 0 to 24 first puts the hint at -170; on a screen starting at 0 it then moves
    // up to 24.
    QRectF frame = frameForAnchor(anchorForItemFrame(itemFrame));
    if (screenFrame.isEmpty())
        return frame;
    // y grows upward: a frame whose lower edge would leave the screen stands
    // on the icon's top edge instead.
    if (frame.top() < screenFrame.top())
        frame.moveTop(itemFrame.bottom());
    if (frame.right() > screenFrame.right())
        frame.moveRight(screenFrame.right());
    // Checked after the right edge, so on a screen narrower than the hint the left edge wins.
    if (frame.left() < screenFrame.left())
        frame.moveLeft(screenFrame.left());
    return frame;
}

QRectF StartInfoWindow::frameWithoutItem(const QRect &screen, const QRect &area)
{
    const double x = area.x() + area.width() - kWidth - 8;
    const bool panelAtBottom = area.top() == screen.top() && area.bottom() < screen.bottom();
    // QRect's bottom() is one less than y plus height, hence the sums. A 1920 x 1080 screen with a
    // 40 pixel panel at the bottom gives (1689, 862); with the panel at the top, y is 48.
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
        // An icon on no known screen gets an empty frame, which turns off the edge checks in
        // frameForItem().
        const QRectF screen = index >= 0 ? screens.at(index).frame : QRectF();
        qtFrame = ScreenGeometry::toQt(frameForItem(yUp, screen));
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        qtFrame = frameWithoutItem(screen->geometry(), screen->availableGeometry());
    }
    // Rounds outward to whole pixels, so a half-pixel x makes the window 224 wide, not 223.
    setGeometry(qtFrame.toAlignedRect());
}

void StartInfoWindow::closeWindow()
{
    // The close is queued instead of run inside the caller.
    MainQueue::async([this]() { close(); }, this);
}

void StartInfoWindow::setHasTray(bool hasTray)
{
    // Replaces the whole text, so call it before showLaunchAtLogin(), whose added sentence would
    // be lost otherwise.
    m_text->setText(hasTray ? tr("Quorlet keeps running in the tray. Click its icon to open it again.")
                            : tr("Quorlet keeps running. Start Quorlet again to open it."));
}

QString StartInfoWindow::text() const
{
    return m_text->text();
}

void StartInfoWindow::showLaunchAtLogin(bool isOn, std::function<void(bool)> changed)
{
    m_loginChanged = std::move(changed);
    m_loginSwitch->setIsOn(isOn, false);
    m_loginRow->show();
    // Appends to what setHasTray() wrote; a second call would add the sentence again.
    m_text->setText(m_text->text() + QLatin1Char(' ') + tr("It starts with your session from now on."));
}
