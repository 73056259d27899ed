/*
 * Checks the network data widget from bar arithmetic up to clicks delivered through a window. A
 * variant number from 1 to 8 passes through makeVariant to become a content view, and
 * loadedVariant adds a look, colours and fixed chart data for the tests that render or click it.
 * Chart controls report selections to a Recorder, whose lists the tests read back after sending
 * events synchronously. Menu and settings tests drive a NetworkDataWindow and read the results
 * from its view model. User defaults and the screen provider are shared by the whole process, so
 * the fixture resets the first before each test and the test that replaces the second puts it
 * back.
 */
#include "support/WidgetPictures.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "widgets/common/ShapeViews.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/networkdata/EditNetworkDataWindowController.h"
#include "widgets/networkdata/NetworkDataCharts.h"
#include "widgets/networkdata/NetworkDataContentView.h"
#include "widgets/networkdata/NetworkDataLooks.h"
#include "widgets/networkdata/NetworkDataPopupViews.h"
#include "widgets/networkdata/NetworkDataViewModel.h"
#include "widgets/networkdata/NetworkDataWindow.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>
#include "platform/ScreenGeometry.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace WidgetPictures;

namespace {

class NetworkDataWidget : public ::testing::Test
{
protected:
    // Runs before each test, so a default written by one test, such as is_test_skin, cannot alter
    // the next. Fonts are installed here too, because the rendering tests measure clipped labels
    // and count drawn pixels, both of which depend on the font in use.
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        installFonts();
    }
};

// Turns the 1-based variant number used throughout these tests into the 0-based position in the
// layout table's name list, then makes the view by that name. There is no range check, so the
// number must be at least 1 and no larger than the list.
std::unique_ptr<NetworkDataContentView> makeVariant(int variant)
{
    return std::unique_ptr<NetworkDataContentView>(NetworkDataLayouts::table().make(NetworkDataLayouts::table().names()[variant - 1]));
}

// Builds n uneven but repeatable values, so neighbouring bars differ and pictures match from run
// to run. The first is 20000 and the second about 72500 (20000 + 80000 * 0.644 + 1000). None is
// zero, which matters because a bar without a value cannot be selected.
QList<double> rampValues(int n)
{
    QList<double> v;
    for (int i = 0; i < n; ++i)
        v << 20000.0 + 80000.0 * std::fabs(std::sin(i * 0.7)) + 1000.0 * i;
    return v;
}

// Supplies exactly as many values as the view shows, so no bar is left empty and a test may click
// whichever it likes. The dates are spaced one hour apart to agree with the period of 3600 seconds
// passed along with them.
void fillChart(NetworkDataContentView *view)
{
    const int n = view->countOfValues();
    QList<QDateTime> dates;
    const QDateTime start(QDate(2026, 3, 4), QTime(9, 0));
    for (int i = 0; i < n; ++i)
        dates << start.addSecs(3600 * i);
    view->setChartData(dates, rampValues(n), 3600);
    // The total is written wherever the view has a place for it: on the button if there is one,
    // and for variant 7 also in its separate label.
    if (view->totalButton)
        view->totalButton->setTitle(QStringLiteral("1.5 GB"));
    if (auto *v7 = qobject_cast<NetworkDataContentView7 *>(view))
        v7->totalTitleLabel->setText(QStringLiteral("1.5 GB"));
}

// A view as its window leaves it after loading: look, colours, chart.
std::unique_ptr<NetworkDataContentView> loadedVariant(int variant, bool white)
{
    auto view = makeVariant(variant);
    // The null model means no values arrive here; fillChart provides them at the end, which keeps
    // the pictures independent of real traffic and of the clock.
    view->configureChart(view->countOfValues(), nullptr);
    view->updateAppereance(view->defaultAppereance(), white);
    view->updateTotalColor(white ? Qt::white : Qt::black, white);
    fillChart(view.get());
    return view;
}

// Stands in for the widget as the chart's delegate. The two lists grow together, one entry per
// selection, so a test can check how many reports came as well as the last one. A selection
// reported without a point is stored as (-1, -1).
struct Recorder : NetworkDataLoadDelegate
{
    QList<int> selected;
    QList<QPointF> points;
    int deselected = 0;
    void didSelectLine(QObject *, int index, std::optional<QPointF> point) override
    {
        selected << index;
        points << point.value_or(QPointF(-1, -1));
    }
    void didDeselectLine() override { ++deselected; }
};

// Sends a left press and no release, so the charts must react to the press itself. sendEvent
// returns after the widget has handled the event, which lets the caller check the outcome on the
// next line.
void click(QWidget *w, const QPointF &local)
{
    QMouseEvent press(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

} // namespace

// Checks barX and indexAt against each other: a bar's left edge is computed, then the middle of
// that bar must lead back to the same index. For 120 wide with 16 bars of 5, the bars take 80, the
// remaining 40 is split into 15 gaps of about 2.67, and the last bar starts at 115.
TEST_F(NetworkDataWidget, BarLayoutAndGapDivisor)
{
    struct Case
    {
        double width;
        int count;
        double bar;
        int index;
        double x;
    };
    // The gap divides what the bars leave by count - 1; one bar stands centred.
    const Case cases[] = {
        {120, 16, 5, 0, 0},   {120, 16, 5, 1, 5 + 40.0 / 15},     {120, 16, 5, 15, 115},
        {318, 40, 6, 39, 312}, {100, 1, 10, 0, 45},    {308, 26, 8, 25, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 bars over %2").arg(c.count).arg(c.width).toStdString());
        EXPECT_NEAR(NetworkDataBars::barX(c.width, c.count, c.bar, c.index), c.x, 1e-9);
        EXPECT_EQ(NetworkDataBars::indexAt(c.width, c.count, c.bar, c.x + c.bar / 2), c.index);
    }
    // With one bar or none, count - 1 gives no usable divisor, so the gap is 0. With no bars a hit
    // test answers -1.
    EXPECT_EQ(NetworkDataBars::gap(100, 1, 10), 0);
    EXPECT_EQ(NetworkDataBars::gap(100, 0, 10), 0);
    EXPECT_EQ(NetworkDataBars::indexAt(100, 0, 10, 50), -1);
    // Between two bars hits none.
    EXPECT_EQ(NetworkDataBars::indexAt(120, 16, 5, 6.5), -1);
}

TEST_F(NetworkDataWidget, BarChartSelectionFollowsItsValueAndGoesFromBarZero)
{
    // Values are placed against the right edge: three values on 16 bars fill bars 13, 14 and 15,
    // so bar i holds value i - 13. The second argument of updateValues is the value that fills the
    // full height, so on a height of 64 the value 20 of 40 gives a bar 32 high.
    NetworkDataLoad load;
    load.resize(120, 64);
    Recorder rec;
    load.setDelegate(&rec);
    load.createLines(16);
    // Fewer values than bars: the first bars stay empty and cannot be selected.
    load.updateValues({10, 20, 40}, 40);
    EXPECT_EQ(load.barFrame(0).height(), 0);
    EXPECT_NEAR(load.barFrame(15).height(), 64, 1e-9);
    EXPECT_NEAR(load.barFrame(14).height(), 32, 1e-9);
    // trackFrame gives a bar's place even when nothing is drawn in it, which makes it possible to
    // aim at the empty bar 2. Neither the selection nor the delegate may react.
    click(&load, load.trackFrame(2).center());
    EXPECT_EQ(load.activeIndex(), -1);
    EXPECT_TRUE(rec.selected.isEmpty());

    click(&load, load.trackFrame(14).center());
    EXPECT_EQ(load.activeIndex(), 14);
    // The delegate gets the index of the value, not of the bar: 14 - 13 = 1. activeIndex, in
    // contrast, counts bars.
    ASSERT_EQ(rec.selected, QList<int>{1});
    // The pop-up's point is the top of the bar, in the middle.
    EXPECT_EQ(rec.points.last(), load.mapToGlobal(QPointF(load.trackFrame(14).center().x(), 32)));

    // Passing true moves the selection one bar to the left, as happens to a value when a newer one
    // arrives at the right edge.
    load.updateActiveLine(true);
    EXPECT_EQ(load.activeIndex(), 13);
    // A second click on the selected bar deselects it.
    click(&load, load.trackFrame(13).center());
    EXPECT_EQ(load.activeIndex(), -1);
    EXPECT_EQ(rec.deselected, 1);

    // Fifteen steps carry the selection from bar 15 to bar 0, where it still counts as selected
    // although that bar holds no value. One more step drops it off the left edge, which clears the
    // index and tells the delegate; the earlier steps do not raise the deselected count.
    load.selectLine(15);
    for (int i = 0; i < 15; ++i)
        load.updateActiveLine(true);
    EXPECT_EQ(load.activeIndex(), 0);
    load.updateActiveLine(true);
    EXPECT_EQ(load.activeIndex(), -1);
    EXPECT_EQ(rec.deselected, 2);
    // Out of range: nothing selected.
    load.selectLine(99);
    EXPECT_EQ(load.activeIndex(), -1);

    // The pointing hand over a bar with a value only.
    auto move = [&](const QPointF &at) {
        QMouseEvent e(QEvent::MouseMove, at, load.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&load, &e);
        return load.cursor().shape();
    };
    EXPECT_EQ(move(load.trackFrame(15).center()), Qt::PointingHandCursor);
    EXPECT_EQ(move(load.trackFrame(0).center()), Qt::ArrowCursor);
    EXPECT_EQ(move(load.trackFrame(14).center()), Qt::PointingHandCursor);
    EXPECT_EQ(move(QPointF(6.5, 10)), Qt::ArrowCursor);
}

TEST_F(NetworkDataWidget, DatedCaptionsAndCells)
{
    // Eight bars and two values put the values in bars 6 and 7, so captions are asked for by bar
    // index there too. The start time has distinct hours, minutes and seconds, which makes the
    // three caption forms distinguishable: 09:30 for hours, 04.03 for days and 30:15 for seconds.
    NetworkDataLoad2 load;
    load.resize(304, 82);
    load.createLines(8);
    const QDateTime start(QDate(2026, 3, 4), QTime(9, 30, 15));
    load.setDates({start, start.addSecs(3600)}, DatePeriod::hour);
    load.updateValues({1500, 2500000}, 2500000);
    // Captions beyond the values stay empty.
    EXPECT_EQ(load.dateCaption(0), QString());
    EXPECT_EQ(load.valueCaption(5), QString());
    EXPECT_EQ(load.dateCaption(6), "09:30");
    EXPECT_EQ(load.dateCaption(7), "10:30");
    load.setDates({start, start.addSecs(3600)}, DatePeriod::day);
    EXPECT_EQ(load.dateCaption(7), "04.03");
    load.setDates({start, start.addSecs(3600)}, DatePeriod::second);
    EXPECT_EQ(load.dateCaption(6), "30:15");

    struct P
    {
        double period;
        DatePeriod expected;
    };
    // The values sit on both sides of the limits: 86400 seconds and above count as days, 60 is
    // still hour and 30 is already second.
    for (const P &p : {P{86400, DatePeriod::day}, P{90000, DatePeriod::day}, P{3600, DatePeriod::hour},
                       P{60, DatePeriod::hour}, P{30, DatePeriod::second}, P{1, DatePeriod::second}})
        EXPECT_EQ(datePeriodFor(p.period), p.expected) << p.period;

    // Four values on 40 bars occupy bars 36 to 39. The full value lights five cells; 50 of 100
    // would be 2.5 cells and lights 3, and 1 of 100 would be 0.05 of a cell but lights 1, so a
    // small amount can be told from zero.
    NetworkDataLoad5 cells;
    cells.resize(318, 38);
    cells.createLines(40);
    cells.updateValues({0, 1, 50, 100}, 100);
    EXPECT_EQ(cells.litCells(0), 0);  // no value
    EXPECT_EQ(cells.litCells(36), 0); // zero
    EXPECT_EQ(cells.litCells(37), 1); // a trace still shows
    EXPECT_EQ(cells.litCells(38), 3);
    EXPECT_EQ(cells.litCells(39), 5);
}

// The graph divides its width evenly among its values. At 304 wide with 38 values a strip is 8
// wide, so 8.5 falls in strip 1, 303 in strip 37, and 305 lies outside and gives -1.
TEST_F(NetworkDataWidget, GraphStripsFromItsRealWidth)
{
    NetworkDataGraph graph;
    Recorder rec;
    graph.setDelegate(&rec);
    // Made before layout: no strip, no point, no integer from a non-finite quotient.
    graph.resize(0, 0);
    graph.updateValues(rampValues(38));
    EXPECT_EQ(graph.stripAt(0), -1);
    EXPECT_TRUE(graph.points().isEmpty());
    // The values were set while the graph had no size, so the points must be worked out again on
    // resizing without a second updateValues.
    graph.resize(304, 100);
    EXPECT_EQ(graph.points().size(), 38);
    EXPECT_EQ(graph.stripAt(0), 0);
    EXPECT_EQ(graph.stripAt(8.5), 1);
    EXPECT_EQ(graph.stripAt(303), 37);
    EXPECT_EQ(graph.stripAt(305), -1);
    // Heights: the largest value reaches the top at 1, 0.7 of the room at 0.7.
    const QList<double> values{0, 50, 100};
    graph.updateValues(values);
    // Half of the pen would be cut off at the edges, so the line keeps its own width as a margin
    // at top and bottom. The y axis points down: zero lies at 100 - inset, and the largest value
    // at inset while the coefficient is 1.
    const double inset = graph.lineWidth();
    EXPECT_NEAR(graph.points()[2].y(), inset, 1e-9);
    EXPECT_NEAR(graph.points()[0].y(), 100 - inset, 1e-9);
    graph.setHeightCoeff(0.7);
    EXPECT_NEAR(graph.points()[2].y(), 100 - inset - 0.7 * (100 - 2 * inset), 1e-9);

    // Three values over 304 make strips about 101.3 wide, so x = 250 falls in the third one, index
    // 2.
    click(&graph, QPointF(250, 50));
    EXPECT_EQ(graph.activeIndex(), 2);
    EXPECT_EQ(rec.selected, QList<int>{2});
    // Fewer values later: a selection outside the series closes.
    graph.updateValues({1});
    EXPECT_EQ(graph.activeIndex(), -1);
    EXPECT_EQ(rec.deselected, 1);
}

// The frames follow from the anchor point. The total bubble is 104 by 89 and centred on x = 500,
// hence 448; it normally ends at y = 300 and so starts at 211, while upside down it starts at 300.
// The info bubble is 68 square and hangs from the point, starting at x = 466.
TEST_F(NetworkDataWidget, PopupFrames)
{
    EXPECT_EQ(NetworkTotalDataWindow::frameFor(500, 300, false), QRect(448, 211, 104, 89));
    EXPECT_EQ(NetworkTotalDataWindow::frameFor(500, 300, true), QRect(448, 300, 104, 89));
    EXPECT_EQ(NetworkDataInfoView::frameFor(500, 300), QRect(466, 300, 68, 68));

    struct Delegate : NetworkTotalDataWindowDelegate
    {
        int refreshed = 0, closed = 0;
        void totalDataWindowDidRefresh() override { ++refreshed; }
        void totalDataWindowDidClose() override { ++closed; }
    } d;
    QPointer<NetworkTotalDataWindow> total = new NetworkTotalDataWindow(500, 300);
    total->setDelegate(&d);
    total->setIsUpsideDown(true);
    EXPECT_EQ(total->geometry(), QRect(448, 300, 104, 89));
    total->setDateText(QStringLiteral("04.03.2026"));
    EXPECT_TRUE(total->dateText().contains("04.03.2026"));
    total->refreshButton()->click();
    EXPECT_EQ(d.refreshed, 1);
    EXPECT_EQ(d.closed, 0);
    total->close();
    // Closing twice must still notify the delegate a single time.
    total->close();
    EXPECT_EQ(d.closed, 1);
    // Closing leaves the deletion to a posted event, and no event loop runs in the test, so the
    // deferred deletion is carried out by hand. The QPointer turning null proves that the window
    // deletes itself and the test need not.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(total.isNull());

    // At the edges of a 1280x800 screen with a 32 px panel on top, the pop-ups
    // move onto its visible part: (40, 60) would put the bubble at (-12, -29).
    ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(
        QList<FakeScreenProvider::QtScreen>{{"S", QRectF(0, 0, 1280, 800), QRectF(0, 32, 1280, 768)}}));
    auto *high = new NetworkTotalDataWindow(40, 60);
    EXPECT_EQ(high->geometry(), QRect(0, 32, 104, 89));
    high->close();
    auto *corner = new NetworkDataInfoView(1270, 780); // (1236, 780) unmoved
    // Unlike the first bubble, this one overshoots to the right and below: it is pulled back to
    // 1280 - 68 = 1212 and 800 - 68 = 732.
    EXPECT_EQ(corner->geometry(), QRect(1212, 732, 68, 68));
    corner->close();
    // The provider is global, so the fake screen has to be removed or later tests would place
    // their pop-ups on it.
    ScreenGeometry::setProvider(nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Pins down each variant's size, number of values and set of appearance keys. An empty order in a
// row means that sortTitles returns an empty list for that variant.
TEST_F(NetworkDataWidget, DefaultLookOfEveryVariant)
{
    struct Row
    {
        int variant;
        int count;
        QStringList keys;
        QStringList order;
    };
    const Row rows[] = {
        {1, 16, {"opacity", "title", "total", "lines", "background"}, {}},
        {2, 8, {"opacity", "title", "total", "date", "value", "graph", "active graph", "background"},
         {"opacity", "graph", "active graph", "title", "total", "value", "date", "background"}},
        {3, 30, {"opacity", "title", "total", "graph", "background"}, {}},
        {4, 38, {"opacity", "title", "total", "graph", "point", "background"}, {}},
        {5, 40, {"opacity", "title", "total", "lines", "separate", "background"},
         {"opacity", "separate", "lines", "title", "total", "background"}},
        {6, 30,
         {"opacity", "title", "total", "title background", "values", "scale", "lines", "background graph", "grid",
          "dots color", "background"},
         {"opacity", "lines", "grid", "scale", "background graph", "dots color", "title background", "values",
          "title", "total", "background"}},
        {7, 15, {"opacity", "title", "total", "lines", "background"}, {}},
        {8, 26, {"opacity", "title", "total", "background"}, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.variant);
        auto view = makeVariant(r.variant);
        EXPECT_EQ(view->size(), NetworkDataLayouts::table().designSize(r.variant));
        EXPECT_EQ(view->countOfValues(), r.count);
        const auto look = view->defaultAppereance();
        ASSERT_TRUE(look);
        QStringList keys = look->keys();
        QStringList expected = r.keys;
        // Both lists are sorted before comparing, so the test fixes which keys exist but not the
        // order in which keys() returns them. The order of titles is checked separately through
        // sortTitles.
        keys.sort();
        expected.sort();
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(view->sortTitles(), r.order);
        // Each key of the look must lead to at least one view, otherwise a colour or opacity set
        // under that key would have nothing to act on.
        for (const QString &key : r.keys)
            EXPECT_FALSE(view->viewsforAppereanceKey(key).isEmpty()) << key.toStdString();
        // Keys compare exactly.
        EXPECT_TRUE(view->viewsforAppereanceKey("Title").isEmpty());
        EXPECT_TRUE(view->viewsforAppereanceKey("separate").isEmpty() || r.variant == 5);
    }
}

TEST_F(NetworkDataWidget, VariantHooks)
{
    struct H
    {
        double scale, height;
    };
    // The height grows as the scale shrinks, 1.2 / 0.5 = 2.4, but never drops below 1 in these
    // cases: 1.2 / 4 = 0.3 is raised to 1. A scale of 0 also gives 1 instead of an infinite
    // height.
    for (const H &h : {H{1, 1.2}, H{0.5, 2.4}, H{4, 1}, H{0, 1}})
        EXPECT_NEAR(NetworkDataContentView5::separatorHeight(h.scale), h.height, 1e-9) << h.scale;

    // Variant 6 upper-cases its caption once, with a trailing blank, and
    // ends its total with a blank; its pop-up hangs below.
    auto v6 = makeVariant(6);
    v6->configureChart(30, nullptr);
    EXPECT_EQ(v6->totalDownloadTitleLabel->text(), "TOTAL DOWNLOAD ");
    EXPECT_EQ(v6->totalText("1.5 MB"), "1.5 MB ");
    struct D : NetworkDataContentViewDelegate
    {
        QList<bool> calls;
        void showTotalData(QWidget *, bool upsideDown) override { calls << upsideDown; }
    } d;
    v6->delegate = &d;
    v6->totalButton->click();
    auto v1 = makeVariant(1);
    v1->delegate = &d;
    v1->totalButton->click();
    // The flag tells the window which way to open the pop-up: variant 6 asks for the upside-down
    // form and variant 1 for the normal one.
    EXPECT_EQ(d.calls, (QList<bool>{true, false}));

    // Variant 8's caption is upper case after a change of look.
    auto v8 = makeVariant(8);
    v8->updateTotalColor(Qt::white, true);
    v8->updateTotalColor(Qt::black, false);
    EXPECT_EQ(v8->totalDownloadTitleLabel->text(), "TOTAL DOWNLOAD");

    // The refresh sign after the pop-up opened.
    auto v3 = makeVariant(3);
    EXPECT_TRUE(v3->totalButton->refreshButtonImageName().isEmpty());
    v3->totalWindowDidOpen(Qt::white, true);
    EXPECT_EQ(v3->totalButton->refreshButtonImageName(), "refresh");
    // An empty title keeps the button's font and colour.
    const QFont font = v3->totalButton->titleFont();
    v3->totalButton->setTitle(QString());
    EXPECT_EQ(v3->totalButton->titleFont(), font);

    // The bar-chart base colours caption and bars by the window's colour.
    NetworkDataLoadContentView *base = static_cast<NetworkDataLoadContentView *>(makeVariant(2).release());
    std::unique_ptr<NetworkDataContentView> owner(base);
    // The qualified call bypasses virtual dispatch, so the base class's colouring is tested even
    // if the variant overrides it.
    base->NetworkDataLoadContentView::updateTotalColor(Qt::white, true);
    EXPECT_EQ(base->networkDataLoad->linesColor(), QColor(Qt::white));
    EXPECT_NEAR(base->networkDataLoad->linesBackgroundColor().alphaF(), 0.1, 0.01);
}

// Follows one setting through its three holders: the menu, the view model and the settings window.
// A change made in either the menu or the window must reach the model, and the marks must agree
// with it.
TEST_F(NetworkDataWidget, MenuMarksPeriodResetAndSettingsWindow)
{
    auto settings = std::make_shared<NetworkDataSettings>();
    settings->setChartPeriod(3600);
    NetworkDataWindow window("NetworkDataWindow", std::make_unique<NetworkDataViewModel>(settings, nullptr), nullptr);
    ASSERT_TRUE(window.setUp());
    QAction *period = window.menuItem(NetworkDataWindow::kPeriodMenuTag);
    QAction *reset = window.menuItem(NetworkDataWindow::kResetMenuTag);
    ASSERT_TRUE(period && period->menu() && reset && reset->menu());
    auto checked = [](QAction *item) {
        QList<int> tags;
        for (QAction *a : item->menu()->actions())
            if (a->isChecked())
                tags << a->data().toInt();
        return tags;
    };
    // The check marks are brought up to date when the menu is about to show, so this call is
    // needed after each change before reading them. A period's tag is 100000 plus its seconds, a
    // reset interval's 200000 plus its seconds: 3600 becomes 103600 and no reset 200000.
    window.willShowMenu();
    EXPECT_EQ(checked(period), QList<int>{103600});
    EXPECT_EQ(checked(reset), QList<int>{200000});
    window.setPeriod(period->menu()->actions()[5]);
    EXPECT_EQ(window.networkDataViewModel()->chartPeriod(), 60);
    window.willShowMenu();
    EXPECT_EQ(checked(period), QList<int>{100060});

    // With this default set, the second reset entry stands for 60 seconds. That interval matches
    // no entry when the marks are refreshed, so the reset menu shows none, while the period menu
    // keeps its own mark.
    UserDefaults::standard().setBool(QStringLiteral("is_test_skin"), true);
    window.setTotal(reset->menu()->actions()[1]);
    EXPECT_EQ(window.networkDataViewModel()->resetInterval(), 60);
    window.willShowMenu();
    EXPECT_TRUE(checked(reset).isEmpty());
    EXPECT_EQ(checked(period), QList<int>{100060});
    UserDefaults::standard().setBool(QStringLiteral("is_test_skin"), false);
    window.setTotal(reset->menu()->actions()[0]);
    EXPECT_EQ(window.networkDataViewModel()->resetInterval(), 0);

    // The view model delivers as many values as the variant shows.
    EXPECT_EQ(window.networkDataViewModel()->countOfValues(), 16);

    window.openSettingsWindow();
    auto *edit = window.settingWindowController();
    ASSERT_TRUE(edit);
    // Collects the tags whose button carries the done picture, skipping tags without a button.
    // Comparing the whole list shows both that the right button is marked and that the previous
    // mark was removed.
    auto marked = [&](std::initializer_list<int> tags) {
        QList<int> out;
        for (int t : tags)
            if (edit->button(t) && edit->button(t)->imageName() == "done_network_data")
                out << t;
        return out;
    };
    EXPECT_EQ(marked({100, 101, 102, 103, 104, 105, 106}), QList<int>{105});
    EXPECT_EQ(marked({200, 201, 202, 203, 204}), QList<int>{200});
    edit->periodChartAction(100);
    EXPECT_EQ(window.networkDataViewModel()->chartPeriod(), 86400);
    EXPECT_EQ(marked({100, 101, 102, 103, 104, 105, 106}), QList<int>{100});
    edit->totalDownloadResetAction(204);
    EXPECT_EQ(window.networkDataViewModel()->resetInterval(), 86400);
    // A change from the menu shows in the open window.
    window.setPeriod(period->menu()->actions()[2]);
    EXPECT_EQ(marked({100, 101, 102, 103, 104, 105, 106}), QList<int>{102});
    // Opening the settings again must reuse the existing controller, not build a second one.
    window.openSettingsWindow();
    EXPECT_EQ(window.settingWindowController(), edit);
    const QImage shot = edit->window()->grab().toImage();
    EXPECT_GT(opaquePixels(shot), shot.width() * shot.height() / 2);
    EXPECT_TRUE(clippedLabels(edit->window()).isEmpty());
    writeGallery(shot, QStringLiteral("netdata_settings_window"));
    // Tags outside the known buttons fall back to a period of 1 second and to no reset.
    EXPECT_EQ(EditNetworkDataWindowController::periodForTag(107), 1);
    EXPECT_EQ(EditNetworkDataWindowController::resetForTag(42), 0);
}

// Goes through the eight variants in light and dark form at three scales. The same scale is given
// to the view and to the renderer, so the picture must measure the design size times the scale,
// and no label may be cut off at any of them.
TEST_F(NetworkDataWidget, EveryVariantRendersInBothFormsAndScales)
{
    for (int variant = 1; variant <= 8; ++variant) {
        for (bool white : {true, false}) {
            auto view = loadedVariant(variant, white);
            for (double scale : {0.75, 1.0, 1.5}) {
                SCOPED_TRACE(QStringLiteral("variant %1 %2 at %3")
                                 .arg(variant)
                                 .arg(white ? "light" : "dark")
                                 .arg(scale)
                                 .toStdString());
                view->setScale(scale);
                const QImage image = render(view.get(), scale);
                EXPECT_EQ(image.size(), (QSizeF(view->size()) * scale).toSize());
                // Text and chart: a real share of the picture is drawn.
                EXPECT_GT(opaquePixels(image), image.width() * image.height() / 20);
                EXPECT_TRUE(clippedLabels(view.get()).isEmpty()) << clippedLabels(view.get()).join(", ").toStdString();
                writeGallery(image, QStringLiteral("netdata_v%1_%2_%3")
                                        .arg(variant)
                                        .arg(white ? "light" : "dark")
                                        .arg(int(scale * 100)));
            }
        }
    }
}

TEST_F(NetworkDataWidget, PopupsRender)
{
    auto *total = new NetworkTotalDataWindow(300, 300);
    total->setDateText(QStringLiteral("04.03.2026 09:30"));
    const QImage t = total->grab().toImage();
    EXPECT_GT(opaquePixels(t), t.width() * t.height() / 2);
    writeGallery(t, QStringLiteral("netdata_total_popup"));
    total->setIsUpsideDown(true);
    writeGallery(total->grab().toImage(), QStringLiteral("netdata_total_popup_upside"));
    total->close();
    auto *info = new NetworkDataInfoView(300, 300);
    info->setDateText(QStringLiteral("09:00"));
    info->setValueText(QStringLiteral("85.2 MB"));
    const QImage i = info->grab().toImage();
    EXPECT_GT(opaquePixels(i), i.width() * i.height() / 2);
    writeGallery(i, QStringLiteral("netdata_info_popup"));
    info->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Uses a real model in place of the fixed chart data. The variants chosen cover the plain button
// title, the trailing blank of variant 6, the separate label of variant 7 and, with variant 3, a
// graph that is not a bar chart.
TEST_F(NetworkDataWidget, TotalAndChartFromTheModel)
{
    auto settings = std::make_shared<NetworkDataSettings>();
    settings->setChartPeriod(86400);
    NetworkDataViewModel model(settings, nullptr, nullptr, QDateTime::currentDateTime, [] { return true; });
    model.networkDataValues().setTotalData(1500000);
    for (int variant : {1, 2, 3, 6, 7}) {
        SCOPED_TRACE(variant);
        auto view = makeVariant(variant);
        // The model has to know the variant's count before the chart is configured from it, since
        // the bar chart is then expected to hold exactly that many values.
        model.setCountOfValues(view->countOfValues());
        view->configureChart(view->countOfValues(), &model);
        view->updateTotalTitle(&model);
        const QString text = model.totalDataText();
        EXPECT_FALSE(text.isEmpty());
        if (auto *v7 = qobject_cast<NetworkDataContentView7 *>(view.get())) {
            EXPECT_EQ(v7->totalTitleLabel->text(), text);
        } else {
            EXPECT_EQ(view->totalButton->title(), variant == 6 ? text + " " : text);
        }
        if (auto *load = qobject_cast<NetworkDataLoadContentView *>(view.get())) {
            EXPECT_EQ(load->networkDataLoad->values().size(), view->countOfValues());
            if (auto *load2 = qobject_cast<NetworkDataLoad2 *>(load->networkDataLoad.data())) {
                EXPECT_EQ(load2->period(), DatePeriod::day);
            }
        }
    }
    // No model: nothing changes.
    auto view = makeVariant(1);
    const QString before = view->totalButton->title();
    view->updateTotalTitle(nullptr);
    EXPECT_EQ(view->totalButton->title(), before);
}

// Compares pictures pixel by pixel before and after a click, which catches a selection that
// repaints neighbouring bars, captions or background by mistake.
TEST_F(NetworkDataWidget, SelectingABarChangesThatBarOnly)
{
    for (int variant : {1, 2, 5, 6, 7, 8}) {
        for (bool white : {true, false}) {
            SCOPED_TRACE(QStringLiteral("variant %1 %2").arg(variant).arg(white ? "light" : "dark").toStdString());
            auto view = loadedVariant(variant, white);
            auto *load = static_cast<NetworkDataLoadContentView *>(view.get())->networkDataLoad.data();
            ASSERT_TRUE(load);
            const QImage before = render(view.get(), 1.0);
            const int k = view->countOfValues() / 2;
            click(load, load->trackFrame(k).center());
            ASSERT_EQ(load->activeIndex(), k);
            const QImage after = render(view.get(), 1.0);
            writeGallery(after, QStringLiteral("netdata_v%1_%2_selected").arg(variant).arg(white ? "light" : "dark"));
            // Changed pixels lie in the selected bar's column, and there are some.
            const QRect column = load->trackFrame(k).translated(load->pos()).toAlignedRect().adjusted(-1, -1, 1, 1);
            int inside = 0, outside = 0;
            for (int y = 0; y < before.height(); ++y)
                for (int x = 0; x < before.width(); ++x)
                    if (before.pixel(x, y) != after.pixel(x, y))
                        ++(column.contains(x, y) ? inside : outside);
            EXPECT_GT(inside, 4);
            EXPECT_EQ(outside, 0);
            // Deselected, it looks as before.
            load->deactivateLines();
            EXPECT_EQ(render(view.get(), 1.0), before);
        }
    }
    // The graphs mark the selected value's strip below their line.
    for (int variant : {3, 4}) {
        auto view = loadedVariant(variant, variant == 3);
        auto *graph = static_cast<NetworkDataGraphContentView *>(view.get())->networkGraph.data();
        ASSERT_TRUE(graph);
        const QImage before = render(view.get(), 1.5);
        click(graph, graph->stripFrame(10).center());
        ASSERT_EQ(graph->activeIndex(), 10);
        const QImage after = render(view.get(), 1.5);
        EXPECT_NE(after, before);
        writeGallery(after, QStringLiteral("netdata_v%1_selected").arg(variant));
    }
}

// The total and its refresh sign are one button: a click on the total's
// text, delivered through the window as a real click is, opens the pop-up
// in every variant (variant 7 draws its total beside the sign).
TEST_F(NetworkDataWidget, AClickOnTheTotalOpensThePopUpInEveryVariant)
{
    struct D : NetworkDataContentViewDelegate
    {
        int calls = 0;
        void showTotalData(QWidget *, bool) override { ++calls; }
    };
    for (int variant = 1; variant <= 8; ++variant) {
        SCOPED_TRACE(variant);
        auto view = loadedVariant(variant, true);
        D d;
        view->delegate = &d;
        // A native window exists only once the view is shown, and windowHandle is needed below to
        // send the events through it.
        view->show();
        QWidget *title = variant == 7 ? static_cast<QWidget *>(static_cast<NetworkDataContentView7 *>(view.get())->totalTitleLabel)
                                      : view->totalButton->findChild<QWidget *>(QStringLiteral("totalTitle"));
        ASSERT_TRUE(title);
        ASSERT_TRUE(title->isVisibleTo(view.get()));
        // The view is itself the top-level window, so coordinates within it serve as window
        // coordinates.
        const QPointF at = QPointF(title->mapTo(view.get(), title->rect().center()));
        QWindow *window = view->windowHandle();
        ASSERT_TRUE(window);
        // Press and release go to the window, not to the title, so Qt finds the widget under the
        // point itself; anything covering the title would swallow the click. The release reports
        // no held button, as the left one has just gone up.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, at, window->mapToGlobal(at.toPoint()), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &event);
        }
        // Exactly one call is expected, so a click handled by both the title and the button around
        // it would fail here.
        EXPECT_EQ(d.calls, 1);
        view->hide();
    }
}
