#pragma once

#include "uikit/AppearanceTargets.h"
#include "widgets/common/PaintCache.h"

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QWidget>
#include <vector>

class EventsBackgroundView;
class NetworkSpeedLine;

// The drawing views of the network-speed variants. Frames and heights named
// in the comments are in the view's own coordinates, y down, unless they say
// otherwise. Every setter repaints only when what is shown changed.

// --- variant 3: two rows of thin bars growing out from a gap in the middle

class NetworkSpeedLine3 : public QWidget, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    explicit NetworkSpeedLine3(QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor activeColor() const { return m_activeColor; }
    void setActiveColor(const QColor &color) { m_activeColor = color; }
    bool isUpsideDown() const { return m_isUpsideDown; }
    void setIsUpsideDown(bool on) { m_isUpsideDown = on; }
    int valuesCount() const { return m_valuesCount; }
    void setValuesCount(int n) { m_valuesCount = n; }
    void updateColors() { update(); }
    // fraction clamped to 0...1; the fill is f * (height - 1) + 1 high.
    void setValue(double fraction);
    QRectF fillFrame() const { return m_fill; }
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::white;
    QColor m_activeColor = QColor(0x00, 0x63, 0xFF);
    QColor m_shownActive = m_activeColor;
    int m_valuesCount = 0;
    bool m_isUpsideDown = false;
    QRectF m_fill;
};

class NetworkSpeedLoad3 : public QWidget
{
    Q_OBJECT
public:
    explicit NetworkSpeedLoad3(QWidget *parent = nullptr);
    const QList<NetworkSpeedLine3 *> &linesSent() const { return m_linesSent; }
    const QList<NetworkSpeedLine3 *> &linesReceived() const { return m_linesReceived; }
    const std::vector<double> &valuesSent() const { return m_valuesSent; }
    const std::vector<double> &valuesReceived() const { return m_valuesReceived; }
    void setLinesColor(const QColor &color);
    void setSentActiveColor(const QColor &color);
    void setReceivedActiveColor(const QColor &color);
    // 4-point bars spread over the width (one bar stands centred); upper row
    // received, lower row sent, 4 points apart across the middle.
    void createLines(int count);
    void addValue(double value, bool isSent);

private:
    QList<NetworkSpeedLine3 *> m_linesSent;
    QList<NetworkSpeedLine3 *> m_linesReceived;
    std::vector<double> m_valuesSent;
    std::vector<double> m_valuesReceived;
};

// --- variant 6: an interleaved bar history and half-circle gauges

class NetworkSpeedLine6 : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit NetworkSpeedLine6(QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void setShapeColor(const QColor &color) override { setColor(color); }
    void updateColors() { update(); }
    // Bar height = height * clamp(f) + 1, standing on the bottom edge.
    void updateProgress(double fraction);
    double barHeight() const { return m_barHeight; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = Qt::white;
    double m_barHeight = 0;
};

class NetworkSpeedGraph6 : public QWidget
{
    Q_OBJECT
public:
    explicit NetworkSpeedGraph6(QWidget *parent = nullptr);
    const QList<NetworkSpeedLine6 *> &linesSent() const { return m_linesSent; }
    const QList<NetworkSpeedLine6 *> &linesReceived() const { return m_linesReceived; }
    const std::vector<double> &valuesSent() const { return m_valuesSent; }
    const std::vector<double> &valuesReceived() const { return m_valuesReceived; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    double scale() const { return m_scale; }
    void setScale(double scale);
    void updateLineWidths();
    // Pairs every 18 points: received bar at 11 + 18 i, sent bar 3 points right of it.
    void configure(int count);
    void setSentColor(const QColor &color);
    void setReceivedColor(const QColor &color);
    void addValue(bool isSent, double value);

private:
    QList<NetworkSpeedLine6 *> m_linesSent;
    QList<NetworkSpeedLine6 *> m_linesReceived;
    std::vector<double> m_valuesSent;
    std::vector<double> m_valuesReceived;
    QColor m_color = Qt::black;
    double m_scale = 1;
};

// An arc over the upper half of a 44.4-point circle whose centre sits 2
// points above the view's bottom edge; `percent` of it is stroked, 3.8 wide.
class NetworkSpeedLoad6 : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit NetworkSpeedLoad6(QWidget *parent = nullptr);
    double percent() const { return m_percent; }
    void setPercent(double percent);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void setShapeColor(const QColor &color) override { setColor(color); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_percent = 0;
    QColor m_color = Qt::white;
};

// --- variant 7: a row of capsule history bars

class NetworkSpeedLoad7 : public QWidget, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    explicit NetworkSpeedLoad7(QWidget *parent = nullptr);
    const QList<NetworkSpeedLine *> &lines() const { return m_lines; }
    const std::vector<double> &values() const { return m_values; }
    double valueMax() const { return m_valueMax; }
    double scale() const { return m_scale; }
    void setScale(double scale);
    // 8-point bars every 12 points.
    void createLines(int count);
    void setLinesBackgroundColor(const QColor &color);
    void setLinesColor(const QColor &color);
    void addValue(double value, double maxValue);
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

private:
    void layoutLines();

    QList<NetworkSpeedLine *> m_lines;
    std::vector<double> m_values;
    QColor m_color = Qt::black;
    double m_valueMax = 0;
    double m_scale = 1;
};

// --- variant 8: rows of thin gradient bars

class NetworkSpeedLine8 : public QWidget
{
    Q_OBJECT
public:
    explicit NetworkSpeedLine8(QWidget *parent = nullptr);
    bool isActive() const { return m_isActive; }
    void setIsActive(bool on) { m_isActive = on; }
    bool isUpsideDown() const { return m_isUpsideDown; }
    void setIsUpsideDown(bool on);
    double lineLayerCornerRadius() const { return m_radius; }
    void setLineLayerCornerRadius(double radius);
    // Bar height = height * clamp(f) + 1, from the bottom (or from the top upside down).
    void setValue(double fraction);
    QRectF barFrame() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutBar();
    bool m_isActive = false;
    bool m_isUpsideDown = false;
    double m_radius = 2;
    double m_fraction = 0;
    QRectF m_bar;
};

class NetworkSpeedLoad8 : public QWidget
{
    Q_OBJECT
public:
    explicit NetworkSpeedLoad8(QWidget *parent = nullptr);
    const QList<NetworkSpeedLine8 *> &lines() const { return m_lines; }
    const std::vector<double> &values() const { return m_values; }
    double scale() const { return m_scale; }
    void setScale(double scale);
    void updateLineFrames();
    // 2-point bars every 12 points.
    void createLines(int count);
    void setUpsideDown(bool on);
    void addValue(double value, double maxValue);

private:
    QList<NetworkSpeedLine8 *> m_lines;
    std::vector<double> m_values;
    double m_scale = 1;
};

// --- variants 2 and 4: the mirrored two-series history graph

class SpeedGraph2 : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit SpeedGraph2(QWidget *parent = nullptr);
    ~SpeedGraph2() override;

    int stepHorizontal() const { return m_stepHorizontal; }
    void setStepHorizontal(int n) { m_stepHorizontal = n; }
    const std::vector<double> &valuesSent() const { return m_valuesSent; }
    const std::vector<double> &valuesReceived() const { return m_valuesReceived; }
    bool needVerticalLines() const { return m_needVerticalLines; }
    void setNeedVerticalLines(bool on) { m_needVerticalLines = on; m_grid.invalidate(); }
    bool needFillLines() const { return m_needFillLines; }
    void setNeedFillLines(bool on) { m_needFillLines = on; }
    bool needShowPoint() const { return m_needShowPoint; }
    void setNeedShowPoint(bool on) { m_needShowPoint = on; }
    double graphLineWidth() const { return m_graphLineWidth; }
    void setGraphLineWidth(double w) { m_graphLineWidth = w; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; update(); }

    // Colour holders the look paints (never shown).
    EventsBackgroundView *sentView();
    EventsBackgroundView *receivedView();
    QColor sentLineColor() const;
    QColor receivedLineColor() const;
    QColor sentPointColor() const { return sentLineColor(); }
    QColor receivedPointColor() const { return receivedLineColor(); }
    void updateColors() { update(); }

    void addSentValue(double value);
    void addReceivedValue(double value);
    void setShapeColor(const QColor &color) override;

    // Geometry of one drawing; the step is 0 (and nothing is drawn) until
    // the view has a width and columns.
    double step() const;
    double amplitude() const;
    double graphScale() const;
    double receivedY(double value) const; // y up from the bottom edge
    double sentY(double value) const;
    // The slide of the last addition, from 0 to -step; -step at rest.
    double slideOffset() const { return m_offset; }
    bool isSliding() const { return m_slide.isActive(); }
    // Pads both histories with zeros to the width (a new graph shows two
    // flat curves); longer histories are kept.
    void layoutValues();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void append(std::vector<double> &values, double value);
    double receivedY(double value, double scale) const;
    double sentY(double value, double scale) const;
    void startSlide();
    void slideTick();

    int m_stepHorizontal = 26;
    std::vector<double> m_valuesSent;
    std::vector<double> m_valuesReceived;
    bool m_needVerticalLines = true;
    bool m_needFillLines = false;
    bool m_needShowPoint = false;
    double m_graphLineWidth = 1;
    double m_cornerRadius = 0;
    QColor m_colorLines = Qt::white;
    EventsBackgroundView *m_sentView = nullptr;
    EventsBackgroundView *m_receivedView = nullptr;
    double m_sentAlpha = 1;
    double m_receivedAlpha = 1;
    bool m_drawn = false;
    double m_offset = 0;
    QTimer m_slide;
    QElapsedTimer m_slideClock;
    PaintCache m_grid;
};

// --- variant 5: one speed as a polyline over a light grid

class SpeedGraph5 : public QWidget, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    explicit SpeedGraph5(QWidget *parent = nullptr);
    int stepHorizontal() const { return m_stepHorizontal; }
    void setStepHorizontal(int n) { m_stepHorizontal = n; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color) { m_strokeColor = color; }
    const std::vector<double> &values() const { return m_values; }
    void setValues(std::vector<double> values) { m_values = std::move(values); }
    bool isUpsideDown() const { return m_isUpsideDown; }
    void setIsUpsideDown(bool on) { m_isUpsideDown = on; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double v) { m_maxValue = v; }
    void addValue(double value, double maximum);
    // The polyline's points, y up from the bottom edge; empty without values
    // or without a width.
    QList<QPointF> points() const;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_stepHorizontal = 12;
    QColor m_color = Qt::white;
    QColor m_strokeColor = QColor(255, 255, 255, 26);
    QColor m_gridDrawn;
    std::vector<double> m_values;
    bool m_isUpsideDown = false;
    double m_maxValue = 0;
    PaintCache m_grid;
};
