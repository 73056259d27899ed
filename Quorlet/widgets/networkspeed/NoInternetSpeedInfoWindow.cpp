/*
 * Builds the pop-up as a frameless window with a glyph above a text label. An event filter on the
 * application object and a watch on the application state both end in closeWindow. The close event
 * that follows takes the filter off and empties m_currentWindow before Qt deletes the widget.
 * m_monitor pairs installing with removing, so both may be called repeatedly.
 */
#include "widgets/networkspeed/NoInternetSpeedInfoWindow.h"

#include "platform/ScreenGeometry.h"
#include "uikit/Localization.h"
#include "uikit/WindowShape.h"
#include "widgets/common/NetworkSpeedLine.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/common/ValueLabel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

NoInternetSpeedInfoWindow::NoInternetSpeedInfoWindow(const QPointF &point)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    WindowShape::followRounded(this, 10);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("NoInternetSpeedInfoWindow"));
    m_currentWindow = this;
    auto *icon = new NetworkGlyphView(NetworkGlyphView::Glyph::NoInternet, this);
    icon->setGeometry(58, 10, 24, 24);
    auto *label = new ValueLabel(this);
    label->setFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display"), 11));
    label->setTextColor(Qt::white);
    label->setTabularFigures(false);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setText(Localization::localized(QStringLiteral("No internet connection")));
    label->setGeometry(6, 38, 129, 28);
    updateFrame(point);
    addMonitor();
    // Passing this as the context ends the connection with the window, so the lambda cannot run on
    // a deleted object.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            closeWindow();
    });
}

NoInternetSpeedInfoWindow::~NoInternetSpeedInfoWindow()
{
    // Covers deletion without a close event; after a normal close the flag is already false and
    // this does nothing.
    removeMonitor();
}

QRectF NoInternetSpeedInfoWindow::frameForPoint(const QPointF &point)
{
    return QRectF(point.x() - kWidth / 2, point.y(), kWidth, kHeight);
}

void NoInternetSpeedInfoWindow::updateFrame(const QPointF &point)
{
    // The frame is kept on screen while still y-up; the conversion to Qt's coordinates has to come
    // last.
    setGeometry(ScreenGeometry::toQt(ScreenGeometry::keepOnScreen(frameForPoint(point))).toRect());
    update();
}

void NoInternetSpeedInfoWindow::closeWindow()
{
    close();
}

void NoInternetSpeedInfoWindow::addMonitor()
{
    if (m_monitor)
        return;
    qApp->installEventFilter(this);
    m_monitor = true;
}

void NoInternetSpeedInfoWindow::removeMonitor()
{
    if (!m_monitor)
        return;
    qApp->removeEventFilter(this);
    m_monitor = false;
}

bool NoInternetSpeedInfoWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A press anywhere in the application, compared in global positions (the
    // press may belong to any window). The press is always passed on.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && isVisible()) {
        // The cast relies on the type check above. Qt also delivers a press to the native window
        // object, which isWidgetType filters out.
        auto *press = static_cast<QMouseEvent *>(event);
        if ((press->button() == Qt::LeftButton || press->button() == Qt::RightButton)
            && !frameGeometry().contains(press->globalPosition().toPoint()))
            closeWindow();
    }
    // Returning false lets the event go on to its receiver.
    return false;
}

void NoInternetSpeedInfoWindow::closeEvent(QCloseEvent *event)
{
    removeMonitor();
    m_currentWindow = nullptr;
    QWidget::closeEvent(event);
}

void NoInternetSpeedInfoWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1C, 0x1C, 0x20, 235));
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}
