/*
 * Shows a spinner or a warning triangle in place of missing data, and opens a popup with a
 * download button when pressed. The helper's state is read once at construction and again on each
 * state notification, and it picks which of the two is painted. A press computes a y-up screen
 * anchor, from which requiredPopupGeometry works out the popup's frame and arrow tip. View and
 * popup are tied together only by the close_required_window notification, which the view posts
 * after the pointer leaves and the popup ignores while the pointer is over it.
 */
#include "engine/NoDataView.h"

#include "measurement/ExtensionDataProvider.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/ScreenGeometry.h"
#include "uikit/WindowShape.h"

#include <QEnterEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString closeRequiredWindow = QStringLiteral("close_required_window");
constexpr double popupWidth = 340;
constexpr double popupHeight = 148;
constexpr double arrowHeight = 8;

// The function-local static is built on first use, so the lookup can be set at any point in
// start-up without depending on the order of global initialisation.
std::function<QString(const QString &)> &textLookup()
{
    static std::function<QString(const QString &)> lookup;
    return lookup;
}

QString text(const QString &key)
{
    return textLookup() ? textLookup()(key) : key;
}
} // namespace

NoDataView::NoDataView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // One step of 30 degrees every 80 ms makes a full turn in 12 steps, or 960 ms.
    m_spin.setInterval(80);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
    // The state is read directly first, since the observer reports only later changes.
    pluginDidChangeState();
    // Delivery on the main thread matters because the handler starts or stops a timer and repaints
    // a widget.
    NotificationCenter::defaultCenter().addObserver(QString::fromLatin1(ExtensionDataProvider::stateNotification),
                                                    this, [this](const Notification &) { pluginDidChangeState(); },
                                                    NotificationCenter::Delivery::MainThread);
}

NoDataView::~NoDataView() = default;

void NoDataView::setWhite(bool isWhite)
{
    m_white = isWhite;
    update();
}

void NoDataView::setScale(double scale)
{
    // Zero, negative and NaN scales all fail the test and become 1.
    m_scale = scale > 0 ? scale : 1.0;
    update();
}

void NoDataView::pluginDidChangeState()
{
    m_running = ExtensionDataProvider::isHelperRunned();
    updateSpinner();
    update();
}

void NoDataView::updateSpinner()
{
    // The spinner only turns while it can be seen.
    if (m_running && isVisible())
        m_spin.start();
    else
        m_spin.stop();
}

void NoDataView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateSpinner();
}

void NoDataView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateSpinner();
}

void NoDataView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    // The drawing uses the width alone, so a taller view leaves its lower part empty.
    const QRectF square(0, 0, w, w);
    if (m_running) {
        // Twelve spokes fading round, like the platform's spinning indicator.
        const QColor base = m_white ? QColor(0, 0, 0) : QColor(255, 255, 255);
        const QPointF c = square.center();
        // For a width of 19 the spokes run from 3.5 to 7 points from the centre.
        const double outer = w * 0.5 * 14.0 / 19.0, inner = outer * 0.5;
        for (int i = 0; i < 12; ++i) {
            QColor spoke = base;
            // The brightest spoke moves round with the angle. At angle 0 spoke 0 has alpha 0.15
            // and spoke 11 has 1.0; at 30 spoke 0 has 1.0 and spoke 1 has 0.15. Adding 12 keeps
            // the remainder from going negative.
            spoke.setAlphaF(0.15 + 0.85 * double((i + 12 - m_angle / 30) % 12) / 11.0);
            QPen pen(spoke, std::max(1.0, w / 12.0), Qt::SolidLine, Qt::RoundCap);
            p.setPen(pen);
            // Save and restore keep the shift and rotation of one spoke from adding up with the
            // next.
            p.save();
            p.translate(c);
            p.rotate(i * 30.0);
            p.drawLine(QPointF(0, -inner), QPointF(0, -outer));
            p.restore();
        }
        return;
    }
    // The alert: a rounded warning triangle with an exclamation mark.
    QPainterPath triangle;
    // At a width of 100 the tip is at (50, 8) and the base corners are at (96, 90) and (4, 90);
    // the thick round-joined pen softens the corners.
    triangle.moveTo(square.center().x(), square.top() + w * 0.08);
    triangle.lineTo(square.right() - w * 0.04, square.bottom() - w * 0.1);
    triangle.lineTo(square.left() + w * 0.04, square.bottom() - w * 0.1);
    triangle.closeSubpath();
    p.setPen(QPen(QColor(0xFF, 0x9F, 0x0A), w * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(0xFF, 0x9F, 0x0A));
    p.drawPath(triangle);
    p.setPen(QPen(Qt::white, w * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(square.center().x(), w * 0.38), QPointF(square.center().x(), w * 0.62));
    // With the round cap a single point is drawn as a dot as wide as the pen.
    p.drawPoint(QPointF(square.center().x(), w * 0.76));
}

void NoDataView::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    // The anchor: the middle of the view's bottom edge on the screen. A content
    // view shown through a scaled graphics view maps through the proxy, which
    // applies the widget scale.
    QWidget *top = window();
    const QPointF bottomCenter(width() / 2.0, height());
    QPointF global = mapToGlobal(bottomCenter);
    QWidget *realWindow = top;
    // An embedded top widget has no place of its own on the screen, so the point goes from proxy
    // to scene, to the view, to the screen. With several views on the scene, the first one counts.
    if (QGraphicsProxyWidget *proxy = top->graphicsProxyWidget()) {
        if (proxy->scene() && !proxy->scene()->views().isEmpty()) {
            QGraphicsView *view = proxy->scene()->views().first();
            const QPointF scenePoint = proxy->mapToScene(QPointF(mapTo(top, bottomCenter.toPoint())));
            global = view->viewport()->mapToGlobal(view->mapFromScene(scenePoint));
            // The popup's screen is chosen from this window's geometry, so it has to be the window
            // that holds the graphics view.
            realWindow = view->window();
        }
    }
    const QPointF anchor = ScreenGeometry::pointFromQt(global);
    top = realWindow;
    RequiredAppWindowController::open(anchor, top);
}

void NoDataView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
}

void NoDataView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    // The delay gives the pointer time to move from the view onto the popup, which then stays
    // open. The lambda captures nothing, so it does not matter if the view is gone by then.
    MainQueue::after(300, [] { NotificationCenter::defaultCenter().post(closeRequiredWindow); });
}

// Centres the frame under the point, then shifts it. A point at (500, 400) gives x 330 to 670 and
// y 252 to 400, with the arrow at (170, 148) on the upper edge.
RequiredPopupGeometry requiredPopupGeometry(QPointF p, double mainScreenWidth, const QRectF &parentScreen)
{
    RequiredPopupGeometry g;
    g.frame = QRectF(p.x() - popupWidth / 2, p.y() - popupHeight, popupWidth, popupHeight);
    g.arrow = QPointF(popupWidth / 2, popupHeight);
    if (g.frame.right() > mainScreenWidth) {
        // With a main width of 1440 and a point at x 1400, the right edge would be 1570. The frame
        // moves left by 130 to 1100 and the arrow moves to 300, which is still x 1400 on the
        // screen.
        const double excess = g.frame.right() - mainScreenWidth;
        g.frame.moveLeft(g.frame.left() - excess);
        g.arrow.setX(popupWidth / 2 + excess);
    } else if (g.frame.left() < parentScreen.left()) {
        // Against the left edge of the widget's own screen, arrow still under the point.
        g.frame.moveLeft(parentScreen.left());
        g.arrow.setX(p.x() - parentScreen.left());
    }
    if (g.frame.top() < parentScreen.top()) { // y-up: top() is the lower edge
        // Too low for the screen, the popup goes above the point instead: for y 100 on a screen
        // starting at 0 the frame spans 119 to 267, and arrow y 0 puts the tip on the lower edge.
        g.frame.moveTop(p.y() + 19);
        g.arrow.setY(0);
    }
    return g;
}

void RequiredAppWindowController::setTextLookup(std::function<QString(const QString &)> lookup)
{
    textLookup() = std::move(lookup);
}

RequiredAppWindowController *RequiredAppWindowController::open(QPointF anchor, QWidget *parentWindow)
{
    const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
    // With no screens known, the huge width keeps the right-edge shift from taking effect.
    const double mainWidth = screens.isEmpty() ? 1e9 : screens.first().frame.width();
    QRectF parentScreen = screens.isEmpty() ? QRectF() : screens.first().frame;
    if (parentWindow) {
        const int index = ScreenGeometry::screenIndexFor(ScreenGeometry::fromQt(QRectF(parentWindow->geometry())), screens);
        // When no valid index comes back, the first screen's frame stays in use.
        if (index >= 0 && index < screens.size())
            parentScreen = screens.at(index).frame;
    }
    auto *popup = new RequiredAppWindowController(requiredPopupGeometry(anchor, mainWidth, parentScreen), parentWindow);
    popup->show();
    // The popup deletes itself on close, so a caller that keeps this pointer should hold it in a
    // QPointer.
    return popup;
}

RequiredAppWindowController::RequiredAppWindowController(const RequiredPopupGeometry &geometry, QWidget *parentWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_geometry(geometry)
{
    Q_UNUSED(parentWindow);
    setAttribute(Qt::WA_DeleteOnClose); // the popup owns itself while open
    setAttribute(Qt::WA_TranslucentBackground);
    WindowShape::follow(this, [this](const QSize &size) { return bubblePath(size); });
    setGeometry(ScreenGeometry::toQt(geometry.frame).toRect());
    const bool arrowAtTop = geometry.arrow.y() > 0; // y-up: at the top edge
    auto *layout = new QVBoxLayout(this);
    // The side with the arrow gets 8 + 12 = 20 points, so the text keeps the same distance of 12
    // from the bubble's body on both sides.
    layout->setContentsMargins(16, arrowAtTop ? int(arrowHeight) + 12 : 12, 16, arrowAtTop ? 12 : int(arrowHeight) + 12);
    auto *label = new QLabel(text(QStringLiteral("Some widgets require")), this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: white;"));
    auto *button = new QPushButton(text(QStringLiteral("Download")), this);
    button->setObjectName(QStringLiteral("downloadButton"));
    connect(button, &QPushButton::clicked, this, &RequiredAppWindowController::downloadAction);
    layout->addWidget(label, 1);
    auto *row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(button);
    row->addStretch();
    layout->addLayout(row);
    NotificationCenter::defaultCenter().addObserver(closeRequiredWindow, this,
                                                    [this](const Notification &) { closeWindow(); },
                                                    NotificationCenter::Delivery::MainThread);
}

// The arrow's y is measured upward but the path is in Qt's downward coordinates, so an arrow y of
// 148 is drawn with its tip at y 0.
QPainterPath RequiredAppWindowController::bubblePath(const QSize &size) const
{
    const double w = size.width(), h = size.height();
    const bool arrowAtTop = m_geometry.arrow.y() > 0;
    // Body 8 points shorter than the window, the arrow in the freed strip.
    const QRectF body(0, arrowAtTop ? arrowHeight : 0, w, h - arrowHeight);
    QPainterPath path;
    path.addRoundedRect(body, 8, 8);
    const double ax = m_geometry.arrow.x();
    QPainterPath arrow;
    if (arrowAtTop) {
        // The arrow's base reaches one point into the body, so that united() merges them into one
        // outline without a seam.
        arrow.moveTo(ax - 4, arrowHeight + 1);
        arrow.lineTo(ax, 0);
        arrow.lineTo(ax + 4, arrowHeight + 1);
    } else {
        arrow.moveTo(ax - 4, h - arrowHeight - 1);
        arrow.lineTo(ax, h);
        arrow.lineTo(ax + 4, h - arrowHeight - 1);
    }
    arrow.closeSubpath();
    return path.united(arrow);
}

void RequiredAppWindowController::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(bubblePath(size()), QColor(0x1B, 0x1B, 0x1B));
}

void RequiredAppWindowController::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_mouseOn = true;
}

void RequiredAppWindowController::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_mouseOn = false;
    QPointer<RequiredAppWindowController> self(this);
    MainQueue::after(300, [self] {
        // Coming back within the 300 ms keeps the popup open, and the QPointer covers a popup that
        // was closed in the meantime.
        if (self && !self->m_mouseOn)
            self->closeWindow();
    });
}

void RequiredAppWindowController::closeWindow()
{
    if (m_mouseOn)
        return;
    QPointer<RequiredAppWindowController> self(this);
    // Closing also destroys the popup, so it is queued to let the click or notification handler
    // that asked for it finish first.
    MainQueue::async([self] {
        if (self)
            self->close();
    });
}

void RequiredAppWindowController::downloadAction()
{
    PluginDownloadHelper::downloadPlugin(QStringLiteral("lock_widget"));
    // The pointer is normally still over the button after a click, and closeWindow would return
    // early if the flag stayed set.
    m_mouseOn = false;
    closeWindow();
}
