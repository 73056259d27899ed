/*
 * Keeps one child bar widget per load value, passes each its load and lays the bars out again on
 * every resize. A new count goes through createLines, which deletes the old bars, asks the virtual
 * createNewLoadLine for each new one and then places them with updateLinesFrames; the geometry
 * comes from LoadMath, selected by the virtual family(). Colours are stored as well as pushed to
 * the bars, so that a rebuild can hand them to fresh ones. The subclasses differ in bar type and
 * family, and CPULoadView2 also keeps border and fill colours of its own.
 */
#include "widgets/common/CPULoadView.h"

#include "uikit/ColorHex.h"
#include "widgets/common/CPULoadLine.h"

CPULoadView::CPULoadView(QWidget *parent)
    : QWidget(parent),
      m_lineBackgroundColor(colorWithAlpha(Qt::white, 0.17)),
      m_lineMinColor(colorWithHexRGB(0xD5FF00))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CPULoadView::setLinesCount(unsigned count)
{
    if (count == m_linesCount)
        return;
    m_linesCount = count;
    createLines();
}

void CPULoadView::setProgress(float load, unsigned index)
{
    if (m_linesInCreation || index >= unsigned(m_lines.size()))
        return;
    m_lines[int(index)]->setLoadValue(double(load));
}

void CPULoadView::updateColors(const QColor &color)
{
    // The uncustomised black form gets a darker green so it reads on light wallpapers.
    m_lineMinColor = color == QColor(Qt::black) ? colorWithHexRGB(0x76A700) : colorWithHexRGB(0xD5FF00);
    m_lineBackgroundColor = colorWithAlpha(color, 0.17);
    for (CPULoadLine *line : std::as_const(m_lines))
        line->setMinColor(m_lineMinColor);
}

void CPULoadView::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                              const std::optional<QColor> &)
{
    m_lineBackgroundColor = background;
    m_lineColor = progres;
    for (CPULoadLine *line : std::as_const(m_lines)) {
        line->setTrackColor(background);
        line->setShapeLineColor(progres);
    }
}

double CPULoadView::lineWidth() const
{
    return LoadMath::barWidth(family(), int(m_lines.size()), width());
}

void CPULoadView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLinesFrames();
}

CPULoadLine *CPULoadView::createNewLoadLine()
{
    return new CPULoadLine(this);
}

void CPULoadView::createLines()
{
    // While this is set, setProgress and updateLinesFrames return early, so neither touches a
    // half-built list. It has to be cleared before the closing updateLinesFrames call.
    m_linesInCreation = true;
    qDeleteAll(m_lines);
    m_lines.clear();
    m_lines.reserve(int(m_linesCount));
    for (unsigned i = 0; i < m_linesCount; ++i) {
        CPULoadLine *line = createNewLoadLine();
        line->setParent(this);
        line->setTrackColor(m_lineBackgroundColor);
        line->setMinColor(m_lineMinColor);
        if (m_lineColor)
            line->setShapeLineColor(*m_lineColor);
        line->show();
        m_lines.append(line);
    }
    m_linesInCreation = false;
    updateLinesFrames();
}

void CPULoadView::updateLinesFrames()
{
    if (m_linesInCreation || m_lines.isEmpty())
        return;
    const auto frames = LoadMath::barFrames(family(), int(m_lines.size()), width(), height());
    for (int i = 0; i < m_lines.size() && i < int(frames.size()); ++i) {
        const QRectF &f = frames[size_t(i)];
        // y-up frame -> widget coordinates.
        const QRectF r(f.x(), height() - f.y() - f.height(), f.width(), f.height());
        // In a view 40 high, a frame at y 0 with height 10 gets its top at 30, so it stands on the
        // bottom edge. toRect rounds to whole pixels.
        m_lines[i]->setGeometry(r.toRect());
    }
}

CPULoadView2::CPULoadView2(QWidget *parent)
    : CPULoadView(parent)
{
}

CPULoadLine *CPULoadView2::createNewLoadLine()
{
    auto *line = new CPULoadLine2(this);
    line->setBorderWidth(m_borderWidth);
    line->setBorderColor(m_borderColor);
    return line;
}

void CPULoadView2::createLines()
{
    CPULoadView::createLines();
    // The base has just given the bars m_lineMinColor; once updateColors has run, its colour
    // replaces that on the new bars. Until then m_tempColor is an invalid QColor and the base
    // colour stays.
    if (!m_tempColor.isValid())
        return;
    for (CPULoadLine *line : std::as_const(m_lines))
        line->setMinColor(m_tempColor);
}

void CPULoadView2::updateColors(const QColor &color)
{
    CPULoadView::updateColors(color);
    m_tempColor = color;
    for (CPULoadLine *line : std::as_const(m_lines)) {
        line->setMinColor(color);
        if (auto *bar = qobject_cast<CPULoadLine2 *>(line)) {
            bar->setBorderColor(m_borderColor);
            bar->setTrackColor(m_backColor);
        }
    }
}

void CPULoadView2::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                               const std::optional<QColor> &border)
{
    // updateColors reads both stored colours while it walks the bars, so they must be set before
    // the call.
    m_borderColor = border;
    m_backColor = background;
    updateColors(progres);
}

void CPULoadView2::setLineWidth(double width)
{
    m_borderWidth = width;
    for (CPULoadLine *line : std::as_const(m_lines)) {
        if (auto *bar = qobject_cast<CPULoadLine2 *>(line))
            bar->setBorderWidth(width);
    }
}

CPULoadLine *CPULoadView3::createNewLoadLine()
{
    return new CPULoadLine3(this);
}

CPULoadLine *CPULoadView4::createNewLoadLine()
{
    return new CPULoadLine3(this);
}
