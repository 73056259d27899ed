/*
 * Builds the weather designs and their forecast rows directly, feeds them made-up readings, and
 * checks what they show. Data goes in through updateWithData, configure, configureWithItem or the
 * preview calls, and looks through updateAppereance; the tests then read back label text,
 * visibility, colours, constraints and rendered pixels. The place name is written one event loop
 * turn after the data, so tests that read it run the loop first. User settings outlive a single
 * test, so the fixture resets them before each one. The later tests also save pictures to a
 * gallery folder in the build tree.
 */
#include "support/WidgetPictures.h"

#include "appearance/ElementKey.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetElementAppereanceConfig.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "uikit/BorderedText.h"
#include "uikit/QRLFont.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/weather/model/OWAWeatherData.h"
#include "widgets/weather/views/WeatherContentView.h"
#include "widgets/weather/views/WeatherGraphViews.h"
#include "widgets/weather/views/WeatherLooks.h"
#include "widgets/weather/views/WeatherVariants.h"

#include <QDir>
#include <QPainter>
#include <QLabel>
#include <gtest/gtest.h>
#include <cmath>

using namespace WidgetPictures;

namespace {

// A fixed reading that answers with exactly the values it was given and is always a daytime one.
// Left without a date it is dated now, so rows treat it as today's; tests that need another day
// must pass one.
class Reading : public WeatherItemObject
{
public:
    Reading(double t, QDateTime d = QDateTime::currentDateTime(), QString text = QStringLiteral("clear"))
        : m_t(t), m_d(std::move(d)), m_text(std::move(text))
    {
    }
    double tempC() const override { return m_t; }
    bool isDay() const override { return true; }
    QString textValue() const override { return m_text; }
    QDateTime date() const override { return m_d; }

private:
    double m_t;
    QDateTime m_d;
    QString m_text;
};

// Each reading here is dated at the moment it is made, so the list differs in temperature alone.
// That is enough for the graph, whose expected points depend on order and value.
QList<WeatherItemPtr> readings(std::initializer_list<double> temps)
{
    QList<WeatherItemPtr> out;
    for (double t : temps)
        out << std::make_shared<Reading>(t);
    return out;
}

// A week whose place name and day count the test picks.
class Week : public WeatherDataObject
{
public:
    Week(int days, QString place) : m_place(std::move(place))
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Temperatures rise by one degree a row from 10, so a week of 7 runs from 10 to 16. Dates
        // step by 86400 seconds from now, and the first reading doubles as the current one.
        for (int i = 0; i < days; ++i)
            m_days << std::make_shared<Reading>(10 + i, now.addSecs(qint64(i) * 86400), QStringLiteral("rain"));
    }
    // A week of 0 days has no current reading and answers null, a case ForecastRowsAndNoData hands
    // to configure.
    WeatherItemPtr current() const override { return m_days.isEmpty() ? nullptr : m_days.first(); }
    QList<WeatherItemPtr> forecast() const override { return m_days; }
    QString location() const override { return m_place; }
    void setLocation(const QString &l) override { m_place = l; }
    // The copy has its own list and place name but shares the Reading objects. Sharing is harmless
    // because a Reading has no setters, and setLocation on the copy leaves this week's name alone.
    WeatherDataPtr copy() const override { return std::make_shared<Week>(*this); }

private:
    QList<WeatherItemPtr> m_days;
    QString m_place;
};

// Takes a variant name such as "4_1" and translates it to the layout's name before asking the
// table, while the loops over WeatherLayouts::table().names() already hold layout names and skip
// this step. The caller owns the view.
std::unique_ptr<WeatherContentView> make(const QString &variant)
{
    return std::unique_ptr<WeatherContentView>(WeatherLayouts::table().make(WeatherLooks::layoutName(variant)));
}

QString textOf(QWidget *w)
{
    return weatherLabelText(w);
}

class WeatherViews : public ::testing::Test
{
protected:
    // The reset keeps tests independent of their order: OriginalDateShowsSecondsFromNow leaves
    // qrl_show_originalDate switched on, and a later test expecting a weekday would otherwise find
    // a number of seconds.
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        installFonts();
    }
};

} // namespace

// The place name: upper case unless the design keeps the data's case, and
// only for a week of 7 or more readings; a turn of the main queue later.
TEST_F(WeatherViews, LocationLabelFollowsDayCountAndLetterCase)
{
    struct Case { const char *variant; int days; const char *expected; };
    // Variants 1 and 3 are tried with both 7 and 6 days to pin the limit from both sides; the rest
    // use 7 and check letter case alone.
    const Case cases[] = {
        {"3", 7, "OSLO SENTRUM"}, {"3", 6, ""},           {"1", 7, "Oslo sentrum"},  {"1", 6, ""},
        {"1_1", 7, "Oslo sentrum"}, {"4_1", 7, "Oslo sentrum"}, {"5_1", 7, "Oslo sentrum"},
        {"6_1", 7, "OSLO SENTRUM"}, {"2", 7, "OSLO SENTRUM"}, {"5", 7, "OSLO SENTRUM"}, {"8", 7, "OSLO SENTRUM"},
    };
    for (const Case &c : cases) {
        auto view = make(c.variant);
        auto data = std::make_shared<Week>(c.days, QStringLiteral("Oslo sentrum"));
        // The marker text tells "not written yet" from "written as empty". A 6-day week expects an
        // empty label, so starting from an empty one would prove nothing.
        setWeatherLabelText(view->locationLabel(), QStringLiteral("stale"));
        view->updateWithData(data, Qt::white);
        EXPECT_EQ(textOf(view->locationLabel()), QStringLiteral("stale")) << "not before the next turn";
        TestEventLoop::spin(0);
        // The wait ends as soon as the marker is gone, or after 500 ms. Its result needs no check,
        // since a label still reading "stale" fails the comparison that follows.
        TestEventLoop::waitUntil([&] { return textOf(view->locationLabel()) != QStringLiteral("stale"); }, 500);
        EXPECT_EQ(textOf(view->locationLabel()), QString::fromUtf8(c.expected)) << c.variant << " " << c.days;
    }
    auto view = make("3");
    // Unlike a refresh with data, clearing the place takes effect at once, so no turn of the loop
    // is run before reading the label.
    view->setLocation(std::nullopt);
    EXPECT_TRUE(textOf(view->locationLabel()).isEmpty());
}

// Place names and the service's words come from outside: no label of any
// design reads them as markup.
TEST_F(WeatherViews, EveryLabelShowsItsTextAsTyped)
{
    // Goes through the layout table's own names instead of the variants, so a layout that is
    // registered but used by no variant is covered too. findChildren searches the whole widget
    // tree, which includes nested labels.
    for (const QString &name : WeatherLayouts::table().names()) {
        std::unique_ptr<WeatherContentView> view(WeatherLayouts::table().make(name));
        ASSERT_TRUE(view) << name.toStdString();
        for (QLabel *label : view->findChildren<QLabel *>())
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << name.toStdString() << " " << label->objectName().toStdString();
    }
}

// Today marking of the rows: the flag, a selectColor given by the look and
// the row class together decide what shows.
TEST_F(WeatherViews, TodayMarkingTable)
{
    struct Case
    {
        const char *nib;
        bool flag;
        bool selectColor;
        bool today;
        QRgb expectedBackground; // of todayBackground (or the row's backgroundView)
        bool todayLabelsShown;
    };
    const QColor sel(10, 200, 30);
    // Colours are compared with their alpha and exactly, so the two invisible backgrounds differ:
    // transparent white where no selectColor is given, transparent black where one is. The 0 given
    // for WeatherItemView4 and WeatherItemView5 is never read, because those rows take the other
    // branch below.
    const Case cases[] = {
        {"WeatherItemView", true, false, true, qRgba(255, 255, 255, 26), false},
        {"WeatherItemView", true, false, false, qRgba(255, 255, 255, 0), false},
        {"WeatherItemView", true, true, true, sel.rgba(), false},
        {"WeatherItemView", true, true, false, qRgba(0, 0, 0, 0), false},
        {"WeatherItemView6", false, true, true, qRgba(0, 0, 0, 0), false},
        {"WeatherItemView4", true, false, true, 0, true},
        {"WeatherItemView4", true, false, false, 0, false},
        {"WeatherItemView5", true, false, true, 0, true},
    };
    for (const Case &c : cases) {
        std::unique_ptr<WeatherItemView> row(WeatherRows::make(c.nib));
        ASSERT_TRUE(row) << c.nib;
        if (c.selectColor)
            row->setShapeColor(sel);
        // Two days ahead stays clear of today even if midnight passes between making the date and
        // configuring the row; one day ahead would not.
        const QDateTime date = c.today ? QDateTime::currentDateTime() : QDateTime::currentDateTime().addDays(2);
        row->confgurateWithItem(std::make_shared<Reading>(5, date), Qt::white, c.flag);
        const QString trace = QStringLiteral("%1 flag %2 select %3 today %4")
                                  .arg(c.nib).arg(c.flag).arg(c.selectColor).arg(c.today);
        if (QString(c.nib) == QLatin1String("WeatherItemView4") || QString(c.nib) == QLatin1String("WeatherItemView5")) {
            // These rows answer false even for a reading dated now. Their marking is the today
            // label taking the weekday's place, which the visibility checks after this branch
            // cover.
            EXPECT_FALSE(row->isToday()) << trace.toStdString();
        } else {
            auto *back = qobject_cast<QRLView *>(row->todayBackground());
            ASSERT_TRUE(back);
            EXPECT_EQ(back->backgroundColor().rgba(), c.expectedBackground) << trace.toStdString();
        }
        // The row is never shown on screen, so isVisible() would be false for each label.
        // isVisibleTo(row) asks whether the label would show if the row did. Exactly one of the
        // two labels may be visible: the today label or the weekday.
        EXPECT_EQ(row->todayLabel->isVisibleTo(row.get()), c.todayLabelsShown) << trace.toStdString();
        EXPECT_EQ(row->dayLabel->isVisibleTo(row.get()), !c.todayLabelsShown) << trace.toStdString();
        if (auto *five = qobject_cast<WeatherItemView5 *>(row.get()))
            EXPECT_EQ(five->backgroundView->isVisibleTo(row.get()), c.today);
    }
    // A later look colour repaints today's row at once.
    std::unique_ptr<WeatherItemView> row(WeatherRows::make("WeatherItemView"));
    row->setShapeColor(sel);
    row->confgurateWithItem(std::make_shared<Reading>(5), Qt::white, true);
    row->setShapeColor(Qt::red);
    EXPECT_EQ(qobject_cast<QRLView *>(row->todayBackground())->backgroundColor(), QColor(Qt::red));
}

TEST_F(WeatherViews, OriginalDateShowsSecondsFromNow)
{
    std::unique_ptr<WeatherItemView> row(WeatherRows::make("WeatherItemView"));
    row->confgurateWithItem(std::make_shared<Reading>(5, QDateTime::currentDateTime().addSecs(86400)), Qt::white, true);
    EXPECT_EQ(row->dayLabel->text().size(), 2) << "a short weekday";
    UserDefaults::standard().setObject("qrl_show_originalDate", true);
    // The same row is configured again with a like reading, which shows that the setting is looked
    // up on each call and not remembered from when the row was made.
    row->confgurateWithItem(std::make_shared<Reading>(5, QDateTime::currentDateTime().addSecs(86400)), Qt::white, true);
    const double seconds = row->dayLabel->text().toDouble();
    // A reading one day ahead is 86400 seconds away; the 2 seconds allow for the time between
    // making the date and formatting it. The check for a point after this requires the number to
    // be written with a fraction.
    EXPECT_NEAR(seconds, 86400, 2);
    EXPECT_TRUE(row->dayLabel->text().contains('.')) << row->dayLabel->text().toStdString();
}

// The forecast stack: one row per reading, the first showing the current one;
// no data hides the stack and the decorations, data shows them again.
TEST_F(WeatherViews, ForecastRowsAndNoData)
{
    for (const QString v : {"1", "4_1", "5_1", "6_1"}) {
        auto base = make(v);
        auto *view = qobject_cast<WeatherForecastContentView *>(base.get());
        ASSERT_TRUE(view);
        view->makePreviewData();
        ASSERT_EQ(view->rows().size(), 7);
        EXPECT_EQ(view->rows().first()->tempLabel->text(), QStringLiteral("-24°C"));
        view->updateWithNoData();
        EXPECT_FALSE(view->forecastStack()->isVisibleTo(view));
        // updateWithNoData hides the stack but keeps its rows, so a look can still reach the 7 of
        // them through the "days" key.
        EXPECT_EQ(view->viewsforAppereanceKey("days").size(), 7) << "rows stay in the hidden stack";
        // An empty week is not the same as no data: the stack is shown again, but the old rows are
        // removed and the "days" key reaches nothing.
        view->configure(std::make_shared<Week>(0, "x"), Qt::white);
        EXPECT_TRUE(view->forecastStack()->isVisibleTo(view));
        EXPECT_TRUE(view->rows().isEmpty());
        EXPECT_TRUE(view->viewsforAppereanceKey("days").isEmpty());
    }
    WeatherContentView5_1 v51;
    v51.updateWithNoData();
    EXPECT_FALSE(v51.weatherLabel->isVisibleTo(&v51));
    v51.makePreviewData();
    EXPECT_TRUE(v51.weatherLabel->isVisibleTo(&v51));
}

// A customised look reaches the rows made by later refreshes.
TEST_F(WeatherViews, RefillKeepsTheAppliedLook)
{
    WeatherContentView1 view;
    auto look = view.defaultAppereance();
    ASSERT_TRUE(look);
    // The look is applied while the rows to be checked do not exist yet, in the form that is not
    // white, whose text is black. The view has to keep it and hand it to the rows makePreviewData
    // creates afterwards.
    view.updateAppereance(look, false);
    view.makePreviewData();
    for (WeatherItemView *row : view.rows())
        EXPECT_EQ(row->dayLabel->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// The graph: worked example, a range that only widens, a flat line for a
// flat range or a single reading, non-finite readings skipped.
TEST_F(WeatherViews, GraphPoints)
{
    WeatherGrapView graph;
    graph.resize(100, 50);
    // With a range of -5 to 5 on a 100 by 50 view, x is spread evenly over the width and y is (t +
    // 5) / 10 * 50, so 0 degrees lands at (50, 25). A higher temperature gives a larger y.
    graph.configurateWithForecast(readings({-5, 0, 5}), Qt::red);
    EXPECT_EQ(graph.pathPoints(), (QList<QPointF>{{0, 0}, {50, 25}, {100, 50}}));

    WeatherGrapView widening;
    widening.resize(100, 50);
    widening.configurateWithForecast(readings({0, 10}), Qt::red);
    // The second list is narrower, but the range stays 0 to 10: 2 degrees gives 2 / 10 * 50 = 10
    // and 4 gives 20. Fitting the range anew would give 0 and 50. No colour is passed, so the
    // first one must remain.
    widening.configurateWithForecast(readings({2, 4}));
    EXPECT_EQ(widening.pathPoints(), (QList<QPointF>{{0, 10}, {100, 20}}));
    EXPECT_EQ(widening.color(), QColor(Qt::red)) << "the colour stays";

    // A flat range would divide by zero, so the line goes at half the height, 50 / 2 = 25. A
    // single reading still gets two points, without which there would be no line to draw.
    for (const auto &temps : {readings({3, 3, 3}), readings({7})}) {
        WeatherGrapView flat;
        flat.resize(100, 50);
        flat.configurateWithForecast(temps, Qt::red);
        EXPECT_EQ(flat.pathPoints(), (QList<QPointF>{{0, 25}, {100, 25}}));
        const QImage img = render(&flat, 1.0);
        EXPECT_GT(qAlpha(img.pixel(50, 25)), 100);
    }
    WeatherGrapView nan;
    nan.resize(100, 50);
    // The bad values are dropped before x is spread out, so 0 and 10 take the two ends of the
    // width as if they were the whole list. They must not touch the range either: it only widens,
    // so an infinity would stay in it.
    nan.configurateWithForecast(readings({0, std::nan(""), 10, INFINITY}), Qt::red);
    EXPECT_EQ(nan.pathPoints(), (QList<QPointF>{{0, 0}, {100, 50}}));
    EXPECT_EQ(nan.minValue(), 0);
    EXPECT_EQ(nan.maxValue(), 10);

    WeatherContentView2 v2;
    // At half scale the line is twice as thick, 1 / 0.5 = 2, which makes up for the shrinking. At
    // scale 2 it stays 1 instead of thinning to 0.5.
    v2.setScale(0.5);
    EXPECT_EQ(v2.graphView->lineWidth(), 2.0);
    v2.setScale(2);
    EXPECT_EQ(v2.graphView->lineWidth(), 1.0);
}

TEST_F(WeatherViews, GradientViewKeepsOneGradient)
{
    WeatherContentGradientView g;
    g.setShapeColor(Qt::red);
    g.setShapeColor(Qt::blue);
    // Two colours after two calls means the second call replaced the first gradient; adding to it
    // would leave four. The gradient runs from the given colour to full transparency.
    ASSERT_EQ(g.gradientColors().size(), 2);
    EXPECT_EQ(g.gradientColors()[0], QColor(Qt::blue));
    EXPECT_EQ(g.gradientColors()[1].alpha(), 0);
}

TEST_F(WeatherViews, Variant7GlowBySign)
{
    struct Case { double t; bool warm; };
    // The limit is strictly above zero: 0.0 is still cold and 0.1 is warm. NaN counts as cold. The
    // red channel of the inner colour tells the two glows apart, while the faint alpha of 0.19 is
    // common to both.
    for (const Case c : {Case{0.0, false}, Case{0.1, true}, Case{-3, false}, Case{std::nan(""), false}}) {
        WeatherContentView7 v;
        v.configureWithItem(std::make_shared<Reading>(c.t), "AWeather", true);
        ASSERT_TRUE(v.gradientView->colors());
        const QColor inner = v.gradientView->colors()->first();
        EXPECT_NEAR(inner.alphaF(), 0.19, 0.01);
        EXPECT_EQ(inner.redF() > 0.9, c.warm) << c.t;
        EXPECT_EQ(v.gradientView->type(), QRLGradient::Type::Radial);
    }
    WeatherContentView7 preview;
    preview.makePreviewData();
    EXPECT_FALSE(preview.gradientView->colors()) << "the preview goes through configure, not the glow";
    WeatherContentView8 v8;
    v8.updateAppereanceWithColor(Qt::black, false);
    ASSERT_TRUE(v8.shadowView->colors());
    EXPECT_EQ(v8.shadowView->locations(), (QList<double>{0.0, 0.9}));
}

// The offsets read the face name the look stores, not the stand-in's.
TEST_F(WeatherViews, TemperatureOffsetsFollowTheLooksFace)
{
    // Changes a copy, because the checks below apply defaultAppereance() again and expect the
    // default offsets back. The font is stored for both the white and the dark form, so the result
    // does not depend on which one is applied.
    auto lookWithFace = [](WeatherContentView &view, const QString &face) {
        auto look = view.defaultAppereance();
        auto copy = look->copy();
        auto temp = copy->config("temperature");
        const QVariant font = QVariant::fromValue(SystemWidgetFonts::font(face, 40));
        temp->setValue(font, ElementKey::font, true);
        temp->setValue(font, ElementKey::font, false);
        return copy;
    };
    WeatherContentView4 v4;
    v4.updateAppereance(lookWithFace(v4, "DINCondensed-Bold"), true);
    EXPECT_EQ(QRLFont::postScriptName(v4.temperatureLabel()->font()), QStringLiteral("DINCondensed-Bold"));
    EXPECT_EQ(v4.temperatureCenterConstraint.constant, -5);
    // Going back to the default look on the same view must move the label from -5 to -22, so the
    // offset has to be worked out on each updateAppereance and not just the first time.
    v4.updateAppereance(v4.defaultAppereance(), true);
    EXPECT_EQ(v4.temperatureCenterConstraint.constant, -22);

    WeatherContentView5 v5;
    v5.updateAppereance(lookWithFace(v5, "DINCondensed-Bold"), true);
    EXPECT_EQ(v5.topTemperatureConstraint.constant, -10);
    v5.updateAppereance(v5.defaultAppereance(), true);
    EXPECT_EQ(v5.topTemperatureConstraint.constant, -12);
    // No data hides the caption and its shape; a reading brings them back.
    v5.updateWithNoData();
    EXPECT_FALSE(v5.weatherLabel->isVisibleTo(&v5));
    // The reading's own text, "clear", fills the state label. The icon family is left empty
    // because no picture is checked here.
    v5.configureWithItem(std::make_shared<Reading>(3), QString(), true);
    EXPECT_TRUE(v5.backgroundStateView->isVisibleTo(&v5));
    EXPECT_EQ(v5.stateLabel()->text(), QStringLiteral("clear"));
}

// Every design's default look against its table: keys, panel order, the
// views each key reaches, fonts by the names the looks give.
TEST_F(WeatherViews, DefaultLooksOfEveryDesign)
{
    struct Expect { const char *variant; QStringList keys; bool sorted; };
    // The keys stand in the order WeatherLooks::table lists them. The last field says whether the
    // design gives a panel order; where it is false, sortTitles() must be empty. The blanks inside
    // the "Weather" keys count: variant 5 has two after the slashes and 5_1 has three.
    const Expect table[] = {
        {"1", {"opacity", "location", "days", "today background", "temperature", "today", "today temperature", "background"}, true},
        {"4_1", {"opacity", "location", "days", "today background", "temperature", "top gradient", "main gradient", "today", "today temperature", "background"}, true},
        {"1_1", {"opacity", "location", "temperature", "state", "background"}, true},
        {"2", {"opacity", "location", "temperature", "state icon", "graph", "background"}, false},
        {"4", {"opacity", "location", "temperature", "background"}, true},
        {"3", {"opacity", "location", "temperature", "state", "background"}, true},
        {"5", {"opacity", "location", "temperature", "state", "state background", "//  Weather", "background"}, true},
        {"5_1", {"opacity", "location", "days", "today background", "temperature", "temps background", "days background", "//   Weather", "today", "today temperature", "background"}, true},
        {"6_1", {"opacity", "location", "days", "temperature", "location background", "days background", "background gradient", "background"}, true},
        {"6", {"opacity", "location", "temperature", "background"}, false},
        {"7", {"opacity", "location", "temperature", "background"}, false},
        {"8", {"opacity", "location", "temperature", "background"}, false},
    };
    // Ties the number of variants to the 12 rows above, so a new design fails here until it gets a
    // row of its own.
    ASSERT_EQ(WeatherLooks::variants().size(), 12);
    for (const Expect &e : table) {
        SCOPED_TRACE(e.variant);
        auto view = make(e.variant);
        // The rows behind "days" and similar keys exist only once there is data, so without the
        // preview the check that each key reaches a view would fail for the forecast designs.
        view->makePreviewData();
        auto look = view->defaultAppereance();
        ASSERT_TRUE(look);
        QStringList tableKeys;
        for (const auto &entry : WeatherLooks::table(e.variant))
            tableKeys << entry.key;
        EXPECT_EQ(tableKeys, e.keys);
        // The look's own keys are compared as a sorted list because their order does not matter
        // here. The panel order is treated the same way: it must hold each key exactly once, but
        // the test does not fix the sequence.
        QStringList keys = look->keys(), expected = e.keys;
        keys.sort();
        expected.sort();
        EXPECT_EQ(keys, expected);
        const QStringList order = view->sortTitles();
        EXPECT_EQ(!order.isEmpty(), e.sorted);
        if (e.sorted) {
            QStringList sortedOrder = order;
            sortedOrder.sort();
            EXPECT_EQ(sortedOrder, expected);
        }
        for (const QString &k : e.keys)
            EXPECT_FALSE(view->viewsforAppereanceKey(k).isEmpty()) << k.toStdString();
        EXPECT_TRUE(view->viewsforAppereanceKey("no such element").isEmpty());
        EXPECT_EQ(view->viewsforAppereanceKey("opacity"), QList<QWidget *>{view.get()});
        EXPECT_EQ(view->size(), WeatherLooks::designSize(e.variant));
    }
    // Key spelling is exact: one blank fewer is another element.
    WeatherContentView5 v5;
    EXPECT_EQ(v5.viewsforAppereanceKey("//  Weather"), QList<QWidget *>{v5.weatherLabel.data()});
    EXPECT_TRUE(v5.viewsforAppereanceKey("// Weather").isEmpty());
    WeatherContentView6 v6;
    EXPECT_EQ(v6.viewsforAppereanceKey("background"), QList<QWidget *>{v6.backgroundView.data()});
    WeatherContentView1 v1;
    EXPECT_TRUE(v1.viewsforAppereanceKey("top gradient").isEmpty());

    // A few values the designs fix.
    struct Colour { const char *variant; const char *key; QColor dark, light; };
    const Colour colours[] = {
        {"2", "temperature", QColor(0x994A00), QColor(0x994A00)},
        {"2", "graph", QColor(Qt::black), QColor(0xAAAAAA)},
        {"5", "state", QColor(Qt::white), QColor(Qt::black)},
        {"5_1", "temps background", QColor(0, 0, 0, 51), QColor::fromRgbF(0.0745f, 0.9255f, 0.0f, 0.2f)},
        {"6_1", "location background", QColor(0x18FEFE), QColor(0x18, 0xFE, 0xFE, 128)},
        {"6_1", "background gradient", QColor(0x008687), QColor(0x00, 0xFD, 0xFF, 97)},
        {"7", "temperature", QColor(Qt::white), QColor(Qt::white)},
    };
    for (const Colour &c : colours) {
        auto config = make(c.variant)->defaultAppereance()->config(c.key);
        ASSERT_TRUE(config) << c.key;
        // A shape keeps its colour under fillColor and other elements under foregroundColor, so
        // the key must follow the storage type to read the colour the design sets.
        const ElementKey key = config->storageType() == WidgetElementAppereanceConfig::StorageType::shape
                                   ? ElementKey::fillColor : ElementKey::foregroundColor;
        // rgb() leaves alpha out, so alpha is compared separately, with a small tolerance for
        // values given as fractions: an alpha of 51 is 51 / 255 = 0.2.
        EXPECT_NEAR(config->value(key, true).value<QColor>().alphaF(), c.dark.alphaF(), 0.01) << c.variant << c.key;
        EXPECT_EQ(config->value(key, true).value<QColor>().rgb(), c.dark.rgb()) << c.variant << c.key;
        EXPECT_EQ(config->value(key, false).value<QColor>().rgb(), c.light.rgb()) << c.variant << c.key;
    }
}

namespace {

QString galleryDir()
{
    const QString dir = QStringLiteral(QUORLET_BINARY_DIR "/gallery/weather");
    QDir().mkpath(dir);
    return dir;
}

QImage onDesktop(const QImage &image)
{
    // The extra 32 pixels leave a margin of 16 on each side. A new QImage has undefined contents,
    // so the gradient has to cover the whole area before the picture is drawn over it.
    QImage out(image.size() + QSize(32, 32), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    QLinearGradient g(0, 0, out.width(), out.height());
    g.setColorAt(0, QColor(0x3A4A5C));
    g.setColorAt(1, QColor(0x9FB3C8));
    p.fillRect(out.rect(), g);
    p.drawImage(16, 16, image);
    return out;
}

// Pixels that differ clearly from transparent inside a rectangle.
int inkIn(const QImage &img, const QRectF &r, double scale)
{
    // The rectangle is in unscaled view units and is turned into image pixels first. Cutting it to
    // the image keeps pixel() within range; with no overlap the rectangle is empty, the loops do
    // not run and the result is 0.
    const QRect px = QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale).toRect() & img.rect();
    int n = 0;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (qAlpha(img.pixel(x, y)) > 60)
                ++n;
    return n;
}

} // namespace

// Every design with preview data, both forms, three scales: pictures drawn,
// rows present, nothing clipped; the gallery keeps the pictures for review.
TEST_F(WeatherViews, RendersEveryDesignInBothForms)
{
    for (const QString &variant : WeatherLooks::variants()) {
        for (bool white : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(variant).arg(white).toStdString());
            auto view = make(variant);
            view->updateAppereance(view->defaultAppereance(), white);
            view->updateAppereanceWithColor(white ? QColor(Qt::white) : QColor(Qt::black), white);
            auto data = std::make_shared<MockWeatherDataObject>();
            view->updateWithData(data, white ? QColor(Qt::white) : QColor(Qt::black));
            // A forecast design fills its rows through its own preview call. A single design needs
            // the reading together with the icon family and the form, which decide its condition
            // picture.
            if (view->isForecast())
                view->makePreviewDataIsWhite(white);
            else
                view->configureWithItem(data->current(), WeatherLooks::alternativeIconsName(variant), white);
            TestEventLoop::spin(0);
            // The place name must have arrived before clipping is checked, or a name too long for
            // its label would go unnoticed.
            TestEventLoop::waitUntil([&] { return !weatherLabelText(view->locationLabel()).isEmpty(); }, 500);
            EXPECT_FALSE(weatherLabelText(view->locationLabel()).isEmpty());
            EXPECT_TRUE(clippedLabels(view.get()).isEmpty()) << clippedLabels(view.get()).join("; ").toStdString();
            for (double scale : {0.75, 1.0, 1.5}) {
                view->setScale(scale);
                const QImage img = render(view.get(), scale);
                // At least a sixtieth of the area must be painted, so a blank or nearly blank
                // picture fails: 300 by 300 pixels need more than 1500. Integer division rounds
                // the limit down.
                EXPECT_GT(opaquePixels(img), img.width() * img.height() / 60);
                if (auto *single = qobject_cast<WeatherSingleWithImageContentView *>(view.get())) {
                    EXPECT_FALSE(single->stateImageView()->image().isNull()) << "condition picture";
                    // Having an image set does not prove it was painted, so the drawn pixels are
                    // counted inside the picture's own rectangle.
                    EXPECT_GT(inkIn(img, single->stateImageView()->geometry(), scale), 20) << "condition picture drawn";
                }
                if (auto *forecast = qobject_cast<WeatherForecastContentView *>(view.get())) {
                    EXPECT_EQ(forecast->rows().size(), 7);
                    for (WeatherItemView *row : forecast->rows())
                        if (row->conditionImage)
                            EXPECT_FALSE(row->conditionImage->image().isNull());
                }
                onDesktop(img).save(galleryDir() + QStringLiteral("/%1_%2_%3.png")
                                                       .arg(WeatherLooks::layoutName(variant), white ? "white" : "dark")
                                                       .arg(scale));
            }
        }
    }
}


// Every condition picture the designs ask for exists, in both themes where
// the family has both, day and night for the two timed statuses; the
// gallery keeps a sheet of them.
TEST_F(WeatherViews, ConditionPicturesForEveryStatus)
{
    const int statuses[] = {1000, 1003, 1006, 1135, 1168, 1183, 1204, 1273};
    // The sheet has cells of 72 pixels, 10 to a row. Each pass over the statuses draws 8 day
    // pictures and 2 night ones, which fills one row; the two themes of "Weather" and one each for
    // "AWeather" and "Weather8" make four passes, 40 cells.
    QImage sheet(10 * 72, 4 * 8 * 72 / 4, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x6F8296));
    QPainter p(&sheet);
    int cell = 0;
    for (const char *base : {"Weather", "AWeather", "Weather8"}) {
        for (bool white : {false, true}) {
            // Only the "Weather" family is asked for in both themes; the other two get a single
            // pass.
            if (QString(base) != QLatin1String("Weather") && white)
                continue;
            for (int status : statuses) {
                for (bool day : {true, false}) {
                    OWAWeatherData::WeatherItem item(5, status, day, 41, QStringLiteral("x"), 0);
                    const QImage img = weatherConditionImage(item, base, white, QSize(64, 64), 1.0);
                    EXPECT_FALSE(img.isNull()) << base << " " << status << " " << white << " " << day;
                    EXPECT_GT(opaquePixels(img), 100) << base << " " << status;
                    // Night pictures of the other statuses have been checked by now and are just
                    // left off the sheet. Skipping before the cell is counted leaves no gap.
                    if (status != 1000 && status != 1003 && !day)
                        continue;
                    // The 64 pixel picture sits 4 pixels inside its cell. Cell 13, for example, is
                    // column 3 of row 1, drawn at (220, 76).
                    p.drawImage(QPoint((cell % 10) * 72 + 4, (cell / 10) * 72 + 4), img);
                    ++cell;
                }
            }
        }
    }
    // Painting has to end before the sheet is saved, so that the file holds finished contents.
    p.end();
    sheet.save(galleryDir() + QStringLiteral("/conditions.png"));
}

// Rendered pictures are kept by bytes: a few large ones push the oldest out
// long before any count of entries would, so a day of conditions at several
// sizes cannot pile up.
TEST_F(WeatherViews, ConditionPictureCacheIsBoundedByBytes)
{
    OWAWeatherData::WeatherItem item(5, 1183, true, 41, QStringLiteral("x"), 0);
    const QSize first(100, 100);
    const QImage a = weatherConditionImage(item, QStringLiteral("Weather"), false, first);
    ASSERT_FALSE(a.isNull());
    // Equal cache keys mean both images share the same data, so the second call was answered from
    // the cache. Comparing pixels would not show this, since a fresh rendering can look the same.
    EXPECT_EQ(weatherConditionImage(item, QStringLiteral("Weather"), false, first).cacheKey(), a.cacheKey());

    qsizetype rendered = a.sizeInBytes();
    // Each side length is a new size and so a new picture. The sum includes the first picture and
    // runs until it passes the limit, when they cannot all be held and the oldest must have gone.
    // At four bytes a pixel the sizes begin with 40000 and 40804 bytes.
    for (int side = 101; rendered <= kWeatherConditionCacheBytes; ++side)
        rendered += weatherConditionImage(item, QStringLiteral("Weather"), false, QSize(side, side)).sizeInBytes();
    const QImage again = weatherConditionImage(item, QStringLiteral("Weather"), false, first);
    // A new key shows that the picture was rendered again, and equal pixels show that dropping it
    // from the cache costs time but does not change what is drawn.
    EXPECT_NE(again.cacheKey(), a.cacheKey());
    EXPECT_EQ(again, a);
}
