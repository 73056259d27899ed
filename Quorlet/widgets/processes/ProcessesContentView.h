#pragma once

#include "engine/NoDataView.h"
#include "engine/WidgetContentView.h"
#include "uikit/AppearanceTargets.h"
#include "uikit/QRLLabel.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

class NoDataView;
class QRLLabel;

// What the processes content view asks of its window controller.
class ProcessesContentViewDataSource
{
public:
    virtual ~ProcessesContentViewDataSource() = default;
    virtual qint64 numberOfRows() const = 0;
    virtual bool availableCPUData() const = 0;
    virtual QString nameToProcessAt(qint64 row) const = 0;
    virtual float ramLoadToProcessAt(qint64 row) const = 0; // percent of physical memory
    virtual float cpuLoadToProcessAt(qint64 row) const = 0; // percent of one core; -1 without data
    virtual bool isSortedByCPU() const = 0;
    virtual float totalRAMLoad() const = 0;
    virtual float totalCPULoad() const = 0;
};

// What the content view tells its window controller.
class ProcessesContentViewDelegate
{
public:
    virtual ~ProcessesContentViewDelegate() = default;
    virtual void updateRowForTooltip(qint64 row, const QSizeF &size) = 0;
    virtual void updateSortWithIsSortedByCPU(bool byCPU) = 0;
};

// The preview rows: ten "Application" rows at 25 % memory and CPU.
class MockProcessesDataSource : public ProcessesContentViewDataSource
{
public:
    static MockProcessesDataSource *shared();
    qint64 numberOfRows() const override { return 10; }
    bool availableCPUData() const override { return true; }
    QString nameToProcessAt(qint64) const override { return QStringLiteral("Application"); }
    float ramLoadToProcessAt(qint64) const override { return 25; }
    float cpuLoadToProcessAt(qint64) const override { return 25; }
    bool isSortedByCPU() const override { return true; }
    float totalRAMLoad() const override { return 50; }
    float totalCPULoad() const override { return 90; }
};

// One drawn cell of the list.
struct ProcessCell
{
    QString text;
    QFont font;
    QColor color = Qt::white;
    Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    double alpha = 1.0;
    // Text drawn after `text` in its own face (the dotted leaders of skin 5).
    QString trailing;
    std::optional<QFont> trailingFont;
    // An outline around the glyphs (bordered cells).
    std::optional<QColor> stroke;
};

struct ProcessTableColumn
{
    QString identifier;
    double x = 0;
    double width = 0;
};

// The list: rows drawn straight from the content view's cells, scrolled by
// the wheel. It takes no clicks or drags, so they move the widget as anywhere
// else on it; it reports the row under the pointer in its own coordinates.
class ProcessTableView : public QWidget, public WidgetAlphaView
{
    Q_OBJECT
public:
    using CellProvider = std::function<ProcessCell(const QString &identifier, qint64 row)>;

    explicit ProcessTableView(QWidget *parent = nullptr);

    void setColumns(const QList<ProcessTableColumn> &columns);
    const QList<ProcessTableColumn> &columns() const { return m_columns; }
    void setRowCountProvider(std::function<qint64()> provider) { m_rowCount = std::move(provider); }
    void setCellProvider(CellProvider provider) { m_cell = std::move(provider); }
    void setRowHeight(double height);
    double rowHeight() const { return m_rowHeight; }

    qint64 numberOfRows() const { return m_rowCount ? std::max<qint64>(0, m_rowCount()) : 0; }
    // The row at a point in the table's coordinates; -1 between or below rows.
    qint64 rowAtPoint(const QPointF &point) const;
    double scrollOffset() const { return m_offset; }
    void scrollTo(double offset);
    // Scrolls by a wheel event's distance (pixels, else notches of a row).
    void scrollWith(const QWheelEvent *event);
    void reloadData();

    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha) override;

Q_SIGNALS:
    void pointerMoved(const QPointF &pointInTable);
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent *) override;
    void wheelEvent(QWheelEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double maxOffset() const;
    // What a row shows, as one comparable value; a reload repaints only the
    // rows whose value changed since the last reload.
    QString rowContents(qint64 row) const;
    void repaintAll();
    QList<ProcessTableColumn> m_columns;
    QList<QString> m_shownRows;
    bool m_shownRowsValid = false;
    std::function<qint64()> m_rowCount;
    CellProvider m_cell;
    double m_rowHeight = 22;
    double m_offset = 0;
    double m_alpha = 1.0;
};

// Base of every processes variant: the list, its cell texts, the row under
// the pointer for the tooltip and the no-data view.
class ProcessesContentView : public WidgetContentView,
                             public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    ProcessesContentView(int variant, QWidget *parent = nullptr);
    ~ProcessesContentView() override;

    int variant() const { return m_variant; }
    ProcessTableView *processesTable() const { return m_table; }
    NoDataView *noDataView() const { return m_noDataView; }
    QColor currentColor() const { return m_currentColor; }
    bool isWhite() const { return m_isWhite; }
    ProcessesContentViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(ProcessesContentViewDataSource *source) { m_dataSource = source; }
    ProcessesContentViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(ProcessesContentViewDelegate *delegate) { m_delegate = delegate; }
    // The row the last tooltip report named (-1: none yet, or no row).
    qint64 lastTooltipRow() const { return m_lastTooltipRow; }

    virtual bool colorsTotalsByLoad() const { return false; }
    virtual void updateAppereanceWithColor(const QColor &color, bool isWhite);
    virtual void configure();
    // pointInTable: the pointer in the table's own coordinates.
    virtual void mouseMovedWith(const QPointF &pointInTable, double scale, qint64 currentRow);
    virtual void processViewDidUpdateDataWithIsAvailableCPUData(bool available);
    void makePreviewData() override;

    // The cell text of a column (see the identifiers in the .cpp); none for an
    // unknown identifier.
    virtual std::optional<QString> objectValue(const QString &identifier, qint64 row) const;
    // Builds the drawn cell of a column and row.
    virtual ProcessCell cellFor(const QString &identifier, qint64 row) const;
    virtual double heightOfRow() const { return 22; }

    void setScale(double scale) override;
    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;
    // The look's background panel, drawn under everything.

protected:
    // The wheel scrolls the list wherever the pointer is on the widget.
    void wheelEvent(QWheelEvent *event) override;
    // Places the list and its columns (content points).
    void placeTable(const QRectF &frame, const QList<ProcessTableColumn> &columns);
    void placeNoDataView(const QRectF &frame);
    virtual QList<QWidget *> variantViews(const QString &key) const;
    void setNoDataVisible(bool visible);

private:
    int m_variant;
    ProcessTableView *m_table = nullptr;
    QPointer<NoDataView> m_noDataView;
    QColor m_currentColor = Qt::white;
    bool m_isWhite = false;
    ProcessesContentViewDataSource *m_dataSource = nullptr;
    ProcessesContentViewDelegate *m_delegate = nullptr;
    qint64 m_lastTooltipRow = -1;
};

// Adds the three column titles over the name, memory and CPU columns.
class ProcessesWithLabelsContentView : public ProcessesContentView
{
    Q_OBJECT
public:
    ProcessesWithLabelsContentView(int variant, QWidget *parent = nullptr);
    QRLLabel *applicationLabel() const { return m_applicationLabel; }
    QRLLabel *ramLabel() const { return m_ramLabel; }
    QRLLabel *cpuLabel() const { return m_cpuLabel; }

    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void processViewDidUpdateDataWithIsAvailableCPUData(bool available) override;

protected:
    // The labels are made by the variant (their class is the variant's).
    void setLabels(QRLLabel *application, QRLLabel *ram, QRLLabel *cpu);
    // The no-data mark just before the CPU title's text (titles of figures
    // are right-aligned).
    void placeNoDataViewBeforeCpuTitle(double side);

private:
    QPointer<QRLLabel> m_applicationLabel, m_ramLabel, m_cpuLabel;
};

namespace ProcessesCellText {
// "AppNameWithDots": the name and 24 dots cut to 21 characters (as a reader
// counts them), then "...".
QString nameWithDots(const QString &name);
// "%.0f %%"; "Value" below 10 % keeps one decimal ("5.3 %").
QString percent(double value);
QString smallPercent(double value);
} // namespace ProcessesCellText
