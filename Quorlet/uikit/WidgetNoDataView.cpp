/*
 * Draws a spinner and runs the overlay shown in place of missing data, including its repeated
 * refresh requests. A press goes through refreshPressed to the delegate; the client reports an
 * update without data through updateViewAfterRefresh, which either brings the button back or arms
 * the retry timer. Two single-shot timers share the work: one marks the settle time as over, the
 * other spaces the requests. m_needRefresh stays set from the press until the button returns, and
 * reports outside that span are ignored.
 */
#include "uikit/WidgetNoDataView.h"

#include "uikit/ColorHex.h"
#include "uikit/Localization.h"
#include "uikit/QRLFont.h"

#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>
#include <QtMath>

ActivityIndicatorView::ActivityIndicatorView(QWidget *parent)
    : QRLView(parent), m_turn(new QVariantAnimation(this))
{
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(1000);
    // A loop count of -1 repeats the turn until it is stopped.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_angle = v.toDouble();
        update();
    });
    hide();
}

void ActivityIndicatorView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicatorView::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    m_angle = 0.0;
    if (m_hideWhenStop)
        show();
    // Under a hidden parent show() does not make the view visible yet; showEvent then starts the
    // turn later.
    if (isVisible())
        m_turn->start();
}

void ActivityIndicatorView::stopAnimating()
{
    if (!m_animating)
        return;
    // Cleared so that a later showEvent does not start the turn again.
    m_animating = false;
    m_turn->stop();
    m_angle = 0.0;
    // With hideWhenStop off the spinner stays on screen, so it is redrawn upright.
    update();
    if (m_hideWhenStop)
        hide();
}

bool ActivityIndicatorView::isTurning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void ActivityIndicatorView::showEvent(QShowEvent *event)
{
    QRLView::showEvent(event);
    // hideEvent stops the turn but leaves m_animating set, which is how an interrupted spin
    // resumes here.
    if (m_animating && m_turn->state() != QAbstractAnimation::Running)
        m_turn->start();
}

void ActivityIndicatorView::hideEvent(QHideEvent *event)
{
    QRLView::hideEvent(event);
    // A hidden spinner costs nothing: the turn stops until it shows again.
    m_turn->stop();
}

void ActivityIndicatorView::drawContent(QPainter &painter)
{
    const double side = std::min(width(), height());
    if (side <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_angle);
    const int spokes = 8;
    // Spokes are 45 degrees apart and go clockwise from alpha 0.25 at i = 0 to 1.0 at i = 7, so
    // the brightest leads the turn and the rest fade behind it. At side 24 a spoke runs from 5.28
    // to 10.08 from the centre; its round cap adds 1.2 and stays inside the half side of 12.
    for (int i = 0; i < spokes; ++i) {
        QPen pen(colorWithAlpha(m_color, 0.25 + 0.75 * i / (spokes - 1)), side * 0.1, Qt::SolidLine, Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.42));
        painter.rotate(360.0 / spokes);
    }
}

WidgetNoDataView::WidgetNoDataView(QWidget *parent)
    : QRLView(parent),
      m_label(new QRLLabel(this)),
      m_button(new QRLButton(this)),
      m_indicator(new ActivityIndicatorView(this)),
      m_timer(new QTimer(this)),
      m_retryTimer(new QTimer(this))
{
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(QRLFont::rubikRegularWithSize(13));
    m_button->setFont(QRLFont::rubikRegularWithSize(12));
    m_button->layer().setCornerRadius(6);
    m_timer->setSingleShot(true);
    // The timeout only sets the flag; the button returns at the next updateViewAfterRefresh.
    connect(m_timer, &QTimer::timeout, this, [this] { m_canShowRefresh = true; });
    m_retryTimer->setSingleShot(true);
    connect(m_retryTimer, &QTimer::timeout, this, &WidgetNoDataView::retry);
    // The press acts on mouse-down, before the button itself would react.
    connect(m_button, &QAbstractButton::pressed, this, &WidgetNoDataView::refreshPressed);
    setReason(0);
    applyColors();
}

void WidgetNoDataView::setColor(const QColor &color)
{
    m_color = color;
    applyColors();
    m_indicator->setColor(color);
}

bool WidgetNoDataView::setReason(int raw)
{
    if (raw != 0 && raw != 1)
        return false;
    m_reason = WidgetNoDataViewReason(raw);
    const bool noData = m_reason == WidgetNoDataViewReason::noData;
    m_label->setText(qrlLocalized(noData ? QStringLiteral("No Data Available") : QStringLiteral("No Tickers to display")));
    m_button->setText(qrlLocalized(noData ? QStringLiteral("Refresh") : QStringLiteral("add_in_settings")));
    // The new button text may need another width. The null event means layout only, without the
    // base class handler.
    resizeEvent(nullptr);
    return true;
}

void WidgetNoDataView::applyColors()
{
    setBackgroundColor(colorWithAlpha(m_color, 0.1));
    m_label->setTextColor(m_color);
    m_button->setBackgroundColor(colorWithAlpha(m_color, 0.2));
    m_button->setContentTintColor(m_color);
    m_button->setTitleColor(m_color);
}

void WidgetNoDataView::refreshPressed()
{
    // Set before the delegate is asked, because a client that fails at once calls
    // updateViewAfterRefresh from inside that request.
    m_needRefresh = true;
    if (m_reason == WidgetNoDataViewReason::noData) {
        m_indicator->startAnimating();
        m_button->hide();
        m_canShowRefresh = false;
        m_timer->start(m_settleMs);
    }
    // This press asks by itself, so a retry still waiting would only double the request.
    m_retryTimer->stop();
    askDelegateToRefresh();
}

void WidgetNoDataView::askDelegateToRefresh()
{
    // Stamped before the call, so a failure reported from within it still waits out the retry
    // interval.
    m_lastAsk.start();
    if (auto *d = m_delegate.get())
        d->didPressRefresh();
}

void WidgetNoDataView::updateViewAfterRefresh()
{
    if (!m_needRefresh)
        return;
    if (m_canShowRefresh) {
        m_retryTimer->stop();
        m_indicator->stopAnimating();
        m_needRefresh = false;
        m_button->show();
        return;
    }
    // Try again, but from the event loop and at most once per retry interval:
    // a client whose update fails at once (offline, no key) would otherwise
    // call back into this method from its own refresh until the stack ends.
    if (m_retryTimer->isActive())
        return;
    // With a 1000 ms interval, a request made 300 ms ago leaves 700 to wait; one made 1500 ms ago
    // leaves 0, which still passes through the event loop.
    const qint64 since = m_lastAsk.isValid() ? m_lastAsk.elapsed() : m_retryMs;
    m_retryTimer->start(int(std::max<qint64>(0, m_retryMs - since)));
}

// isHidden() is also true for a view that was never shown, so the explicit show/hide attribute is
// tested with it. A retry does not restart the settle time, which counts from the press.
void WidgetNoDataView::retry()
{
    // Hidden by the client means it has its data again.
    if (!m_needRefresh || (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)))
        return;
    askDelegateToRefresh();
}

void WidgetNoDataView::resizeEvent(QResizeEvent *event)
{
    if (event)
        QRLView::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int labelH = 20;
    const int buttonH = 24;
    const int gap = 8;
    // Label, gap and button are centred as one block: at height 100 the top is 24, the label ends
    // at 44 and the button spans 52 to 76.
    const int top = (h - labelH - gap - buttonH) / 2;
    m_label->setGeometry(8, top, std::max(0, w - 16), labelH);
    // At least 80 wide, but the cap of 8 free on either side wins in a narrow view.
    const int bw = std::min(std::max(80, m_button->sizeHint().width() + 16), std::max(0, w - 16));
    m_button->setGeometry((w - bw) / 2, top + labelH + gap, bw, buttonH);
    // The spinner takes the button's row, since refreshPressed hides the button while it spins.
    m_indicator->setGeometry((w - buttonH) / 2, top + labelH + gap, buttonH, buttonH);
}
