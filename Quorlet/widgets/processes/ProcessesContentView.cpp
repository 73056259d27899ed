/*
 * Draws a scrolling list of processes and keeps it in step with a data source. The table holds no
 * process data: it pulls a row count and finished cells through two callbacks, which the content
 * view answers from its source, in the colour last set. A reload compares the visible rows with a
 * saved copy and repaints those that differ, so a change the copy does not record has to
 * invalidate it. Pointer moves travel the other way, as signals from the table that become tooltip
 * reports to the delegate.
 */
#include "widgets/processes/ProcessesContentView.h"

#include "appearance/ApplyAppearance.h"
#include "engine/NoDataView.h"
#include "uikit/Formatters.h"
#include "uikit/QRLFont.h"
#include "uikit/QRLLabel.h"
#include "widgets/common/SystemLookTable.h"
#include "widgets/processes/ProcessesLooks.h"
#include "widgets/processes/ProcessesVariants.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QWheelEvent>
#include <cmath>
#include <cstdio>

// --- cell texts ---------------------------------------------------------------------

namespace ProcessesCellText {

// "Finder" becomes the 6 letters, 15 dots and the closing "...", 24 characters in all. A name of
// 21 or more characters keeps its first 21 and gets just the closing dots.
QString nameWithDots(const QString &name)
{
    // The 24 added dots exceed the 21 characters counted below, so even an empty name is long
    // enough to be cut.
    const QString padded = name + QStringLiteral("........................");
    // Cut after 21 user-perceived characters, so a letter with its accents
    // or an emoji is never split. The isolate a right-to-left name comes in
    // counts as no character, and one the cut leaves open is closed before
    // the dots: they follow the name instead of joining its direction.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, padded);
    int count = 0;
    int openIsolates = 0;
    qsizetype cut = padded.size();
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        const char16_t first = padded.at(start).unicode();
        // U+2066 to U+2068 open an isolate and U+2069 closes one. With an opener, 30 letters and a
        // closer, the cut falls inside the isolate, so the count is 1 and one closer is added.
        // With only 5 letters the closer is passed before the cut and none is added.
        if (end - start == 1 && first >= 0x2066 && first <= 0x2068) {
            ++openIsolates;
        } else if (end - start == 1 && first == 0x2069) {
            --openIsolates;
        } else if (++count == 21) {
            cut = end;
            break;
        }
        start = end;
    }
    // A name with more closers than openers leaves the count negative, hence the floor at 0.
    return padded.left(cut) + QString(std::max(0, openIsolates), QChar(0x2069)) + QStringLiteral("...");
}

QString percent(double value)
{
    return fixedPointText(0, value) + QStringLiteral(" %");
}

QString smallPercent(double value)
{
    return fixedPointText(1, value) + QStringLiteral(" %");
}

} // namespace ProcessesCellText

// Created on the first call and kept until the program ends, so a view can hold the plain pointer
// without owning it.
MockProcessesDataSource *MockProcessesDataSource::shared()
{
    static MockProcessesDataSource source;
    return &source;
}

// --- ProcessTableView ------------------------------------------------------------------

ProcessTableView::ProcessTableView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("processesTable"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, Qt sends move events only while a button is held, and the tooltip row
    // would not follow a hovering pointer.
    setMouseTracking(true);
}

void ProcessTableView::setColumns(const QList<ProcessTableColumn> &columns)
{
    m_columns = columns;
    repaintAll();
}

// Also drops the saved rows, so the next reload asks for a full update instead of comparing
// against rows drawn with another offset, height or set of columns.
void ProcessTableView::repaintAll()
{
    m_shownRowsValid = false;
    update();
}

// A zero, negative or non-finite height is ignored and the old one stays. The offset is clamped
// again because its maximum depends on the row height.
void ProcessTableView::setRowHeight(double height)
{
    if (height > 0 && std::isfinite(height))
        m_rowHeight = height;
    scrollTo(m_offset);
    repaintAll();
}

// With rows of 22 and an offset of 30, a point at y = 20 lies at 50 in the list, and 50 / 22
// rounds down to row 2. A point outside the widget gives -1, which is how a leaving pointer is
// reported.
qint64 ProcessTableView::rowAtPoint(const QPointF &point) const
{
    if (!rect().contains(point.toPoint()) || m_rowHeight <= 0)
        return -1;
    const double y = point.y() + m_offset;
    const qint64 row = qint64(std::floor(y / m_rowHeight));
    return row >= 0 && row < numberOfRows() ? row : -1;
}

// Ten rows of 22 in a view 150 high can scroll by 70. A list that fits gives 0, which also keeps
// the bounds of the clamp in scrollTo in order.
double ProcessTableView::maxOffset() const
{
    return std::max(0.0, double(numberOfRows()) * m_rowHeight - height());
}

// A non-finite offset goes to the top. An unchanged offset keeps the saved rows, and reloadData
// relies on that to repaint only the differences.
void ProcessTableView::scrollTo(double offset)
{
    const double next = std::clamp(std::isfinite(offset) ? offset : 0.0, 0.0, maxOffset());
    if (next != m_offset) {
        m_offset = next;
        repaintAll();
    }
}

// The separators keep neighbouring fields apart: "1" followed by "23" must not equal "12" followed
// by "3". A field added to ProcessCell that affects drawing has to be added here too, or a change
// in it alone would not repaint the row. The cell provider must be set before this is called.
QString ProcessTableView::rowContents(qint64 row) const
{
    QString out;
    for (const ProcessTableColumn &column : m_columns) {
        const ProcessCell cell = m_cell(column.identifier, row);
        out += cell.text + QChar(0x1F) + cell.trailing + QChar(0x1F) + cell.font.key() + QChar(0x1F) +
               (cell.trailingFont ? cell.trailingFont->key() : QString()) + QChar(0x1F) +
               QString::number(cell.color.rgba64(), 16) + QChar(0x1F) +
               (cell.stroke ? QString::number(cell.stroke->rgba64(), 16) : QString()) + QChar(0x1F) +
               QString::number(cell.alpha) + QChar(0x1F) + QString::number(int(cell.alignment)) + QChar(0x1E);
    }
    return out;
}

void ProcessTableView::reloadData()
{
    scrollTo(m_offset); // the list may have become shorter
    if (!m_cell || m_rowHeight <= 0) {
        repaintAll();
        return;
    }
    // A refresh every few seconds mostly repeats what is shown: only the
    // rows that changed are repainted.
    const qint64 rows = numberOfRows();
    // With an offset of 30, a height of 100 and rows of 22, first is 1 and last is 7, so rows 1 to
    // 6 are compared: the five in view and one spare below.
    const qint64 first = std::max<qint64>(0, qint64(std::floor(m_offset / m_rowHeight)));
    const qint64 last = std::min<qint64>(rows, qint64(std::ceil((m_offset + height()) / m_rowHeight)) + 1);
    QList<QString> shown;
    shown.reserve(int(std::max<qint64>(0, last - first)));
    for (qint64 row = first; row < last; ++row)
        shown.append(rowContents(row));
    // Rows past the end that were drawn before must be cleared too.
    const int compared = int(std::max<qint64>(shown.size(), m_shownRows.size()));
    // Comparing by index works because a moved offset, a new row height or a resize clears the
    // flag, so entry i stands for the same row in both lists.
    for (int i = 0; m_shownRowsValid && i < compared; ++i) {
        // A row missing from one list counts as an empty string. A real row holds at least its
        // separators once there are columns, so the two differ and the strip is repainted.
        const QString now = i < shown.size() ? shown[i] : QString();
        const QString before = i < m_shownRows.size() ? m_shownRows[i] : QString();
        if (now == before)
            continue;
        const double y = (first + i) * m_rowHeight - m_offset;
        // Rounding outwards to whole pixels covers the edges of a row that starts at a fractional
        // position.
        update(QRectF(0, y, width(), m_rowHeight).toAlignedRect());
    }
    if (!m_shownRowsValid)
        update();
    m_shownRows = std::move(shown);
    m_shownRowsValid = true;
}

void ProcessTableView::setAlphaValue(double alpha)
{
    if (!std::isfinite(alpha))
        return;
    // The table's opacity is not part of the saved row contents, so a reload would not notice the
    // change and a full repaint is needed.
    m_alpha = std::clamp(alpha, 0.0, 1.0);
    repaintAll();
}

// A new height changes both the largest offset and the number of visible rows, so the saved rows
// no longer match. Qt sends the paint event for the new size itself.
void ProcessTableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scrollTo(m_offset);
    m_shownRowsValid = false;
}

void ProcessTableView::paintEvent(QPaintEvent *event)
{
    if (!m_cell || m_rowHeight <= 0)
        return;
    const qint64 rows = numberOfRows();
    if (rows == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(rect());
    const qint64 first = qint64(std::floor(m_offset / m_rowHeight));
    for (qint64 row = std::max<qint64>(0, first); row < rows; ++row) {
        const double y = row * m_rowHeight - m_offset;
        if (y >= height())
            break;
        // This is where the per-row updates of reloadData pay off: rows outside the area to
        // repaint do not ask the provider for cells.
        if (!event->rect().intersects(QRectF(0, y, width(), m_rowHeight).toAlignedRect()))
            continue;
        for (const ProcessTableColumn &column : std::as_const(m_columns)) {
            const ProcessCell cell = m_cell(column.identifier, row);
            const QRectF box(column.x, y, column.width, m_rowHeight);
            // The two opacities multiply: a table at 0.5 draws a cell of 0.8 at 0.4.
            p.setOpacity(m_alpha * std::clamp(cell.alpha, 0.0, 1.0));
            QRLTextStyle style;
            style.font = cell.font;
            style.color = cell.color;
            style.alignment = cell.alignment;
            if (cell.stroke) {
                style.strokeColor = cell.stroke;
                style.strokeWidthAttribute = -2.0 * 4.0;
            }
            if (cell.trailing.isEmpty()) {
                drawStyledText(p, box, cell.text, style);
                continue;
            }
            // Text, then the leaders in their own face, cut at the column's end.
            p.save();
            p.setClipRect(box, Qt::IntersectClip);
            style.elide = false;
            drawStyledText(p, box, cell.text, style);
            QRLTextStyle lead = style;
            lead.font = cell.trailingFont.value_or(cell.font);
            // The leaders start where the text's advance ends, measured from the column's left
            // edge, so a cell with trailing text should be left-aligned.
            const double used = QFontMetricsF(cell.font).horizontalAdvance(cell.text);
            // The box is 400 wider than the space left, so the column's clip ends the leaders. In
            // a column of 150 with 60 of text, the box is 490 wide and its first 90 show.
            const QRectF rest(box.x() + used, box.y(), std::max(0.0, box.width() - used) + 400, box.height());
            lead.alignment = Qt::AlignLeft | Qt::AlignVCenter;
            drawStyledText(p, rest, cell.trailing, lead);
            p.restore();
        }
    }
}

void ProcessTableView::scrollWith(const QWheelEvent *event)
{
    const QPoint pixels = event->pixelDelta();
    // One wheel notch is an angle of 120, so it moves the list by one row height. Turning the
    // wheel up gives a positive distance, which lowers the offset.
    const double dy = !pixels.isNull() ? pixels.y() : event->angleDelta().y() / 120.0 * m_rowHeight;
    scrollTo(m_offset - dy);
}

void ProcessTableView::wheelEvent(QWheelEvent *event)
{
    scrollWith(event);
    // Accepting stops the event here. Otherwise it would reach the content view, whose own handler
    // would scroll the table a second time.
    event->accept();
}

void ProcessTableView::mouseMoveEvent(QMouseEvent *event)
{
    Q_EMIT pointerMoved(event->position());
    event->ignore(); // drags belong to the widget
}

void ProcessTableView::mousePressEvent(QMouseEvent *event)
{
    event->ignore();
}

void ProcessTableView::mouseReleaseEvent(QMouseEvent *event)
{
    event->ignore();
}

void ProcessTableView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Q_EMIT pointerLeft();
}

// --- ProcessesContentView ---------------------------------------------------------------

ProcessesContentView::ProcessesContentView(int variant, QWidget *parent)
    : WidgetContentView(parent), m_variant(variant)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setDrawsBackgroundCard(true);
    setBackgroundInsetWithoutBorder(1);
    resize(ProcessesLayouts::table().designSize(variant));
    m_table = new ProcessTableView(this);
    // Both providers read the view's state when called, so a source set later needs no new wiring,
    // only a reload. The cell provider goes through the virtual cellFor, so a variant's override
    // supplies the cells.
    m_table->setRowCountProvider([this] { return m_dataSource ? m_dataSource->numberOfRows() : 0; });
    m_table->setCellProvider([this](const QString &id, qint64 row) { return cellFor(id, row); });
    m_noDataView = new NoDataView(this);
    m_noDataView->setObjectName(QStringLiteral("noDataView"));
    m_noDataView->hide();
    connect(m_table, &ProcessTableView::pointerMoved, this, [this](const QPointF &p) {
        if (m_delegate)
            mouseMovedWith(p, scale(), m_lastTooltipRow);
    });
    connect(m_table, &ProcessTableView::pointerLeft, this, [this] {
        // The point (-1, -1) is outside the table, so it resolves to row -1 and the delegate
        // learns that no row is under the pointer.
        if (m_delegate)
            mouseMovedWith(QPointF(-1, -1), scale(), m_lastTooltipRow);
    });
}

// The table and the no-data view are Qt children and go with the view. The data source and the
// delegate are borrowed and are not deleted here.
ProcessesContentView::~ProcessesContentView() = default;

// The geometry comes first because setting the row height clamps the offset against the table's
// height.
void ProcessesContentView::placeTable(const QRectF &frame, const QList<ProcessTableColumn> &columns)
{
    m_table->setGeometry(frame.toRect());
    m_table->setColumns(columns);
    m_table->setRowHeight(heightOfRow());
}

void ProcessesContentView::placeNoDataView(const QRectF &frame)
{
    if (m_noDataView)
        m_noDataView->setGeometry(frame.toRect());
}

void ProcessesContentView::setNoDataVisible(bool visible)
{
    if (m_noDataView)
        m_noDataView->setVisible(visible);
}

void ProcessesContentView::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    m_currentColor = color;
    m_isWhite = isWhite;
    // The colour is part of the compared row contents, so a reload is enough to repaint the rows
    // in the new colour.
    m_table->reloadData();
    setNoDataVisible(!(m_dataSource && m_dataSource->availableCPUData()));
}

void ProcessesContentView::configure()
{
    if (!m_dataSource)
        makePreviewData();
    m_table->setRowHeight(heightOfRow());
    setNoDataVisible(!(m_dataSource && m_dataSource->availableCPUData()));
}

void ProcessesContentView::mouseMovedWith(const QPointF &pointInTable, double scale, qint64 currentRow)
{
    // The pointer is already in the table's coordinates (the widget scale is
    // undone by the window's transform), so the row is the one under it.
    const qint64 row = m_table->rowAtPoint(pointInTable);
    // Moves within one row are not reported again. Without a delegate the remembered row is left
    // as it was.
    if (row == currentRow || !m_delegate)
        return;
    m_lastTooltipRow = row;
    // The delegate gets the table's size on screen: a table 200 wide at scale 1.5 is reported as
    // 300.
    m_delegate->updateRowForTooltip(row, QSizeF(m_table->width() * scale, m_table->height() * scale));
}

void ProcessesContentView::processViewDidUpdateDataWithIsAvailableCPUData(bool available)
{
    m_table->reloadData();
    setNoDataVisible(!available);
}

void ProcessesContentView::makePreviewData()
{
    m_dataSource = MockProcessesDataSource::shared();
    // This call is virtual, so a variant with column titles also brings its CPU title back to full
    // opacity.
    processViewDidUpdateDataWithIsAvailableCPUData(true);
    m_table->reloadData();
}

// An unknown identifier gives no value rather than an empty text, which lets cellFor draw "?" for
// it and an override tell the two apart.
std::optional<QString> ProcessesContentView::objectValue(const QString &id, qint64 row) const
{
    const QString name = m_dataSource ? m_dataSource->nameToProcessAt(row) : QString();
    const double ram = m_dataSource ? double(m_dataSource->ramLoadToProcessAt(row)) : 0.0;
    const double cpu = m_dataSource ? double(m_dataSource->cpuLoadToProcessAt(row)) : 0.0;
    if (id == QLatin1String("count"))
        return QString::number(row + 1);
    if (id == QLatin1String("AppName") || id == QLatin1String("AppNameColor"))
        return name;
    if (id == QLatin1String("AppNameWithDots"))
        return ProcessesCellText::nameWithDots(name);
    if (id == QLatin1String("RamUsage"))
        return ProcessesCellText::percent(ram);
    // Shows the figure the list is sorted by. Sorted by memory, 5.3 reads "5.3 %" and 25 reads "25
    // %"; sorted by CPU, the value -1 means no data and reads "-".
    if (id == QLatin1String("Value")) {
        if (m_dataSource && !m_dataSource->isSortedByCPU())
            return ram < 10 ? ProcessesCellText::smallPercent(ram) : ProcessesCellText::percent(ram);
        return cpu == -1 ? QStringLiteral("-") : ProcessesCellText::percent(cpu);
    }
    if (id == QLatin1String("CpuUsage"))
        return cpu == -1 ? QStringLiteral("-") : ProcessesCellText::percent(cpu);
    return std::nullopt;
}

ProcessCell ProcessesContentView::cellFor(const QString &id, qint64 row) const
{
    ProcessCell cell;
    cell.text = objectValue(id, row).value_or(QStringLiteral("?"));
    // Only the plain "AppName" column is left-aligned here; the other name columns are
    // right-aligned unless an override changes the cell.
    cell.alignment = (id == QLatin1String("AppName") ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    cell.color = m_currentColor;
    cell.font = QRLFont::systemFont(12);
    return cell;
}

void ProcessesContentView::setScale(double scale)
{
    WidgetContentView::setScale(scale);
    // The scale is read back from the base class, so the no-data view follows the value the base
    // kept, not the raw argument.
    if (m_noDataView)
        m_noDataView->setScale(this->scale());
}

std::shared_ptr<WidgetAppereanceInfo> ProcessesContentView::defaultAppereance() const
{
    return ProcessesLooks::build(m_variant);
}

// The leading :: selects the free function of the same name; without it the lookup would stop at
// this member.
void ProcessesContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ::updateAppereance(this, appearance, isWhite);
    if (m_noDataView)
        m_noDataView->setWhite(isWhite);
    m_table->reloadData();
}

QList<QWidget *> ProcessesContentView::viewsforAppereanceKey(const QString &key) const
{
    return elementViews(key, variantViews(key));
}

void ProcessesContentView::wheelEvent(QWheelEvent *event)
{
    m_table->scrollWith(event);
    event->accept();
}

QList<QWidget *> ProcessesContentView::variantViews(const QString &) const
{
    return {};
}

// --- ProcessesWithLabelsContentView -----------------------------------------------------

ProcessesWithLabelsContentView::ProcessesWithLabelsContentView(int variant, QWidget *parent)
    : ProcessesContentView(variant, parent)
{
}

// The labels are held as guarded pointers: one that is deleted elsewhere turns null, and the
// methods below skip it.
void ProcessesWithLabelsContentView::setLabels(QRLLabel *application, QRLLabel *ram, QRLLabel *cpu)
{
    m_applicationLabel = application;
    m_ramLabel = ram;
    m_cpuLabel = cpu;
}

// Works back from the title's right edge: the text's width, a gap of 4, then the mark itself. With
// 24 of text and a mark of 16, the mark starts about 44 before that edge. The label needs its
// final geometry, font and text before this call.
void ProcessesWithLabelsContentView::placeNoDataViewBeforeCpuTitle(double side)
{
    if (!m_cpuLabel)
        return;
    const QRectF title = m_cpuLabel->geometry();
    const double text = QFontMetricsF(m_cpuLabel->font()).horizontalAdvance(m_cpuLabel->text());
    placeNoDataView(QRectF(title.right() + 1 - text - 4 - side, title.center().y() - side / 2, side, side));
}

void ProcessesWithLabelsContentView::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    ProcessesContentView::updateAppereanceWithColor(color, isWhite);
    for (QRLLabel *l : {m_applicationLabel.data(), m_ramLabel.data(), m_cpuLabel.data()})
        if (l)
            l->setTextColor(color);
}

void ProcessesWithLabelsContentView::processViewDidUpdateDataWithIsAvailableCPUData(bool available)
{
    ProcessesContentView::processViewDidUpdateDataWithIsAvailableCPUData(available);
    // Besides the no-data mark, the CPU title fades to 0.7 while there is no CPU data.
    if (m_cpuLabel)
        m_cpuLabel->setAlphaValue(available ? 1.0 : 0.7);
}
