#pragma once

#include "uikit/AppearanceTargets.h"
#include "widgets/weather/model/WeatherDataObject.h"

#include <QPointF>
#include <QWidget>

// The forecast temperatures as one line across the view. The range only
// widens over successive updates, so a later, narrower week is drawn against
// the earlier extremes. A flat range (one reading, or all equal) draws a
// flat line at mid-height; readings that are not finite are left out.
class WeatherGrapView : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit WeatherGrapView(QWidget *parent = nullptr);

    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }
    QList<WeatherItemPtr> forecast() const { return m_forecast; }
    QColor color() const { return m_color; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);

    void configurateWithForecast(const QList<WeatherItemPtr> &forecast, const QColor &color);
    void configurateWithForecast(const QList<WeatherItemPtr> &forecast);
    void setShapeColor(const QColor &color) override;

    // The line's points in y-up view coordinates (0 at the bottom).
    QList<QPointF> pathPoints() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_minValue = 1000;
    double m_maxValue = -10000;
    QList<WeatherItemPtr> m_forecast;
    QColor m_color = Qt::white;
    double m_lineWidth = 1.0;
};

// A faint vertical gradient: the colour at the top fading to nothing at the
// bottom, the whole at 10 % opacity.
class WeatherContentGradientView : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit WeatherContentGradientView(QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;
    void applyGradientColors(const QList<QColor> &colors);
    QList<QColor> gradientColors() const { return m_colors; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QColor> m_colors;
};
