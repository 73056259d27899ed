/*
 * Builds the widgets of each stock design at fixed coordinates and fills them with quotes. The
 * layout table at the end creates a view by layout; its constructor takes the size from that table
 * and places labels, chart and icons. Values then arrive through configurateWithValues, where
 * single designs show the first value and list designs leave the rows to their base class and
 * scroll view. designViews translates an element name of a look into the widgets it stands for, so
 * its keys have to match the spelling each design uses. Some designs reapply direction colours,
 * fonts or icons after the base class has handled a new look.
 */
#include "widgets/stocks/views/StockSkins.h"

#include "appearance/ApplyAppearance.h"
#include "platform/Queues.h"
#include "uikit/BorderedText.h"
#include "uikit/GradientViews.h"
#include "uikit/QRLImageView.h"
#include "uikit/ShapeViews.h"
#include "widgets/stocks/views/PriceChangeViews.h"
#include "widgets/stocks/views/StockPriceGraphs.h"
#include "widgets/stocks/views/StockViewKit.h"

#include <cmath>

using namespace StockViewKit;

namespace {

const auto Left = Qt::AlignLeft | Qt::AlignVCenter;
const auto Right = Qt::AlignRight | Qt::AlignVCenter;
const auto Center = Qt::AlignHCenter | Qt::AlignVCenter;

// Frames are in the parent's coordinates at design size, and toRect rounds them to whole units.
// Returning the widget lets a constructor create, place and store it in one statement.
template<class T>
T *place(T *w, const char *name, const QRectF &frame)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(frame.toRect());
    return w;
}

// The first value shown by single designs, or nothing for an empty list.
const StockPriceValue *first(const StockPriceValues &values)
{
    // The pointer is borrowed from the list, so it must not be kept beyond the call that received
    // the values. A null first entry looks the same as an empty list to the callers.
    return values.isEmpty() ? nullptr : values.first().get();
}

// The outline of bordered designs stays one screen point at every scale.
double hairline(double scale)
{
    // At scale 2 the width is 0.5 and at scale 0.5 it is 2, one pixel after scaling in both cases.
    // Scale 0 would give infinity, which falls back to 1.
    const double w = 1.0 / scale;
    return std::isfinite(w) ? w : 1.0;
}

BorderedTextField *outlined(QWidget *parent, const char *name, const QRectF &frame, const char *font, double size,
                            Qt::Alignment align)
{
    auto *l = place(new BorderedTextField(parent), name, frame);
    // The parameter named font hides the function of that name, hence the qualified call.
    l->setFont(StockViewKit::font(font, size));
    l->setAlignment(align);
    l->setTextColor(QColor(Qt::white));
    return l;
}

} // namespace

// --- design 1 (168 x 192)

StockWidgetContentView1::StockWidgetContentView1(QWidget *parent) : StockWidgetContentView(parent)
{
    resize(StockLayouts::table().designSize(QStringLiteral("StockWindow")));
    tickerNameLabel = place(label(this, "SF Pro Display Semibold", 12), "tickerNameLabel", {12, 12, 144, 16});
    fullNameLabel = place(nameLabel(this, "SF Pro Display", 12), "fullNameLabel", {12, 28, 144, 16});
    // The chart ignores the 12 unit margin of the labels, so its line runs from edge to edge.
    graphView = place(new StockPriceGraph1(this), "graphView", {0, 48, 168, 88});
    priceLabel = place(label(this, "SF Pro Display Heavy", 24), "priceLabel", {12, 136, 144, 30});
    priceChangeLabel = place(changeLabel(this, "SF Pro Display Heavy", 12), "priceChangeLabel", {12, 166, 144, 16});
}

void StockWidgetContentView1::configurateWithValues(const StockPriceValues &values)
{
    const StockPriceValue *v = first(values);
    // An empty list ends here, before the base method; labels and chart keep their last content
    // and just the empty state changes.
    if (!v) {
        updateIsEmpty(true);
        return;
    }
    StockWidgetContentView::configurateWithValues(values);
    updateIsEmpty(false);
    setText(fullNameLabel, v->fullName());
    graphView->updateWithHistory(v->history(), v->changeColor());
    setText(priceLabel, v->priceString());
    setText(tickerNameLabel, v->ticker());
    setText(priceChangeLabel, v->change());
    priceChangeLabel->setStateColor(v->changeColor());
}

// Keys are compared with case, so "Ticker" matches and "ticker" does not. An unknown key gives an
// empty list rather than an error.
QList<QWidget *> StockWidgetContentView1::designViews(const QString &key) const
{
    if (key == QLatin1String("Graph Color"))
        return {graphView};
    if (key == QLatin1String("Ticker"))
        return {tickerNameLabel};
    if (key == QLatin1String("name"))
        return {fullNameLabel};
    if (key == QLatin1String("price"))
        return {priceLabel};
    if (key == QLatin1String("price Change"))
        return {priceChangeLabel};
    return {};
}

// --- design 2, list (200 x 192)

StockWidgetContentView2::StockWidgetContentView2(QWidget *parent) : StockWidgetContentViewList(parent)
{
    resize(StockLayouts::table().designSize(QStringLiteral("StockWindow2")));
    // The rows keep one unit clear of every edge: a 200 x 192 view leaves them 198 x 190.
    m_scrollView->setGeometry(1, 1, width() - 2, height() - 2);
}

// Neither argument is used; the rows are brought up to date by a reload.
void StockWidgetContentView2::updateAppereanceWithColor(const QColor &, bool)
{
    m_scrollView->reloadData();
}

void StockWidgetContentView2::updateIsEmpty(bool empty)
{
    StockWidgetContentViewList::updateIsEmpty(empty);
    // The rows are faded out by alpha and stay in place, so nothing has to be laid out again when
    // values return.
    setAlpha(m_scrollView, empty ? 0 : 1);
}

void StockWidgetContentView2::setScale(double scale)
{
    StockWidgetContentViewList::setScale(scale);
    // The border width depends on the scale, so each new scale has to set it again.
    setBackgroundBorderWidth(hairline(scale));
}

void StockWidgetContentView2::makePreviewData()
{
    // The preview source is one shared object that other list designs configure too, so cell name
    // and row height are set before the base method makes its data.
    PreviewMockPriceValueDataSource::shared().setCellName(QStringLiteral("StockCell2"));
    PreviewMockPriceValueDataSource::shared().setItemHeight(48.0);
    StockWidgetContentViewList::makePreviewData();
    // The view may be deleted before the queued block runs. The QPointer is null by then and the
    // reload is skipped.
    QPointer<StockWidgetContentView2> self(this);
    MainQueue::async([self] {
        if (self)
            self->m_scrollView->reloadData();
    }, this);
}

QList<QWidget *> StockWidgetContentView2::designViews(const QString &key) const
{
    return rowViews(key);
}

// --- design 2, single (144 x 80)

StockWidgetContentView2_1::StockWidgetContentView2_1(QWidget *parent) : StockWidgetContentView(parent)
{
    resize(StockLayouts::table().designSize(QStringLiteral("StockWindow2_1")));
    // Ticker and name over the price and change: a crypto pair's five-digit
    // price and "BTC/USD" do not fit one line of this small frame.
    tickerNameLabel = place(label(this, "SFCompactDisplay-Bold", 16), "tickerNameLabel", {10, 6, 124, 22});
    fullNameLabel = place(nameLabel(this, "SFCompactDisplay-Bold", 12), "fullNameLabel", {10, 28, 124, 16});
    // The member priceLabel hides the helper function of the same name, so the call needs its
    // namespace. Price and change meet at x = 88 without overlapping.
    priceLabel = place(StockViewKit::priceLabel(this, "SFCompactDisplay-Bold", 16), "priceLabel", {10, 50, 78, 24});
    priceChangeLabel = place(changeLabel(this, "SFCompactDisplay-Bold", 10, Right), "priceChangeLabel",
                             {88, 52, 46, 20});
}

void StockWidgetContentView2_1::configurateWithValues(const StockPriceValues &values)
{
    // Runs for an empty list as well, unlike in design 1; the labels below are then left as they
    // were.
    StockWidgetContentView::configurateWithValues(values);
    const StockPriceValue *v = first(values);
    if (!v)
        return;
    setText(fullNameLabel, v->fullName());
    setText(priceLabel, v->priceString());
    setText(tickerNameLabel, v->ticker());
    setText(priceChangeLabel, v->change());
    priceChangeLabel->setStateColor(v->changeColor());
}

void StockWidgetContentView2_1::setScale(double scale)
{
    StockWidgetContentView::setScale(scale);
    // Same rule as for the design 2 list: one screen pixel at any usable scale.
    setBackgroundBorderWidth(hairline(scale));
}

// This design spells its keys "ticker" and "price change", without the capitals of design 1.
QList<QWidget *> StockWidgetContentView2_1::designViews(const QString &key) const
{
    if (key == QLatin1String("ticker"))
        return {tickerNameLabel};
    if (key == QLatin1String("name"))
        return {fullNameLabel};
    if (key == QLatin1String("price"))
        return {priceLabel};
    if (key == QLatin1String("price change"))
        return {priceChangeLabel};
    return {};
}

// --- design 3 (192 x 176)

StockWidgetContentView3::StockWidgetContentView3(QWidget *parent) : StockWidgetContentView(parent)
{
    resize(StockLayouts::table().designSize(QStringLiteral("StockWindow3")));
    tickerNameLabel = place(label(this, "SFCompactDisplay-Bold", 12), "tickerNameLabel", {12, 10, 100, 16});
    priceChangeLabel = place(changeLabel(this, "SFCompactDisplay-Bold", 12, Right), "priceChangeLabel",
                             {112, 10, 68, 16});
    fullNameLabel = place(nameLabel(this, "SFCompactDisplay-Regular", 12), "fullNameLabel", {12, 26, 168, 16});
    priceLabel = place(label(this, "RobotoSlab-Bold", 24), "priceLabel", {12, 44, 168, 32});
    // Leaves 8 units at the left, right and bottom of the 192 x 176 frame, which shows the chart's
    // rounded card as an inset panel.
    graphView = place(new StockPriceGraph3(this), "graphView", {8, 84, 176, 84});
}

void StockWidgetContentView3::configurateWithValues(const StockPriceValues &values)
{
    StockWidgetContentView::configurateWithValues(values);
    const StockPriceValue *v = first(values);
    if (!v)
        return;
    setText(fullNameLabel, v->fullName());
    graphView->updateWithHistory(v->history(), v->changeColor());
    setText(priceLabel, v->priceString());
    setText(tickerNameLabel, v->ticker());
    setText(priceChangeLabel, v->change());
    priceChangeLabel->setStateColor(v->changeColor());
}

QList<QWidget *> StockWidgetContentView3::designViews(const QString &key) const
{
    // Both names lead to the same chart. It keeps card and line colours apart itself:
    // setShapeColor changes the card, updateWithRedColor the line.
    if (key == QLatin1String("Graph Color") || key == QLatin1String("Graph background"))
        return {graphView};
    if (key == QLatin1String("Ticker"))
        return {tickerNameLabel};
    if (key == QLatin1String("name"))
        return {fullNameLabel};
    if (key == QLatin1String("price"))
        return {priceLabel};
    if (key == QLatin1String("price Change"))
        return {priceChangeLabel};
    return {};
}

// --- design 4, list (296 x 576)

StockWidgetContentView4::StockWidgetContentView4(QWidget *parent) : StockWidgetContentViewList(parent)
{
    resize(StockLayouts::table().designSize(QStringLiteral("StockWindow4")));
    // The list spans the full width and stops 8 units short of the top and bottom, so 560 of 576
    // are left for rows.
    m_scrollView->setGeometry(0, 8, width(), height() - 16);
}

void StockWidgetContentView4::setScale(double scale)
{
    // Comes first because updateCellLineWidths reads scale().
    StockWidgetContentViewList::setScale(scale);
    updateCellLineWidths();
}

void StockWidgetContentView4::updateCellLineWidths()
{
    const double w = 1.2 / scale();
    if (!std::isfinite(w))
        return;
    for (StockCell4 *cell : cells<StockCell4>())
        cell->setLineWidth(w);
}

void StockWidgetContentView4::configurateWithValues(const StockPriceValues &values)
{
    StockWidgetContentViewList::configurateWithValues(values);
    // The widths belong to the cells, so the rows present after the base call need them set again.
    updateCellLineWidths();
}

// Works on all rows or on none. The first loop leaves as soon as one row is not a StockCell4, and
// that check is what makes the static_cast in the second loop valid. Without rows nothing happens.
void StockWidgetContentView4::colourSeparators(bool isWhite)
{
    const std::vector<QWidget *> &rows = m_scrollView->views();
    for (QWidget *row : rows)
        if (!qobject_cast<StockCell4 *>(row))
            return;
    for (QWidget *row : rows)
        static_cast<StockCell4 *>(row)->setBackgroundColor(isWhite ? Qt::white : Qt::black, true);
}

void StockWidgetContentView4::updateAppereanceWithColor(const QColor &, bool isWhite)
{
    m_scrollView->reloadData();
    // Has to follow the reload, so that the colour reaches the rows the list holds afterwards.
    colourSeparators(isWhite);
}

// The separators take their colour from isWhite and not from the look, so they are coloured again
// once the base class has applied it.
void StockWidgetContentView4::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    StockWidgetContentViewList::updateAppereance(appearance, isWhite);
    colourSeparators(isWhite);
}

void StockWidgetContentView4::makePreviewData()
{
    // Overwrites the shared preview settings with this design's cell and its 72 unit rows, before
    // the base method uses them.
    PreviewMockPriceValueDataSource::shared().setCellName(QStringLiteral("StockCell4"));
    PreviewMockPriceValueDataSource::shared().setItemHeight(72.0);
    StockWidgetContentViewList::makePreviewData();
}

QList<QWidget *> StockWidgetContentView4::designViews(const QString &key) const
{
    // Accepts both spellings of the change key by folding them into one, so "price Change" and
    // "price change" return the same labels.
    const QString role = key == QLatin1String("price Change") ? QStringLiteral("price change") : key;
    if (role == QLatin1String("price change") || role == QLatin1String("ticker") || role == QLatin1String("name")
        || role == QLatin1String("price")) {
        QList<QWidget *> out;
        for (StockCell4 *cell : cells<StockCell4>()) {
            // The casts give the four branches one common pointer type. A key returns one widget
            // per row, and a row without that part is left out.
            QWidget *w = role == QLatin1String("ticker") ? static_cast<QWidget *>(cell->ticker)
                         : role == QLatin1String("name") ? static_cast<QWidget *>(cell->name)
                         : role == QLatin1String("price") ? static_cast<QWidget *>(cell->price)
                                                          : static_cast<QWidget *>(cell->priceChange);
            if (w)
                out << w;
        }
        return out;
    }
    return {};
}

// --- design 4, chart (296 x 224)

StockWidgetContentView4_1::StockWidgetContentView4_1(QWidget *parent) : StockWidgetContentView(parent)
{
    resize(StockLayouts::table().designSize(QStringLiteral("StockWindow4_1")));
    tickerNameLabel = place(label(this, "SFProDisplay-Heavy", 16), "tickerNameLabel", {16, 12, 160, 22});
    // The left column ends and the right one begins at x = 176; right alignment makes price and
    // change end together at x = 280.
    priceLabel = place(label(this, "SFProDisplay-Heavy", 16, Right), "priceLabel", {176, 12, 104, 22});
    fullNameLabel = place(nameLabel(this, "SFCompactDisplay-Regular", 12), "fullNameLabel", {16, 36, 160, 18});
    priceChangeLabel = place(changeLabel(this, "SFProDisplay-Heavy", 16, Right), "priceChangeLabel",
                             {176, 34, 104, 22});
    graphView = place(new StockPriceGraph4(this), "graphView", {8, 64, 280, 152});
}

void StockWidgetContentView4_1::configurateWithValues(const StockPriceValues &values)
{
    StockWidgetContentView::configurateWithValues(values);
    const StockPriceValue *v = first(values);
    // With nothing to show, chart and labels stay untouched after the base call.
    if (!v)
        return;
    setText(fullNameLabel, v->fullName());
    graphView->updateWithHistory(v->history(), v->changeColor());
    setText(priceLabel, v->priceString());
    setText(tickerNameLabel, v->ticker());
    setText(priceChangeLabel, v->change());
    priceChangeLabel->setStateColor(v->changeColor());
}

// The spelling is mixed in this design: "graph color" and "ticker" are lower case, "price Change"
// is not.
QList<QWidget *> StockWidgetContentView4_1::designViews(const QString &key) const
{
    if (key == QLatin1String("graph color"))
        return {graphView};
    if (key == QLatin1String("ticker"))
        return {tickerNameLabel};
    if (key == QLatin1String("name"))
        return {fullNameLabel};
    if (key == QLatin1String("price"))
        return {priceLabel};
    if (key == QLatin1String("price Change"))
        return {priceChangeLabel};
    return {};
}

// --- design 5 (304 x 192)

StockWidgetContentView5::StockWidgetContentView5(QWidget *parent) : StockWidgetContentView(parent)
{
    resize(StockLayouts::table().designSize(QStringLiteral("StockWindow5")));
    // Created first, so that the panel lies beneath the widgets made after it; Qt stacks later
    // children on top.
    backView = place(new PriceChangeView(this), "backView", QRectF(0, 0, width(), height()));
    backView->setCornerRadius(8);
    titleLabel = place(changeLabel(this, "SourceCodePro-Black", 16), "titleLabel", {12, 8, 160, 24});
    titleLabel->setText(QStringLiteral("> STOCKS"));
    // Shares its frame with the ticker label and is created before it, which puts the ticker's
    // text on top of the box.
    tickerBackgroundView = place(new PriceChangeView(this), "tickerBackgroundView", {204, 8, 88, 24});
    tickerBackgroundView->setCornerRadius(2);
    tickerNameLabel = place(changeLabel(this, "SourceCodePro-Black", 16, Center), "tickerNameLabel", {204, 8, 88, 24});
    fullNameLabel = place(changeNameLabel(this, "SourceCodePro-Bold", 12), "fullNameLabel", {12, 36, 280, 18});
    graphView = place(new StockPriceGraph5(this), "graphView", {12, 58, 280, 88});
    // The currency sign is a label of its own, so its font can stay fixed while the price label
    // follows the look.
    dotsLabel = place(changeLabel(this, "SourceCodePro-Bold", 18), "dotsLabel", {12, 152, 24, 30});
    dotsLabel->setText(QStringLiteral("$"));
    priceLabel = place(changeLabel(this, "SourceCodePro-Bold", 18), "priceLabel", {34, 152, 140, 30});
    priceChangeLabel = place(changeLabel(this, "SourceCodePro-Bold", 18, Right), "priceChangeLabel",
                             {174, 152, 118, 30});
}

void StockWidgetContentView5::configurateWithValues(const StockPriceValues &values)
{
    StockWidgetContentView::configurateWithValues(values);
    const StockPriceValue *v = first(values);
    if (!v)
        return;
    setText(fullNameLabel, v->fullName());
    graphView->updateWithHistory(v->history(), v->changeColor());
    setText(priceLabel, v->priceString());
    setText(tickerNameLabel, v->ticker());
    setText(priceChangeLabel, v->change());
    // Remembered because a later colour update carries no direction and has to repeat the last
    // one.
    m_lastChangeColor = v->changeColor();
    // The override below ignores both arguments; the call is made to pass the new direction on to
    // all the widgets.
    updateAppereanceWithColor(Qt::black, isWhite());
}

// Gives the direction of the last quote to the chart, both panels and all six labels, so the whole
// design changes colour at once.
void StockWidgetContentView5::updateAppereanceWithColor(const QColor &, bool)
{
    graphView->setStateColor(m_lastChangeColor);
    for (PriceChangeView *v : {backView.data(), tickerBackgroundView.data()})
        v->setStateColor(m_lastChangeColor);
    for (PriceChangeLabel *l : {tickerNameLabel.data(), dotsLabel.data(), titleLabel.data(), fullNameLabel.data(),
                                priceChangeLabel.data(), priceLabel.data()})
        l->setStateColor(m_lastChangeColor);
    // This chart's setStateColor just stores the value, so the repaint is asked for here.
    graphView->update();
}

void StockWidgetContentView5::updateIsEmpty(bool empty)
{
    for (QWidget *w : std::initializer_list<QWidget *>{dotsLabel, titleLabel, tickerBackgroundView, fullNameLabel,
                                                       graphView, priceChangeLabel, priceLabel, tickerNameLabel})
        setAlpha(w, empty ? 0 : 1);
    // Must come after the loop, which sets the title's alpha to 0 for an empty list. Panel and
    // title thus remain visible without quotes, and everything else disappears.
    setAlpha(backView, 1);
    setAlpha(titleLabel, 1);
}

void StockWidgetContentView5::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    StockWidgetContentView::updateAppereance(appearance, isWhite);
    // The sign is returned under "price" and so can receive the look's price font. Setting its own
    // font after the base call keeps it.
    dotsLabel->setFont(StockViewKit::font("SourceCodePro-Bold", 18));
}

QList<QWidget *> StockWidgetContentView5::designViews(const QString &key) const
{
    if (key == QLatin1String("graph color"))
        return {graphView};
    if (key == QLatin1String("ticker"))
        return {tickerNameLabel};
    if (key == QLatin1String("name"))
        return {fullNameLabel};
    // Three labels answer to one name here, so the sign and the change always take the price's
    // style.
    if (key == QLatin1String("price"))
        return {priceLabel, dotsLabel, priceChangeLabel};
    if (key == QLatin1String("title"))
        return {titleLabel};
    if (key == QLatin1String("ticker background"))
        return {tickerBackgroundView};
    if (key == QLatin1String("stock background"))
        return {backView};
    return {};
}

// --- design 5, list (328 x 272)

StockWidgetContentView5_1::StockWidgetContentView5_1(QWidget *parent) : StockWidgetContentViewList(parent)
{
    resize(StockLayouts::table().designSize(QStringLiteral("StockWindow5_1")));
    backView = place(new NSBackgroundShapeView(this), "backView", QRectF(0, 0, width(), height()));
    backView->setCornerRadius(8);
    // The scroll view already exists at this point, and a new child would cover it. Lowering the
    // panel puts it behind the rows.
    backView->lower();
    titleLabel = place(label(this, "SourceCodePro-Black", 16), "titleLabel", {16, 8, 296, 28});
    titleLabel->setText(QStringLiteral("> STOCKS"));
    // Starts 4 units below the title and ends 8 above the bottom edge. Of the height of 272 this
    // leaves 224, room for seven rows of 32.
    m_scrollView->setGeometry(0, 40, width(), height() - 48);
}

void StockWidgetContentView5_1::updateAppereanceWithColor(const QColor &, bool)
{
    m_scrollView->reloadData();
}

// Just the rows vanish when there are no quotes; panel and title are set to full alpha in both
// cases.
void StockWidgetContentView5_1::updateIsEmpty(bool empty)
{
    setAlpha(m_scrollView, empty ? 0 : 1);
    setAlpha(backView, 1);
    setAlpha(titleLabel, 1);
}

void StockWidgetContentView5_1::makePreviewData()
{
    // Names the cell type and row height for the shared preview source before the base method
    // runs.
    PreviewMockPriceValueDataSource::shared().setCellName(QStringLiteral("StockCell5"));
    PreviewMockPriceValueDataSource::shared().setItemHeight(32.0);
    StockWidgetContentViewList::makePreviewData();
}

QList<QWidget *> StockWidgetContentView5_1::designViews(const QString &key) const
{
    // These three names exist once per row and are gathered from the cells; the other two belong
    // to the single panel and title around the list.
    if (key == QLatin1String("name") || key == QLatin1String("price") || key == QLatin1String("price Change")) {
        QList<QWidget *> out;
        for (StockCell5 *cell : cells<StockCell5>()) {
            QWidget *w = key == QLatin1String("name")    ? static_cast<QWidget *>(cell->name)
                         : key == QLatin1String("price") ? static_cast<QWidget *>(cell->price)
                                                         : static_cast<QWidget *>(cell->priceChange);
            if (w)
                out << w;
        }
        return out;
    }
    if (key == QLatin1String("stocks background"))
        return {backView};
    if (key == QLatin1String("title"))
        return {titleLabel};
    return {};
}

// --- design 6 (328 x 64)

StockWidgetContentView6::StockWidgetContentView6(QWidget *parent) : StockWidgetContentView(parent)
{
    resize(StockLayouts::table().designSize(QStringLiteral("StockWindow6")));
    fullNameLabel = place(nameLabel(this, "SFCompactDisplay-Bold", 10), "fullNameLabel", {12, 6, 164, 14});
    priceLabel = place(label(this, "D-DINCondensed-Bold", 24), "priceLabel", {12, 22, 84, 36});
    // The arrow sits between price and change, and its centre at y = 40 matches the middle of both
    // labels (22 + 18).
    iconPriceChange = place(new StockPriceChangeScaledImageView(this), "iconPriceChange", {98, 33, 14, 14});
    priceChangeLabel = place(changeLabel(this, "D-DINCondensed-Bold", 24), "priceChangeLabel", {114, 22, 70, 36});
    backView = place(new PriceChangeView(this), "backView", {188, 8, 132, 48});
    backView->setCornerRadius(8);
    // Has exactly the frame of the panel made before it, so the line is drawn over the panel.
    graphView = place(new StockPriceGraph6(this), "graphView", {188, 8, 132, 48});
}

// Returns no name without a data source. State 0 gets the down icon, every other state the up
// icon, including 2.
std::optional<QString> StockWidgetContentView6::iconNameForChangeColor(int state) const
{
    if (!datasource())
        return std::nullopt;
    return state == 0 ? datasource()->iconDown() : datasource()->iconUpName();
}

void StockWidgetContentView6::configurateWithValues(const StockPriceValues &values)
{
    StockWidgetContentView::configurateWithValues(values);
    const StockPriceValue *v = first(values);
    if (!v)
        return;
    setText(fullNameLabel, v->fullName());
    graphView->updateWithHistory(v->history(), v->changeColor());
    setText(priceLabel, v->priceString());
    setText(priceChangeLabel, v->change());
    priceChangeLabel->setStateColor(v->changeColor());
    backView->setStateColor(v->changeColor());
    const std::optional<QString> icon = iconNameForChangeColor(v->changeColor());
    // Without a name a null image is set, so that the arrow of an earlier quote does not remain.
    iconPriceChange->setImage(icon ? image(*icon, iconPriceChange->size()) : QImage());
    iconPriceChange->setStateColor(v->changeColor());
}

void StockWidgetContentView6::setScale(double scale)
{
    // The icon receives the scale by a call of its own, as it is a separate scaled image view.
    StockWidgetContentView::setScale(scale);
    if (iconPriceChange)
        iconPriceChange->setScale(scale);
}

QList<QWidget *> StockWidgetContentView6::designViews(const QString &key) const
{
    if (key == QLatin1String("graph color"))
        return {graphView};
    // Design 6 has no ticker label; the full name takes the style stored for the ticker.
    if (key == QLatin1String("ticker"))
        return {fullNameLabel};
    if (key == QLatin1String("price"))
        return {priceLabel};
    if (key == QLatin1String("price change"))
        return {priceChangeLabel};
    if (key == QLatin1String("icon"))
        return {iconPriceChange};
    if (key == QLatin1String("graph background"))
        return {backView};
    return {};
}

// --- design 7 (296 x 64)

StockWidgetContentView7::StockWidgetContentView7(QWidget *parent) : StockWidgetContentView(parent)
{
    resize(StockLayouts::table().designSize(QStringLiteral("StockWindow7")));
    // Fills the whole view and is created first, so texts, chart and icon lie above the gradient.
    gradientView = place(new QRGradientFillView(this), "gradientView", QRectF(0, 0, width(), height()));
    tickerNameLabel = outlined(this, "tickerNameLabel", {12, 6, 96, 28}, "SF Compact Rounded Black", 18, Left);
    priceLabel = outlined(this, "priceLabel", {12, 34, 96, 22}, "SF Compact Rounded Bold", 14, Left);
    graphView = place(new StockPriceGraph7(this), "graphView", {112, 8, 96, 48});
    // Centred at y = 32, in line with the change label to its right (18 + 14).
    iconPriceChange = place(new StockPriceChangeImageView(this), "iconPriceChange", {210, 25, 14, 14});
    priceChangeLabel = outlined(this, "priceChangeLabel", {224, 18, 64, 28}, "SF Compact Rounded Black", 18, Right);
}

// Created on the first request and reused from then on. It is built around gradientView, so it
// must not be asked for before the constructor has made that view.
StockShadowView7 *StockWidgetContentView7::shadowView()
{
    if (!m_shadowView)
        m_shadowView = new StockShadowView7(gradientView, this);
    return m_shadowView;
}

// Falls back to built-in icon names without a data source, where design 6 returns nothing. Any
// state but 0 counts as up.
std::optional<QString> StockWidgetContentView7::iconNameForChangeColor(int state) const
{
    if (state == 0)
        return datasource() ? datasource()->iconDown() : QStringLiteral("stock_down_light");
    return datasource() ? datasource()->iconUpName() : QStringLiteral("stock_up_light");
}

void StockWidgetContentView7::configurateWithValues(const StockPriceValues &values)
{
    StockWidgetContentView::configurateWithValues(values);
    const StockPriceValue *v = first(values);
    if (!v)
        return;
    graphView->updateWithHistory(v->history(), v->changeColor());
    priceLabel->setText(v->priceString());
    tickerNameLabel->setText(v->ticker());
    const std::optional<QString> icon = iconNameForChangeColor(v->changeColor());
    // Drops the previous arrow when the data source gives no icon name.
    iconPriceChange->setImage(icon ? image(*icon, iconPriceChange->size()) : QImage());
    iconPriceChange->show();
    priceChangeLabel->setText(v->change());
    iconPriceChange->setStateColor(v->changeColor());
    shadowView()->setStateColor(v->changeColor());
    // Replaces the image set above, so it has to come later: in the customization window the up
    // arrow appears whatever the direction of the sample quote.
    if (isInCustomizationWindow())
        iconPriceChange->setImage(image(QStringLiteral("stock_up_light"), iconPriceChange->size()));
}

void StockWidgetContentView7::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    StockWidgetContentView::updateAppereance(appearance, isWhite);
    // A new look must not undo the fixed arrow of the customization window, so it is put back
    // after the base call.
    if (isInCustomizationWindow()) {
        iconPriceChange->show();
        iconPriceChange->setImage(image(QStringLiteral("stock_up_light"), iconPriceChange->size()));
    }
}

QList<QWidget *> StockWidgetContentView7::designViews(const QString &key) const
{
    if (key == QLatin1String("Graph Color"))
        return {graphView};
    if (key == QLatin1String("Ticker"))
        return {tickerNameLabel};
    if (key == QLatin1String("price"))
        return {priceLabel};
    if (key == QLatin1String("price Change"))
        return {priceChangeLabel};
    if (key == QLatin1String("Change color"))
        return {const_cast<StockWidgetContentView7 *>(this)->shadowView(), iconPriceChange};
    return {};
}

// --- design 8 (288 x 80)

StockWidgetContentView8::StockWidgetContentView8(QWidget *parent) : StockWidgetContentView(parent)
{
    resize(StockLayouts::table().designSize(QStringLiteral("StockWindow8")));
    backView = place(new QWidget(this), "backView", QRectF(0, 0, width(), height()));
    // A plain QWidget has no corner radius, so the value travels as a dynamic property;
    // emptyRadius() reads it back under the same name.
    backView->setProperty("quorletCornerRadius", 16.0);
    shadowView = place(new QRGradientFillView(this), "shadowView", QRectF(0, 0, width(), height()));
    tickerNameLabel = place(label(this, "Russo One", 16), "tickerNameLabel", {16, 12, 120, 24});
    priceLabel = place(label(this, "SF Compact Display Medium", 16), "priceLabel", {16, 42, 120, 26});
    graphView = place(new StockPriceGraph8(this), "graphView", {136, 6, 140, 48});
    // The arrow leads the bracketed change under the chart's right end.
    iconPriceChange = place(new QRLImageView(this), "iconPriceChange", {148, 58, 14, 14});
    priceChangeLabel = place(label(this, "SF Compact Display Medium", 16), "priceChangeLabel", {166, 54, 110, 22});
}

// Gives 0 without a back view, and also if the property is not set, since an invalid variant
// converts to 0.
double StockWidgetContentView8::emptyRadius() const
{
    return backView ? backView->property("quorletCornerRadius").toDouble() : 0.0;
}

std::optional<QString> StockWidgetContentView8::iconNameForChangeColor(int state) const
{
    // Checked before the data source, so state 2 works without one. It returns an empty name and
    // not nullopt: the caller still asks image() for a picture, whereas nullopt makes it set a
    // null image directly.
    if (state == 2)
        return QString();
    if (!datasource())
        return std::nullopt;
    return state == 0 ? datasource()->iconDown() : datasource()->iconUpName();
}

void StockWidgetContentView8::configurateWithValues(const StockPriceValues &values)
{
    StockWidgetContentView::configurateWithValues(values);
    const StockPriceValue *v = first(values);
    if (!v)
        return;
    graphView->updateWithHistory(v->history(), v->changeColor());
    setText(priceLabel, v->priceString());
    setText(tickerNameLabel, v->ticker());
    // The brackets are part of the text: a change of "1.25%" is shown as "[ 1.25% ]".
    setText(priceChangeLabel, QStringLiteral("[ ") + v->change() + QStringLiteral(" ]"));
    const std::optional<QString> icon = iconNameForChangeColor(v->changeColor());
    iconPriceChange->setImage(icon ? image(*icon, iconPriceChange->size()) : QImage());
}

void StockWidgetContentView8::updateAppereanceWithColor(const QColor &, bool)
{
    // Both stops share one orange and differ in alpha alone, so the glow fades without turning
    // grey. It falls from 20 % at the centre to nothing at 0.9 of the radius and stays clear
    // beyond. The arguments are ignored, so the glow is the same on light and dark backgrounds.
    QColor orange(0xFFC559);
    QColor faint = orange;
    faint.setAlphaF(0.2f);
    QColor clear = orange;
    clear.setAlphaF(0.0f);
    shadowView->setGradientParameters({faint, clear}, {0, 0.9}, QPointF(0.5, 0.5), QPointF(1, 1),
                                      QRLGradient::Type::Radial);
}

void StockWidgetContentView8::updateIsEmpty(bool empty)
{
    // Hides the widgets instead of setting an alpha as designs 2 and 5 do. backView is not in the
    // list and remains as the empty card.
    for (QWidget *w : std::initializer_list<QWidget *>{graphView, priceChangeLabel, priceLabel, tickerNameLabel,
                                                       shadowView, iconPriceChange})
        w->setHidden(empty);
}

QList<QWidget *> StockWidgetContentView8::designViews(const QString &key) const
{
    if (key == QLatin1String("Graph Color"))
        return {graphView->line()};
    if (key == QLatin1String("Ticker"))
        return {tickerNameLabel};
    if (key == QLatin1String("price"))
        return {priceLabel, priceChangeLabel};
    if (key == QLatin1String("knob"))
        return {graphView->stockKnob()};
    return {};
}

// --- layouts

namespace StockLayouts {

const WidgetLayoutTable<StockWidgetContentView> &table()
{
    using T = WidgetLayoutTable<StockWidgetContentView>;
    // Built once, on the first call. The entries hold functions, not finished views, and it has to
    // stay so: the view constructors call table() themselves, which must not happen while this
    // static is still being initialised. The true flag marks the second layout of a number, the
    // ones named with "_1" such as "StockWindow2_1". The closing function tells a view its layout
    // name.
    static const T t(11,
                     {{1, T::build<StockWidgetContentView1>},
                      {2, T::build<StockWidgetContentView2>},
                      {2, T::build<StockWidgetContentView2_1>, true},
                      {3, T::build<StockWidgetContentView3>},
                      {4, T::build<StockWidgetContentView4>},
                      {4, T::build<StockWidgetContentView4_1>, true},
                      {5, T::build<StockWidgetContentView5>},
                      {5, T::build<StockWidgetContentView5_1>, true},
                      {6, T::build<StockWidgetContentView6>},
                      {7, T::build<StockWidgetContentView7>},
                      {8, T::build<StockWidgetContentView8>}},
                     [](StockWidgetContentView *view, const QString &name) { view->setLayoutName(name); });
    return t;
}

} // namespace StockLayouts
