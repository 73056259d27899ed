/*
 * Paints two backdrops for the forecast: a temperature line and a faint vertical fade. The line
 * view keeps the readings and their lowest and highest temperature, pathPoints turns them into
 * points measured up from the bottom, and paintEvent insets and flips those into widget
 * coordinates. The fade view keeps a list of colours and spreads them from top to bottom. Setters
 * only store values and ask for a repaint.
 */
#include "widgets/weather/views/WeatherGraphViews.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

WeatherGrapView::WeatherGrapView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void WeatherGrapView::setLineWidth(double width)
{
    if (m_lineWidth == width)
        return;
    m_lineWidth = width;
    update();
}

void WeatherGrapView::configurateWithForecast(const QList<WeatherItemPtr> &forecast, const QColor &color)
{
    m_color = color;
    configurateWithForecast(forecast);
}

void WeatherGrapView::configurateWithForecast(const QList<WeatherItemPtr> &forecast)
{
    // Null readings and temperatures that are not finite are passed over here and again in
    // pathPoints, so one bad value cannot spoil the scale.
    for (const WeatherItemPtr &item : forecast) {
        if (!item || !std::isfinite(item->tempC()))
            continue;
        m_maxValue = std::max(m_maxValue, item->tempC());
        m_minValue = std::min(m_minValue, item->tempC());
    }
    m_forecast = forecast;
    update();
}

void WeatherGrapView::setShapeColor(const QColor &color)
{
    m_color = color;
    update();
}

QList<QPointF> WeatherGrapView::pathPoints() const
{
    QList<double> temps;
    for (const WeatherItemPtr &item : m_forecast)
        if (item && std::isfinite(item->tempC()))
            temps << item->tempC();
    QList<QPointF> points;
    const int n = int(temps.size());
    if (n < 1)
        return points;
    const double w = width(), h = height();
    const double range = m_maxValue - m_minValue;
    // Also keeps the divisions below from dividing by zero: one reading would make n - 1 zero, and
    // equal temperatures would make the range zero.
    if (n == 1 || !(range > 0)) {
        // No spread to show: a flat line across at mid-height.
        points << QPointF(0, h / 2) << QPointF(w, h / 2);
        return points;
    }
    // With 10, 20 and 15 degrees, a range of 10 to 20 and a 100 x 40 view, the points are (0, 0),
    // (50, 40) and (100, 20).
    const double step = w / (n - 1);
    for (int i = 0; i < n; ++i)
        points << QPointF(i * step, (temps[i] - m_minValue) * h / range);
    return points;
}

void WeatherGrapView::paintEvent(QPaintEvent *)
{
    const QList<QPointF> points = pathPoints();
    if (points.size() < 2)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    const double h = height();
    // Inset by half the pen so the extremes are not cut at the edges.
    const double inset = m_lineWidth / 2.0;
    // Widget y grows downwards, hence h - y. With height 40 and a pen of 2 the inset is 1, so
    // heights 0, 20 and 40 land at y 39, 20 and 1.
    auto toView = [&](const QPointF &pt) {
        const double y = inset + (pt.y() / (h > 0 ? h : 1)) * (h - 2 * inset);
        return QPointF(pt.x(), h - y);
    };
    path.moveTo(toView(points.first()));
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(toView(points[i]));
    QPen pen(m_color, m_lineWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

WeatherContentGradientView::WeatherContentGradientView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void WeatherContentGradientView::setShapeColor(const QColor &color)
{
    // The same colour at zero alpha, so the fade runs from the full colour at the top to nothing
    // at the bottom.
    QColor clear = color;
    clear.setAlphaF(0.0f);
    applyGradientColors({color, clear});
}

void WeatherContentGradientView::applyGradientColors(const QList<QColor> &colors)
{
    m_colors = colors;
    update();
}

void WeatherContentGradientView::paintEvent(QPaintEvent *)
{
    // Fewer than two colours make no fade, and a single one would divide by zero in the stops.
    // Three colours get stops at 0, 0.5 and 1.
    if (m_colors.size() < 2)
        return;
    QPainter p(this);
    p.setOpacity(0.1);
    QLinearGradient g(QPointF(width() / 2.0, 0), QPointF(width() / 2.0, height()));
    for (int i = 0; i < m_colors.size(); ++i)
        g.setColorAt(double(i) / (m_colors.size() - 1), m_colors[i]);
    p.fillRect(rect(), g);
}
