/*
 * Shows one row per volume inside a scroll area and styles those rows for eight designs. A refresh
 * enters at updateWithInfo, which rebuilds the rows if their count or the height is off and then
 * gives each row its model. A rebuild takes the layout values from the data source, asks it for a
 * new widget size and ends in placeRows, which turns y-up frames into Qt geometry. Styling takes
 * another path: an element key reaches variantViews, where each design names the widgets that the
 * key stands for.
 */
#include "widgets/disk/HDDContentView.h"

#include "appearance/ApplyAppearance.h"
#include "widgets/common/DiskInfoLine.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/common/SystemWidgetText.h"
#include "widgets/disk/DiskFigures.h"
#include "widgets/disk/DiskInfoView.h"
#include "widgets/disk/HDDLooks.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

namespace {
// A plain filled line whose colour can be set through WidgetShapeColorView, so the appearance code
// can treat it as a shape. HDDContentView5 uses it under its title.
class ClearSeparator : public QWidget, public WidgetShapeColorView
{
public:
    using QWidget::QWidget;
    void setShapeColor(const QColor &c) override
    {
        // Storing the colour draws nothing by itself; update() queues the repaint that shows it.
        m_color = c;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_color);
    }

private:
    // Used until the first setShapeColor. The number has no alpha byte, but this QColor
    // constructor ignores alpha and gives an opaque colour.
    QColor m_color = QColor(0x13EC00);
};
} // namespace

HDDContentView::HDDContentView(int variant, QWidget *parent)
    : WidgetContentView(parent), m_variant(variant)
{
    // The look's "background" is this view's own card.
    setDrawsBackgroundCard(true);
    setBackgroundInsetWithoutBorder(1);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(HDDLayouts::table().designSize(variant)); // with one volume
}

HDDContentView::~HDDContentView() = default;

// Creates the scroll area and its document on first use. By then the constructors have run, so the
// virtual scrollTopInset() gives the design's own value; called from the base constructor it would
// give 0.
QScrollArea *HDDContentView::scrollView()
{
    if (!m_scroll) {
        m_scroll = new QScrollArea(this);
        m_scroll->setObjectName(QStringLiteral("scrollView"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        // Hiding the bars does not disable them: they still hold the range and position that
        // scrollOffset() reads and scrollToTop() resets.
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // placeRows sizes the document itself. With a resizable widget the scroll area would
        // override that size.
        m_scroll->setWidgetResizable(false);
        m_scroll->setAttribute(Qt::WA_TranslucentBackground);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->viewport()->setAttribute(Qt::WA_TranslucentBackground);
        m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        auto *doc = new QWidget;
        doc->setObjectName(QStringLiteral("documentView"));
        doc->setAttribute(Qt::WA_TranslucentBackground);
        m_scroll->setWidget(doc);
        // setWidget turns the document's fill on, which makes Qt take it for
        // opaque and skip what lies under it (the design's background and,
        // without a compositor, the window's desktop picture), while the
        // translucent document paints nothing there itself.
        doc->setAutoFillBackground(false);
        const double inset = scrollTopInset();
        // The area starts below the inset and takes the rest of the height: with an inset of 48 in
        // a view 168 high it covers y 48 to 168.
        m_scroll->setGeometry(QRectF(0, inset, width(), height() - inset).toRect());
        // A child made after its parent became visible stays hidden until it is shown.
        m_scroll->show();
    }
    return m_scroll;
}

QWidget *HDDContentView::documentView()
{
    return scrollView()->widget();
}

// Reads the bar of the direction in which this design scrolls. Before the scroll area exists the
// answer is 0, and asking does not create it.
int HDDContentView::scrollOffset() const
{
    if (!m_scroll)
        return 0;
    return m_horizontal ? m_scroll->horizontalScrollBar()->value() : m_scroll->verticalScrollBar()->value();
}

void HDDContentView::resizeEvent(QResizeEvent *e)
{
    WidgetContentView::resizeEvent(e);
    // Without this test placeRows would create the scroll area through documentView() on a mere
    // resize.
    if (m_scroll) {
        const double inset = scrollTopInset();
        m_scroll->setGeometry(QRectF(0, inset, width(), height() - inset).toRect());
        placeRows(m_horizontal ? 0 : 0);
    }
}

// Keeps the values as well as passing them on, because rebuildRowsWithCount calls this again with
// the stored pair to colour newly made rows.
void HDDContentView::updateAppereanceWithIsWhite(bool isWhite, const QColor &color)
{
    m_isWhite = isWhite;
    m_color = color;
    // as_const keeps the range loop from detaching the Qt list, which would copy it if it were
    // shared.
    for (DiskInfoView *row : std::as_const(m_views)) {
        row->setIsWhite(isWhite);
        row->setColor(color);
    }
}

// Collects the data source's layout values and lets DiskFigures work out the height for n volumes.
// Without a data source there is no answer, and callers must handle the empty optional.
std::optional<double> HDDContentView::contentHeightForCount(qint64 n) const
{
    if (!m_dataSource)
        return std::nullopt;
    DiskFigures::LayoutValues v;
    v.itemHeight = m_dataSource->itemHeight();
    v.countOfVisible = m_dataSource->countOfVisible();
    v.spaceBetweenHDD = m_dataSource->spaceBetweenHDD();
    v.spaceBeforeFirstDisk = m_dataSource->spaceBeforeFirstDisk();
    return DiskFigures::contentSizeForCount(n, v.itemHeight, v);
}

void HDDContentView::updateContentHeightForCount(qint64 n)
{
    // A height is returned only when m_dataSource is set, so the pointer needs no test of its own
    // here.
    if (const auto h = contentHeightForCount(n))
        m_dataSource->updateWidgetHeightTo(*h);
}

// Returns a row without a parent, which the caller must adopt, or null when there is no data
// source to name the row layout. Only the size of the frame is used; placeRows sets the position
// later.
DiskInfoView *HDDContentView::makeRowViewWithFrame(const QRectF &frame)
{
    if (!m_dataSource)
        return nullptr;
    auto *row = new DiskInfoView(m_dataSource->diskXibName(), frame.size());
    return row;
}

// Replaces all rows. Pointers taken earlier from views() are dangling afterwards, and the new rows
// have no models until updateWithInfo sets them.
void HDDContentView::rebuildRowsWithCount(qint64 n)
{
    // Deleting a row also removes it from its parent document, so only the two lists are left to
    // clear.
    qDeleteAll(m_views);
    m_views.clear();
    m_rowFrames.clear();
    const double w = width();
    const double h = m_dataSource ? m_dataSource->itemHeight() : 10;
    const double gap = m_dataSource ? m_dataSource->spaceBetweenHDD() : 0;
    // Frames are y-up, so y is the distance from the bottom of the document. With an offset of 8,
    // a height of 30 and a gap of 10, the rows start at 8, 48 and 88.
    double y = firstRowOffset();
    for (qint64 i = 0; i < n; ++i) {
        const QRectF frame(0, y, w, h);
        if (DiskInfoView *row = makeRowViewWithFrame(frame)) {
            // The document owns the row from here on. Setting a parent leaves a widget hidden,
            // hence the show() that follows.
            row->setParent(documentView());
            row->show();
            m_views << row;
            m_rowFrames.push_back(frame);
            y += gap + h;
        }
    }
    // Asked before placeRows, so that if the window resizes this view at once the rows are placed
    // against the new viewport.
    updateContentHeightForCount(n);
    // New rows know nothing of the colours set earlier. The call is virtual: designs 5 and 6
    // refresh their rows here instead.
    updateAppereanceWithIsWhite(m_isWhite, m_color);
    // The loop adds a gap after the last row too, so it is taken off again. placeRows uses this
    // extent only when there are no rows.
    placeRows(y - gap);
    viewsChanged();
}

// Sizes the document from the end of the last frame, falling back on extent when there are no
// frames, and then moves each row to its frame. Horizontal designs use the frames as they are; the
// others have to be flipped from y-up to Qt's y-down.
void HDDContentView::placeRows(double extent)
{
    QWidget *doc = documentView();
    const QSize viewport = scrollView()->viewport()->size();
    if (m_horizontal) {
        double docWidth = extent;
        if (!m_rowFrames.empty())
            docWidth = m_rowFrames.back().right();
        // Rounded up so that a fractional width does not cut the last row. The lower bound of 0
        // catches a negative extent, which an empty list with a gap can give.
        doc->resize(int(std::ceil(std::max(docWidth, 0.0))), viewport.height());
        for (int i = 0; i < m_views.size() && i < int(m_rowFrames.size()); ++i)
            m_views[i]->setGeometry(m_rowFrames[size_t(i)].toRect());
        return;
    }
    double docHeight = extent;
    if (!m_rowFrames.empty())
        docHeight = m_rowFrames.back().bottom(); // y-up top of the last row
    // A document shorter than the view sits at the bottom, as the y-up
    // document of the original does; taller documents scroll.
    const double shown = std::max(docHeight, double(viewport.height()));
    // A viewport that has no width yet would squeeze the rows to nothing, so the view's own width
    // stands in.
    doc->resize(viewport.width() > 0 ? viewport.width() : width(), int(std::ceil(std::max(shown, 0.0))));
    for (int i = 0; i < m_views.size() && i < int(m_rowFrames.size()); ++i) {
        const QRectF f = m_rowFrames[size_t(i)];
        // The flip: with rows 30 high, a gap of 5 and 65 shown, the first frame at y 0 gets top 65
        // - 0 - 30 = 35 and the second at y 35 gets top 0.
        m_views[i]->setGeometry(QRectF(f.x(), shown - f.y() - f.height(), doc->width(), f.height()).toRect());
    }
}

// Resets both bars, so it serves the horizontal design as well as the vertical ones. It creates
// the scroll area if there is none.
void HDDContentView::scrollToTop()
{
    QScrollArea *s = scrollView();
    s->verticalScrollBar()->setValue(0);
    s->horizontalScrollBar()->setValue(0);
}

// Takes one model per volume. Rows are matched to models by index only, so a changed order needs
// no rebuild.
void HDDContentView::updateWithInfo(const RowModels &infos)
{
    const qint64 n = qint64(infos.size());
    bool rebuild = n != m_views.size();
    if (!rebuild) {
        // Without a data source the needed height counts as 1.
        const double e = contentHeightForCount(n).value_or(1);
        // The content view is the window's unscaled content.
        const double H = m_horizontal ? e : double(height());
        // One point of slack absorbs rounding: 72 needed against 72.5 is left alone, 144 against
        // 72 rebuilds. A horizontal design compares e with itself, so only its count can trigger a
        // rebuild.
        rebuild = std::fabs(e - H) > 1;
    }
    if (rebuild) {
        m_needScrollToTop = true;
        rebuildRowsWithCount(n);
    }
    // Without a data source no rows could be made, and indexing m_views below would run past its
    // end. The scroll flag stays set for the next refresh.
    if (m_views.size() != n)
        return;
    for (qint64 i = 0; i < n; ++i)
        m_views[int(i)]->setViewModel(infos[size_t(i)]);
    // The flag is cleared only once there is an area to scroll, so the request is not lost before
    // that.
    if (m_needScrollToTop && m_scroll) {
        m_needScrollToTop = false;
        scrollToTop();
    }
}

std::shared_ptr<WidgetAppereanceInfo> HDDContentView::defaultAppereance() const
{
    return SystemLooks::build(HDDLooks::table(m_variant));
}

QStringList HDDContentView::sortTitles() const
{
    return HDDLooks::sortTitles(m_variant);
}

// The leading :: picks the free function. Without it the name would find this member, which takes
// no view argument.
void HDDContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ::updateAppereance(this, appearance, isWhite);
}

// The virtual variantViews supplies the design's own widgets for the key, and elementViews gets
// them together with the key.
QList<QWidget *> HDDContentView::viewsforAppereanceKey(const QString &key) const
{
    return elementViews(key, variantViews(key));
}

QList<QWidget *> HDDContentView::variantViews(const QString &) const
{
    return {};
}

// Runs the outlet function on each row and keeps the order of the rows in the result.
QList<QWidget *> HDDContentView::rowOutlets(const std::function<QWidget *(DiskInfoView *)> &outlet) const
{
    QList<QWidget *> out;
    for (DiskInfoView *row : m_views)
        if (QWidget *w = outlet(row))
            out << w;
    return out;
}

// The spelled-out return type turns each field, whatever its widget class, into the QWidget
// pointer that rowOutlets expects.
#define ROW(field) rowOutlets([](DiskInfoView *r) -> QWidget * { return r->field; })

QList<QWidget *> HDDContentView1::variantViews(const QString &key) const
{
    if (key == QLatin1String("disk icon"))
        return ROW(diskImageView);
    // Both keys lead to the same load line, so its normal and its critical colour arrive
    // separately at one widget.
    if (key == QLatin1String("progress") || key == QLatin1String("critical level"))
        return ROW(diskLoadLine);
    if (key == QLatin1String("disk name"))
        return ROW(diskNameLabel);
    if (key == QLatin1String("value"))
        return ROW(diskInfoLabel);
    return {};
}

// The base call must come first, since updateBorderWidths reads the new value back through
// scale().
void HDDContentView2::setScale(double scale)
{
    HDDContentView::setScale(scale);
    updateBorderWidths();
}

// Sets the border to the inverse of the scale so that it keeps its thickness on screen: 2 at scale
// 0.5, 0.5 at scale 2. A scale of 0 gives infinity, and the width falls back to 1.
void HDDContentView2::updateBorderWidths()
{
    const double x = 1.0 / scale();
    const double w = std::isfinite(x) ? x : 1.0;
    for (DiskInfoView *row : std::as_const(m_views))
        for (QWidget *b : {row->borderView.data(), row->borderView2.data()})
            if (auto *border = qobject_cast<DiskBorderView *>(b))
                border->setBorderWidth(w);
}

// The keys do not follow the field names here: "disk name" styles the free label and "value" the
// total label.
QList<QWidget *> HDDContentView2::variantViews(const QString &key) const
{
    if (key == QLatin1String("border")) {
        QList<QWidget *> out;
        for (DiskInfoView *r : m_views)
            for (QWidget *w : {r->borderView.data(), r->borderView2.data()})
                if (w)
                    out << w;
        return out;
    }
    if (key == QLatin1String("progress"))
        return ROW(diskLoadLine);
    if (key == QLatin1String("disk name"))
        return ROW(diskFreeLabel2);
    if (key == QLatin1String("value"))
        return ROW(diskTotalLabel);
    return {};
}

HDDContentView3::HDDContentView3(QWidget *parent) : HDDContentView(3, parent)
{
    m_horizontal = true;
}

// The sideways twin of the base version: x advances by the item width, each row takes the full
// view height, and the window is asked for a width instead of a height.
void HDDContentView3::rebuildRowsWithCount(qint64 n)
{
    qDeleteAll(m_views);
    m_views.clear();
    m_rowFrames.clear();
    HDDContentViewDataSource *ds = dataSource();
    const double w = ds ? ds->itemWidth() : 0;
    const double h = height();
    const double gap = ds ? ds->spaceBetweenHDD() : 0;
    double x = firstRowOffset();
    for (qint64 i = 0; i < n; ++i) {
        const QRectF frame(x, 0, w, h);
        if (DiskInfoView *row = makeRowViewWithFrame(frame)) {
            row->setParent(documentView());
            row->show();
            m_views << row;
            m_rowFrames.push_back(frame);
            x += gap + w;
        }
    }
    if (ds) {
        DiskFigures::LayoutValues v;
        v.countOfVisible = ds->countOfVisible();
        v.spaceBetweenHDD = gap;
        v.spaceBeforeFirstDisk = ds->spaceBeforeFirstDisk();
        // The item width goes in as the item size, so the same sum that gives the other designs
        // their height gives a width here.
        ds->updateWidgetWidthTo(DiskFigures::contentSizeForCount(n, w, v));
    }
    placeRows(x - gap);
    viewsChanged();
}

QList<QWidget *> HDDContentView3::variantViews(const QString &key) const
{
    if (key == QLatin1String("progress"))
        return ROW(diskLoadLine);
    if (key == QLatin1String("disk name"))
        return ROW(diskNameLabel);
    if (key == QLatin1String("value"))
        return ROW(diskInfoLabel3);
    return {};
}

QList<QWidget *> HDDContentView4::variantViews(const QString &key) const
{
    if (key == QLatin1String("progress"))
        return ROW(diskLoadLine);
    if (key == QLatin1String("disk name"))
        return ROW(diskNameLabel);
    if (key == QLatin1String("used space"))
        return ROW(diskUsedOfLabel);
    if (key == QLatin1String("total space"))
        return ROW(diskTotalOfLabel);
    if (key == QLatin1String("value"))
        return ROW(diskPrecentLabel);
    return {};
}

HDDContentView5::HDDContentView5(QWidget *parent) : HDDContentView(5, parent)
{
    // The base constructor has already resized the view to its design size, so width() is usable.
    // Taking off 32 leaves 16 points on either side.
    hddLabel = SystemWidgetFonts::label(this, "hddLabel", {16, 10, double(width()) - 32, 24}, "SourceCodePro-Black",
                                        16, Qt::AlignLeft | Qt::AlignVCenter, QColor(0x13EC00));
    hddLabel->setText(SystemWidgetText::localized(QStringLiteral("HDD")));
    separatorLine = new ClearSeparator(this);
    separatorLine->setObjectName(QStringLiteral("separatorLine"));
    separatorLine->setGeometry(16, 40, width() - 32, 1);
}

void HDDContentView5::updateContentHeightForCount(qint64 n)
{
    std::optional<double> h = contentHeightForCount(n);
    // No height means no data source, so returning here also guards the dataSource() calls below.
    if (!h)
        return;
    // The design is 88 points high with one drive and 168 with three rows,
    // as the rows and gaps add up, but 130 with two: two points more than they take.
    if (std::min(n, dataSource()->countOfVisible()) == 2)
        *h += 2;
    dataSource()->updateWidgetHeightTo(*h);
}

double HDDContentView5::separatorLineHeight() const
{
    return separatorLine ? separatorLine->height() : 0;
}

// Thickens the line as the view shrinks: scale 0.5 gives 1.1 / 0.5 = 2.2, rounded to 2. At scale 3
// the result rounds to 0 and is raised to 1, so the line never vanishes. A scale of 0 leaves the
// height alone.
void HDDContentView5::setScale(double scale)
{
    HDDContentView::setScale(scale);
    const double s = this->scale();
    const double h = s < 1 ? 1.1 / s : 1.0 / s;
    if (separatorLine && std::isfinite(h))
        separatorLine->setFixedHeight(std::max(1, int(std::round(h))));
}

void HDDContentView5::resizeEvent(QResizeEvent *e)
{
    HDDContentView::resizeEvent(e);
    // Only the width follows the view; the height is the one setScale chose.
    if (separatorLine)
        separatorLine->setGeometry(16, 40, width() - 32, separatorLine->height());
}

// The arguments are ignored; the rows refresh through updateInterface() instead of taking one
// common colour.
void HDDContentView5::updateAppereanceWithIsWhite(bool, const QColor &)
{
    for (DiskInfoView *row : std::as_const(m_views))
        row->updateInterface();
}

void HDDContentView5::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    HDDContentView::updateAppereance(appearance, isWhite);
    // Runs after the base call so that the rows refresh with the new appearance already applied.
    for (DiskInfoView *row : std::as_const(m_views))
        row->updateInterface();
}

QList<QWidget *> HDDContentView5::variantViews(const QString &key) const
{
    // The look of design 5 gives the name and value labels no colours of their own, so these keys
    // reach the labels as well as the load line.
    if (key == QLatin1String("progress") || key == QLatin1String("critical level"))
        return ROW(diskLoadLine) + ROW(diskNameLabel) + ROW(diskPrecentLabel);
    if (key == QLatin1String("disk name"))
        return ROW(diskNameLabel);
    if (key == QLatin1String("value"))
        return ROW(diskPrecentLabel);
    if (key == QLatin1String("title"))
        return {hddLabel};
    if (key == QLatin1String("separator"))
        return {separatorLine};
    return {};
}

void HDDContentView6::updateAppereanceWithIsWhite(bool, const QColor &)
{
    for (DiskInfoView *row : std::as_const(m_views))
        row->updateInterface();
}

void HDDContentView6::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    HDDContentView::updateAppereance(appearance, isWhite);
    for (DiskInfoView *row : std::as_const(m_views))
        row->updateInterface();
}

QList<QWidget *> HDDContentView6::variantViews(const QString &key) const
{
    if (key == QLatin1String("progress") || key == QLatin1String("critical level"))
        return ROW(diskLoadLine);
    if (key == QLatin1String("disk name"))
        return ROW(diskNameLabel);
    if (key == QLatin1String("value"))
        return ROW(diskInfoLabel6);
    if (key == QLatin1String("disk icon"))
        return ROW(diskImageView6);
    return {};
}

QList<QWidget *> HDDContentView7::variantViews(const QString &key) const
{
    if (key == QLatin1String("progress") || key == QLatin1String("critical level"))
        return ROW(diskLoadLine);
    if (key == QLatin1String("disk name"))
        return ROW(diskNameLabel7);
    // The value is split over two labels, which have to be styled alike.
    if (key == QLatin1String("value"))
        return ROW(diskInfoLabel7) + ROW(diskPrecentLabel7);
    return {};
}

QList<QWidget *> HDDContentView8::variantViews(const QString &key) const
{
    // One key covers both labels, as the look of design 8 has a single text entry.
    if (key == QLatin1String("disk info"))
        return ROW(diskNameLabel) + ROW(diskInfoLabel8);
    return {};
}

namespace HDDLayouts {

// Built on first use and then shared. The base constructor reads its design size from here, so
// each number must match the variant that the class passes to its base.
const WidgetLayoutTable<HDDContentView> &table()
{
    using T = WidgetLayoutTable<HDDContentView>;
    static const T t(4,
                     {{1, T::build<HDDContentView1>}, {2, T::build<HDDContentView2>}, {3, T::build<HDDContentView3>},
                      {4, T::build<HDDContentView4>}, {5, T::build<HDDContentView5>}, {6, T::build<HDDContentView6>},
                      {7, T::build<HDDContentView7>}, {8, T::build<HDDContentView8>}});
    return t;
}

} // namespace HDDLayouts

