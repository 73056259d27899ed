#include "engine/magnets/CornerHighlightView.h"

#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

using C = WidgetMagnitHighlightCorner;

// A strip along one edge or centre line (Qt's y-down coordinates). Edge lines
// are solid in the middle and fade at both ends; centre lines show only near
// both ends, where they meet the edges.
void drawLine(QPainter &p, C corner, double w, double h, const QColor &tone)
{
    QRectF strip;
    bool horizontalStrip = true;
    switch (corner) {
    case C::top: strip = QRectF(0, 0, w, 2); break;
    case C::bottom: strip = QRectF(0, h - 2, w, 2); break;
    case C::left: strip = QRectF(0, 0, 2, h); horizontalStrip = false; break;
    case C::right: strip = QRectF(w - 2, 0, 2, h); horizontalStrip = false; break;
    case C::horizontal: strip = QRectF(0, h / 2 - 1, w, 2); break;
    case C::vertical: strip = QRectF(w / 2 - 1, 0, 2, h); horizontalStrip = false; break;
    }
    const bool centre = corner == C::horizontal || corner == C::vertical;
    QLinearGradient g = horizontalStrip ? QLinearGradient(strip.left(), 0, strip.right(), 0)
                                        : QLinearGradient(0, strip.top(), 0, strip.bottom());
    auto at = [&](double alpha) {
        QColor c = tone;
        c.setAlphaF(float(alpha));
        return c;
    };
    const double inner = centre ? 0.2 : 0.1;
    const double ends = centre ? 1.0 : 0.0;
    const double middle = centre ? 0.0 : 1.0;
    g.setColorAt(0, at(ends));
    g.setColorAt(inner, at(middle));
    g.setColorAt(1 - inner, at(middle));
    g.setColorAt(1, at(ends));
    p.save();
    p.setOpacity(0.5);
    p.fillRect(strip, g);
    p.restore();
}

// One band of the own highlight's mask: opaque along one edge of the view,
// fading to nothing over a fifth of the view towards the inside.
void addMaskBand(QPainter &p, C corner, double w, double h, const QColor &tone)
{
    QRectF band;
    QPointF opaque, clear;
    switch (corner) {
    case C::top: band = QRectF(0, 0, w, 0.2 * h); opaque = {0, 0}; clear = {0, 0.2 * h}; break;
    case C::bottom: band = QRectF(0, 0.8 * h, w, 0.2 * h); opaque = {0, h}; clear = {0, 0.8 * h}; break;
    // Left and right light the opposite edge: the side that faces the line.
    case C::right: band = QRectF(0, 0, 0.2 * w, h); opaque = {0, 0}; clear = {0.2 * w, 0}; break;
    case C::left: band = QRectF(0.8 * w, 0, 0.2 * w, h); opaque = {w, 0}; clear = {0.8 * w, 0}; break;
    case C::horizontal:
    case C::vertical: return;
    }
    QLinearGradient g(clear, opaque);
    QColor transparent = tone;
    transparent.setAlphaF(0);
    g.setColorAt(0, transparent);
    g.setColorAt(1, tone);
    p.fillRect(band, g);
}

} // namespace

CornerHighlightView::CornerHighlightView(QWidget *host) : QWidget(host)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    if (host) {
        setGeometry(host->rect());
        host->installEventFilter(this);
    }
}

CornerHighlightView *CornerHighlightView::findIn(const QWidget *host)
{
    if (!host)
        return nullptr;
    return host->findChild<CornerHighlightView *>(QString(), Qt::FindDirectChildrenOnly);
}

bool CornerHighlightView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CornerHighlightView::paintEvent(QPaintEvent *)
{
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0 || m_corners.isEmpty())
        return;
    const QColor tone = m_isWhtie ? QColor(Qt::white) : QColor(Qt::black);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_isAditional) {
        for (C c : m_corners)
            drawLine(p, c, w, h, tone);
        return;
    }

    // The outline is drawn apart and cut down to the lit edges by the mask.
    const qreal dpr = devicePixelRatioF();
    QImage outline(QSize(qCeil(w * dpr), qCeil(h * dpr)), QImage::Format_ARGB32_Premultiplied);
    outline.setDevicePixelRatio(dpr);
    outline.fill(Qt::transparent);
    QImage mask = outline;
    {
        QPainter o(&outline);
        o.setRenderHint(QPainter::Antialiasing);
        o.setPen(QPen(tone, 2));
        o.setBrush(Qt::NoBrush);
        o.drawRoundedRect(QRectF(1, 1, w - 2, h - 2), 3, 3);
    }
    {
        QPainter m(&mask);
        for (C c : m_corners)
            addMaskBand(m, c, w, h, tone);
    }
    {
        QPainter o(&outline);
        o.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        o.drawImage(QPointF(0, 0), mask);
    }
    p.save();
    p.setOpacity(0.5);
    p.drawImage(QPointF(0, 0), outline);
    p.restore();

    // At most one centre line on the own highlight; horizontal wins.
    if (m_corners.contains(C::horizontal))
        drawLine(p, C::horizontal, w, h, tone);
    else if (m_corners.contains(C::vertical))
        drawLine(p, C::vertical, w, h, tone);
}
