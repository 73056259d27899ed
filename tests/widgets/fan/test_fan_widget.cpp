/*
 * Feeds a fake one-fan SMC with chosen speeds and maxima and checks what the fan widget makes of
 * them, from the view model's load and speed through labels, colours and alphas to rendered
 * pixels. The fixture installs the fake as the global SMC backend and builds a FAN_Manager that
 * the view models read from. A test sets a reading first, then builds a view model or asks an
 * existing one to update, and only then looks at the result. Some tests bypass this path: they
 * hand speed and load straight to a content view, check the look tables, or swap in a backend that
 * reads captured sensor files.
 */
#include "support/WidgetPictures.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "measurement/ExtensionDataProvider.h"
#include "measurement/FANService.h"
#include "measurement/FAN_Manager.h"
#include "measurement/LinuxSmcBackend.h"
#include "measurement/SMC.h"
#include "measurement/TemperatureService.h"
#include "platform/DistributedNotificationCenter.h"
#include "platform/system/Sensors.h"
#include "support/EventLoop.h"
#include "support/PrivateBus.h"
#include "support/TestEnvironment.h"
#include "uikit/BorderedText.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/common/DiskInfoLine.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/fan/FANWindow.h"
#include "widgets/fan/FAN_ViewModel.h"
#include "widgets/fan/FanContentView.h"
#include "widgets/fan/FanLooks.h"
#include "widgets/fan/FanViews.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace WidgetPictures;

namespace {

// The load of a fan that spins while its maximum is zero or unknown; the views must turn it into a
// dash and an empty gauge.
const float Inf = std::numeric_limits<float>::infinity();
const float NaN = std::numeric_limits<float>::quiet_NaN();

// An SMC with one fan whose figures the test sets.
class OneFanSmc : public SMCBackend
{
public:
    // Readings by SMC key. A key that is absent makes readKey fail, which is how a test imitates a
    // figure the hardware does not report.
    QHash<QByteArray, SMCVal_t> keys;
    // Gates readKey: even a key that is present fails to read until open() has run.
    bool open_ = false;
    int open() override
    {
        open_ = true;
        return 0;
    }
    void close() override { open_ = false; }
    // Returns 0 on success and 1 on failure, and leaves value untouched when it fails.
    int readKey(const char *key, SMCVal_t &value) override
    {
        // Takes at most four bytes, so a key passed without a terminator is not read past its end.
        const auto it = keys.constFind(QByteArray(key, int(strnlen(key, 4))));
        if (!open_ || it == keys.constEnd())
            return 1;
        value = *it;
        return 0;
    }
    // A maximum of 0 and no maximum are different cases: 0 is stored and reads successfully as
    // zero, while nullopt leaves F0Mx out so that reading it fails.
    void setFan(float actual, std::optional<float> maximum)
    {
        // Without this an F0Mx from an earlier call would survive a later call that passes no
        // maximum.
        keys.clear();
        keys.insert("FNum", smcMakeUi8(1));
        keys.insert("F0Ac", smcMakeFloat(actual));
        if (maximum)
            keys.insert("F0Mx", smcMakeFloat(*maximum));
    }
};

// Keeps its own pointer to the installed backend, so a test can change the readings after the
// manager and the windows have been built.
class FanWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        installFonts();
        smc = std::make_shared<OneFanSmc>();
        // The backend goes in before the manager and its services are made, so anything they read
        // while being constructed comes from the fake.
        setSmcBackend(smc);
        manager = std::make_unique<FAN_Manager>(std::make_shared<FANService>(), std::make_shared<TemperatureService>());
    }
    void TearDown() override
    {
        // The manager goes before the backend is unset, so it never outlives the backend it was
        // reading from.
        manager.reset();
        setSmcBackend(nullptr);
    }
    std::shared_ptr<OneFanSmc> smc;
    std::unique_ptr<FAN_Manager> manager;
};

// A window for a layout, built as the engine builds it but never shown.
std::unique_ptr<FANWindow> makeWindow(const QString &layout, FAN_Manager *manager)
{
    // The window takes ownership of the view model, but the manager is passed as a plain pointer
    // and must outlive the window. Tests meet this by keeping the window local, so it is gone
    // before TearDown resets the manager.
    auto window = std::make_unique<FANWindow>(layout, std::make_unique<FAN_ViewModel>(manager), nullptr);
    window->setUp();
    return window;
}

QString textOf(QWidget *root, const char *name)
{
    if (auto *l = root->findChild<ValueLabel *>(name))
        return l->text();
    if (auto *b = root->findChild<BorderedTextField *>(name))
        return b->text();
    return "<none>";
}

TEST_F(FanWidget, LoadSpeedAndPercent)
{
    // The percentage is cut, not rounded: 4194 / 6000 = 0.699 gives "69", and 5994 / 6000 = 0.999
    // gives "99", so 100 is kept for full load. The first row guards the opposite slip: 0.7f lies
    // just below 0.7, and multiplying by 100 in double precision before cutting would give 69.
    const struct { float actual; std::optional<float> maximum; float load; float speed; const char *percent; } cases[] = {
        {4200, 6000, 0.7f, 4200, "70"},
        {4194, 6000, 0.699f, 4194, "69"},
        {5994, 6000, 0.999f, 5994, "99"},
        {6000, 6000, 1.0f, 6000, "100"},
        {0, 0, 0.0f, 0, "0"},           // both 0: no load
        {-5, 6000, 0.0f, 0, "0"},       // a negative reading is 0
        {850, 0, Inf, 850, "-"},        // spinning without a maximum
        {850, std::nullopt, Inf, 850, "-"}, // maximum unread (-1)
        {0, std::nullopt, 0.0f, 0, "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.actual);
        smc->setFan(c.actual, c.maximum);
        // A new model for each case, made after setFan, because this test does not ask the model
        // to update.
        FAN_ViewModel vm(manager.get());
        ASSERT_TRUE(vm.isAvailable());
        // Infinity minus infinity is NaN, so a tolerance check does not suit these rows; any load
        // that is not finite is accepted.
        if (std::isinf(c.load))
            EXPECT_FALSE(std::isfinite(vm.fanLoad()));
        else
            EXPECT_NEAR(vm.fanLoad(), c.load, 1e-6);
        EXPECT_FLOAT_EQ(vm.fanSpeed(), c.speed);
        EXPECT_EQ(FanContentView::percentNumber(vm.fanLoad()), c.percent);
    }
    // The speed is cut to whole turns as well, and the trailing space belongs to the text.
    EXPECT_EQ(FanContentView::speedText(1500.9f), "1500 ");
    EXPECT_EQ(FanContentView::speedText(NaN), "- ");
    // A model without a manager reports itself unavailable; the unavailable window further down is
    // built the same way.
    FAN_ViewModel gone(nullptr);
    EXPECT_FALSE(gone.isAvailable());
}

// The system plugin starting or stopping refreshes the fan at once, between
// two ticks of the three-second timer.
TEST_F(FanWidget, PluginStateNotificationTakesASample)
{
    if (!PrivateBus::isAvailable())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus bus;
    ASSERT_TRUE(bus.start());
    // Set before the centre is asked for below, so that it listens on the private bus. Waiting for
    // it matters because D-Bus does not keep signals for listeners that subscribe later.
    DistributedNotificationCenter::useBusAddressForTesting(bus.address());
    // The centre listens from a thread of its own, connected after it is made.
    ASSERT_TRUE(DistributedNotificationCenter::defaultCenter().waitUntilListening(10000));
    struct Delegate : FANViewModelDelegate
    {
        int calls = 0;
        void fanViewModelDidUpdateValues() override { ++calls; }
    } delegate;
    smc->setFan(1200, 6000);
    {
        // The inner scope ends the model's life while the bus connections and the address are
        // still in place.
        FAN_ViewModel vm(manager.get());
        EXPECT_EQ(vm.sampler()->intervalMsec(), 3000);
        // Attached after construction, so an update made while the model is being built is not
        // counted.
        vm.setDelegate(&delegate);
        // The reading moves from 1200 to 3000 only after the model exists, so seeing 3000 later
        // proves that a new sample was taken.
        smc->setFan(3000, 6000);
        QDBusConnection peer = QDBusConnection::connectToBus(bus.address(), "fan-plugin-peer");
        // The two connections need different names, since connectToBus returns the existing
        // connection when a name is reused. Each then has its own unique name on the bus.
        QDBusConnection stranger = QDBusConnection::connectToBus(bus.address(), "fan-stranger-peer");
        // Owning the plugin's service name is all that sets this peer apart from the stranger, so
        // it must be registered before the signal is sent.
        ASSERT_TRUE(peer.registerService(ExtensionDataProvider::pluginBusName()));
        QDBusMessage signal = QDBusMessage::createSignal("/org/quorlet/Notifications", "org.quorlet.Notifications",
                                                         "notification");
        signal << QStringLiteral("k_qrl_did_change_state") << QVariantMap();
        // Only the plugin's word counts: a stranger's signal takes no sample.
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(stranger.send(signal));
        ASSERT_TRUE(peer.send(signal));
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return delegate.calls == 1; }));
        // The bus gives no order between two senders, so the stranger's signals may still arrive
        // after the plugin's. Spinning a little longer lets a wrongly counted one push calls above
        // 1.
        TestEventLoop::spin(100);
        EXPECT_EQ(delegate.calls, 1);
        EXPECT_FLOAT_EQ(vm.fanSpeed(), 3000);
        vm.setDelegate(nullptr);
    }
    // Qt keeps named connections in a registry after the local copies are gone, so they have to be
    // removed by name.
    QDBusConnection::disconnectFromBus("fan-plugin-peer");
    QDBusConnection::disconnectFromBus("fan-stranger-peer");
    DistributedNotificationCenter::useBusAddressForTesting(QString());
}

// The window's own outlets (variant 8): texts, colour from 70 %, alphas.
TEST_F(FanWidget, WindowOutletsFollowTheLoad)
{
    smc->setFan(4200, 6000);
    auto window = makeWindow("FANWindow8", manager.get());
    window->setIsWhite(false);
    ASSERT_TRUE(window->funLoadValueLabel && window->fanProgressView && window->percentLabel);
    // An unread maximum gives an infinite load, which would pass a plain "at least 0.7" test. The
    // third row requires the window to stay in its normal colour with an empty mask instead.
    const struct { float actual; std::optional<float> maximum; const char *value; bool hot; double mask; } cases[] = {
        {4200, 6000, "70", true, 0.7}, {4194, 6000, "69", false, 0.699}, {850, std::nullopt, "-", false, 0.0},
        {0, 6000, "0", false, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.actual);
        smc->setFan(c.actual, c.maximum);
        window->viewModel()->updateFanInfo();
        EXPECT_EQ(window->funLoadValueLabel->text(), c.value);
        const QColor expected = c.hot ? FANWindow::highLoadColor() : window->currentColor();
        // A tint that was never set becomes an invalid QColor here, which does not equal a valid
        // expected colour, so the check fails cleanly.
        EXPECT_EQ(window->fanProgressView->contentTintColor().value_or(QColor()), expected);
        EXPECT_EQ(window->percentLabel->textColor(), expected);
        // The mask stays on below 70 % and follows the load.
        EXPECT_NEAR(window->fanProgressView->maskWidth(), c.mask, 1e-6);
        EXPECT_EQ(window->fanSpeedLabel->text(), QString::number(int(c.actual)) + " ");
        EXPECT_DOUBLE_EQ(window->fanLabel->alphaValue(), 0.6);
    }
}

TEST_F(FanWidget, LoadLabelAndUnavailableAlphas)
{
    // The load label belongs to layouts that bind it; a label of our own stands in.
    smc->setFan(3420, 6000);
    auto window = makeWindow("FANWindow8", manager.get());
    ValueLabel load, rpm;
    window->fanLoadLabel = &load;
    window->fanRPMLabel = &rpm;
    window->viewModel()->updateFanInfo();
    // 3420 / 6000 = 0.57.
    EXPECT_EQ(load.text(), "FAN 57 %");
    // Hiding the name drops the whole "FAN " prefix while a load is known. The unavailable text
    // checked further down keeps the space and becomes " - %".
    window->setHideFanLabel(true);
    window->viewModel()->updateFanInfo();
    EXPECT_EQ(load.text(), "57 %");
    EXPECT_EQ(window->aditionalText(), "");

    FANWindow unavailable("FANWindow8", std::make_unique<FAN_ViewModel>(nullptr), nullptr);
    unavailable.setUp();
    ValueLabel load2, rpm2;
    unavailable.fanLoadLabel = &load2;
    unavailable.fanRPMLabel = &rpm2;
    // The labels were attached after setUp, so the update is called by hand to fill them.
    unavailable.fanViewModelDidUpdateValues();
    EXPECT_EQ(load2.text(), "FAN - %");
    EXPECT_FLOAT_EQ(unavailable.alphaForNonAvailableLabel(), 0.7f);
    // The alpha starts as the float 0.7f, which differs from the double 0.7 by about 1e-8, hence a
    // tolerance rather than an exact check.
    EXPECT_NEAR(load2.alphaValue(), 0.7, 1e-6);
    EXPECT_NEAR(rpm2.alphaValue(), 0.7, 1e-6);
    EXPECT_DOUBLE_EQ(unavailable.fanLabel->alphaValue(), 0.3);
    // Two dashes mean no fan data at all; a fan that spins without a known maximum shows a single
    // dash in this label.
    EXPECT_EQ(unavailable.funLoadValueLabel->text(), "--");
    EXPECT_FALSE(unavailable.noDataView->isHidden());
    unavailable.setHideFanLabel(true);
    unavailable.setAlphaForNonAvailableLabel(0.4f);
    unavailable.fanViewModelDidUpdateValues();
    EXPECT_EQ(load2.text(), " - %");
    EXPECT_NEAR(load2.alphaValue(), 0.4, 1e-6);
}

TEST_F(FanWidget, EveryVariantShowsTheSample)
{
    const struct { const char *layout; const char *label; const char *preview; const char *hot; const char *none; } cases[] = {
        {"FANWindow", "fanLoadLabel", "FAN 75 %", "FAN 70 %", "FAN - %"},
        {"FANWindow2", "fanLoadLabel", "FAN= 75 %", "FAN= 70 %", "FAN= - %"},
        {"FANWindow4", "fanLoadLabel", "FAN 75 %", "FAN 70 %", "FAN - %"},
        {"FANWindow5", "fanLoadLabel", "75 %", "70 %", "- %"},
        {"FANWindow6", "fanLoadValueLabel", "75", "70", "-"},
        {"FANWindow7", "fanLoadValueLabel", "75", "70", "-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        // The factory's view is owned here, and the calls below drive it directly, with no manager
        // or view model involved.
        std::unique_ptr<FanContentView> view(FanLayouts::table().make(c.layout));
        ASSERT_TRUE(view);
        view->makePreviewData();
        EXPECT_EQ(textOf(view.get(), c.label), c.preview);
        if (view->variant() <= 5)
            EXPECT_EQ(textOf(view.get(), "fanSpeedLabel"), "1500 ");
        view->updateValuesWithSpeedAndLoad(4200, 0.70f);
        EXPECT_EQ(textOf(view.get(), c.label), c.hot);
        EXPECT_TRUE(view->noDataView()->isHidden());
        // A spinning fan without a maximum: no number, the speed still shown.
        view->updateValuesWithSpeedAndLoad(850, Inf);
        EXPECT_EQ(textOf(view.get(), c.label), QString(c.none).replace("--", "-"));
        if (view->variant() <= 5)
            EXPECT_EQ(textOf(view.get(), "fanSpeedLabel"), "850 ");
        // An unknown maximum and an unavailable fan can show the same load text; the no-data view
        // is what tells them apart.
        view->updateValuesForNotAvailable();
        EXPECT_FALSE(view->noDataView()->isHidden());
        EXPECT_EQ(textOf(view.get(), c.label), c.none);
    }
    FanContentView4 v4;
    v4.updateValuesWithSpeedAndLoad(850, Inf);
    EXPECT_FLOAT_EQ(v4.progressLine->fillPercentRate(), 0.0f);
    // A finite load straight after the infinite one shows that the bar recovers.
    v4.updateValuesWithSpeedAndLoad(1000, 0.25f);
    EXPECT_FLOAT_EQ(v4.progressLine->fillPercentRate(), 0.25f);
    FanContentView6 v6;
    v6.updateValuesWithSpeedAndLoad(850, Inf);
    EXPECT_DOUBLE_EQ(v6.fanProgressView->maskWidth(), 0.0);
    // The two states differ in this variant: an infinite load closes the mask to 0, while an
    // unavailable fan opens it to full width.
    v6.updateValuesForNotAvailable();
    EXPECT_DOUBLE_EQ(v6.fanProgressView->maskWidth(), 1.0);
    FanContentView7 v7;
    v7.updateValuesWithSpeedAndLoad(850, Inf);
    EXPECT_FLOAT_EQ(v7.progressLine->percent(), 0.0f);
    v7.updateValuesForNotAvailable();
    EXPECT_FLOAT_EQ(v7.progressLine->percent(), 0.0f);
    EXPECT_DOUBLE_EQ(v7.fanView->alphaValue(), 0.75);
    // Without a data source the unavailable labels stay opaque.
    FanContentView1 v1;
    v1.updateValuesForNotAvailable();
    EXPECT_DOUBLE_EQ(v1.fanLoadLabel->alphaValue(), 1.0);
    FanContentView2 v2;
    v2.setScale(2);
    EXPECT_DOUBLE_EQ(v2.backgroundBorderWidth(), 0.5);
}

TEST_F(FanWidget, GaugeLevels)
{
    FANLine line;
    line.resize(16, 80);
    // A negative percentage means there is no level at all, so levelY is empty and must be tested
    // before it is dereferenced.
    line.setPercent(-1);
    EXPECT_FALSE(line.levelY());
    // Widget y grows downwards, so an empty gauge sits at the full height of 80 and a full one at
    // 0.
    line.setPercent(0);
    EXPECT_DOUBLE_EQ(*line.levelY(), 80);
    line.setPercent(1);
    EXPECT_DOUBLE_EQ(*line.levelY(), 0);
    // This follows a level of 1, so the check holds whether NaN counts as full or leaves the
    // earlier level in place.
    line.setPercent(NaN);
    EXPECT_DOUBLE_EQ(*line.levelY(), 0);
    line.setIsWhite(false);
    // The expected track keeps the white of the second colour and changes its alpha of 51: doubled
    // to 102 in the dark form, about halved to 26 in the light one.
    line.setShapeColorWithBackground(QColor(0xA9A9A9), QColor(255, 255, 255, 51), QColor(0, 0, 0, 102));
    EXPECT_EQ(line.trackColor().rgba(), qRgba(255, 255, 255, 102));
    line.setIsWhite(true);
    EXPECT_EQ(line.trackColor().rgba(), qRgba(255, 255, 255, 26));
}

TEST_F(FanWidget, DefaultLooksMatchTheirTables)
{
    for (const QString &name : FanLayouts::table().names()) {
        SCOPED_TRACE(name.toStdString());
        std::unique_ptr<FanContentView> view(FanLayouts::table().make(name));
        // This layout has no content view in the table, because its window draws through outlets
        // of its own.
        if (name == "FANWindow8") {
            EXPECT_FALSE(view);
            continue;
        }
        const int v = view->variant();
        auto look = view->defaultAppereance();
        ASSERT_TRUE(look);
        QStringList tableKeys;
        for (const auto &e : FanLooks::table(v))
            tableKeys << e.key;
        QStringList keys = look->keys();
        // Both lists are sorted because only their contents have to agree, not their order. A key
        // missing or repeated on either side still fails.
        keys.sort();
        tableKeys.sort();
        EXPECT_EQ(keys, tableKeys);
        EXPECT_EQ(view->sortTitles().isEmpty(), v == 1 || v == 2);
        for (const QString &k : view->sortTitles())
            EXPECT_TRUE(keys.contains(k)) << k.toStdString();
        // A key that led to no view would be a setting that changes nothing on screen.
        for (const QString &k : keys)
            EXPECT_FALSE(view->viewsforAppereanceKey(k).isEmpty()) << k.toStdString();
        // Keys must match exactly: "rpm" is a key of variant 2, but with a trailing space it finds
        // nothing.
        EXPECT_TRUE(view->viewsforAppereanceKey("Fan").isEmpty());
        EXPECT_TRUE(view->viewsforAppereanceKey("rpm ").isEmpty());
    }
    // Colours are written as alpha, red, green, blue, so 0x80 in front is about half opaque.
    // Passing true to value() selects the dark column and false the light one.
    const struct { int variant; const char *key; ElementKey element; QRgb dark, light; } colours[] = {
        {2, "rpm", ElementKey::foregroundColor, 0xFFAB5D00, 0xFFAB5D00},
        {2, "background", ElementKey::strokeColor, 0xFF000000, 0xFFAAAAAA},
        {5, "title", ElementKey::foregroundColor, 0xFF000000, 0xFF13EC00},
        {6, "title", ElementKey::foregroundColor, 0x80000000, 0x80FFFFFF},
        {7, "progress", ElementKey::fillColor, 0x33000000, 0x33FFFFFF},
        {7, "progress", ElementKey::foregroundColor, 0xFFA9A9A9, 0xFFA9A9A9},
    };
    for (const auto &c : colours) {
        auto config = SystemLooks::build(FanLooks::table(c.variant))->config(c.key);
        ASSERT_TRUE(config) << c.key;
        EXPECT_EQ(config->value(c.element, true).value<QColor>().rgba(), c.dark) << c.variant << c.key;
        EXPECT_EQ(config->value(c.element, false).value<QColor>().rgba(), c.light) << c.variant << c.key;
    }
}

// The captured PC: its fan spins at 850 rpm and hwmon knows no maximum, so
// the gauge runs against the highest speed seen (850 so far).
TEST_F(FanWidget, CapturedMachine)
{
    SysfsSensorSource source(TestEnvironment::fixturePath("measurement/pc-coretemp"));
    // The manager already exists, so this also relies on a backend swapped in later being the one
    // that is read.
    setSmcBackend(std::make_shared<LinuxSmcBackend>(source));
    auto window = makeWindow("FANWindow", manager.get());
    auto *view = window->fanContentView();
    ASSERT_TRUE(view);
    // 850 / 850 = 1, so the first sample shows full load, where the fake without a maximum shows a
    // dash.
    EXPECT_EQ(textOf(view, "fanLoadLabel"), "FAN 100 %");
    EXPECT_EQ(textOf(view, "fanSpeedLabel"), "850 ");
    EXPECT_TRUE(view->noDataView()->isHidden());
}

// Every variant in both forms: real pixels at 1 and 1.5, the load visibly
// moves in the gauge variants, nothing clipped; the gallery keeps 0.75, 1, 1.5.
TEST_F(FanWidget, RendersEveryVariant)
{
    for (const QString &name : FanLayouts::table().names()) {
        for (bool white : {true, false}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(name, white ? "light" : "dark").toStdString());
            smc->setFan(2400, 6000);
            auto window = makeWindow(name, manager.get());
            window->setIsWhite(white);
            window->updateAppereance();
            // Asked of the window rather than the layout table, since the table makes no view for
            // FANWindow8.
            WidgetContentView *view = window->widgetContentView();
            ASSERT_TRUE(view);
            // Full load gives the widest percentage, "100", so clipping is checked at its worst.
            smc->setFan(6000, 6000);
            window->viewModel()->updateFanInfo();
            EXPECT_TRUE(clippedLabels(view).isEmpty()) << clippedLabels(view).join("; ").toStdString();
            for (double scale : {1.0, 1.5}) {
                view->setScale(scale);
                // 5400 / 6000 = 0.9 lies above the 70 % colour change and 900 / 6000 = 0.15 below
                // it, so text, colour and gauge can all differ between the two pictures.
                smc->setFan(5400, 6000);
                window->viewModel()->updateFanInfo();
                const QImage high = render(view, scale);
                smc->setFan(900, 6000);
                window->viewModel()->updateFanInfo();
                const QImage low = render(view, scale);
                // At least a fortieth of the picture, 2.5 %, must be opaque, which catches a view
                // that paints next to nothing.
                EXPECT_GT(opaquePixels(low), low.width() * low.height() / 40) << scale;
                int changed = 0;
                for (int y = 0; y < low.height(); ++y)
                    for (int x = 0; x < low.width(); ++x)
                        changed += low.pixel(x, y) != high.pixel(x, y);
                EXPECT_GT(changed, 20) << scale;
            }
            for (double scale : {0.75, 1.0, 1.5}) {
                view->setScale(scale);
                // The loads are 4500 / 6000 = 0.75 and 1500 / 6000 = 0.25, one on each side of the
                // colour change.
                for (const auto &[state, actual] : {std::pair{"busy", 4500.0f}, std::pair{"quiet", 1500.0f}}) {
                    smc->setFan(actual, 6000);
                    window->viewModel()->updateFanInfo();
                    // Nothing is checked here; the pictures are only written out, under names such
                    // as fan_FANWindow2_dark_quiet_0.75.
                    writeGallery(render(view, scale),
                                 QStringLiteral("fan_%1_%2_%3_%4").arg(name, white ? "light" : "dark", state).arg(scale));
                }
            }
        }
    }
}

} // namespace
