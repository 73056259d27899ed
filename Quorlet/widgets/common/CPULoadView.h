#pragma once

#include "uikit/AppearanceTargets.h"
#include "widgets/common/LoadMath.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <optional>

class CPULoadLine;

// The per-core load strip: one bar per core, in core order. The content view
// sets the core count once (and again only when it changes), then forwards
// every core's load each tick and the widget colour on every look change.
class CPULoadView : public QWidget, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    explicit CPULoadView(QWidget *parent = nullptr);

    unsigned linesCount() const { return m_linesCount; }
    // Rebuilds the bars when the count differs; an equal count does nothing.
    void setLinesCount(unsigned count);
    // Ignored during a rebuild and for an index with no bar.
    void setProgress(float load, unsigned index);
    virtual void updateColors(const QColor &color);
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

    const QList<CPULoadLine *> &lines() const { return m_lines; }
    QColor lineBackgroundColor() const { return m_lineBackgroundColor; }
    QColor lineMinColor() const { return m_lineMinColor; }
    std::optional<QColor> lineColor() const { return m_lineColor; }
    // Width of one bar at the current size and count.
    virtual double lineWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    virtual LoadMath::BarFamily family() const { return LoadMath::BarFamily::Gradient; }
    virtual CPULoadLine *createNewLoadLine();
    virtual void createLines();
    void updateLinesFrames();

    unsigned m_linesCount = 0;
    bool m_linesInCreation = false;
    QList<CPULoadLine *> m_lines;
    QColor m_lineBackgroundColor;
    QColor m_lineMinColor;
    std::optional<QColor> m_lineColor;
};

// One or two rows of inset, framed bars; the fill turns to the critical colour
// at 90 %. Up to 8 cores one row, above that two (the bottom row first).
class CPULoadView2 : public CPULoadView
{
    Q_OBJECT
public:
    explicit CPULoadView2(QWidget *parent = nullptr);
    void updateColors(const QColor &color) override;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
    // Width of the bar frames (1 / scale keeps them one pixel wide).
    void setLineWidth(double width);
    double borderWidth() const { return m_borderWidth; }
    int countOfRow() const { return LoadMath::gridRows(int(m_linesCount)); }
    int countOfLinesInRow() const { return LoadMath::gridColumns(int(m_linesCount)); }

protected:
    LoadMath::BarFamily family() const override { return LoadMath::BarFamily::Grid; }
    CPULoadLine *createNewLoadLine() override;
    void createLines() override;

private:
    QColor m_tempColor;
    double m_borderWidth = 1.0;
    std::optional<QColor> m_borderColor;
    QColor m_backColor = QColor(0, 0, 0, 0);
};

// One row of bars with corner radius 1 and its own width table.
class CPULoadView3 : public CPULoadView
{
    Q_OBJECT
public:
    using CPULoadView::CPULoadView;

protected:
    LoadMath::BarFamily family() const override { return LoadMath::BarFamily::Compact; }
    CPULoadLine *createNewLoadLine() override;
};

// One row of bars as wide as each core's slot allows, minus 4.
class CPULoadView4 : public CPULoadView
{
    Q_OBJECT
public:
    using CPULoadView::CPULoadView;

protected:
    LoadMath::BarFamily family() const override { return LoadMath::BarFamily::Fill; }
    CPULoadLine *createNewLoadLine() override;
};
