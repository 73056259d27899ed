#pragma once

#include "uikit/AppearanceTargets.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>

class NetworkDataLoadDelegate;

// How the captions of a dated bar chart read its dates.
enum class DatePeriod { day, hour, second };
// day from 86400 s, hour from 60 s, second below.
DatePeriod datePeriodFor(double chartPeriodSeconds);

// Pure bar geometry shared by the bar charts: `count` bars of `barWidth`
// spread over `width`, the gaps dividing the rest by count - 1. One bar
// stands centred; none gives no frames.
namespace NetworkDataBars {
double gap(double width, int count, double barWidth);
double barX(double width, int count, double barWidth, int index);
// The bar whose x-range holds x; -1 when none.
int indexAt(double width, int count, double barWidth, double x);
} // namespace NetworkDataBars

// A selection that closes on a press anywhere else: while `armed`, one
// application-wide filter compares the press's global position with the
// owner's global rect and calls `onOutside` (also when the app goes
// inactive).
class OutsideClickWatcher : public QObject
{
    Q_OBJECT
public:
    OutsideClickWatcher(QWidget *owner, std::function<void()> onOutside);
    ~OutsideClickWatcher() override;
    void setArmed(bool on);
    bool isArmed() const { return m_armed; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_owner;
    std::function<void()> m_onOutside;
    bool m_armed = false;
    quint64 m_lastTimestamp = 0;
    QPointF m_lastPosition{-1e9, -1e9};
};

class NetworkDataLine;
class NetworkSpeedLine;
class NetworkDataGraphStrip;

// The bar chart of received bytes per period: `createLines` bar views
// (`lines`), each showing its share of the maximum. A click on a bar selects
// it (its pop-up opens at the bar's top), a second click on it or a click
// elsewhere deselects. The chart itself paints nothing but what its variant
// adds around the bars; a bar whose value or state did not change does not
// repaint.
class NetworkDataLoad : public QWidget, public WidgetShapeColorView, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    explicit NetworkDataLoad(QWidget *parent = nullptr);
    ~NetworkDataLoad() override;

    NetworkDataLoadDelegate *delegate() const { return m_delegate; }
    void setDelegate(NetworkDataLoadDelegate *d) { m_delegate = d; }
    double scale() const { return m_scale; }
    void setScale(double scale);
    int count() const { return m_count; }
    const QList<double> &values() const { return m_values; }
    double maximum() const { return m_max; }
    int activeIndex() const { return m_active; }
    // The bar views, left to right.
    const QList<QWidget *> &lines() const { return m_lines; }

    // The bar width of the variant (unscaled points).
    double barWidth() const { return m_barWidth; }
    void setBarWidth(double w);
    void setLineWidth(double w);
    double lineWidth() const { return m_lineWidth; }

    void createLines(int count);
    // The last `count` values are shown, oldest first; fewer leave the first bars empty.
    void updateValues(const QList<double> &values, double maximum);
    void setLinesColor(const QColor &c);
    void setLinesBackgroundColor(const QColor &c);
    void setActiveColor(const QColor &c);
    QColor linesColor() const { return m_color; }
    QColor linesBackgroundColor() const { return m_background; }

    // The chart moved on one period: the selection follows its value one bar
    // to the left; from bar 0 it goes away.
    void updateActiveLine(bool moveBack);
    void deactivateLines();
    void selectLine(int index);
    // Bar frames in this view's coordinates (y down).
    virtual QRectF trackFrame(int index) const;
    // The bar's share of the track: where the pop-up points.
    QRectF barFrame(int index) const;
    // The bar whose frame holds the point; -1 when none.
    int isLineUnderCursor(const QPointF &local) const;
    bool isEventOverLine(const QPointF &globalPos) const;

    void setShapeColor(const QColor &color) override;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    // Clears the selection and goes on to the window.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The variant's bar view, and how a bar shows its value, its state and
    // the chart's colours.
    virtual QWidget *makeLine();
    virtual void showValue(int bar);
    virtual void showActive(int bar, bool active);
    virtual void applyColors(QWidget *line);
    // Called after the values changed, for what the variant paints around the bars.
    virtual void valuesDidChange() {}
    void layoutLines();
    double share(int index) const;
    int valueIndex(int bar) const;
    void tellSelection();

    QList<QWidget *> m_lines;
    QList<double> m_values;
    double m_max = 0;
    int m_count = 0;
    int m_active = -1;
    double m_barWidth = 8;
    double m_lineWidth = 1;
    double m_scale = 1;
    QColor m_color = Qt::white;
    QColor m_background = QColor(255, 255, 255, 26);
    QColor m_activeColor;
    QColor m_border;
    bool m_barTakesFill = false;
    NetworkDataLoadDelegate *m_delegate = nullptr;
    OutsideClickWatcher m_watcher;
};

// Variant 2: framed, gridded bars with a value caption above and a date below each.
class NetworkDataLoad2 : public NetworkDataLoad
{
    Q_OBJECT
public:
    explicit NetworkDataLoad2(QWidget *parent = nullptr);
    void setDates(const QList<QDateTime> &dates, DatePeriod period);
    DatePeriod period() const { return m_period; }
    QFont captionFont() const { return m_font; }
    // The dates are fitted captions of the chart's style: the caption font's
    // family at the size the style's table gives it.
    QFont dateCaptionFont() const;
    void setCaptionFont(const QFont &f);
    void setCaptionColor(const QColor &c);
    // Caption texts of bar i ("" beyond the values).
    QString dateCaption(int bar) const;
    QString valueCaption(int bar) const;
    QRectF trackFrame(int index) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QWidget *makeLine() override;
    void applyColors(QWidget *line) override;
    void valuesDidChange() override;

private:
    void updateCaptions();

    QList<QDateTime> m_dates;
    DatePeriod m_period = DatePeriod::hour;
    QFont m_font;
    QColor m_text = QColor(0xAA, 0xAA, 0xAA);
};

// Variant 5: each bar a cell of square dots, lit up to its share; the
// selected cell shows a background in the lit colour.
class NetworkDataLoad5 : public NetworkDataLoad
{
    Q_OBJECT
public:
    explicit NetworkDataLoad5(QWidget *parent = nullptr);
    int cellsPerColumn() const { return m_cells; }
    void setCellsPerColumn(int n);
    // Lit cells of bar i: its share of the column, at least one for a value above 0.
    int litCells(int bar) const;

protected:
    QWidget *makeLine() override;
    void showValue(int bar) override;
    void showActive(int bar, bool active) override;
    void applyColors(QWidget *line) override;

private:
    int m_cells = 5;
};

// Variant 6: thin bars over a grid with value captions at the grid lines.
class NetworkDataLoad6 : public NetworkDataLoad
{
    Q_OBJECT
public:
    explicit NetworkDataLoad6(QWidget *parent = nullptr);
    void setGridColor(const QColor &c);
    void setCaptionColor(const QColor &c);
    void setCaptionFont(const QFont &f);
    QRectF trackFrame(int index) const override;
    // The width the bars take; the scale captions stand to its right.
    double graphWidth() const { return width() - 34; }

protected:
    void paintEvent(QPaintEvent *event) override;
    QWidget *makeLine() override;
    void applyColors(QWidget *line) override;
    void valuesDidChange() override;

private:
    QColor m_grid = QColor(255, 255, 255, 13);
    QColor m_text = Qt::white;
    QFont m_font;
    double m_paintedMax = -1;
};

// Variant 7: wide rounded progress bars of the speed widgets with a coloured
// border; the selected bar shows its border in the accent colour.
class NetworkDataLoad7 : public NetworkDataLoad
{
    Q_OBJECT
public:
    explicit NetworkDataLoad7(QWidget *parent = nullptr);
    QColor borderLineColor() const { return m_borderLineColor; }
    static QColor activeBorderColor() { return QColor(0x19E2B2); }
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    QWidget *makeLine() override;
    void showValue(int bar) override;
    void showActive(int bar, bool active) override;
    void applyColors(QWidget *line) override;

private:
    QColor m_borderLineColor = QColor(0xFF3B30);
};

// Variant 8: adjacent 12-point bars of amber levels; the selected bar shows
// its highlight.
class NetworkDataLoad8 : public NetworkDataLoad
{
    Q_OBJECT
public:
    explicit NetworkDataLoad8(QWidget *parent = nullptr);
    QRectF trackFrame(int index) const override;

protected:
    QWidget *makeLine() override;
    void showValue(int bar) override;
    void showActive(int bar, bool active) override;
    void applyColors(QWidget *) override {}
};

// The line graph of received bytes: one point per value over the width,
// filled below, the newest point marked when asked. The width is split into
// strips, one per value; a click selects the strip's value.
class NetworkDataGraph : public QWidget,
                         public WidgetProgressShapeColorView,
                         public WidgetShapeColorView,
                         public WidgetCustomizableBackgroundView
{
    Q_OBJECT
public:
    explicit NetworkDataGraph(QWidget *parent = nullptr);
    ~NetworkDataGraph() override;

    NetworkDataLoadDelegate *delegate() const { return m_delegate; }
    void setDelegate(NetworkDataLoadDelegate *d) { m_delegate = d; }
    void setScale(double s) { m_scale = s; }
    void setLineWidth(double w);
    double lineWidth() const { return m_lineWidth; }
    void setColor(const QColor &c);
    QColor color() const { return m_color; }
    void setFillColor(const QColor &c);
    void setPointColor(const QColor &c);
    void setNeedShowPoint(bool on);
    void setHeightCoeff(double k);
    double heightCoeff() const { return m_heightCoeff; }
    void setPanel(const QColor &fill, double radius);

    void updateValues(const QList<double> &values);
    const QList<double> &values() const { return m_values; }
    int activeIndex() const { return m_active; }
    // The selection strips, one per value, left to right; only the selected
    // one has a background.
    QList<QWidget *> lines() const;
    QRectF stripFrame(int index) const;
    // Points of the series in view coordinates (y down).
    QList<QPointF> points() const;
    int stripAt(double x) const;
    void updateActiveLine(bool moveBack);
    void deactivate();

    void setShapeColor(const QColor &color) override;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
    // The look's "background" is the graph's own rounded panel.
    void customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner) override;

    // Draws the line, the area and the marks (the layer above the strips).
    void drawGraph(QPainter &p) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void tellSelection();
    void createLines();
    void showActive(int index, bool active);
    void updateGraph();

    QList<NetworkDataGraphStrip *> m_strips;
    QWidget *m_graphLayer = nullptr;

    QList<double> m_values;
    int m_active = -1;
    double m_scale = 1;
    double m_lineWidth = 2;
    double m_heightCoeff = 1;
    bool m_needShowPoint = false;
    QColor m_color = QColor(0x76A700);
    QColor m_fill = QColor(0, 0, 0, 38);
    QColor m_point = QColor(0x477D00);
    QColor m_panel = Qt::transparent;
    double m_panelRadius = 0;
    NetworkDataLoadDelegate *m_delegate = nullptr;
    OutsideClickWatcher m_watcher;
};

// Variant 4's graph.
class NetworkDataGraph4 : public NetworkDataGraph
{
    Q_OBJECT
public:
    using NetworkDataGraph::NetworkDataGraph;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
};
