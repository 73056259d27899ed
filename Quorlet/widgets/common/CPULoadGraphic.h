#pragma once

#include "uikit/AppearanceTargets.h"
#include "widgets/common/PaintCache.h"

#include <QFont>

#include <QColor>
#include <QPolygonF>
#include <QWidget>

#include <optional>
#include <vector>

class ShapeView;
class ValueLabel;

// Scrolling history graph: a vertical grid and one line through the recent
// samples, oldest at the left. Samples are fractions 0...1, or values up to
// maximumValue. The history holds 2 x columns + 2 samples, so once full the
// newest point sits one step beyond the right edge and the line scrolls.
class CPULoadGraphic : public QWidget, public WidgetProgressShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit CPULoadGraphic(QWidget *parent = nullptr);

    // Grid and line drawn at this alpha (0...1).
    void setAlphaValue(double alpha) override;
    double alphaValue() const { return m_alpha; }

    void addValue(double value);
    const std::vector<double> &values() const { return m_values; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setBackground(const QColor &color) { m_background = color; }
    QColor background() const { return m_background; }
    void setStepHorizontal(int step) { m_stepHorizontal = step; }
    int stepHorizontal() const { return m_stepHorizontal; }
    void setStepVertical(int step) { m_stepVertical = step; }
    int stepVertical() const { return m_stepVertical; }
    void setMaximumValue(float maximum) { m_maximumValue = maximum; }
    float maximumValue() const { return m_maximumValue; }
    virtual void setLineWidth(double width) { m_lineWidth = width; }
    double lineWidth() const { return m_lineWidth; }
    float getPercentForValue(double value) const;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
    // The distance between two samples at the current width.
    virtual double sampleStep() const;
    // Sample positions of the last paint, widget coordinates (for tests).
    const QPolygonF &linePoints() const { return m_points; }

protected:
    void paintEvent(QPaintEvent *event) override;
    virtual QColor gridColor() const { return m_background; }
    virtual QColor graphColor() const { return m_color; }
    virtual double horizontalGridOffset() const { return 0; }
    void buildLine();

    std::vector<double> m_values;
    int m_stepHorizontal = 20;
    int m_stepVertical = 0;
    float m_maximumValue = 1;
    double m_lineWidth = 1;
    double m_alpha = 1.0;
    QColor m_color = Qt::white;
    QColor m_background = QColor(255, 255, 255, 38);
    QPolygonF m_points;

private:
    void paintGrid(QPainter &p, const QColor &grid);

    // The grid changes only with its colour, spacing and line width; it is
    // kept as a picture and the line drawn over it every second.
    struct GridKey
    {
        QRgb colour = 0;
        double lineWidth = 0;
        int horizontal = 0;
        int vertical = 0;
        double offset = 0;
        bool operator==(const GridKey &) const = default;
    };
    GridKey m_gridKey;
    PaintCache m_gridPicture;
};

// The load graph of the framed variant: its own colours and spacing, and lines
// kept one pixel wide at any scale through setLineWidth(1 / scale).
class CPULoadGraphic2 : public CPULoadGraphic
{
    Q_OBJECT
public:
    explicit CPULoadGraphic2(QWidget *parent = nullptr);
    void setLineWidth(double width) override;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
    double sampleStep() const override;
    QColor colorLine() const { return m_colorLine; }
    QColor colorGraph() const { return m_colorGraph; }

protected:
    QColor gridColor() const override { return m_colorLine; }
    QColor graphColor() const override { return m_colorGraph; }
    double horizontalGridOffset() const override { return 1; }

private:
    QColor m_colorLine;
    QColor m_colorGraph;
};

// Load line and temperature area in one graph, with a percent scale on the
// left, a Celsius scale on the right and the newest value of each written at
// the right edge. Its parts are styled through hidden proxy views (named as
// the parts) that the appearance model colours like any other view.
class CPULoadGraphic6 : public QWidget
{
    Q_OBJECT
public:
    explicit CPULoadGraphic6(QWidget *parent = nullptr);

    void addValue(double value, bool isCPU);
    const std::vector<double> &valuesCPU() const { return m_cpu; }
    const std::vector<double> &valuesTemperature() const { return m_temperature; }
    void setMaximumValue(float maximum) { m_maximumValue = maximum; }
    float maximumValue() const { return m_maximumValue; }
    void setStepVertical(int step) { m_stepVertical = step; }

    // Proxies styled by the appearance model.
    ValueLabel *temperatureValuesLabel() const { return m_temperatureValuesLabel; }
    ValueLabel *temperatureValueLabel() const { return m_temperatureValueLabel; }
    ValueLabel *cpuValuesLabel() const { return m_cpuValuesLabel; }
    ValueLabel *cpuValueLabel() const { return m_cpuValueLabel; }
    ShapeView *temperatureGraph() const { return m_temperatureGraph; }
    ShapeView *temperatureSeparators() const { return m_temperatureSeparators; }
    ShapeView *cpuGraph() const { return m_cpuGraph; }
    ShapeView *cpuSeparators() const { return m_cpuSeparators; }
    ShapeView *lineGraph() const { return m_lineGraph; }

    // The newest CPU value text ("— 45 %"), empty without samples.
    QString cpuValueText() const;
    QString temperatureValueText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void append(std::vector<double> &values, double value);
    double yFor(double value) const;
    void paintFrame(QPainter &p);

    // Grid lines, ticks and the two scales change only with their looks; they
    // are kept as a picture and the graphs drawn over it every second.
    struct FrameKey
    {
        QRgb line = 0;
        QRgb cpuTicks = 0;
        QRgb temperatureTicks = 0;
        int stepVertical = 0;
        QFont cpuFont;
        QRgb cpuText = 0;
        double cpuAlpha = 0;
        QFont temperatureFont;
        QRgb temperatureText = 0;
        double temperatureAlpha = 0;
        bool operator==(const FrameKey &) const = default;
    };
    FrameKey frameKey() const;
    FrameKey m_frameKey;
    PaintCache m_framePicture;

    std::vector<double> m_cpu;
    std::vector<double> m_temperature;
    float m_maximumValue = 1;
    int m_stepVertical = 0;
    QPolygonF m_points;
    ValueLabel *m_temperatureValuesLabel;
    ValueLabel *m_temperatureValueLabel;
    ValueLabel *m_cpuValuesLabel;
    ValueLabel *m_cpuValueLabel;
    ShapeView *m_temperatureGraph;
    ShapeView *m_temperatureSeparators;
    ShapeView *m_cpuGraph;
    ShapeView *m_cpuSeparators;
    ShapeView *m_lineGraph;
};
