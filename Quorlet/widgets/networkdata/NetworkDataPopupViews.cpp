/*
 * Draws and drives the two small bubble windows of the network-data charts, one for the running
 * total and one for a selected bar's date and amount. Both work out a frame from an anchor point,
 * let keptOnScreen move it, and use one bubblePath for painting and for the window's shape. The
 * total window also watches the whole application for presses and for the loss of the active
 * state; both routes end in closeWindow, which tells the delegate before the deferred deletion.
 * The factory hands the windows out through their interfaces, already visible.
 */
#include "widgets/networkdata/NetworkDataPopupViews.h"

#include "platform/ScreenGeometry.h"
#include "uikit/Localization.h"
#include "uikit/WindowShape.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/networkdata/NetworkDataContentView.h"

#include <QApplication>
#include <algorithm>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {
const Qt::WindowFlags kPopupFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                                    | Qt::WindowDoesNotAcceptFocus;

// The refresh arrow, drawn in code.
class RefreshButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    // Takes over all painting, so the button's text, icon and style frame do not appear. Hovering
    // raises the disc's opacity from 36 to 60 of 255.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, underMouse() ? 60 : 36));
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // In the 26 x 26 button the glyph gets the inner 16 x 16, which makes its stroke 16 / 8 =
        // 2 wide.
        drawRefreshGlyph(p, QRectF(rect()).adjusted(5, 5, -5, -5), Qt::white);
    }
};
// A pop-up next to a widget at a screen edge stays on the screen.
QRect keptOnScreen(const QRect &qtFrame)
{
    // ScreenGeometry works in coordinates of its own, so the frame is converted there and back.
    return ScreenGeometry::toQt(ScreenGeometry::keepOnScreen(ScreenGeometry::fromQt(QRectF(qtFrame)))).toRect();
}
} // namespace

void drawRefreshGlyph(QPainter &p, const QRectF &r, const QColor &color)
{
    // Pen and brush change twice below; the caller gets its own back at the end.
    p.save();
    p.setPen(QPen(color, std::max(1.2, r.width() / 8), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
    // starts at 60 degrees and sweeps 290, which leaves a gap of 70 degrees on the right.
    p.drawArc(r, 60 * 16, 290 * 16);
    // The head sits where the arc starts. At 60 degrees the circle's x is half a radius right of
    // the centre (cos 60 = 0.5), and its y lies (1 - sin 60) / 2 = 0.067 of the height below the
    // top.
    const QPointF tip(r.center().x() + r.width() / 2 * 0.5, r.top() + r.height() * 0.067);
    QPainterPath head;
    head.moveTo(tip + QPointF(-r.width() * 0.05, -r.height() * 0.2));
    head.lineTo(tip + QPointF(r.width() * 0.12, r.height() * 0.02));
    head.lineTo(tip + QPointF(-r.width() * 0.16, r.height() * 0.12));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(head);
    p.restore();
}

// --- total pop-up

NetworkTotalDataWindow::NetworkTotalDataWindow(double x, double y)
    : QWidget(nullptr, kPopupFlags), m_x(x), m_y(y)
{
    setObjectName(QStringLiteral("NetworkTotalDataWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The lambda reads m_upsideDown and m_arrowX anew at each call, so the shape has to be applied
    // again after either changes.
    m_shape = WindowShape::follow(this, [this](const QSize &) { return bubblePath(); });
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    m_dateLabel = new QLabel(this);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_dateLabel->setFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display"), 10));
    QPalette palette = m_dateLabel->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_dateLabel->setPalette(palette);
    m_dateLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_dateLabel->setWordWrap(true);
    m_refresh = new RefreshButton(this);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setCursor(Qt::PointingHandCursor);
    connect(m_refresh, &QPushButton::clicked, this, &NetworkTotalDataWindow::refreshTotal);
    // Places the window and its children, so the label, the button and m_shape must exist by now.
    setIsUpsideDown(false);
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationActive)
            closeWindow();
    });
    // The window is visible before the factory's caller has set a delegate, a direction or a text.
    show();
}

NetworkTotalDataWindow::~NetworkTotalDataWindow()
{
    // qApp is null once the application object is gone, and then there is no filter left to
    // remove.
    if (qApp)
        qApp->removeEventFilter(this);
    // Reached when the window is destroyed without closeWindow, for example by Qt's own close with
    // WA_DeleteOnClose. The delegate still hears of it, and just once, because closeWindow sets
    // m_closed too.
    if (!m_closed && m_delegate) {
        m_closed = true;
        m_delegate->totalDataWindowDidClose();
    }
}

// The anchor is the middle of the edge that carries the pointer: the bottom edge normally, the top
// edge when upside down. For (200, 300) the top-left is (148, 211), or (148, 300) upside down.
QRect NetworkTotalDataWindow::frameFor(double x, double y, bool upsideDown)
{
    return QRect(qRound(x - kWidth / 2.0), qRound(upsideDown ? y : y - kHeight), kWidth, kHeight);
}

void NetworkTotalDataWindow::setIsUpsideDown(bool upsideDown)
{
    m_upsideDown = upsideDown;
    // With m_x = 30 the wanted left edge is 30 - 52 = -22. If the screen pushes it to 0, m_arrowX
    // becomes 30 instead of the usual 52.
    const QRect placed = keptOnScreen(frameFor(m_x, m_y, upsideDown));
    m_arrowX = m_x - placed.x(); // still at the button when the bubble moved in from an edge
    setGeometry(placed);
    // The pointer of the bubble lies on the button's side.
    const int arrow = 8;
    // The contents move down by the pointer's 8 pixels when it is on top. Normally the label
    // covers 6 to 50 and the button 52 to 78, inside a body that ends at 81.
    const int top = upsideDown ? arrow : 0;
    m_dateLabel->setGeometry(6, top + 6, kWidth - 12, 44);
    m_refresh->setGeometry((kWidth - 26) / 2, top + 52, 26, 26);
    m_shape->apply(); // the pointer may have moved without a resize
    update();
}

void NetworkTotalDataWindow::setDateText(const QString &text)
{
    m_dateLabel->setText(Localization::localized(QStringLiteral("counting_network_data")).arg(text));
}

// Gives back the whole localized sentence, not the bare date passed to setDateText.
QString NetworkTotalDataWindow::dateText() const
{
    return m_dateLabel ? m_dateLabel->text() : QString();
}

void NetworkTotalDataWindow::refreshTotal()
{
    // The window stays open; the delegate is expected to send the new date text itself.
    if (m_delegate)
        m_delegate->totalDataWindowDidRefresh();
}

void NetworkTotalDataWindow::closeWindow()
{
    if (m_closed)
        return;
    // Set before anything else, so that a call back into closeWindow from the steps below returns
    // at once.
    m_closed = true;
    qApp->removeEventFilter(this);
    hide();
    // The delegate is forgotten before it is called, so nothing later can reach it through this
    // window.
    if (auto *d = m_delegate) {
        m_delegate = nullptr;
        d->totalDataWindowDidClose();
    }
    // Deletion waits for the event loop, because this can run inside the window's own event
    // filter.
    deleteLater();
}

bool NetworkTotalDataWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The second press of a fast pair arrives as a double click, so both types count. This test
    // also makes the cast to QMouseEvent below valid.
    if (m_closed || (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick))
        return false;
    // An application-wide filter sees the same press for the native window object as well; only
    // the delivery to a widget is looked at.
    if (!watched->isWidgetType())
        return false;
    const QPointF global = static_cast<QMouseEvent *>(event)->globalPosition();
    if (frameGeometry().contains(global.toPoint()))
        return false;
    // A press on a total button is that button's: its click closes the pop-up
    // (closing here would let the same click open it again).
    for (QWidget *top : QApplication::topLevelWidgets())
        for (auto *button : top->findChildren<InternetTraficTotalButton *>())
            if (button->isVisible()
                && QRectF(button->mapToGlobal(QPointF(0, 0)), QSizeF(button->size())).contains(global))
                return false;
    closeWindow();
    // The press is not swallowed: whatever was pressed still gets it.
    return false;
}

QPainterPath NetworkTotalDataWindow::bubblePath() const
{
    const int arrow = 8;
    // The half-pixel inset keeps the one-pixel outline inside the window; the pointer's side gives
    // up 8 pixels instead.
    QRectF body = QRectF(rect()).adjusted(0.5, m_upsideDown ? arrow : 0.5, -0.5, m_upsideDown ? -0.5 : -arrow);
    QPainterPath path;
    path.addRoundedRect(body, 10, 10);
    QPainterPath tip;
    // The pointer's base reaches 8 to each side and the corners have a radius of 10, so 18 from
    // the edge is the nearest it can come without leaving the straight part. At width 104 the
    // range is 18 to 86.
    const double cx = std::clamp(m_arrowX, 18.0, width() - 18.0);
    if (m_upsideDown) {
        // The base reaches one pixel into the body, so that united() merges both into a single
        // outline.
        tip.moveTo(cx - 8, body.top() + 1);
        tip.lineTo(cx, 0.5);
        tip.lineTo(cx + 8, body.top() + 1);
    } else {
        tip.moveTo(cx - 8, body.bottom() - 1);
        tip.lineTo(cx, height() - 0.5);
        tip.lineTo(cx + 8, body.bottom() - 1);
    }
    tip.closeSubpath();
    return path.united(tip);
}

void NetworkTotalDataWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(QColor(0x1E, 0x1E, 0x22, 240));
    p.drawPath(bubblePath());
}

// --- value pop-up

NetworkDataInfoView::NetworkDataInfoView(double x, double y) : QWidget(nullptr, kPopupFlags)
{
    setObjectName(QStringLiteral("NetworkDataInfoView"));
    setAttribute(Qt::WA_TranslucentBackground);
    WindowShape::follow(this, [](const QSize &) { return bubblePath(); });
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dateLabel = new ValueLabel(this);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_dateLabel->setFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display"), 10));
    m_dateLabel->setTextColor(QColor(255, 255, 255, 190));
    m_dateLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // Both labels lie below the 8-pixel pointer: the date from 18 to 34, the value from 36 to 54.
    m_dateLabel->setGeometry(2, 18, kSide - 4, 16);
    m_valueLabel = new ValueLabel(this);
    m_valueLabel->setObjectName(QStringLiteral("dataValueLabel"));
    m_valueLabel->setFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display Bold"), 12));
    m_valueLabel->setTextColor(Qt::white);
    m_valueLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_valueLabel->setGeometry(2, 36, kSide - 4, 18);
    moveTo(x, y);
    show();
}

QRect NetworkDataInfoView::frameFor(double x, double y)
{
    return QRect(qRound(x - kSide / 2.0), qRound(y), kSide, kSide);
}

void NetworkDataInfoView::moveTo(double x, double y)
{
    setGeometry(keptOnScreen(frameFor(x, y)));
    update();
}

void NetworkDataInfoView::setDateText(const QString &text)
{
    m_dateLabel->setText(text);
}

void NetworkDataInfoView::setValueText(const QString &text)
{
    m_valueLabel->setText(text);
}

QString NetworkDataInfoView::dateText() const
{
    return m_dateLabel->text();
}

QString NetworkDataInfoView::valueText() const
{
    return m_valueLabel->text();
}

// There is no delegate to tell, so whoever holds the pop-up drops its own reference. The object
// lives on until the event loop deletes it.
void NetworkDataInfoView::close()
{
    hide();
    deleteLater();
}

// The pointer is fixed at the middle of the top edge, 27 to 41 at its base. The path depends on no
// member, so moving the window needs no new shape.
QPainterPath NetworkDataInfoView::bubblePath()
{
    const double arrow = 8;
    QPainterPath path;
    path.addRoundedRect(QRectF(0.5, arrow, kSide - 1, kSide - arrow - 0.5), 10, 10);
    QPainterPath tip;
    tip.moveTo(kSide / 2.0 - 7, arrow + 1);
    tip.lineTo(kSide / 2.0, 0.5);
    tip.lineTo(kSide / 2.0 + 7, arrow + 1);
    tip.closeSubpath();
    return path.united(tip);
}

void NetworkDataInfoView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1));
    p.setBrush(QColor(0x1E, 0x1E, 0x22, 235));
    p.drawPath(bubblePath());
}

// --- factory

NetworkTotalDataPopup *NetworkDataPopupViewFactory::makeTotalDataWindow(double x, double y)
{
    return new NetworkTotalDataWindow(x, y);
}

NetworkDataInfoPopup *NetworkDataPopupViewFactory::makeDataInfoView(double x, double y)
{
    return new NetworkDataInfoView(x, y);
}

void NetworkDataPopupViewFactory::install()
{
    // setShared stores a bare pointer, so the factory is static and lasts as long as the
    // application uses it.
    static NetworkDataPopupViewFactory factory;
    if (NetworkDataPopupFactory::shared() != &factory)
        NetworkDataPopupFactory::setShared(&factory);
}
