/*
 * Tests the stock designs without a live window, from chart geometry and label colours to whole
 * rendered widgets. Most design tests walk the table of layouts, make a view, give it a data
 * source with that design's colours and sizes, apply the default look, hand it quotes, and then
 * read its labels and rows or render it to an image. Quotes come from helpers built on recorded
 * data, or from the view's own preview data. Some renders are also written as pictures to the
 * build directory, to be looked at by eye.
 */
#include "StockTestSupport.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "shell/FontRegistry.h"
#include "support/TestEnvironment.h"
#include "uikit/ElidingLabel.h"
#include "uikit/QRLFont.h"
#include "uikit/QRLLabel.h"
#include "widgets/stocks/StockWindow.h"
#include "widgets/stocks/TwelveDataStockPriceManager.h"
#include "widgets/stocks/views/PriceChangeViews.h"
#include "widgets/stocks/views/StockGraphMath.h"
#include "widgets/stocks/views/StockLooks.h"
#include "widgets/stocks/views/StockPriceGraphs.h"
#include "widgets/stocks/views/StockSkins.h"
#include "widgets/stocks/views/StockViewKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>

using namespace StockTest;

namespace {

// The data source a live window would be, for a layout name.
class DesignSource : public StockWidgetContentviewDataSource
{
public:
    // Only StockWindow7 has separate icons for the light and the dark form; for every other layout
    // the flag changes nothing and the icon names stay as they are.
    explicit DesignSource(const QString &layout, bool white = true)
        : values(StockDesigns::valuesFor(layout)), suffix(layout == QLatin1String("StockWindow7")
                                                               ? (white ? QStringLiteral("_light") : QStringLiteral("_dark"))
                                                               : QString())
    {
    }
    QColor redColor() const override { return values.redColor; }
    QColor greenColor() const override { return values.greenColor; }
    QString iconUpName() const override { return values.iconUpName + suffix; }
    QString iconDown() const override { return values.iconDown + suffix; }
    QString cellName() const override { return values.cellName; }
    double itemHeight() const override { return values.itemHeight; }
    StockDesignValues values;
    QString suffix;
};

// Reads the recorded answer with the service's own decoder. If that fails the list is empty, and
// the tests that need a drawn chart then fail.
QList<StockPriceHistory> recordedMonth()
{
    const auto result = TWDHistoryResult::decode(fixture(QStringLiteral("time_series_daily_month.json")));
    return result ? TwelveDataStockPriceManager::historyPoints(result->values) : QList<StockPriceHistory>{};
}

// The three default tickers as the service answers them, the first with a month of closes.
StockPriceValues recordedQuotes()
{
    // The helper returns a pointer to a const quote, and the history can only be set on one that
    // is not const. The change of -0.49 makes this the falling quote of the three; the other two
    // rise.
    auto apple = std::const_pointer_cast<TWDStockQuotaValue>(
        quoteValue(Ticker(QStringLiteral("Apple Inc."), QStringLiteral("AAPL")), QStringLiteral("Apple Inc."),
                   QStringLiteral("189.98"), QStringLiteral("-0.49")));
    apple->setHistory(recordedMonth());
    auto euro = quoteValue(Ticker(QStringLiteral("EUR/USD"), QStringLiteral("EUR/USD")), QStringLiteral("Euro / US Dollar"),
                           QStringLiteral("1.08455"), QStringLiteral("0.12"));
    auto bitcoin = quoteValue(Ticker(QStringLiteral("Bitcoin USD"), QStringLiteral("BTC/USD")),
                              QStringLiteral("Bitcoin US Dollar"), QStringLiteral("62391.5"), QStringLiteral("2.71"));
    return {apple, euro, bitcoin};
}

// The bundle's faces and their stand-ins for the faces the looks name, as the app has them.
struct BundleFonts : ::testing::Environment
{
    // Runs once before the first test, so the fonts are in place before any view is made or any
    // text measured.
    void SetUp() override
    {
        FontRegistry::registerShippedFonts();
        FontRegistry::installResolverHooks();
    }
};
// Registers the environment while the program's statics are set up, before the tests start.
// GoogleTest owns the object and deletes it.
const auto *const kFonts = ::testing::AddGlobalTestEnvironment(new BundleFonts);

// Delivers what is already posted, such as layout requests, without entering an event loop. The
// repeats cover events that are posted while earlier ones are handled.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents();
}

// Saves the image twice side by side, on a light and on a dark ground, so that see-through parts
// can be judged on both.
void writeGallery(const QImage &image, const QString &name)
{
    const QString dir = QStringLiteral(QUORLET_BINARY_DIR) + QStringLiteral("/gallery/stocks");
    QDir().mkpath(dir);
    // Room for two copies with 8 pixels before, between and after them. An image 100 wide gives
    // 224: the copies start at 8 and 116, and the ground changes at 112, midway between them. The
    // image starts out uninitialised, but the two fills cover all of it.
    QImage out(image.width() * 2 + 24, image.height() + 16, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.fillRect(0, 0, out.width() / 2, out.height(), QColor(0xD8, 0xDD, 0xE6));
    p.fillRect(out.width() / 2, 0, out.width() - out.width() / 2, out.height(), QColor(0x2B, 0x33, 0x45));
    p.drawImage(8, 8, image);
    p.drawImage(image.width() + 16, 8, image);
    // The painter has to be finished with the image before it is saved.
    p.end();
    out.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// Compares only the area both images share, so a difference in size alone is not counted.
int differingPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace

// --- chart geometry, from worked examples

TEST(StockGraphGeometry, WorkedExamples)
{
    using StockGraphMath::Form;
    struct Case
    {
        const char *what;
        QSizeF size;
        QList<double> prices; // newest first
        Form form;
        double inset;
        QList<QPointF> points;
        std::optional<double> reference;
    };
    // Points run from the newest price at the right to the oldest, with y counted upwards. In the
    // first case the step is 200 / 4 = 50, starting at 202. The prices span 10 to 14 over a height
    // of 100 - 32 = 68 that begins at 16, so 12 lies at 16 + 68 / 2 = 50 and 14 at 84. The line
    // form starts at the width less 4 and divides that, so 104 gives 100 and steps of 25. Equal
    // prices all lie at 16.
    const QList<Case> cases = {
        {"four prices", {200, 100}, {12, 10, 11, 14}, Form::Area, 32,
         {{202, 50}, {152, 16}, {102, 33}, {52, 84}}, 50},
        {"one point", {200, 100}, {5}, Form::Area, 32, {{202, 16}}, 16},
        {"equal prices at zero", {200, 100}, {0, 0}, Form::Area, 32, {{202, 16}, {102, 16}}, 16},
        {"equal negative prices", {200, 100}, {-3, -3, -3}, Form::Area, 32, {{202, 16}, {202 - 200.0 / 3, 16},
                                                                            {202 - 400.0 / 3, 16}}, 16},
        {"design 4's taller margin", {200, 100}, {12, 10, 11, 14}, Form::Area, 60,
         {{202, 36}, {152, 16}, {102, 26}, {52, 56}}, 36},
        {"line form, width 104", {104, 100}, {1, 2, 3, 4}, Form::Line, 32,
         {{100, 16}, {75, 38.6667}, {50, 61.3333}, {25, 84}}, 16},
        // A graph smaller than its margins draws flat instead of upside down.
        {"too small", {50, 20}, {1, 2}, Form::Area, 32, {{52, 16}, {27, 16}}, 16},
        {"design 4 too small", {50, 40}, {1, 2}, Form::Area, 60, {{52, 16}, {27, 16}}, 16},
        // A price that is no number is left out; the rest keeps its range.
        {"not a number", {200, 100}, {12, NAN, 10}, Form::Area, 32, {{202, 84}, {102, 16}}, 84},
    };
    for (const Case &c : cases) {
        QList<StockPriceHistory> history;
        // The time counts down as the prices are added, which makes the first one the newest.
        qint64 t = 100;
        for (double p : c.prices)
            history.append({p, t--});
        const StockGraphMath::Geometry g = StockGraphMath::make(c.size, history, c.form, c.inset);
        // Stops here on a different count, because the loop below reads both lists with the same
        // index.
        ASSERT_EQ(g.points.size(), c.points.size()) << c.what;
        for (qsizetype i = 0; i < g.points.size(); ++i) {
            EXPECT_NEAR(g.points[i].x(), c.points[i].x(), 1e-3) << c.what << " point " << i;
            EXPECT_NEAR(g.points[i].y(), c.points[i].y(), 1e-3) << c.what << " point " << i;
        }
        ASSERT_EQ(g.newestY.has_value(), c.reference.has_value()) << c.what;
        if (c.reference)
            EXPECT_NEAR(*g.newestY, *c.reference, 1e-3) << c.what;
        // The area form also carries a point beyond the left edge, level with the oldest price, so
        // the line runs flat out of the chart. In the first case it is (-5, 84).
        if (c.form == Form::Area)
            EXPECT_TRUE(g.flatEnd && g.flatEnd->x() == -5 && g.flatEnd->y() == g.points.last().y()) << c.what;
    }
}

TEST(StockGraphGeometry, NewestPriceThatIsNoNumberDrawsNoReferenceOrMarker)
{
    const QList<StockPriceHistory> history = {{NAN, 3}, {10, 2}, {12, 1}};
    const auto g = StockGraphMath::make({200, 100}, history);
    EXPECT_EQ(g.points.size(), 2);
    // The level must come from the newest entry itself. Taking the next usable price, 10, would
    // mark an older price as the current one.
    EXPECT_FALSE(g.newestY);
    EXPECT_FALSE(StockGraphMath::newestLevel({200, 100}, history, 12));
    EXPECT_TRUE(StockGraphMath::make({200, 100}, {}).isEmpty());
}

TEST(StockGraphGeometry, HistoryIsSortedNewestFirstKeepingTiesInOrder)
{
    const QList<StockPriceHistory> oldestFirst = {{1, 1}, {2, 2}, {3, 2}, {4, 3}};
    const QList<StockPriceHistory> sorted = StockGraphMath::newestFirst(oldestFirst);
    // The entries 2 and 3 share the time 2 and must keep their order, so the sort has to be a
    // stable one.
    EXPECT_EQ(sorted, (QList<StockPriceHistory>{{4, 3}, {2, 2}, {3, 2}, {1, 1}}));
    StockPriceGraph graph;
    graph.resize(200, 100);
    // Given oldest first, these prices sort to 12, 10, 11, 14, which is the first worked example.
    // The newest point must therefore lie at (202, 50).
    graph.updateWithHistory({{14, 1}, {11, 2}, {10, 3}, {12, 4}}, 1);
    EXPECT_NEAR(graph.geometry().points.first().x(), 202, 1e-9);
    EXPECT_NEAR(graph.geometry().points.first().y(), 50, 1e-9);
}

// --- price-change views

TEST(PriceChangeViews, StateTable)
{
    const QColor red(0xFF390E), green(0x76A700);
    struct Case
    {
        int state;
        QColor expected;
    };
    // Only state 0 takes the red; 1 and 2 both take the green. The label gets its colours before
    // the state and the view gets them after it, so both orders are covered.
    for (const Case &c : QList<Case>{{0, red}, {1, green}, {2, green}}) {
        PriceChangeLabel label;
        label.update(std::nullopt, red, green);
        label.setStateColor(c.state);
        EXPECT_EQ(label.textColor(), c.expected) << c.state;
        PriceChangeView view;
        view.setStateColor(c.state);
        view.updateWithRedColor(red, green);
        EXPECT_EQ(view.paintedColor(), c.expected) << c.state;
    }
    // Until written, a label keeps its own colour; state 2 then takes the standard green.
    PriceChangeLabel fresh;
    const QColor own = fresh.textColor();
    // Makes sure the next check means something: a label that was green from the start would pass
    // it without any change.
    EXPECT_NE(own, QColor(Qt::green));
    fresh.setStateColor(2);
    EXPECT_EQ(fresh.textColor(), QColor(Qt::green));
    PriceChangeView unpainted;
    // Without colours or a state there is nothing to paint with, and an invalid colour says so.
    EXPECT_FALSE(unpainted.paintedColor().isValid());
}

// A change the service could not work out ("N/A", state 2) shows as given, in green.
TEST(PriceChangeViews, UnknownChangeShowsAsGivenInTheRiseColour)
{
    std::unique_ptr<StockWidgetContentView> view(StockLayouts::table().make(QStringLiteral("StockWindow")));
    DesignSource source(QStringLiteral("StockWindow"));
    view->setDatasource(&source);
    view->updateAppereance(view->defaultAppereance(), true);
    auto quote = std::const_pointer_cast<TWDStockQuotaValue>(quoteValue(
        Ticker(QStringLiteral("Apple Inc."), QStringLiteral("AAPL")), QStringLiteral("Apple Inc."),
        QStringLiteral("189.98"), QStringLiteral("N/A")));
    view->configurateWithValues({quote});
    // The cast is unchecked and relies on the layout name above making this very class.
    auto *v1 = static_cast<StockWidgetContentView1 *>(view.get());
    EXPECT_EQ(v1->priceChangeLabel->text(), quote->change());
    EXPECT_EQ(quote->changeColor(), 2);
    // The default look can be missing when its fonts are. The text and the state are checked
    // either way, the colour only with a look.
    if (view->defaultAppereance())
        EXPECT_EQ(v1->priceChangeLabel->textColor(), QColor(0x76A700));
}

// --- default looks: every design's element names, byte for byte

TEST(StockLooks, ElementNamesOfEveryDesign)
{
    // The names differ between designs in capitals and spacing, as in "price Change" and "price
    // change". Views are found by these exact texts, so tidying one up would leave its element
    // without the look.
    const QMap<QString, QStringList> expected = {
        {"StockWindow", {"opacity", "Graph Color", "Ticker", "name", "price", "price Change", "background"}},
        {"StockWindow2", {"opacity", "ticker", "name", "price", "price change", "background"}},
        {"StockWindow2_1", {"opacity", "ticker", "name", "price", "price change", "background"}},
        {"StockWindow3",
         {"opacity", "Graph Color", "Graph background", "Ticker", "name", "price", "price Change", "background"}},
        {"StockWindow4", {"opacity", "ticker", "name", "price", "price Change", "background"}},
        {"StockWindow4_1", {"opacity", "graph color", "ticker", "name", "price", "price Change", "background"}},
        {"StockWindow5",
         {"opacity", "graph color", "title", "ticker", "name", "price", "ticker background", "stock background",
          "background"}},
        {"StockWindow5_1", {"opacity", "name", "price", "price Change", "stocks background", "title", "background"}},
        {"StockWindow6",
         {"opacity", "graph color", "ticker", "price", "price change", "icon", "graph background", "background"}},
        {"StockWindow7", {"opacity", "Graph Color", "Ticker", "price", "price Change", "Change color", "background"}},
        {"StockWindow8", {"opacity", "Graph Color", "Ticker", "price", "knob", "background"}},
    };
    // A design added to the table without an entry here fails on the count. A renamed one gets an
    // empty list from the map and fails in the loop.
    ASSERT_EQ(QStringList(expected.keys()).size(), StockLayouts::table().names().size());
    for (const QString &name : StockLayouts::table().names()) {
        EXPECT_EQ(StockLooks::keys(name), expected.value(name)) << name.toStdString();
        std::unique_ptr<StockWidgetContentView> view(StockLayouts::table().make(name));
        ASSERT_TRUE(view) << name.toStdString();
        EXPECT_EQ(view->size(), StockLayouts::table().designSize(name)) << name.toStdString();
        // Every element but the view's own two reaches at least one view once quotes are shown.
        DesignSource source(name);
        view->setDatasource(&source);
        // Rows of a list are made from the quotes, so elements that live in rows have no views
        // until this call.
        view->configurateWithValues(recordedQuotes());
        for (const QString &key : expected.value(name))
            EXPECT_FALSE(view->viewsforAppereanceKey(key).isEmpty()) << name.toStdString() << " " << key.toStdString();
        // The trailing space matters: a name that is nearly right must find nothing.
        EXPECT_TRUE(view->viewsforAppereanceKey(QStringLiteral("price change ")).isEmpty());
    }
}

// --- lists

TEST(StockLists, RowsFollowTheQuotesAndTakeTheLook)
{
    std::unique_ptr<StockWidgetContentView> made(StockLayouts::table().make(QStringLiteral("StockWindow2")));
    auto *view = static_cast<StockWidgetContentView2 *>(made.get());
    DesignSource source(QStringLiteral("StockWindow2"));
    view->setDatasource(&source);
    auto look = view->defaultAppereance();
    view->updateAppereance(look, true);
    // Three recorded quotes and the first two again give five rows, so the same symbols appear
    // twice and each quote still needs its own row.
    StockPriceValues five = recordedQuotes();
    five << recordedQuotes().mid(0, 2);
    view->configurateWithValues(five);
    ASSERT_EQ(view->cells<StockCell2>().size(), 5);
    // Odd rows tinted with white at 10 % in the light form.
    EXPECT_EQ(view->cells<StockCell2>()[0]->tint().alpha(), 0);
    EXPECT_EQ(view->cells<StockCell2>()[1]->tint(), StockViewKit::withAlpha(Qt::white, 0.1));
    view->configurateWithValues(recordedQuotes());
    // Lets the work posted by the change from five rows to three finish before the rows are
    // counted.
    settle();
    ASSERT_EQ(view->cells<StockCell2>().size(), 3);
    EXPECT_EQ(view->cells<StockCell2>()[2]->ticker->text(), QStringLiteral("BTC/USD"));
    if (look) {
        // Rows made by a later reload take the stored look.
        view->configurateWithValues(five);
        // The fifth row was removed with the shorter list and is needed again here, after the look
        // was applied. White text shows that it got the stored look.
        EXPECT_EQ(view->cells<StockCell2>()[4]->price->palette().color(QPalette::WindowText), QColor(Qt::white));
    }
    // Only the first update scrolls back to the top.
    EXPECT_TRUE(view->isNeedScroll());
    view->scrollToTop();
    EXPECT_FALSE(view->isNeedScroll());
    // Without a data source rows are 20 points high.
    view->setDatasource(nullptr);
    EXPECT_EQ(view->heightForItem(view->scrolLView()), 20.0);
    // Hairline border at every scale.
    view->setScale(2.0);
    // Half a point at scale 2 comes to one pixel.
    EXPECT_EQ(view->backgroundBorderWidth(), 0.5);
}

TEST(StockLists, Design4SeparatorsFollowScaleAndForm)
{
    std::unique_ptr<StockWidgetContentView> made(StockLayouts::table().make(QStringLiteral("StockWindow4")));
    auto *view = static_cast<StockWidgetContentView4 *>(made.get());
    DesignSource source(QStringLiteral("StockWindow4"));
    view->setDatasource(&source);
    view->configurateWithValues(recordedQuotes());
    // Set after the rows were made, so the new scale has to reach rows that already exist. The
    // colour below is changed late for the same reason.
    view->setScale(2.0);
    for (StockCell4 *cell : view->cells<StockCell4>())
        EXPECT_NEAR(cell->lineWidth(), 0.6, 1e-9);
    view->updateAppereanceWithColor(Qt::black, true);
    for (StockCell4 *cell : view->cells<StockCell4>())
        EXPECT_EQ(cell->separatorColor(), StockViewKit::withAlpha(Qt::white, 0.1));
}

// --- design 5 and 6 empty states and the chart's stale line

TEST(StockDesigns, EmptyHistoryLeavesNoChartOfTheEarlierQuote)
{
    for (const QString &name : StockLayouts::table().names()) {
        std::unique_ptr<StockWidgetContentView> view(StockLayouts::table().make(name));
        DesignSource source(name);
        view->setDatasource(&source);
        view->updateAppereance(view->defaultAppereance(), false);
        view->updateAppereanceWithColor(Qt::black, false);
        // Designs without a chart have nothing that could stay behind.
        if (!view->isGraph())
            continue;
        auto withHistory = recordedQuotes();
        // Apple's figures as in the recorded quotes, but with no history set.
        auto quote = std::const_pointer_cast<TWDStockQuotaValue>(quoteValue(
            Ticker(QStringLiteral("Apple Inc."), QStringLiteral("AAPL")), QStringLiteral("Apple Inc."),
            QStringLiteral("189.98"), QStringLiteral("-0.49")));
        view->configurateWithValues({quote});
        // The same quote is rendered before and after one with a chart. The first picture is the
        // reference for the last.
        const QImage empty = view->renderImage(1.0);
        view->configurateWithValues(withHistory);
        const QImage drawn = view->renderImage(1.0);
        view->configurateWithValues({quote});
        const QImage again = view->renderImage(1.0);
        // Shows that the chart really was drawn; otherwise the comparison below would hold without
        // proving anything.
        EXPECT_GT(differingPixels(empty, drawn), 100) << name.toStdString();
        // Not one pixel may differ, so every trace of the earlier chart, its line, area and
        // marker, has to go.
        EXPECT_EQ(differingPixels(empty, again), 0) << name.toStdString();
    }
}

// --- renders of every design with recorded quotes, both forms, three scales

// Company names and quote texts come from a service: no label of any design
// reads them as markup.
TEST(StockDesigns, EveryLabelShowsItsTextAsTyped)
{
    for (const QString &name : StockLayouts::table().names()) {
        std::unique_ptr<StockWidgetContentView> view(StockLayouts::table().make(name));
        ASSERT_TRUE(view) << name.toStdString();
        // A QLabel left at its default guesses the format from the text, and a name containing
        // tags would be shown formatted. Each label therefore has to be set to plain text.
        for (QLabel *label : view->findChildren<QLabel *>())
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << name.toStdString() << " " << label->objectName().toStdString();
    }
}

TEST(StockDesigns, RenderEveryDesignInBothForms)
{
    for (const QString &name : StockLayouts::table().names()) {
        for (bool white : {true, false}) {
            std::unique_ptr<StockWidgetContentView> view(StockLayouts::table().make(name));
            DesignSource source(name, white);
            view->setDatasource(&source);
            view->updateAppereance(view->defaultAppereance(), white);
            view->updateAppereanceWithColor(white ? Qt::white : Qt::black, white);
            view->configurateWithValues(recordedQuotes());
            view->updateIsEmpty(false);
            // The scale is changed on one and the same view, so each step also has to undo the
            // sizes of the step before.
            for (double scale : {0.75, 1.0, 1.5}) {
                view->setScale(scale);
                const QImage img = view->renderImage(scale);
                ASSERT_FALSE(img.isNull()) << name.toStdString();
                int opaque = 0;
                for (int y = 0; y < img.height(); ++y)
                    for (int x = 0; x < img.width(); ++x)
                        opaque += qAlpha(img.pixel(x, y)) > 40;
                // Counts pixels with an alpha above 40 of 255 and asks for more than a sixtieth of
                // the image. At 300 by 300 that is 1500 pixels: enough to notice an empty render,
                // not to judge the layout.
                EXPECT_GT(opaque, img.width() * img.height() / 60) << name.toStdString() << " " << scale;
                // The first call fills both texts at once and leaves the third place for the
                // scale, giving names such as StockWindow2_light_1.5.
                writeGallery(img, QStringLiteral("%1_%2_%3").arg(name, white ? "light" : "dark").arg(scale));
            }
        }
    }
}

// Previews: the made-up quote ("QRL", 777) in every design, rise or fall as
// the customisation window asks; lists show three rows (rise, fall, rise).
TEST(StockDesigns, PreviewDataInEveryDesign)
{
    for (const QString &name : StockLayouts::table().names()) {
        for (bool green : {true, false}) {
            std::unique_ptr<StockWidgetContentView> view(StockLayouts::table().make(name));
            // The direction has to be set before the preview data is made, because the made-up
            // quote follows it.
            view->setIsPreviewGreen(green);
            view->updateAppereance(view->defaultAppereance(), true);
            view->makePreviewData();
            settle();
            // The preview brings its own shared data source, which is why this test sets none.
            EXPECT_EQ(view->datasource(), &PreviewMockPriceValueDataSource::shared());
            if (auto *list = dynamic_cast<StockWidgetContentViewList *>(view.get())) {
                ASSERT_EQ(list->cells<StockCell2>().size(), 3) << name.toStdString();
                // The middle row is the falling one whichever direction was asked for; the
                // direction is checked only for designs that are not lists.
                EXPECT_EQ(list->cells<StockCell2>()[1]->priceChange->stateColor(), 0);
                EXPECT_EQ(list->heightForItem(list->scrolLView()), StockDesigns::valuesFor(name).itemHeight);
            } else {
                EXPECT_EQ(view->changeColor(), green ? 1 : 0) << name.toStdString();
                // The price sits in a QLabel in some designs and in a QRLLabel in others, so the
                // texts of both kinds are gathered before looking for it.
                QStringList texts;
                for (QLabel *l : view->findChildren<QLabel *>())
                    texts << l->text();
                for (QRLLabel *l : view->findChildren<QRLLabel *>())
                    texts << l->text();
                EXPECT_TRUE(texts.contains(QStringLiteral("777"))) << name.toStdString();
            }
            for (double scale : {1.0, 1.5}) {
                view->setScale(scale);
                writeGallery(view->renderImage(scale),
                             QStringLiteral("preview_%1_%2_%3").arg(name, green ? "rise" : "fall").arg(scale));
            }
        }
    }
}

// The widest quote of the recorded ones (a crypto pair in the tens of
// thousands, "BTC/USD", a long name) fits every label of every design.
TEST(StockDesigns, LongestValuesFit)
{
    StockPriceValues quotes = recordedQuotes();
    // Moves the third quote to the front, giving Bitcoin, Apple, euro. Designs that show a single
    // stock take the first, so they get the widest values too.
    std::rotate(quotes.begin(), quotes.begin() + 2, quotes.end());
    for (const QString &name : StockLayouts::table().names()) {
        std::unique_ptr<StockWidgetContentView> view(StockLayouts::table().make(name));
        DesignSource source(name);
        view->setDatasource(&source);
        view->updateAppereance(view->defaultAppereance(), true);
        view->configurateWithValues(quotes);
        settle();
        for (QLabel *l : view->findChildren<QLabel *>()) {
            // Empty labels cannot overflow, wrapped ones may use more lines, and a width of 0
            // leaves nothing to compare with.
            if (l->text().isEmpty() || l->wordWrap() || l->width() == 0)
                continue;
            const double needed = QFontMetricsF(l->font()).horizontalAdvance(l->text());
            // Text is measured in fractions while labels are whole pixels wide, hence the half
            // pixel of tolerance.
            EXPECT_LE(needed, l->width() + 0.5) << name.toStdString() << " " << l->objectName().toStdString() << " \""
                                                << l->text().toStdString() << "\"";
        }
    }
}

// Prices too wide for design 2's price labels (list rows and the single
// form) are drawn smaller, or past the smallest size with an ellipsis: the
// leading digits are never cut off unmarked.
TEST(StockDesigns, Design2PricesNeverLoseDigitsSilently)
{
    struct Case
    {
        const char *close;
        bool elided; // too long even at the smallest size
    } cases[] = {{"189.98", false},
                 {"15234567.89", false},
                 // A text that is no number is shown as it came, cut off with a mark.
                 {"No price for this instrument at this hour", true}};
    // The list form and the single form of the design have separate price labels, and both have to
    // shrink their text.
    for (const char *layout : {"StockWindow2", "StockWindow2_1"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(layout) + " " + c.close);
            std::unique_ptr<StockWidgetContentView> view(StockLayouts::table().make(QString::fromLatin1(layout)));
            DesignSource source(QString::fromLatin1(layout));
            view->setDatasource(&source);
            view->updateAppereance(view->defaultAppereance(), true);
            view->configurateWithValues({quoteValue(Ticker(QStringLiteral("Big"), QStringLiteral("BIG")),
                                                    QStringLiteral("Big Inc."), QString::fromLatin1(c.close),
                                                    QStringLiteral("1.5"))});
            settle();
            QLabel *price = nullptr;
            // In the list the label belongs to the row, in the single form it is found by its
            // object name.
            if (auto *list = dynamic_cast<StockWidgetContentView2 *>(view.get())) {
                ASSERT_EQ(list->cells<StockCell2>().size(), 1);
                price = list->cells<StockCell2>()[0]->price;
            } else {
                price = view->findChild<QLabel *>(QStringLiteral("priceLabel"));
            }
            ASSERT_TRUE(price);
            ASSERT_TRUE(dynamic_cast<FittingLabel *>(price));
            // The label keeps the whole text; shrinking and cutting happen only in what fitted()
            // returns for drawing.
            const QString full = price->text();
            ASSERT_FALSE(full.isEmpty());
            const FittingLabel::Fit fit = FittingLabel::fitted(price);
            EXPECT_LE(QFontMetricsF(fit.font).horizontalAdvance(fit.text), price->contentsRect().width() + 0.5);
            // The drawn size as a share of the label's own font size, so 1.0 means it was not
            // shrunk.
            const double shrink = QRLFontSize::of(fit.font) / QRLFontSize::of(price->font());
            // The small allowance lets the chosen font size fall slightly below the exact smallest
            // scale.
            EXPECT_GE(shrink, FittingLabel::kMinimumScale - 0.07);
            if (c.elided) {
                // The last character must be the ellipsis. What stands before it must be the
                // beginning of the full text, so characters are lost only at the end and never
                // without a mark.
                EXPECT_TRUE(fit.text.endsWith(QChar(0x2026))) << fit.text.toStdString();
                EXPECT_TRUE(full.startsWith(fit.text.chopped(1))) << fit.text.toStdString();
            } else {
                EXPECT_EQ(fit.text, full); // every digit, maybe smaller
            }
            if (QString::fromLatin1(c.close) == QLatin1String("189.98"))
                EXPECT_EQ(shrink, 1.0);
            // And it draws.
            QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            // Runs the label's real painting as well. Nothing is compared; the drawing only has to
            // go through.
            view->render(&image);
        }
    }
}

// The newest point of a falling quote is drawn in the design's fall colour.
TEST(StockDesigns, LineAtTheNewestPointHasTheChangeColour)
{
    struct Case
    {
        const char *layout;
        QColor colour;
    };
    // Design 3 colours the line by the direction (fall: its red); design 1 by the look's graph colour.
    for (const Case &c : QList<Case>{{"StockWindow3", QColor(0xFF390E)}, {"StockWindow", QColor(Qt::white)}}) {
        const QString name = QString::fromLatin1(c.layout);
        std::unique_ptr<StockWidgetContentView> view(StockLayouts::table().make(name));
        DesignSource source(name);
        view->setDatasource(&source);
        auto look = view->defaultAppereance();
        // Without the default look the colours to compare with are not applied, so the test is
        // skipped instead of failing.
        if (!look)
            GTEST_SKIP() << "default faces missing";
        view->updateAppereance(look, true);
        view->configurateWithValues(recordedQuotes());
        QWidget *graph = view->findChild<QWidget *>(QStringLiteral("graphView"));
        ASSERT_TRUE(graph);
        const QImage img = view->renderImage(1.0);
        auto *g = dynamic_cast<StockPriceGraph *>(graph);
        // The test works out the line's position itself, from the same recorded closes and the
        // graph's real size, and then looks for the colour there. Newest first is the order the
        // geometry expects.
        const QList<StockPriceHistory> h = StockGraphMath::newestFirst(recordedMonth());
        const auto geometry = StockGraphMath::make(graph->size(), h, StockGraphMath::Form::Area,
                                                   name == QLatin1String("StockWindow4_1") ? 60 : 32);
        ASSERT_FALSE(geometry.isEmpty());
        Q_UNUSED(g);
        // Just inside the right edge, on the line's level (y-down in the image).
        const QPointF at = graph->geometry().topLeft()
                           + QPointF(graph->width() - 2, graph->height() - geometry.points.first().y());
        // The geometry counts y upwards and the image downwards, so a point at 84 in a graph 100
        // high is looked for at row 16. The newest point lies 2 beyond the right edge, and the
        // line may slope on the way there, so two rows above and below are searched too.
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy) {
            const QColor px = img.pixelColor(int(at.x()), int(at.y()) + dy);
            // Smoothed edges mix the line with what lies behind it. A difference below 40 in each
            // channel is accepted, as long as the pixel is mostly opaque.
            found = std::abs(px.red() - c.colour.red()) < 40 && std::abs(px.green() - c.colour.green()) < 40
                    && std::abs(px.blue() - c.colour.blue()) < 40 && px.alpha() > 150;
        }
        EXPECT_TRUE(found) << c.layout;
    }
}
