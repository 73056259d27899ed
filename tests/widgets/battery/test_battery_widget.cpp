/*
 * Checks the battery widget in two halves. Faked power sources go through the usage service and
 * the system facade to the view model, whose derived numbers are compared with tables. The eight
 * content views are built by name and handed such numbers directly, then their labels, icons,
 * colours, repaints and rendered pictures are examined. CapturedMachines joins the halves by
 * passing the view model's values to a view by hand, in the order connected, critical, fraction,
 * seconds. Most views are never put on screen, so visibility is judged by the hidden flag.
 */
#include "support/WidgetPictures.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"
#include "measurement/BatteryUsageService.h"
#include "measurement/SystemInfoManager.h"
#include "platform/system/PowerSources.h"
#include "support/TestEnvironment.h"
#include "uikit/BorderedText.h"
#include "uikit/StockBorderShapeView2.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/battery/BatteryContentView.h"
#include "widgets/battery/BatteryLooks.h"
#include "widgets/battery/BatteryParts.h"
#include "widgets/battery/BatteryViewModel.h"
#include "widgets/common/BatteryFigures.h"
#include "widgets/common/BatteryLevelViews.h"
#include "widgets/common/EventsBackgroundView.h"
#include "widgets/common/ShapeViews.h"
#include "widgets/common/ValueLabel.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace WidgetPictures;

namespace {

// NaN compares unequal even to itself, so a table that expects it needs an isnan() branch instead
// of an equality check.
const float NaN = std::numeric_limits<float>::quiet_NaN();

// sources() hands out the editable list itself and refresh() copies nothing, so an edit is visible
// at once. The edit notifies nobody, however: a test that changes the list must call
// updateSources() on the service afterwards.
class FakePowerSources : public PowerSourceProvider
{
public:
    std::vector<PowerSource> list;
    void refresh() override {}
    const std::vector<PowerSource> &sources() const override { return list; }
};

// A system facade over one power source of our own (or none).
struct FakeBattery
{
    // Not owned: the provider is moved into the service, so this pointer is good only as long as
    // that service lives.
    FakePowerSources *sources = nullptr;
    std::unique_ptr<SystemInfoManager> facade;

    // With nullopt the list stays empty, which is how a machine without a battery looks. A given
    // source is added before the service is built, so the first sample already holds it.
    explicit FakeBattery(std::optional<PowerSource> source)
    {
        auto provider = std::make_unique<FakePowerSources>();
        sources = provider.get();
        if (source)
            sources->list.push_back(*source);
        auto service = std::make_shared<BatteryUsageService>(std::move(provider), 0);
        facade = std::make_unique<SystemInfoManager>(nullptr, nullptr, nullptr, service, nullptr);
    }
};

// The times are in minutes, and -1 means that no estimate is known. Charging and external power
// are separate arguments because a machine can be plugged in while its charging is paused.
PowerSource source(int current, int max, bool charging, bool external, int toFull, int toEmpty)
{
    PowerSource s;
    s.name = "BAT0";
    s.currentCapacity = current;
    s.maxCapacity = max;
    s.isCharging = charging;
    s.onExternalPower = external;
    s.timeToFullMinutes = toFull;
    s.timeToEmptyMinutes = toEmpty;
    return s;
}

class BatteryWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Settings stored by an earlier test would otherwise carry over into the looks and views
        // built here.
        TestEnvironment::resetUserDefaults();
        installFonts();
    }
};

// The first design is registered without a number: 1 gives "BatteryWindow", while 4 gives
// "BatteryWindow4". The caller owns the view that is returned.
std::unique_ptr<BatteryContentView> makeVariant(int variant)
{
    return std::unique_ptr<BatteryContentView>(
        BatteryLayouts::table().make(variant == 1 ? QStringLiteral("BatteryWindow") : QStringLiteral("BatteryWindow%1").arg(variant)));
}

// Counts pixels in the area both images share whose four channel differences add up to more than
// 24. A shift of 6 in every channel sums to 24 and is ignored; one more step in a single channel
// counts.
int changedPixels(const QImage &a, const QImage &b)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qAlpha(p) - qAlpha(q)) + std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q))
                    + std::abs(qBlue(p) - qBlue(q)) > 24)
                ++n;
        }
    return n;
}

QString labelText(QWidget *view, const char *name)
{
    if (auto *l = view->findChild<ValueLabel *>(name))
        return l->text();
    if (auto *b = view->findChild<BorderedTextField *>(name))
        return b->text();
    return "<none>";
}

TEST_F(BatteryWidget, ViewModelDerivations)
{
    struct Case
    {
        const char *what;
        std::optional<PowerSource> source;
        float fraction; // NaN: not finite
        bool charging, connected, critical;
        qint64 seconds;
    };
    // The critical rows follow one rule: a fraction of at most 0.1 while not charging. Being
    // plugged in is not enough, so paused charging stays critical, and 21 of 200 is 0.105 and just
    // misses. Seconds are minutes times 60, taken from the time to full when charging and from the
    // time to empty otherwise: 30 gives 1800, and an unknown -1 gives -60. No battery gives 0
    // seconds, not -60, and counts as critical because its fraction is 0.
    const Case cases[] = {
        {"10 % discharging", source(10, 100, false, false, -1, 90), 0.1f, false, false, true, 5400},
        {"10 % charging", source(10, 100, true, true, 30, -1), 0.1f, true, true, false, 1800},
        {"10 % on AC, charging paused", source(10, 100, false, true, -1, -1), 0.1f, false, true, true, -60},
        {"10.5 % is not critical", source(21, 200, false, false, -1, 60), 0.105f, false, false, false, 3600},
        {"still estimating", source(80, 100, false, false, -1, -1), 0.8f, false, false, false, -60},
        {"maximum 0", source(50, 0, false, false, -1, 10), NaN, false, false, false, 600},
        {"no battery", std::nullopt, 0.0f, false, false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeBattery battery(c.source);
        BatteryViewModel vm(battery.facade.get());
        if (std::isnan(c.fraction))
            EXPECT_FALSE(std::isfinite(vm.percentCapacityToMainBattery()));
        else
            EXPECT_FLOAT_EQ(vm.percentCapacityToMainBattery(), c.fraction);
        EXPECT_EQ(vm.isMainBatteryCharging(), c.charging);
        EXPECT_EQ(vm.isMainBatteryConnectedToAC(), c.connected);
        EXPECT_EQ(vm.isBatteryCriticalLevel(), c.critical);
        EXPECT_EQ(vm.mainBatteryEstimatedSeconds(), c.seconds);
    }
}

// An empty list does not reset the view model: it keeps the last battery it saw and tells its
// delegate nothing. This differs from a machine that had no battery from the start, where the
// fraction is 0.
TEST_F(BatteryWidget, LastSampleStaysWhenTheBatteryIsReportedGone)
{
    FakeBattery battery(source(40, 100, false, false, -1, 100));
    BatteryViewModel vm(battery.facade.get());
    struct Delegate : BatteryViewModelDelegate
    {
        int calls = 0;
        void batteryViewModelDidUpdateData() override { ++calls; }
    };
    Delegate d;
    // Set after the view model has taken its first sample, so the count covers only what the later
    // update causes.
    vm.setDelegate(&d);
    battery.sources->list.clear(); // the battery is reported gone
    battery.facade->batteryService()->updateSources();
    EXPECT_EQ(d.calls, 0); // nothing shown changed
    EXPECT_FLOAT_EQ(vm.percentCapacityToMainBattery(), 0.4f);
}

TEST_F(BatteryWidget, EstimatedTimeTexts)
{
    // The unit changes at 3600 and at 60 seconds. Hours are rounded to one decimal, so 7199 / 3600
    // = 1.9997 reads "2.0 h", but minutes are cut off, so 3599 reads "59 m" and not "60 m". A
    // negative time, the unknown estimate, gives an empty text, while zero is still a time and
    // reads "0 s".
    const struct { qint64 seconds; const char *text; } cases[] = {
        {5400, "1.5 h"}, {3660, "1.0 h"}, {7199, "2.0 h"}, {3600, "1.0 h"}, {3599, "59 m"}, {1800, "30 m"},
        {60, "1 m"}, {61, "1 m"}, {59, "59 s"}, {0, "0 s"}, {-60, ""}, {-7200, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BatteryFigures::estimatedTimeText(c.seconds), c.text) << c.seconds;
}

TEST_F(BatteryWidget, PercentsTruncateInSinglePrecision)
{
    // 0.57f is slightly below 0.57. Multiplied by 100 in float it rounds to exactly 57, while in
    // double it would stay at 56.999999 and be cut to 56. Values above 1 are not clamped in the
    // text, and anything that is not finite or does not fit an integer, such as 1e30, reads "- %".
    const struct { float fraction; const char *text; } cases[] = {
        {0.57f, "57 %"}, {0.999f, "99 %"}, {0.999999f, "99 %"}, {0.5f, "50 %"}, {1.0f, "100 %"}, {0.0f, "0 %"},
        {1.2f, "120 %"}, {NaN, "- %"}, {std::numeric_limits<float>::infinity(), "- %"}, {1e30f, "- %"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BatteryFigures::percentText(c.fraction), c.text) << c.fraction;
    // Unlike the text, the drawn level is held within 0 to 1, and a fraction that is not a number
    // is drawn as full.
    EXPECT_DOUBLE_EQ(BatteryFigures::drawnFraction(NaN), 1.0);
    EXPECT_DOUBLE_EQ(BatteryFigures::drawnFraction(1.5f), 1.0);
    EXPECT_DOUBLE_EQ(BatteryFigures::drawnFraction(-0.5f), 0.0);
}

// The time label and the loader of the variants that have them.
TEST_F(BatteryWidget, TimeLabelAndLoader)
{
    // The loader stands in for a missing time, except when the battery is full on AC, where
    // nothing is left to estimate. Full means exactly 1.0: at 0.999999 the loader still shows, and
    // so it does at 1.0 off AC. Zero seconds leave the label empty here, although the formatter
    // alone would give "0 s".
    const struct { float fraction; bool ac; qint64 seconds; const char *time; bool loader; } cases[] = {
        {1.0f, true, 0, "", false},
        {0.999999f, true, 0, "", true},
        {0.5f, false, -60, "", true},
        {0.5f, false, 5400, "1.5 h", false},
        {1.0f, false, 0, "", true},
    };
    for (int variant : {1, 4}) {
        auto view = makeVariant(variant);
        // The cast is unchecked and holds only for variants whose view derives from the loader
        // view. Adding another number to the loop needs that to be true of it as well.
        auto *loaderView = static_cast<BatteryLoaderContentView *>(view.get());
        view->startAnimationLoader();
        // The rows run on one view, so they test the changes between states too: the fourth row
        // must stop and hide the loader that the third one started.
        for (const auto &c : cases) {
            view->updateInterfaceWithConnectedToAC(c.ac, false, c.fraction, c.seconds);
            EXPECT_EQ(loaderView->estimatedBatteryTimeLabel->text(), c.time) << variant << " " << c.fraction;
            // isVisible() would be false for every child here because the view itself was never
            // shown. isHidden() tells whether the child was hidden explicitly.
            EXPECT_EQ(!loaderView->batteryTimeLoader->isHidden(), c.loader) << variant << " " << c.fraction;
            EXPECT_EQ(loaderView->batteryTimeLoader->isTurning(), c.loader) << variant;
            EXPECT_EQ(!loaderView->chargeIcon->isHidden(), c.ac) << variant;
        }
    }
}

// A machine without a power source has nothing to estimate: no loader turns
// there all day; one that appears brings it back.
TEST_F(BatteryWidget, NoPowerSourceNoLoader)
{
    for (int variant : {1, 4}) {
        auto view = makeVariant(variant);
        auto *loaderView = static_cast<BatteryLoaderContentView *>(view.get());
        view->startAnimationLoader();
        view->setHasPowerSource(false);
        // Zero seconds on a battery that is not full would normally bring up the loader, so it is
        // the flag set before this call that keeps it away.
        view->updateInterfaceWithConnectedToAC(false, false, 0.0f, 0);
        EXPECT_TRUE(loaderView->batteryTimeLoader->isHidden()) << variant;
        EXPECT_FALSE(loaderView->batteryTimeLoader->isTurning()) << variant;
        // No new values are passed after this: changing the flag must by itself bring the loader
        // back and set it turning.
        view->setHasPowerSource(true);
        EXPECT_FALSE(loaderView->batteryTimeLoader->isHidden()) << variant;
        EXPECT_TRUE(loaderView->batteryTimeLoader->isTurning()) << variant;
    }
}

TEST_F(BatteryWidget, EveryVariantShowsItsValues)
{
    const struct { int variant; const char *label; float fraction; const char *text; } cases[] = {
        {1, "percentBatteryCapacityLabel", 0.57f, "57 %"}, {3, "percentBatteryCapacityLabel", 0.999f, "99 %"},
        {4, "percentBatteryCapacityLabel", NaN, "- %"},    {6, "percentBatteryCapacityLabel", 0.09f, "9 %"},
        {7, "percentBatteryCapacityLabel", 1.0f, "100 %"}, {8, "percentBatteryCapacityLabel", 0.5f, "50 %"},
    };
    for (const auto &c : cases) {
        auto view = makeVariant(c.variant);
        view->updateInterfaceWithConnectedToAC(false, false, c.fraction, 600);
        EXPECT_EQ(labelText(view.get(), c.label), c.text) << c.variant;
    }
    for (int variant = 1; variant <= 8; ++variant) {
        auto view = makeVariant(variant);
        view->makePreviewData();
        // Variants without a percent label of this type give a null cast and are passed over.
        // Variant 7 is left out too; its text is checked in the table above.
        if (auto *capacity = dynamic_cast<BatteryCapacityContentView *>(view.get()); capacity && variant != 7)
            EXPECT_EQ(capacity->percentBatteryCapacityLabel->text(), "50 %") << variant;
        if (auto *main = dynamic_cast<MainBatteryContentView *>(view.get())) {
            // Preview data stands for a battery at half charge that is charging, whatever the real
            // machine is doing.
            EXPECT_TRUE(main->batteryView->chargingActive()) << variant;
            EXPECT_FLOAT_EQ(main->batteryView->batteryCapacity(), 0.5f) << variant;
        }
    }
}

TEST_F(BatteryWidget, VariantRules)
{
    // The two icons take turns: off AC a faint lightning icon is shown, on AC the charge icon
    // replaces it.
    BatteryContentView3 v3;
    v3.updateInterfaceWithConnectedToAC(false, false, 0.4f, 60);
    EXPECT_TRUE(v3.chargeIcon->isHidden());
    EXPECT_FALSE(v3.lightningIcon->isHidden());
    EXPECT_DOUBLE_EQ(v3.lightningIcon->alphaValue(), 0.28);
    v3.updateInterfaceWithConnectedToAC(true, false, 0.4f, 60);
    EXPECT_FALSE(v3.chargeIcon->isHidden());
    EXPECT_TRUE(v3.lightningIcon->isHidden());
    EXPECT_EQ(v3.mainBatteryView.data(), v3.batteryView.data());

    BatteryContentView5 v5;
    v5.setScale(0.5);
    // The width is given in unscaled units and grows as the view shrinks, so 2.0 at scale 0.5 is
    // drawn 1 pixel wide. At 1.5 it stays at 1.0 instead of falling to 0.67.
    EXPECT_DOUBLE_EQ(v5.indicatorLineWidth(), 2.0);
    v5.setScale(1.5);
    EXPECT_DOUBLE_EQ(v5.indicatorLineWidth(), 1.0);
    EXPECT_DOUBLE_EQ(v5.chargeIcon->scale(), 1.5);

    BatteryContentView6 v6;
    // This variant picks its image from the fraction alone: critical is passed as false in every
    // row, yet 0.09 shows the critical image. The limit is exclusive, so 0.1 is normal here
    // although the view model calls 10 % critical. A NaN gives the critical image and an empty
    // mask, unlike drawnFraction(), which makes it full.
    const struct { float fraction; const char *image; int state; double mask; } six[] = {
        {0.09f, "battery6_critical", 0, 0.09}, {0.1f, "battery6", 1, 0.1}, {0.0f, "battery6_critical", 0, 0.0},
        {NaN, "battery6_critical", 0, 0.0}, {0.5f, "battery6", 1, 0.5},
    };
    for (const auto &c : six) {
        v6.updateInterfaceWithConnectedToAC(true, false, c.fraction, 0);
        EXPECT_EQ(v6.batteryImage->imageName(), c.image) << c.fraction;
        EXPECT_EQ(v6.batteryImage->stateColor(), c.state) << c.fraction;
        EXPECT_NEAR(v6.batteryImage->maskHeight(), c.mask, 1e-6) << c.fraction;
    }
    v6.setScale(0.5);
    EXPECT_DOUBLE_EQ(v6.batteryImageBackground->borderWidth(), 2.0);
    v6.setScale(2.0);
    EXPECT_DOUBLE_EQ(v6.batteryImageBackground->borderWidth(), 1.0);

    BatteryContentView8 v8;
    v8.updateInterfaceWithConnectedToAC(false, false, 0.5f, 0);
    EXPECT_TRUE(v8.chargeLabel->isHidden());
    v8.updateInterfaceWithConnectedToAC(true, false, 0.5f, 0);
    EXPECT_FALSE(v8.chargeLabel->isHidden());
    QWidget customization;
    // The charge label stays visible off AC when the view sits inside a window carrying this
    // property, so that it can be seen while its look is edited.
    customization.setProperty("qrlCustomizationWindow", true);
    v8.setParent(&customization);
    v8.updateInterfaceWithConnectedToAC(false, false, 0.5f, 0);
    EXPECT_FALSE(v8.chargeLabel->isHidden());
    // A QWidget deletes its children, and customization is destroyed before v8 because it was
    // declared later. Without this detachment it would delete an object that lives on the stack.
    v8.setParent(nullptr);

    BatteryContentView2 v2;
    v2.updateInterfaceWithConnectedToAC(false, false, 0.5f, 0);
    EXPECT_FALSE(v2.iconPlus->isHidden());
    EXPECT_FALSE(v2.iconMinus->isHidden());
    EXPECT_TRUE(v2.chargeIcon->isHidden());
    v2.setScale(2);
    // No lower limit of 1 applies to this border: at scale 2 it is 0.5, which is drawn 1 pixel
    // wide.
    EXPECT_DOUBLE_EQ(v2.mainBatteryView->borderWidth(), 0.5);
}

TEST_F(BatteryWidget, LevelColoursFollowTheState)
{
    MainBatteryView1 one;
    // The first colour is for the critical level and the second for the normal one; setColor()
    // below sets the charging colour. Charging outranks critical, and critical outranks normal.
    one.updateWithRedColor(QColor(0xFF1200), Qt::white);
    one.setColor(QColor(0xD5FF00));
    one.setIsCritical(true);
    one.setChargingActive(true);
    EXPECT_EQ(one.batteryFillColor(), QColor(0xD5FF00)); // charging wins
    one.setChargingActive(false);
    EXPECT_EQ(one.batteryFillColor(), QColor(0xFF1200));
    one.setIsCritical(false);
    EXPECT_EQ(one.batteryFillColor(), QColor(Qt::white));

    // Demo mode: editing a colour in the customisation window shows its state.
    MainBatteryView4 four;
    four.setIsDemo(true);
    four.setChargingActive(true);
    // The other colour is passed back unchanged, so the view can tell which of the two was edited
    // and switch to the state that shows it. Editing the critical colour also has to end the
    // charging state, which would otherwise hide it.
    four.updateWithRedColor(QColor(0x123456), four.greenColor());
    EXPECT_TRUE(four.isCritical());
    EXPECT_FALSE(four.chargingActive());
    four.updateWithRedColor(four.redColor(), QColor(0x654321));
    EXPECT_FALSE(four.isCritical());
    four.setShapeColor(QColor(0x477D00));
    EXPECT_TRUE(four.chargingActive());

    MainBatteryView3 three;
    three.setIsWhite(true);
    three.setChargingActive(true);
    EXPECT_EQ(three.batteryFillColor(), QColor(0x9DCE18));
    three.setIsWhite(false);
    EXPECT_EQ(three.batteryFillColor(), QColor(0x5AA000));
    // A colour set explicitly replaces the built-in charging greens, and the level takes the
    // second argument, not the translucent first one.
    three.setShapeColorWithBackground(QColor(0, 0, 0, 38), Qt::black, std::nullopt);
    EXPECT_EQ(three.batteryFillColor(), QColor(Qt::black));

    MainBatteryView2 two;
    // A border width derived by dividing by the scale must survive a scale of zero; it falls back
    // to 1.
    two.setScale(0);
    EXPECT_DOUBLE_EQ(two.borderWidth(), 1.0);
}

// Four samples a second of an unchanged battery draw nothing; a new charge
// repaints the views that show it.
TEST_F(BatteryWidget, UnchangedSamplesDoNotRepaint)
{
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            paints += e->type() == QEvent::Paint;
            // Returning false lets the event go on to its widget; true would swallow the paint
            // that is being counted.
            return false;
        }
    };
    for (int variant = 1; variant <= 8; ++variant) {
        SCOPED_TRACE(variant);
        auto view = makeVariant(variant);
        view->updateAppereance(view->defaultAppereance(), true);
        view->updateInterfaceWithConnectedToAC(true, false, 1.0f, 0); // full on AC: no loader
        view->show();
        // The first paints after show() have to be over before the filters go in, or they would be
        // counted as repaints.
        QCoreApplication::processEvents();
        PaintCounter counter;
        for (QWidget *w : view->findChildren<QWidget *>())
            w->installEventFilter(&counter);
        // findChildren() does not include the view itself, which may paint as well.
        view->installEventFilter(&counter);
        for (int i = 0; i < 4; ++i)
            view->updateInterfaceWithConnectedToAC(true, false, 1.0f, 0);
        // update() only queues a paint, so the count means nothing until the events have been
        // handled.
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints, 0);
        view->updateInterfaceWithConnectedToAC(true, false, 0.5f, 0);
        QCoreApplication::processEvents();
        // Also proves that the filters do see paints, so the zero above is not the result of a
        // counter that never works.
        EXPECT_GT(counter.paints, 0);
    }
}

// Skin 8 lays its gradient over the size it has when it paints, so a ring
// made at zero size and sized later still shows it.
TEST_F(BatteryWidget, RingGradientFollowsTheSize)
{
    MainBatteryView8 ring;
    ring.setBatteryCapacity(1.0f);
    // Painting once at zero size would fix an empty gradient for good if it were kept from the
    // first paint.
    ring.resize(0, 0);
    (void)render(&ring, 1.0);
    ring.resize(112, 112);
    const QImage img = render(&ring, 1.0);
    // The full level at the ring's right edge, in the gradient's warm colours.
    const QColor c = QColor::fromRgba(img.pixel(111 - 5, 56));
    EXPECT_GT(c.alpha(), 200);
    EXPECT_GT(c.red(), 240);
    // The margin over blue rules out white or grey, which would pass the red check alone.
    EXPECT_GT(c.red(), c.blue() + 60);
    // The gradient runs from the centre to the top left corner, so its start is half of 112 in
    // each direction.
    EXPECT_EQ(MainBatteryView8::gradientFor(QSizeF(112, 112)).finalStop(), QPointF(0, 0));
    EXPECT_EQ(MainBatteryView8::gradientFor(QSizeF(112, 112)).start(), QPointF(56, 56));
}

// The default look of every variant against its table: keys, the panel
// order, the views each key paints, and the values the designs fix.
TEST_F(BatteryWidget, DefaultLooksMatchTheirTables)
{
    for (int variant = 1; variant <= 8; ++variant) {
        SCOPED_TRACE(variant);
        auto view = makeVariant(variant);
        auto look = view->defaultAppereance();
        ASSERT_TRUE(look);
        QStringList tableKeys;
        for (const auto &e : BatteryLooks::table(variant))
            tableKeys << e.key;
        // Both lists are sorted, so this compares which keys exist and not the order they are
        // stored in.
        QStringList keys = look->keys();
        keys.sort();
        tableKeys.sort();
        EXPECT_EQ(keys, tableKeys);
        EXPECT_TRUE(keys.contains("opacity") && keys.contains("background"));
        // Variants 7 and 8 define no panel order; the other six must have one, and it may name
        // only keys that the look contains.
        EXPECT_EQ(view->sortTitles().isEmpty(), variant == 7 || variant == 8);
        for (const QString &k : view->sortTitles())
            EXPECT_TRUE(keys.contains(k)) << k.toStdString();
        for (const QString &k : keys)
            EXPECT_FALSE(view->viewsforAppereanceKey(k).isEmpty()) << k.toStdString();
        // Keys are matched exactly: an unknown key, or a known one with a trailing space, gives an
        // empty list and no fallback.
        EXPECT_TRUE(view->viewsforAppereanceKey("Actual charge").isEmpty());
        EXPECT_TRUE(view->viewsforAppereanceKey("charge level ").isEmpty());
        view->updateAppereance(look, variant % 2 == 0);
    }
    const struct { int variant; const char *key; QRgb dark, light; } colours[] = {
        {1, "charge level (charging)", 0xFF76A700, 0xFFD5FF00}, {2, "charge level", 0xFF994A00, 0xFF994A00},
        {3, "charge icon", 0xFF5AA000, 0xFF9DCE18},             {4, "charge level (charging)", 0xFF477D00, 0xFF477D00},
        {5, "indicator", 0xFF000000, 0xFF13EC00},               {6, "border", 0x4D000000, 0x4DFFFFFF},
        {7, "charge level", 0x66000000, 0x33FFFFFF},
    };
    for (const auto &c : colours) {
        auto config = BatteryLooks::build(c.variant)->config(c.key);
        ASSERT_TRUE(config) << c.key;
        // Passing true selects the dark column and false the light one. Alpha is compared too:
        // variant 7's level is black at alpha 102 in one and white at alpha 51 in the other.
        EXPECT_EQ(config->value(ElementKey::fillColor, true).value<QColor>().rgba(), c.dark) << c.variant << c.key;
        EXPECT_EQ(config->value(ElementKey::fillColor, false).value<QColor>().rgba(), c.light) << c.variant << c.key;
    }
    // Titles as stored: the critical title starts with the Cyrillic Es (15 bytes).
    for (int variant : {1, 4, 6}) {
        auto level = std::dynamic_pointer_cast<WidgetStockPriceChangeAppereanceConfig>(
            BatteryLooks::build(variant)->config("charge level"));
        ASSERT_TRUE(level) << variant;
        ASSERT_TRUE(level->customStockRedTitle);
        const QByteArray bytes = level->customStockRedTitle->toUtf8();
        // The Cyrillic letter takes two bytes and "ritical level" thirteen. With a Latin C the
        // title would look the same but have 14 bytes.
        EXPECT_EQ(bytes.size(), 15);
        EXPECT_EQ(bytes.left(2), QByteArray("\xD0\xA1"));
        EXPECT_EQ(bytes.mid(2), QByteArray("ritical level"));
        EXPECT_EQ(level->customStockGreenTitle.value_or(""), "Normal level");
    }
    for (int variant : {1, 4}) {
        auto charging = std::dynamic_pointer_cast<WidgetShapeAppereanceConfig>(
            BatteryLooks::build(variant)->config("charge level (charging)"));
        ASSERT_TRUE(charging);
        EXPECT_TRUE(charging->isCharging);
    }
    // Variant 1's "battery icon" colours the outline carrier of the level view.
    BatteryContentView1 v1;
    v1.updateAppereance(v1.defaultAppereance(), false);
    auto *level1 = static_cast<MainBatteryView1 *>(v1.batteryView.data());
    EXPECT_EQ(level1->contourColor(), QColor(Qt::black));
    EXPECT_EQ(level1->redColor(), QColor(0xFF1200));
    // Variant 4's card and its level share the corner.
    BatteryContentView4 v4;
    v4.updateAppereance(v4.defaultAppereance(), true);
    EXPECT_DOUBLE_EQ(v4.backgroundCorner(), 8);
    // Alpha 26 of 255 is a white fill of about 10 %.
    EXPECT_EQ(v4.backgroundFill().rgba(), qRgba(255, 255, 255, 26));
}

// The captured machines, read through QUORLET_SYSFS_ROOT as the app reads them.
TEST_F(BatteryWidget, CapturedMachines)
{
    const struct { const char *fixture; int count; const char *percent; bool ac; const char *time; } cases[] = {
        {"measurement/laptop-charging", 1, "50 %", true, "2.0 h"},
        {"measurement/laptop-discharging", 1, "76 %", false, "4.0 h"},
        {"measurement/desktop", 0, "0 %", false, ""},
        // Batteries without a rate file: no time text.
        {"measurement/battery-no-rate-discharging", 1, "37 %", false, ""},
        {"measurement/battery-no-rate-charging", 1, "50 %", true, ""},
        {"measurement/battery-tiny-rate", 1, "37 %", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fixture);
        // The variable is set only while the provider and the service are built, and removed at
        // once so that nothing created later in the process reads the fixture.
        qputenv("QUORLET_SYSFS_ROOT", TestEnvironment::fixturePath(c.fixture).toLocal8Bit());
        auto service = std::make_shared<BatteryUsageService>(makeDefaultPowerSourceProvider(), 0);
        qunsetenv("QUORLET_SYSFS_ROOT");
        SystemInfoManager facade(nullptr, nullptr, nullptr, service, nullptr);
        EXPECT_EQ(facade.systemBatteriesInfo().size(), c.count);
        BatteryViewModel vm(&facade);
        BatteryContentView1 view;
        // Does by hand what connects model and view. The desktop row shows the result without a
        // battery: fraction 0 gives "0 %", and its 0 seconds give no time text.
        view.updateInterfaceWithConnectedToAC(vm.isMainBatteryConnectedToAC(), vm.isBatteryCriticalLevel(),
                                              vm.percentCapacityToMainBattery(), vm.mainBatteryEstimatedSeconds());
        EXPECT_EQ(view.percentBatteryCapacityLabel->text(), c.percent);
        EXPECT_EQ(vm.isMainBatteryConnectedToAC(), c.ac);
        EXPECT_EQ(view.estimatedBatteryTimeLabel->text(), c.time);
    }
}

// Every variant, both forms: pixels are drawn at 1 and 1.5, a fuller battery
// draws more of its level, nothing is clipped, and the gallery keeps the
// pictures at 0.75, 1 and 1.5 for review.
TEST_F(BatteryWidget, RendersEveryVariant)
{
    for (int variant = 1; variant <= 8; ++variant) {
        for (bool white : {true, false}) {
            SCOPED_TRACE(QStringLiteral("variant %1 %2").arg(variant).arg(white ? "light" : "dark").toStdString());
            auto view = makeVariant(variant);
            view->updateAppereance(view->defaultAppereance(), white);
            view->updateAppereanceWithColor(white ? Qt::white : Qt::black, white);
            // A full battery with ten hours left gives long texts, "100 %" and "10.0 h", which
            // makes it a hard case for the clipping check.
            view->updateInterfaceWithConnectedToAC(false, false, 1.0f, 36000);
            EXPECT_TRUE(clippedLabels(view.get()).isEmpty()) << clippedLabels(view.get()).join("; ").toStdString();
            for (double scale : {1.0, 1.5}) {
                view->setScale(scale);
                view->updateInterfaceWithConnectedToAC(false, false, 1.0f, 36000);
                const QImage full = render(view.get(), scale);
                // A known time keeps the loader hidden, so the difference from the full picture
                // comes from the level and texts and not from a turning loader.
                view->updateInterfaceWithConnectedToAC(false, false, 0.15f, 5400);
                const QImage img = render(view.get(), scale);
                // The limits are shares of the picture, so they hold at both scales although the
                // image at 1.5 has 2.25 times the pixels.
                EXPECT_GT(opaquePixels(img), img.width() * img.height() / 30);
                // The level moved: a good share of the picture changed.
                EXPECT_GT(changedPixels(full, img), img.width() * img.height() / 50) << scale;
            }
            for (double scale : {0.75, 1.0, 1.5}) {
                view->setScale(scale);
                for (const auto &[name, ac, fraction, seconds] :
                     {std::tuple{"charging", true, 0.62f, qint64(2700)}, std::tuple{"low", false, 0.08f, qint64(-60)}}) {
                    // The critical flag is worked out here by the view model's rule because no
                    // model is involved: 0.08 off AC is critical, 0.62 on AC is not. The low case
                    // also passes -60, so it pictures a battery still being estimated.
                    view->updateInterfaceWithConnectedToAC(ac, !ac && fraction <= 0.1f, fraction, seconds);
                    // Names come out like battery4_light_low_1.5, so each combination of variant,
                    // form, state and scale gets a picture of its own.
                    writeGallery(render(view.get(), scale),
                                 QStringLiteral("battery%1_%2_%3_%4").arg(variant).arg(white ? "light" : "dark",
                                                                                      name).arg(scale));
                }
            }
        }
    }
}

// The look's opacity at 50 % dims every element of every variant in its
// widget window and blanks none of them.
TEST_F(BatteryWidget, HalfOpacityDimsTheWholeDesign)
{
    for (int variant = 1; variant <= 8; ++variant) {
        for (bool white : {true, false}) {
            auto view = makeVariant(variant);
            // With 5400 seconds the time text is present and the loader hidden; a loader turning
            // between the two pictures could be taken for a difference in dimming.
            view->updateInterfaceWithConnectedToAC(false, false, 0.62f, 5400);
            for (double scale : {1.0, 1.5}) {
                SCOPED_TRACE(testing::Message() << "variant " << variant << (white ? " light" : " dark") << " x" << scale);
                // The same view is drawn twice with only the opacity changed, 100 and then 50, so
                // the first picture is the measure for the second.
                const QImage opaque = windowImage(view.get(), scale, 100, white);
                const QImage dimmed = windowImage(view.get(), scale, 50, white);
                // The result is text, so a failed comparison prints what was found to be wrong.
                EXPECT_EQ(dimmedCompared(opaque, dimmed, 0.5).toStdString(), "");
            }
        }
    }
}

} // namespace
