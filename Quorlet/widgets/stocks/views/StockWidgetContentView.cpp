/*
 * Holds the common part of the stock designs, the row widgets and the scrolling list. Quotes enter
 * through configurateWithValues(): the base keeps the first one's direction, while the list stores
 * them all and reloads its scroll view, which calls back for the row count, height, creation and
 * filling. The data source names the row kind and height, so it has to be set before values
 * arrive. Looks are applied by the free updateAppereance(), and the list repeats that after each
 * new set of values because the reload may have made new rows.
 */
#include "widgets/stocks/views/StockWidgetContentView.h"

#include "appearance/ApplyAppearance.h"
#include "platform/Queues.h"
#include "uikit/WidgetNoDataView.h"
#include "widgets/stocks/views/PriceChangeViews.h"
#include "widgets/stocks/views/StockLooks.h"
#include "widgets/stocks/views/StockViewKit.h"

#include <QPainter>
#include <QScrollBar>

// --- preview data

PreviewMockPriceValueDataSource &PreviewMockPriceValueDataSource::shared()
{
    // Made on the first call and never deleted, so views destroyed late in shutdown can still
    // reach it.
    static PreviewMockPriceValueDataSource *instance = new PreviewMockPriceValueDataSource;
    return *instance;
}

QList<StockPriceHistory> MockPriceValue::history() const
{
    return {{500.0, 0}, {1000.0, 1}, {666.0, 2}, {777.0, 3}};
}

// --- StockWidgetContentView

StockWidgetContentView::StockWidgetContentView(QWidget *parent) : WidgetContentView(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setDrawsBackgroundCard(true);
    setBackgroundBorderWidth(1.0); // bordered designs: 1 / scale
}

void StockWidgetContentView::updateIsEmpty(bool empty)
{
    // children() also lists objects that are not widgets, such as layouts, hence the cast. Deeper
    // descendants need no visit, since they disappear with their parent.
    for (QObject *child : children())
        if (auto *w = qobject_cast<QWidget *>(child))
            StockViewKit::setAlpha(w, empty ? 0.0 : 1.0);
}

void StockWidgetContentView::configurateWithValues(const StockPriceValues &values)
{
    // An empty list or a null first value keeps the previous direction; before any value it is 2.
    if (!values.isEmpty() && values.first())
        m_changeColor = values.first()->changeColor();
}

StockPriceValues StockWidgetContentView::previewValues() const
{
    auto rise = std::make_shared<MockPriceValue>(QStringLiteral("+0.77"), 1);
    auto fall = std::make_shared<MockPriceValue>(QStringLiteral("-0.77"), 0);
    // Both flags are true in the base, so a design must override both to get the three quotes, as
    // the list does.
    if (isGraph() || isSingleStock())
        return {m_isPreviewGreen ? StockPriceValuePtr(rise) : StockPriceValuePtr(fall)};
    return {rise, fall, std::make_shared<MockPriceValue>(QStringLiteral("+0.77"), 1)};
}

void StockWidgetContentView::makePreviewData()
{
    // At once: a preview is drawn as soon as it is made. A card made by its
    // window keeps the window as its source, so that it shows the design's
    // own colours and arrows; a bare view takes the shared preview values.
    if (!datasource())
        setDatasource(&PreviewMockPriceValueDataSource::shared());
    // The source must be in place by now: a list reads its row kind and height from it while these
    // values load.
    configurateWithValues(previewValues());
    updateIsEmpty(false);
    const QList<WidgetNoDataView *> covers = findChildren<WidgetNoDataView *>(Qt::FindDirectChildrenOnly);
    // Must follow updateIsEmpty(false), which would show a faded cover again. By now its fade mark
    // is cleared, so a later fade-in leaves it hidden.
    for (WidgetNoDataView *cover : covers)
        cover->hide();
}

std::shared_ptr<WidgetAppereanceInfo> StockWidgetContentView::defaultAppereance() const
{
    return StockLooks::build(m_layoutName, datasource());
}

QStringList StockWidgetContentView::sortTitles() const
{
    return StockLooks::keys(m_layoutName);
}

// The leading :: reaches the free function; inside the class the plain name would find only the
// members.
void StockWidgetContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ::updateAppereance(this, appearance, isWhite);
}

QList<QWidget *> StockWidgetContentView::viewsforAppereanceKey(const QString &key) const
{
    // These two keys are answered here, so designViews() is not asked about them.
    if (key == QLatin1String("opacity") || key == QLatin1String("background"))
        return {const_cast<StockWidgetContentView *>(this)};
    QList<QWidget *> out;
    for (QWidget *w : designViews(key))
        if (w)
            out << w;
    return out;
}

bool StockWidgetContentView::isInCustomizationWindow() const
{
    const QWidget *top = window();
    // A window without the property gives an invalid QVariant, which reads as false.
    return top && top->property("quorletCustomizationWindow").toBool();
}

// --- rows

StockCell2::StockCell2(QWidget *parent) : QWidget(parent)
{
    // The labels are children of the row, so Qt deletes them with it. The outlets are QPointers
    // and turn null when a label is deleted, which StockCell5 relies on.
    setAttribute(Qt::WA_TranslucentBackground);
    ticker = StockViewKit::label(this, "SFCompactDisplay-Bold", 16);
    name = StockViewKit::nameLabel(this, "SFCompactDisplay-Regular", 12);
    price = StockViewKit::priceLabel(this, "RobotoCondensed-Bold", 16, Qt::AlignRight | Qt::AlignVCenter);
    priceChange = StockViewKit::changeLabel(this, "RobotoCondensed-Bold", 10, Qt::AlignRight | Qt::AlignVCenter);
}

void StockCell2::setBackgroundColor(const QColor &color, bool isOdd)
{
    // Even rows get alpha 0, for which paintEvent() draws nothing.
    const QColor tint = StockViewKit::withAlpha(color, isOdd ? 0.1 : 0.0);
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void StockCell2::configurateWithValue(const StockPriceValue &value, const QColor &color, bool isOdd)
{
    // Virtual, so each row kind decides here what the colour does: stripe, separator or nothing.
    setBackgroundColor(color, isOdd);
    if (ticker)
        StockViewKit::setText(ticker, value.ticker());
    StockViewKit::setText(name, value.fullName());
    StockViewKit::setText(price, value.priceString());
    StockViewKit::setText(priceChange, value.change());
    priceChange->setStateColor(value.changeColor());
    // The cast gives null for the ordinary labels made by StockCell2; it succeeds in StockCell5,
    // whose name and price are price-change labels.
    if (auto *l = qobject_cast<PriceChangeLabel *>(price.data()))
        l->setStateColor(value.changeColor());
    if (auto *l = qobject_cast<PriceChangeLabel *>(name.data()))
        l->setStateColor(value.changeColor());
}

void StockCell2::paintEvent(QPaintEvent *)
{
    if (m_tint.alpha() == 0)
        return;
    QPainter p(this);
    p.fillRect(rect(), m_tint);
}

// The labels are placed only here, through the virtual layoutRow(), so each row kind supplies its
// own arrangement.
void StockCell2::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutRow();
}

void StockCell2::layoutRow()
{
    // Two lines at the margins: ticker over name on the left, price over change on the right.
    const double w = width(), h = height(), m = 12, right = 72;
    const double top = h / 2 - 20;
    ticker->setGeometry(QRectF(m, top, w - 2 * m - right, 22).toRect());
    name->setGeometry(QRectF(m, top + 22, w - 2 * m - right, 16).toRect());
    price->setGeometry(QRectF(w - m - right, top, right, 22).toRect());
    priceChange->setGeometry(QRectF(w - m - right, top + 22, right, 16).toRect());
}

StockCell4::StockCell4(QWidget *parent) : StockCell2(parent)
{
    ticker->setFont(StockViewKit::font("SFCompactDisplay-Bold", 18));
    name->setFont(StockViewKit::font("SFCompactDisplay-Bold", 12));
    price->setFont(StockViewKit::font("SFCompactDisplay-Bold", 18));
    priceChange->setFont(StockViewKit::font("SFCompactDisplay-Bold", 18));
}

void StockCell4::setLineWidth(double width)
{
    if (width == m_lineWidth)
        return;
    m_lineWidth = width;
    update();
}

void StockCell4::setBackgroundColor(const QColor &color, bool)
{
    // The parity is ignored: every row needs the tint, as it colours the separator.
    const QColor tint = StockViewKit::withAlpha(color, 0.1);
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

void StockCell4::configurateWithValue(const StockPriceValue &value, const QColor &color, bool isOdd)
{
    StockCell2::configurateWithValue(value, color, isOdd);
    setBackgroundColor(color, isOdd);
}

void StockCell4::paintEvent(QPaintEvent *)
{
    // No stripes: only the separator along the bottom, inside the margins.
    if (m_tint.alpha() == 0)
        return;
    QPainter p(this);
    // A row 300 by 60 with line width 1 gets a line from x 16 to 284 at y 59.
    p.fillRect(QRectF(16, height() - m_lineWidth, width() - 32, m_lineWidth), m_tint);
}

void StockCell4::layoutRow()
{
    const double w = width(), h = height(), m = 16, right = 112;
    const double top = h / 2 - 22;
    ticker->setGeometry(QRectF(m, top, w - 2 * m - right, 26).toRect());
    name->setGeometry(QRectF(m, top + 26, w - 2 * m - right, 18).toRect());
    price->setGeometry(QRectF(w - m - right, top, right, 26).toRect());
    // Starts 22 below top, not 26 like the name, so that both columns end at top + 44 (26 + 18 and
    // 22 + 22).
    priceChange->setGeometry(QRectF(w - m - right, top + 22, right, 22).toRect());
}

StockCell5::StockCell5(QWidget *parent) : StockCell2(parent)
{
    // Every text of this row takes the direction's colour.
    delete ticker.data();
    delete name.data();
    delete price.data();
    name = StockViewKit::changeLabel(this, "SourceCodePro-Bold", 16);
    price = StockViewKit::changeLabel(this, "SourceCodePro-Regular", 14, Qt::AlignRight | Qt::AlignVCenter);
    priceChange->setFont(StockViewKit::font("SourceCodePro-Regular", 14));
}

void StockCell5::configurateWithValue(const StockPriceValue &value, const QColor &color, bool isOdd)
{
    StockCell2::configurateWithValue(value, color, isOdd);
    // Must come after the base call, which writes the full name into this same label.
    StockViewKit::setText(name, value.ticker());
}

void StockCell5::layoutRow()
{
    const double w = width(), h = height(), m = 16;
    name->setGeometry(QRectF(m, 0, w * 0.34, h).toRect());
    price->setGeometry(QRectF(m + w * 0.34, 0, w * 0.3, h).toRect());
    // Anchored to the right edge, so the gap after the price is 0.1 * w - 32: at width 400 the
    // price ends at 272 and the change starts at 280. The gap closes at width 320.
    priceChange->setGeometry(QRectF(w - m - w * 0.26, 0, w * 0.26, h).toRect());
}

// The match is exact and case-sensitive. The row comes without a parent, so the caller has to take
// ownership.
StockCell2 *makeStockCell(const QString &cellName)
{
    if (cellName == QLatin1String("StockCell2"))
        return new StockCell2;
    if (cellName == QLatin1String("StockCell4"))
        return new StockCell4;
    if (cellName == QLatin1String("StockCell5"))
        return new StockCell5;
    return nullptr;
}

// --- StockWidgetContentViewList

StockWidgetContentViewList::StockWidgetContentViewList(QWidget *parent)
    : StockWidgetContentView(parent), m_scrollView(new QRLContentScrollView(this))
{
    m_scrollView->setObjectName(QStringLiteral("scrolLView"));
    // From here on the scroll view asks this object for its rows, through the four item methods
    // below.
    m_scrollView->setDataSource(this);
    m_scrollView->setStyleSheet(QStringLiteral("background: transparent;"));
}

void StockWidgetContentViewList::updateAppereanceWithColor(const QColor &, bool isWhite)
{
    // Set before the reload, because configurateView() takes the row colour from this flag. The
    // colour argument plays no part.
    setIsWhite(isWhite);
    m_scrollView->reloadData();
}

void StockWidgetContentViewList::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    // Stored first: in the customization window makePreviewData() leads to
    // configurateWithValues(), which applies this stored look to the rows. That method calls the
    // free function and not this one, so the two do not loop.
    m_currentAppereance = appearance;
    setIsWhite(isWhite);
    ::updateAppereance(this, appearance, isWhite);
    if (isInCustomizationWindow())
        makePreviewData();
}

void StockWidgetContentViewList::configurateWithValues(const StockPriceValues &values)
{
    StockWidgetContentView::configurateWithValues(values);
    // Must precede the reload, whose callbacks count and read m_values.
    m_values = values;
    m_scrollView->reloadData();
    // Rows the reload made take the look too.
    if (m_currentAppereance)
        ::updateAppereance(this, m_currentAppereance, isWhite());
}

void StockWidgetContentViewList::scrollToTop()
{
    if (isNeedScroll() && m_scrollView->documentView())
        m_scrollView->verticalScrollBar()->setValue(0);
    // The base clears the scroll flag, so further calls leave the user's position alone until
    // setIsNeedScroll(true).
    StockWidgetContentView::scrollToTop();
}

double StockWidgetContentViewList::heightForItem(QRLContentScrollView *)
{
    return datasource() ? datasource()->itemHeight() : 20.0;
}

qint64 StockWidgetContentViewList::countOfItem(QRLContentScrollView *)
{
    return m_values.size();
}

QWidget *StockWidgetContentViewList::createView(QRLContentScrollView *)
{
    // Without a data source the name is empty, no kind matches, and the row becomes a plain
    // QWidget.
    StockCell2 *cell = makeStockCell(datasource() ? datasource()->cellName() : QString());
    // An unknown row kind still gives a row (the scroll view needs one per value).
    return cell ? static_cast<QWidget *>(cell) : new QWidget;
}

void StockWidgetContentViewList::configurateView(QRLContentScrollView *, qint64 index, QWidget *view)
{
    auto *cell = qobject_cast<StockCell2 *>(view);
    // Plain rows fail the cast and stay blank; a null quote leaves the row's contents as they
    // were.
    if (!cell || index < 0 || index >= m_values.size() || !m_values[index])
        return;
    // Indexes start at 0, so the second, fourth and later even-numbered rows count as odd.
    cell->configurateWithValue(*m_values[index], rowColor(), index % 2 == 1);
}

QList<QWidget *> StockWidgetContentViewList::rowViews(const QString &role) const
{
    QList<QWidget *> out;
    for (StockCell2 *cell : cells<StockCell2>()) {
        QWidget *w = nullptr;
        if (role == QLatin1String("ticker"))
            w = cell->ticker;
        else if (role == QLatin1String("name"))
            w = cell->name;
        else if (role == QLatin1String("price"))
            w = cell->price;
        else if (role == QLatin1String("price change"))
            w = cell->priceChange;
        // Skips outlets a row lacks, such as StockCell5's ticker; an unknown role therefore gives
        // an empty list.
        if (w)
            out << w;
    }
    return out;
}
