/*
 * Widgets that cover or decorate a host while work runs: an overlay that takes mouse input, a
 * plain dimming view and a progress ring. The free functions create them as children of the host,
 * which thereby owns them. The overlay watches its host's resize events, and its own resize then
 * moves the spinner; the dimming view and the ring are placed once. Setters store a value and
 * request a repaint, and painting works from the stored values.
 */
#include "uikit/LoaderViews.h"

#include "uikit/WidgetNoDataView.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

// --- LoaderView --------------------------------------------------------------

void LoaderView::mousePressEvent(QMouseEvent *event)
{
    // QWidget ignores mouse events by default, which would pass them to the parent; accepting ends
    // the journey here. The three handlers below do the same.
    event->accept();
}

void LoaderView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void LoaderView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void LoaderView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

// --- LoaderOverlayView -------------------------------------------------------

LoaderOverlayView::LoaderOverlayView(QWidget *host) : LoaderView(host)
{
    setAttribute(Qt::WA_NoMousePropagation);
    if (host) {
        // The event filter reports only later resizes, so the first size is taken here.
        setGeometry(host->rect());
        // Follows the host's size.
        host->installEventFilter(this);
    }
}

void LoaderOverlayView::setLoaderSize(const QSize &size)
{
    m_loaderSize = size;
    placeSpinner();
}

void LoaderOverlayView::setLoaderBackgroundColor(const QColor &color)
{
    m_color = color;
    update();
}

ActivityIndicatorView *LoaderOverlayView::activityProgressView()
{
    // Made on first request and left stopped, so the caller decides when it runs. The pointer must
    // be set before placeSpinner, which does nothing without a spinner.
    if (!m_spinner) {
        m_spinner = new ActivityIndicatorView(this);
        m_spinner->stopAnimating();
        placeSpinner();
    }
    return m_spinner;
}

void LoaderOverlayView::placeSpinner()
{
    // A 32 x 32 spinner in a 300 x 200 overlay lands at (134, 84).
    if (m_spinner)
        m_spinner->setGeometry((width() - m_loaderSize.width()) / 2, (height() - m_loaderSize.height()) / 2,
                               m_loaderSize.width(), m_loaderSize.height());
}

bool LoaderOverlayView::eventFilter(QObject *watched, QEvent *event)
{
    // setGeometry leads to resizeEvent, which centres the spinner again. Once dismissLoader has
    // cleared the parent, events of the former host no longer match.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return LoaderView::eventFilter(watched, event);
}

void LoaderOverlayView::resizeEvent(QResizeEvent *event)
{
    LoaderView::resizeEvent(event);
    placeSpinner();
}

void LoaderOverlayView::paintEvent(QPaintEvent *)
{
    // The colour is invalid until one is set; until then the overlay paints nothing but still
    // takes presses.
    if (!m_color.isValid())
        return;
    QPainter p(this);
    p.fillRect(rect(), m_color);
}

LoaderOverlayView *showLoaderInCurrentView(QWidget *host, const QColor &color, const QSize &spinnerSize)
{
    if (!host)
        return nullptr;
    // Removing earlier overlays first keeps their dimming from adding up.
    dismissLoader(host);
    auto *overlay = new LoaderOverlayView(host);
    overlay->setLoaderSize(spinnerSize);
    overlay->setLoaderBackgroundColor(color);
    overlay->activityProgressView()->startAnimating();
    overlay->raise();
    // A child added to a host that is already visible stays hidden until it is shown.
    overlay->show();
    return overlay;
}

void dismissLoader(QWidget *host)
{
    if (!host)
        return;
    // Overlays on nested widgets belong to those widgets and stay.
    const auto overlays = host->findChildren<LoaderOverlayView *>(Qt::FindDirectChildrenOnly);
    for (LoaderOverlayView *overlay : overlays) {
        overlay->hide(); // the spinner stops with it
        // Deletion waits for the event loop, so this may be called from a handler of the overlay
        // itself. Clearing the parent takes it out of the host at once, so a following search does
        // not find it; as it is hidden first, it does not appear as a window of its own.
        overlay->deleteLater();
        overlay->setParent(nullptr);
    }
}

QWidget *addBacgkrounProgressView(QWidget *host, double alpha)
{
    if (!host)
        return nullptr;
    auto *dim = new QWidget(host);
    dim->setGeometry(host->rect());
    // A plain child widget does not paint its Window colour unless this is on.
    dim->setAutoFillBackground(true);
    QPalette pal = dim->palette();
    pal.setColor(QPalette::Window, QColor::fromRgbF(0, 0, 0, float(alpha)));
    dim->setPalette(pal);
    dim->raise();
    dim->show();
    return dim;
}

CircularProgressView *addProgressView(QWidget *host)
{
    if (!host)
        return nullptr;
    auto *ring = new CircularProgressView(32, host);
    ring->setLineWidth(3);
    ring->setColor(Qt::white);
    ring->setShowsCheckmark(false);
    ring->setHidesPercentage(true);
    const QRect b = host->rect();
    // In a 200 x 100 host at the origin the ring's corner is at (84, 34).
    ring->setGeometry(QRectF(b.x() + b.width() * 0.5 - 16, b.y() + b.height() * 0.5 - 16, 32, 32).toRect());
    ring->raise();
    ring->show();
    return ring;
}

// --- CircularProgressView ----------------------------------------------------

CircularProgressView::CircularProgressView(double size, QWidget *parent) : QWidget(parent)
{
    resize(QSizeF(size, size).toSize());
    // Presses go to the widget underneath, unlike with LoaderView.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CircularProgressView::setLineWidth(double width)
{
    m_lineWidth = width;
    update();
}

void CircularProgressView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void CircularProgressView::setShowsCheckmark(bool on)
{
    m_checkmark = on;
    update();
}

void CircularProgressView::setHidesPercentage(bool on)
{
    m_hideLabel = on;
    update();
}

void CircularProgressView::setProgress(double progress)
{
    // Infinity counts as 0 too. The comparison below is with the last kept value, so small steps
    // add up: from 0.5, 0.5006 is dropped but 0.5012 is taken. Exactly 1 is let through even from
    // 0.9995, since the check mark depends on it.
    const double p = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    // A change under a thousandth of a turn draws the same ring.
    if (std::abs(p - m_progress) < 0.001 && !(p == 1.0 && m_progress != 1.0))
        return;
    m_progress = p;
    update();
}

void CircularProgressView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double side = std::min(width(), height());
    // A pen draws half its width on each side of the line, so the box shrinks by that much to keep
    // the stroke inside the widget. Side 32 and width 3 give a box of 29.
    const QRectF ring = QRectF((width() - side) / 2, (height() - side) / 2, side, side)
                            .adjusted(m_lineWidth / 2, m_lineWidth / 2, -m_lineWidth / 2, -m_lineWidth / 2);
    QColor track = m_color;
    track.setAlphaF(m_color.alphaF() * 0.25f);
    p.setPen(QPen(track, m_lineWidth));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    if (m_progress > 0) {
        p.setPen(QPen(m_color, m_lineWidth, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, from three o'clock and anticlockwise. The
        // start of 90 degrees is the top, and the minus sign turns clockwise: progress 0.25 spans
        // -1440.
        p.drawArc(ring, 90 * 16, -int(std::lround(m_progress * 360 * 16)));
    }
    if (m_progress >= 1.0 && m_checkmark) {
        QPainterPath tick;
        // The points are fractions of the ring's box, so the tick grows with the widget.
        tick.moveTo(ring.left() + ring.width() * 0.28, ring.center().y() + ring.height() * 0.02);
        tick.lineTo(ring.left() + ring.width() * 0.44, ring.top() + ring.height() * 0.68);
        tick.lineTo(ring.left() + ring.width() * 0.74, ring.top() + ring.height() * 0.34);
        p.setPen(QPen(m_color, m_lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(tick);
    } else if (!m_hideLabel) {
        QFont f = font();
        // Side 32 gives 8 pixels; very small rings keep a minimum of 6.
        f.setPixelSize(std::max(6, int(side * 0.26)));
        f.setBold(true);
        p.setFont(f);
        p.setPen(m_color);
        // The number is rounded, so 0.996 already reads 100% while the ring still has a gap.
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1%").arg(int(std::lround(m_progress * 100))));
    }
}
