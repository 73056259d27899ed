/*
 * Checks the eight network speed layouts from the bottom up: text and unit formatting, the
 * geometry of bars and curves, the default looks, the window's menu and settings, and finally
 * rendered pictures. The layout tests build a view through makeVariant() or loadedVariant(), feed
 * it with updateSpeed() and read the child widgets back. The window tests put a view model with a
 * fixed reachability answer behind a real window and trigger networkSpeedDidUpdate() by hand.
 * Several tests depend on order: a history has to be filled, or a first drawing finished, before
 * the values or repaints that follow mean anything.
 */
#include "support/WidgetPictures.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "measurement/TrafficSpeedManager.h"
#include "support/TestEnvironment.h"
#include "widgets/common/ArcGauges.h"
#include "widgets/common/BatteryLevelViews.h"
#include "widgets/common/NetworkSpeedLine.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/networkspeed/EditNetworkSpeedWindowController.h"
#include "widgets/networkspeed/NetworkSpeedContentView.h"
#include "widgets/networkspeed/NetworkSpeedLooks.h"
#include "widgets/networkspeed/NetworkSpeedViewModel.h"
#include "widgets/networkspeed/NetworkSpeedWindow.h"
#include "widgets/networkspeed/NoInternetSpeedInfoWindow.h"
#include "widgets/networkspeed/SpeedViews.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QLocale>
#include <QMenu>
#include <gtest/gtest.h>
#include <cmath>

using namespace WidgetPictures;

namespace {

// The setup runs before each test, so a setting stored by one test is reset before the next one
// builds its views, and fonts are installed before a label measures its text.
class NetworkSpeedWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        installFonts();
    }
};

// Variants are counted from 1 while the table's names are counted from 0, so variant 1 takes
// names()[0] and variant 8 takes names()[7]. A variant of 0 would index before the start of the
// list. The caller owns the view that comes back.
std::unique_ptr<NetworkSpeedContentView> makeVariant(int variant)
{
    return std::unique_ptr<NetworkSpeedContentView>(NetworkSpeedLayouts::table().make(NetworkSpeedLayouts::table().names()[variant - 1]));
}

// A view as its window leaves it after loading: look, form and first titles.
std::unique_ptr<NetworkSpeedContentView> loadedVariant(int variant, bool white)
{
    auto view = makeVariant(variant);
    view->updateAppereance(view->defaultAppereance(), white);
    view->updateColors(white ? Qt::white : Qt::black, white);
    view->updateTitles(QStringLiteral("KB"));
    return view;
}

QString text(const ValueLabel *label)
{
    return label ? label->text() : QStringLiteral("<none>");
}

// Counts the pixels that clearly differ between two pictures. Only the area both pictures share is
// compared, so a difference in size adds nothing to the count; callers therefore render both at
// the same scale.
int changedPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // The four channel differences are added up and must exceed 24. Differences of 10, 10
            // and 4 make 24 and are still taken as equal; one step more counts the pixel. Faint
            // antialiasing noise stays out of the result this way.
            if (std::abs(qAlpha(p) - qAlpha(q)) + std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                    + std::abs(qBlue(p) - qBlue(q)) > 24)
                ++n;
        }
    return n;
}

// The delegate of a view model that never pings: reachable is a setting of the test.
std::unique_ptr<NetworkSpeedViewModel> quietModel(TrafficSpeedManager *sampler, double interval = 1)
{
    // The interval is set before the model is made, so the model finds it from its first moment.
    // The sampler is passed as a plain pointer, so the test has to keep it alive longer than the
    // model.
    auto settings = std::make_shared<NetworkSpeedSettings>();
    settings->setInterval(interval);
    return std::make_unique<NetworkSpeedViewModel>(settings, sampler, [] { return true; });
}

} // namespace

// Units, texts and the shared scale of the base view.
TEST_F(NetworkSpeedWidget, UnitsTextsAndScale)
{
    // German writes a decimal comma, yet the rows below expect a point. Setting this default shows
    // that the speed texts do not follow the user's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // One unit serves both directions. A speed above 1,000,000 in either of them switches both to
    // MB, so 999999 shows as 1.00 beside 1000001, and 10 shows as 0.00. Exactly 1,000,000 still
    // counts as KB and reads 1000.00. The divisor is 1000, not 1024: 1024 gives 1.02 and 2048
    // gives 2.05.
    struct Row
    {
        bool connected;
        double received, sent;
        const char *unit, *receivedText, *sentText;
    } rows[] = {
        {true, 999999, 1000001, "MB", "1.00", "1.00"},
        {true, 1000001, 10, "MB", "1.00", "0.00"},
        {true, 1000000, 1000000, "KB", "1000.00", "1000.00"},
        {true, 1024, 2048, "KB", "1.02", "2.05"},
        {false, 0, 0, "KB", "0.00", "0.00"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.received);
        NetworkSpeedContentView1 view;
        // Each row gets a fresh view, so no speed from an earlier row remains in it.
        view.updateSpeed(r.connected, r.received, 0, r.sent, 0);
        EXPECT_EQ(text(view.receivedValueLabel), r.receivedText);
        EXPECT_EQ(text(view.sentValueLabel), r.sentText);
        EXPECT_EQ(text(view.receivedLabel), NetworkSpeedFigures::receivedTitle(r.unit));
        EXPECT_EQ(text(view.sentLabel), NetworkSpeedFigures::sentTitle(r.unit));
        // isHidden() reads the widget's own flag and works although the view was never shown;
        // isVisible() would be false in every row here.
        EXPECT_EQ(view.noInternetView->isHidden(), r.connected);
    }
    // The default locale belongs to the whole process, so it is put back before the remaining
    // checks and the tests that follow.
    QLocale::setDefault(QLocale::c());
    EXPECT_TRUE(NetworkSpeedFigures::receivedTitle("KB").contains("KB"));

    struct Max
    {
        // The scale is the largest of the three inputs but at least 256000. Three zeros therefore
        // give 256000, which also keeps an idle link from dividing by zero, while 300000 beside 10
        // and 5 gives 300000.
        double a, b, c, out;
    } maxima[] = {{0, 0, 0, 256000}, {300000, 10, 5, 300000}, {10, 400000, 5, 400000}, {1, 2, 700000, 700000}};
    for (const Max &m : maxima)
        EXPECT_EQ(NetworkSpeedContentView::scaleMaximum(m.a, m.b, m.c), m.out);

    // The base's colour pass (variants 1 to 6 skip it; 8 tints its panel gold).
    NetworkSpeedContentView1 one;
    // Naming the base class in the call switches off virtual dispatch, so the base's version runs
    // on a variant 1 view.
    one.NetworkSpeedContentView::updateColors(Qt::black, false);
    EXPECT_EQ(one.noInternetIcon->imageName(), "NoInternet_black");
    // QColor stores alpha as an integer, so 0.75 comes back only approximately and is compared
    // with a tolerance.
    EXPECT_NEAR(one.receivedLabel->textColor().alphaF(), 0.75, 0.01);
    EXPECT_NEAR(one.noInternetView->backgroundColor().alphaF(), 0.1, 0.01);
    // Variant 8 is loaded in its light form and then asked for black in the dark one. Its icon
    // still turns gold and its labels stay white, so the colour passed in does not decide either
    // of them.
    auto eight = loadedVariant(8, true);
    eight->updateColors(Qt::black, false);
    EXPECT_EQ(eight->noInternetIcon->imageName(), "NoInternet_gold");
    EXPECT_EQ(eight->receivedLabel->textColor(), QColor(Qt::white));
}

// Follows one mirrored graph from no width to a full history, then checks where its two curves
// run. Received speeds go down from the middle line and sent speeds go up, both on one shared
// scale.
TEST_F(NetworkSpeedWidget, MirroredGraphGeometry)
{
    SpeedGraph2 graph;
    graph.resize(0, 60);
    // Without a width nothing is sized: the step is 0 and no count is made from it.
    graph.addSentValue(5);
    EXPECT_EQ(graph.step(), 0);
    // At 260 wide and 5 per step there are 52 steps, which take 53 points. layoutValues() pads
    // both histories to that number.
    graph.resize(260, 60);
    graph.layoutValues();
    EXPECT_EQ(graph.step(), 5);
    EXPECT_EQ(graph.valuesSent().size(), 53u) << "the value added without a width is replaced by the padding";
    EXPECT_EQ(graph.valuesReceived().size(), 53u);
    for (int i = 0; i < 10; ++i) {
        graph.addSentValue(i);
        graph.addReceivedValue(-i);
    }
    // Ten additions to 53 values would make 63. Only 54 remain, so the oldest ones fall out as new
    // ones arrive.
    EXPECT_EQ(graph.valuesSent().size(), 54u);
    EXPECT_EQ(graph.valuesSent().back(), 9);
    EXPECT_EQ(graph.valuesReceived().back(), 0) << "negative speeds are kept as 0";
    // Half the height is 30, and 2.5 of it is kept free. Showing the point takes 4 more, which
    // leaves 23.5.
    EXPECT_DOUBLE_EQ(graph.amplitude(), 27.5);
    graph.setNeedShowPoint(true);
    EXPECT_DOUBLE_EQ(graph.amplitude(), 23.5);
    EXPECT_EQ(graph.graphScale(), 256000);
    // Zero does not lie on the middle line at 30 but one point to its own side: 31 for received
    // and 29 for sent. The resting curves therefore never cover each other.
    EXPECT_DOUBLE_EQ(graph.receivedY(0), 31);
    EXPECT_DOUBLE_EQ(graph.sentY(0), 29);
    graph.addReceivedValue(512000);
    // 512000 exceeds the lower bound of 256000 and becomes the scale. That same value then uses
    // the whole amplitude: 30 + 23.5 + 1 = 54.5.
    EXPECT_EQ(graph.graphScale(), 512000);
    EXPECT_DOUBLE_EQ(graph.receivedY(512000), 30 + 23.5 + 1);
}

// An idle link samples zeros all day: flat curves at rest do not slide onto
// the same pixels again; the first sample that bends a curve slides it.
TEST_F(NetworkSpeedWidget, FlatGraphDoesNotSlide)
{
    struct PaintCounter : QObject
    {
        // The comparison adds 1 for a paint event and 0 for another kind. Returning false lets
        // each event go on to the widget, so watching does not change what is drawn.
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    };
    SpeedGraph2 graph;
    graph.resize(260, 60);
    graph.show();
    graph.addSentValue(0);
    graph.addReceivedValue(0);
    QCoreApplication::processEvents(); // the first drawing, in place
    ASSERT_FALSE(graph.isSliding());
    PaintCounter counter;
    // The filter goes in only after the first drawing has been handled, so that paint is not
    // counted.
    graph.installEventFilter(&counter);
    for (int i = 0; i < 5; ++i) {
        graph.addSentValue(0);
        graph.addReceivedValue(0);
    }
    // update() merely schedules a paint. Without running the event loop here the count would stay
    // 0 even if the graph had asked for a repaint.
    QCoreApplication::processEvents();
    EXPECT_FALSE(graph.isSliding());
    EXPECT_EQ(counter.paints, 0);
    graph.addReceivedValue(1000);
    EXPECT_TRUE(graph.isSliding());
}

// Checks two rows of bars that face each other across a gap. In a height of 40, each row takes 18
// and the gap 4, and the newest value stands at the right end.
TEST_F(NetworkSpeedWidget, BarRowsOfVariant3)
{
    NetworkSpeedLoad3 load;
    load.resize(200, 40);
    load.createLines(20);
    ASSERT_EQ(load.linesReceived().size(), 20);
    // QRect::right() is x + width - 1, so 1 is added to reach the true edge at 200.
    EXPECT_EQ(load.linesSent()[19]->geometry().right() + 1, 200);
    EXPECT_EQ(load.linesReceived()[0]->geometry(), QRect(0, 0, 4, 18)) << "upper row: y-up 22...40";
    EXPECT_EQ(load.linesSent()[0]->geometry(), QRect(0, 22, 4, 18));
    // The flag picks the row: true feeds the sent bars, false the received ones.
    load.addValue(0, true);
    load.addValue(256000, false);
    // 256000 is the smallest full scale, so this value fills its bar: 17 for the share plus 1 that
    // is always drawn gives 18. The untouched bar at the other end keeps only that 1.
    EXPECT_EQ(load.linesReceived()[19]->fillFrame().height(), 18);
    EXPECT_EQ(load.linesReceived()[0]->fillFrame().height(), 1);
    EXPECT_EQ(load.linesSent()[0]->fillFrame().top(), 0) << "sent bars hang from the middle gap";
    load.addValue(512000, false);
    // The larger value doubles the scale and pushes the earlier 256000 one bar to the left. It now
    // counts as half: 0.5 * 17 + 1 = 9.5.
    EXPECT_NEAR(load.linesReceived()[18]->fillFrame().height(), 0.5 * 17 + 1, 1e-9);

    // One bar stands centred; none draws nothing.
    for (int n : {0, 1}) {
        NetworkSpeedLoad3 row;
        row.resize(200, 40);
        row.createLines(n);
        EXPECT_EQ(row.linesSent().size(), n);
        if (n == 1) {
            // A bar 4 wide centred in 200 covers 98 to 101. QRect::center() works in whole numbers
            // and gives 99.
            EXPECT_EQ(row.linesSent()[0]->geometry().center().x(), 99);
        }
        // With no bars at all, a value must still be accepted without touching a bar that does not
        // exist.
        row.addValue(100, true);
    }
}

// Checks sent and received bars that alternate along one row, their shared history of 16 values
// for each direction, and how their width follows the window's scale.
TEST_F(NetworkSpeedWidget, InterleavedHistoryOfVariant6)
{
    NetworkSpeedGraph6 graph;
    graph.resize(296, 40);
    graph.configure(16);
    EXPECT_EQ(graph.linesReceived()[0]->x(), 11);
    EXPECT_EQ(graph.linesSent()[15]->x(), 284);
    // 128000 is half of the smallest scale, 256000, so the bar gets 0.5 * 40 + 1 = 21. Bars
    // without a value stay 1 high.
    graph.addValue(true, 128000);
    EXPECT_EQ(graph.linesSent()[15]->barHeight(), 21) << "half the height plus one";
    EXPECT_EQ(graph.linesSent()[0]->barHeight(), 1);
    for (int i = 0; i < 17; ++i)
        graph.addValue(true, i);
    // One value from before and 17 from the loop make 18. The two oldest are dropped, and the last
    // one added, 16, stands at the end.
    EXPECT_EQ(graph.valuesSent().size(), 16u);
    EXPECT_EQ(graph.valuesSent().back(), 16);
    // Bar width runs against the scale: 0.5 gives 4 and 2 gives 1. A scale of 0 would mean a
    // division by zero, so it leaves the width of 4 as it was.
    graph.setScale(0.5);
    EXPECT_EQ(graph.linesSent()[0]->width(), 4);
    graph.setScale(0);
    EXPECT_EQ(graph.linesSent()[0]->width(), 4);
    graph.setScale(2);
    EXPECT_EQ(graph.linesSent()[0]->width(), 1);
}

// Checks the line graph's history, its points with and without a usable scale, and its default
// colours.
TEST_F(NetworkSpeedWidget, LineGraphOfVariant5)
{
    SpeedGraph5 graph;
    graph.resize(0, 40);
    // No width yet: values wait, nothing is drawn and no count comes from a NaN.
    graph.addValue(10, 100);
    EXPECT_TRUE(graph.points().isEmpty());
    // Clears the value that waited without a width, so the 26 added next start from an empty
    // history.
    graph.setValues({});
    graph.resize(240, 40);
    for (int i = 0; i < 26; ++i)
        graph.addValue(i, 1000);
    // Of the values 0 to 25 one is too many for this width. The 0 leaves, 1 becomes the first, and
    // the last point sits exactly on the right edge.
    EXPECT_EQ(graph.values().size(), 25u);
    EXPECT_EQ(graph.values().front(), 1);
    const auto pts = graph.points();
    EXPECT_EQ(pts.last().x(), 240);
    graph.setValues({0, 5});
    // With a maximum of 0 there is no ratio to compute, so the values rest on the base line: 2
    // from the edge, or 38 in a height of 40 once the graph is turned over.
    graph.setMaxValue(0);
    for (const QPointF &p : graph.points().mid(1))
        EXPECT_EQ(p.y(), 2);
    graph.setIsUpsideDown(true);
    for (const QPointF &p : graph.points().mid(1))
        EXPECT_EQ(p.y(), 38);
    // The graph is still turned over here. A value equal to the maximum spans the whole height and
    // reaches 0.
    graph.setValues({7});
    graph.setMaxValue(7);
    EXPECT_EQ(graph.points().last().y(), 0);

    // The default look draws the history over a fainter grid in both forms.
    for (bool white : {true, false}) {
        auto five = loadedVariant(5, white);
        const auto graphs = five->findChildren<SpeedGraph5 *>();
        EXPECT_EQ(graphs.size(), 2);
        for (SpeedGraph5 *g : graphs) {
            EXPECT_EQ(g->color().alphaF(), 1.0) << white;
            EXPECT_LT(g->strokeColor().alphaF(), 0.5) << white;
        }
    }

    SpeedGraph5 noColumns;
    noColumns.resize(100, 40);
    // A column count of 0 leaves no step to place a point by, so the graph returns no points
    // rather than infinite ones.
    noColumns.setStepHorizontal(0);
    noColumns.addValue(1, 2);
    EXPECT_TRUE(noColumns.points().isEmpty());
}

// Compares two kinds of bar row that are given each value together with its maximum. The first
// kind never lets a bar vanish, while the second leaves a track empty for 0.
TEST_F(NetworkSpeedWidget, GradientAndCapsuleRows)
{
    NetworkSpeedLoad8 load;
    load.resize(302, 30);
    load.createLines(8);
    for (int i = 1; i <= 9; ++i)
        load.addValue(i, 9);
    // Nine values go into eight bars, so the 1 is gone. The last value equals its maximum and gets
    // the full 30 plus 1.
    EXPECT_EQ(load.values(), (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(load.lines()[7]->barFrame().height(), 31);
    load.setScale(0.5);
    EXPECT_EQ(load.lines()[1]->geometry(), QRect(12, 0, 4, 30));
    load.setScale(0);
    EXPECT_EQ(load.lines()[1]->width(), 4);
    // Turned over, the bar starts at the top. A value of 0 with a maximum of 0 must not divide,
    // and the 1 point that is always drawn remains.
    load.setUpsideDown(true);
    load.addValue(0, 0);
    EXPECT_EQ(load.lines()[7]->barFrame(), QRectF(0, 0, 4, 1));

    NetworkSpeedLoad7 seven;
    seven.resize(92, 32);
    seven.createLines(8);
    // At half scale the track's corner radius is 8 and its border 4, so the inner bar gets the
    // difference, 4, as its own radius and stays parallel to the track.
    seven.setScale(0.5);
    EXPECT_EQ(seven.lines()[0]->trackCornerRadius(), 8);
    EXPECT_EQ(seven.lines()[0]->borderWidth(), 4);
    EXPECT_EQ(seven.lines()[0]->lineLayerCornerRadius(), 4);
    // 2000 of 1000 would be twice the track, so the ratio is held at 1. The next value has a
    // maximum of 0 and counts as empty.
    seven.addValue(2000, 1000);
    EXPECT_EQ(seven.lines()[7]->barFrame().height(), 28) << "clamped full: 32 - (8 - 4)";
    seven.addValue(5, 0);
    EXPECT_EQ(seven.lines()[7]->barFrame().height(), 0);
}

// Both variants measure received and sent speeds against one maximum, so their gauges can be
// compared with each other. The test reads gauges and bars after chosen updates.
TEST_F(NetworkSpeedWidget, SharedScalesOfVariants6And8)
{
    auto six = loadedVariant(6, true);
    // The static cast checks nothing at run time, so the variant number above has to match the
    // class named here.
    auto *v6 = static_cast<NetworkSpeedContentView6 *>(six.get());
    // 600000 is above 256000 and becomes the scale itself: sent stands at 1 and received at 0. The
    // two 0.9 arguments do not show in these gauges.
    v6->updateSpeed(true, 0, 0.9, 600000, 0.9);
    EXPECT_EQ(v6->sentLine->percent(), 1);
    EXPECT_EQ(v6->recieveLine->percent(), 0);
    const auto &sent = v6->speedGraphView->linesSent();
    EXPECT_EQ(sent.last()->barHeight(), v6->speedGraphView->height() + 1);
    EXPECT_EQ(sent.first()->barHeight(), 1);

    auto eight = loadedVariant(8, true);
    auto *v8 = static_cast<NetworkSpeedContentView8 *>(eight.get());
    ASSERT_EQ(v8->receivedLoad->lines().size(), 26);
    EXPECT_TRUE(v8->sentLoad->lines()[0]->isUpsideDown());
    EXPECT_EQ(v8->sentLine->lineWidth(), 6);
    v8->updateSpeed(true, 100, 0, 200, 0);
    EXPECT_FLOAT_EQ(v8->receivedLine->batteryCapacity(), float(100 / 256000.0));
    EXPECT_FLOAT_EQ(v8->sentLine->batteryCapacity(), float(200 / 256000.0));
    // A history value about to leave still counts in the update that drops it.
    for (int i = 0; i < 25; ++i)
        v8->updateSpeed(true, i == 0 ? 700000 : 0, 0, 0, 0);
    // The 700000 was sent 25 updates earlier and still sets the scale, so 350000 reads as 350000 /
    // 700000 = 0.5. Had it been forgotten, the gauge would be full.
    v8->updateSpeed(true, 350000, 0, 0, 0);
    EXPECT_FLOAT_EQ(v8->receivedLine->batteryCapacity(), 0.5f);
}

// Each variant's default look has to cover exactly the keys of its table, and each key has to lead
// to at least one view. Otherwise an entry in the settings would change nothing.
TEST_F(NetworkSpeedWidget, DefaultLooksMatchTheirTables)
{
    for (int variant = 1; variant <= 8; ++variant) {
        SCOPED_TRACE(variant);
        auto view = makeVariant(variant);
        const auto look = view->defaultAppereance();
        ASSERT_TRUE(look);
        const auto &table = NetworkSpeedLooks::table(variant);
        QStringList keys;
        for (const auto &e : table)
            keys << e.key;
        const QStringList lookKeys = look->keys();
        // Comparing as sets ignores order, because the look and the table need to agree only on
        // which keys exist.
        EXPECT_EQ(QSet<QString>(lookKeys.begin(), lookKeys.end()), QSet<QString>(keys.begin(), keys.end()));
        if (variant != 8) {
            const QStringList order = view->sortTitles();
            EXPECT_EQ(QSet<QString>(order.begin(), order.end()),
                      QSet<QString>(keys.begin(), keys.end()));
        } else {
            EXPECT_TRUE(view->sortTitles().isEmpty());
        }
        for (const QString &key : keys)
            EXPECT_FALSE(view->viewsforAppereanceKey(key).isEmpty()) << key.toStdString();
        EXPECT_TRUE(view->viewsforAppereanceKey("no such element").isEmpty());
    }
    // Variant 4 keeps its stored key as spelt.
    EXPECT_TRUE(makeVariant(4)->defaultAppereance()->keys().contains("received value"));
    // Keys must match to the letter. Names close to a real key find no view, just like an unknown
    // one.
    EXPECT_TRUE(makeVariant(3)->viewsforAppereanceKey("receive value").isEmpty());
    EXPECT_TRUE(makeVariant(6)->viewsforAppereanceKey("value").isEmpty());
}

// Changes the update interval from three sides, the model, the menu and the settings window, and
// checks after each change that the marks agree with the model.
TEST_F(NetworkSpeedWidget, MenuMarksAndInterval)
{
    TrafficSpeedManager sampler;
    NetworkSpeedWindow window("NetworkSpeedWindow3", quietModel(&sampler, 5), nullptr);
    ASSERT_TRUE(window.setUp());
    QAction *item = window.menuItem(NetworkSpeedWindow::kUpdateFrequencyTag);
    ASSERT_TRUE(item && item->menu());
    // Collects the tags of all checked entries, so a second mark left behind would be noticed as
    // well.
    auto checked = [&] {
        QList<int> tags;
        for (QAction *a : item->menu()->actions())
            if (a->isChecked())
                tags << a->data().toInt();
        return tags;
    };
    window.willShowMenu();
    // A tag is 100 plus the seconds, so 5 seconds is 105 and 10 seconds is 110.
    EXPECT_EQ(checked(), QList<int>{105});
    // The menu has no entry for 4 seconds, so no mark may remain from the earlier 5.
    window.speedViewModel()->setInterval(4);
    window.willShowMenu();
    EXPECT_TRUE(checked().isEmpty());
    window.setInterval(item->menu()->actions().last());
    EXPECT_EQ(window.speedViewModel()->interval(), 10);
    EXPECT_EQ(checked(), QList<int>{110});

    // The settings window: one kept, its mark follows every settings change.
    window.openSettings();
    auto *settings = window.settingWindowController();
    ASSERT_TRUE(settings);
    // Rows are numbered by choice, not by seconds: row 4 belongs to the 10 set through the menu,
    // row 2 to 3 and row 0 to 1. isVisibleTo() asks whether the icon would show with its window,
    // whether or not that window is on screen.
    EXPECT_TRUE(settings->cell(4)->selectIcon->isVisibleTo(settings->window()));
    settings->selectRow(2);
    EXPECT_EQ(window.speedViewModel()->interval(), 3);
    EXPECT_TRUE(settings->cell(2)->selectIcon->isVisibleTo(settings->window()));
    EXPECT_FALSE(settings->cell(4)->selectIcon->isVisibleTo(settings->window()));
    window.speedViewModel()->setInterval(1);
    EXPECT_TRUE(settings->cell(0)->selectIcon->isVisibleTo(settings->window()));
    window.openSettings();
    EXPECT_EQ(window.settingWindowController(), settings);
    // -1 is what a list reports when nothing is selected; the interval has to stay as it is.
    settings->selectRow(-1);
    EXPECT_EQ(window.speedViewModel()->interval(), 1);

    window.networkSpeedDidUpdate();
    EXPECT_TRUE(window.networkSpeedContentView()->noInternetView->isHidden());
}

// Without a connection the content gets false and zeros whatever the model holds.
TEST_F(NetworkSpeedWidget, OfflineModelShowsThePanelAndZeros)
{
    TrafficSpeedManager sampler;
    // The null settings show that the model can be made without any, and the last argument answers
    // that there is no connection.
    auto model = std::make_unique<NetworkSpeedViewModel>(nullptr, &sampler, [] { return false; });
    NetworkSpeedWindow window("NetworkSpeedWindow", std::move(model), nullptr);
    ASSERT_TRUE(window.setUp());
    auto *view = static_cast<NetworkSpeedContentView1 *>(window.networkSpeedContentView());
    // Real speeds are put in first. The zeros, the KB unit and the empty bar checked below can
    // then only come from the offline update.
    view->updateSpeed(true, 5e6, 1, 5e6, 1);
    window.networkSpeedDidUpdate();
    EXPECT_FALSE(view->noInternetView->isHidden());
    EXPECT_EQ(text(view->receivedValueLabel), "0.00");
    EXPECT_EQ(text(view->sentLabel), NetworkSpeedFigures::sentTitle("KB"));
    EXPECT_EQ(view->recievedLine->barFrame().height(), 0);
}

// Frames here are y-up, so a frame's y is its bottom edge. For the first row the widget's top is
// 500 + 64 = 564, which puts the window's bottom at 564 - 356 = 208 and its left edge at 800 - 264
// - 16 = 520. The other rows each push one side past a limit.
TEST_F(NetworkSpeedWidget, IntervalWindowPlacement)
{
    const QRectF full(0, 0, 1920, 1080), visible(0, 40, 1920, 1010);
    const QSizeF own(264, 356);
    struct Row
    {
        QRectF widget;
        QRectF expected;
    } rows[] = {
        // Beside the widget on its left, tops aligned.
        {{800, 500, 240, 64}, {800 - 264 - 16, 564 - 356, 264, 356}},
        // At the left edge: on the right side, 16 points away.
        {{0, 500, 240, 64}, {256, 564 - 356, 264, 356}},
        // Near the bottom: 8 points above the visible frame's bottom.
        {{800, 60, 240, 64}, {520, 48, 264, 356}},
        // Too high: its top 16 below the screen's top.
        {{800, 1000, 240, 80}, {520, 1080 - 356 - 16, 264, 356}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(EditNetworkSpeedWindowController::placement(r.widget, own, visible, full), r.expected)
            << r.widget.x() << "," << r.widget.y();
}

// Every variant in both forms: preview data draws bars, gauges and graphs,
// the no-internet panel shows over them, and no value is cut.
TEST_F(NetworkSpeedWidget, RendersEveryVariant)
{
    for (int variant = 1; variant <= 8; ++variant) {
        for (bool white : {true, false}) {
            SCOPED_TRACE(QStringLiteral("variant %1 %2").arg(variant).arg(white ? "light" : "dark").toStdString());
            auto view = loadedVariant(variant, white);
            view->updateSpeed(true, 0, 0, 0, 0);
            // The resting picture is taken first, as the base against which the moving parts are
            // compared later.
            const QImage idle = render(view.get(), 1.0);
            view->updateSpeed(true, 999000, 1, 999000, 1);
            // 999000 just misses the switch to MB and so gives long texts. Half a point of
            // tolerance allows for rounding in the text measurement.
            for (ValueLabel *l : view->findChildren<ValueLabel *>())
                EXPECT_LE(l->textWidth(), l->width() + 0.5) << l->objectName().toStdString() << " " << l->text().toStdString();
            for (double scale : {1.0, 1.5}) {
                view->setScale(scale);
                view->makePreviewData();
                const QImage busy = render(view.get(), scale);
                // The bounds are shares of the picture, so they hold at both scales: a fortieth
                // has to be opaque, and a sixtieth has to change when the panel appears.
                EXPECT_GT(opaquePixels(busy), busy.width() * busy.height() / 40);
                view->updateSpeed(false, 0, 0, 0, 0);
                const QImage offline = render(view.get(), scale);
                EXPECT_GT(changedPixels(busy, offline), busy.width() * busy.height() / 60) << scale;
            }
            // Bars, gauges and graphs moved with the speeds. (A sliding graph's
            // picture also depends on where its slide is, so the bound is loose.)
            view->setScale(1.0);
            // The scale is back at 1.0, so this picture has the same size as the idle one and the
            // comparison covers all of it.
            view->makePreviewData();
            EXPECT_GT(changedPixels(idle, render(view.get(), 1.0)), idle.width() * idle.height() / 200);
            for (double scale : {0.75, 1.0, 1.5}) {
                view->setScale(scale);
                view->makePreviewData();
                // Writes pictures for looking at, under names such as "speed3_light_busy_1.5".
                // Nothing is compared here.
                writeGallery(render(view.get(), scale), QStringLiteral("speed%1_%2_busy_%3").arg(variant).arg(
                                                            white ? "light" : "dark").arg(scale));
                view->updateSpeed(false, 0, 0, 0, 0);
                writeGallery(render(view.get(), scale), QStringLiteral("speed%1_%2_offline_%3").arg(variant).arg(
                                                            white ? "light" : "dark").arg(scale));
            }
        }
    }
}

// The information pop-up: centred over its anchor, closed by a press outside
// it (which still reaches its target) or by the application going inactive,
// and gone once closed.
TEST_F(NetworkSpeedWidget, NoInternetPopUpClosingRules)
{
    // The width of 141 is centred on x: 500 - 70.5 = 429.5. The given y becomes the frame's own y.
    EXPECT_EQ(NoInternetSpeedInfoWindow::frameForPoint({500, 300}), QRectF(429.5, 300, 141, 76));

    struct Target : QWidget
    {
        int presses = 0;
        void mousePressEvent(QMouseEvent *) override { ++presses; }
    } target;
    target.setGeometry(0, 0, 100, 100);
    target.show();

    // The pop-up deletes itself, so the test holds it in a QPointer, which turns null at that
    // moment instead of dangling.
    QPointer<NoInternetSpeedInfoWindow> popUp = new NoInternetSpeedInfoWindow(QPointF(500, 300));
    popUp->show();
    ASSERT_TRUE(popUp->currentWindow());
    const QPoint inside = popUp->frameGeometry().center();
    QMouseEvent pressInside(QEvent::MouseButtonPress, QPointF(70, 38), QPointF(inside), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popUp, &pressInside);
    EXPECT_TRUE(popUp->isVisible());

    const QPoint outside = popUp->frameGeometry().topLeft() - QPoint(50, 50);
    // The press goes to another widget and uses the right button, so closing depends neither on
    // the pop-up's own mouse handler nor on the left button.
    QMouseEvent pressOutside(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(outside), Qt::RightButton,
                             Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &pressOutside);
    EXPECT_EQ(target.presses, 1) << "the press still reaches its target";
    // After the press the object still exists but is already hidden and no longer watches. Its
    // deletion is only queued at this point.
    ASSERT_TRUE(popUp);
    EXPECT_FALSE(popUp->isVisible());
    EXPECT_FALSE(popUp->currentWindow());
    EXPECT_FALSE(popUp->hasMonitor());
    // Outside a running event loop a deferred delete has to be delivered explicitly, so the queued
    // deletion is carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(popUp) << "deleted once closed";

    QPointer<NoInternetSpeedInfoWindow> second = new NoInternetSpeedInfoWindow(QPointF(10, 10));
    second->show();
    // Emitting the signal directly stands for the loss of focus, which a test cannot rely on a
    // desktop to produce.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(second->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(second);
}

// Once a steady speed fills the histories, further equal samples repaint
// nothing in the variants without a scrolling graph.
TEST_F(NetworkSpeedWidget, SteadySamplesDoNotRepaint)
{
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    };
    for (int variant : {1, 3, 6, 7, 8}) {
        SCOPED_TRACE(variant);
        auto view = loadedVariant(variant, true);
        view->show();
        // Thirty equal updates are more than the 26 bars of variant 8, so no older value is left
        // to move through the row.
        for (int i = 0; i < 30; ++i)
            view->updateSpeed(true, 300000, 0.4, 120000, 0.2);
        // The gauges' needles come to rest.
        QElapsedTimer rest;
        rest.start();
        while (rest.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        PaintCounter counter;
        // findChildren() returns all descendants but not the view itself, which therefore gets the
        // filter separately.
        for (QWidget *w : view->findChildren<QWidget *>())
            w->installEventFilter(&counter);
        view->installEventFilter(&counter);
        for (int i = 0; i < 4; ++i)
            view->updateSpeed(true, 300000, 0.4, 120000, 0.2);
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints, 0);
        // A changed speed must paint again. This also proves that the counter works, since a
        // filter that saw nothing would pass the check above.
        view->updateSpeed(true, 500000, 0.7, 120000, 0.2);
        QCoreApplication::processEvents();
        EXPECT_GT(counter.paints, 0);
    }
}
