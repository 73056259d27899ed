/*
 * Follows memory figures from a meminfo file to the pixels of the widget's variants. FakeMemory
 * writes the file, RAMService reads it, and SystemInfoManager hands the reading to RAMViewModel,
 * whose total, used and usage values are checked in several units. The tests of the content views
 * mostly skip that chain and pass fixed figures to updateWithIsActive(), then look at label texts,
 * fills, default looks and rendered images. The fixture resets the user defaults before each test,
 * so settings saved by one do not reach the next. The last test reads the real machine and
 * compares it with the `free` command.
 */
#include "support/WidgetPictures.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "measurement/RAMService.h"
#include "measurement/SystemInfoManager.h"
#include "platform/system/MemInfo.h"
#include "support/TestEnvironment.h"
#include "uikit/BorderedText.h"
#include "widgets/common/DiskInfoLine.h"
#include "widgets/memory/RAMViewModel.h"
#include "widgets/memory/RAMWindow.h"
#include "widgets/memory/RamContentView.h"
#include "widgets/memory/RamFormatting.h"
#include "widgets/memory/RamLooks.h"
#include "widgets/memory/RamViews.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

using namespace WidgetPictures;

namespace {

// A memory facade over a meminfo file of our own.
struct FakeMemory
{
    // Declared before the facade and so destroyed after it: the directory outlives the reader that
    // was given its path.
    QTemporaryDir root;
    std::unique_ptr<SystemInfoManager> facade;

    FakeMemory(quint64 totalKiB, quint64 availableKiB)
    {
        // The file has to exist before the service is built, so that a reading taken at any moment
        // finds figures.
        write(totalKiB, availableKiB);
        auto ram = std::make_shared<RAMService>(std::make_unique<MemInfoReader>(root.path()));
        facade = std::make_unique<SystemInfoManager>(nullptr, ram, nullptr, nullptr, nullptr);
    }
    // Replaces the whole file, so a test can change the figures under a live view model. MemFree
    // stays at 1024 kB whatever the arguments; the tests expect used memory to be total minus
    // MemAvailable, and a figure based on MemFree would stand out at once.
    void write(quint64 totalKiB, quint64 availableKiB)
    {
        QDir(root.path()).mkpath("proc");
        // The file object is closed at the end of this method, which flushes the text: a reader
        // sees the complete file once write() has returned.
        QFile f(root.path() + "/proc/meminfo");
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QStringLiteral("MemTotal:       %1 kB\nMemFree:         1024 kB\nMemAvailable:   %2 kB\n"
                               "Buffers:            0 kB\nCached:             0 kB\n")
                    .arg(totalKiB).arg(availableKiB).toLatin1());
    }
};

// Meminfo counts in units of 1024 bytes, so one GiB is 1024 x 1024 = 1048576 of them.
constexpr quint64 GiB_KiB = 1024 * 1024;

class RecordingDelegate : public RAMViewModelDelegate
{
public:
    int calls = 0;
    void ramViewModelDidUpdateValues() override { ++calls; }
};

class RamWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        installFonts();
    }
};

TEST_F(RamWidget, ViewModelGivesTheWorkedExampleAndUnits)
{
    // Multiplying before dividing keeps the half: 1048576 x 11 / 2 is 5.5 GiB, whereas 11 / 2
    // taken first would be 5 in integers. Used memory is then 16 - 5.5 = 10.5.
    FakeMemory mem(16 * GiB_KiB, GiB_KiB * 11 / 2);
    // The callable supplies the installed memory in GiB, which keeps the total independent of the
    // machine running the test.
    RAMViewModel vm(mem.facade.get(), [] { return 16.0; });
    EXPECT_FLOAT_EQ(vm.totalRAM(), 16.0f);
    EXPECT_FLOAT_EQ(vm.usedRAM(), 10.5f);
    EXPECT_FLOAT_EQ(vm.ramUsage(), 0.65625f);
    EXPECT_EQ(RAMWindow::stringWithRAMDisplayUnits(vm.prefferedDisplayUnits()), "GB");

    // Amounts scale by 1024 (10.5 becomes 10752), but the usage is a ratio and must not move with
    // the unit.
    vm.setPrefferedDisplayUnits(1);
    EXPECT_FLOAT_EQ(vm.totalRAM(), 16384.0f);
    EXPECT_FLOAT_EQ(vm.usedRAM(), 10752.0f);
    EXPECT_FLOAT_EQ(vm.ramUsage(), 0.65625f);
    EXPECT_EQ(RAMWindow::stringWithRAMDisplayUnits(1), "MB");
    // Unknown unit indexes fall back to GB in the model as well as in the text, so number and unit
    // still match.
    for (qint64 other : {4, -1}) {
        vm.setPrefferedDisplayUnits(other);
        EXPECT_FLOAT_EQ(vm.totalRAM(), 16.0f);
        EXPECT_EQ(RAMWindow::stringWithRAMDisplayUnits(other), "GB");
    }
}

TEST_F(RamWidget, RoundingTheTotalUpAddsNeitherToUsedNorToFreeMemory)
{
    // 15.5 GiB installed is sampled as a 16 GiB total, but 5.5 GiB available
    // means 10.0 GiB used and 5.5 free (not 6.0), measured against 15.5.
    FakeMemory mem(GiB_KiB * 31 / 2, GiB_KiB * 11 / 2);
    RAMViewModel vm(mem.facade.get(), [] { return 15.5; });
    EXPECT_FLOAT_EQ(vm.totalRAM(), 15.5f);
    EXPECT_FLOAT_EQ(vm.usedRAM(), 10.0f);
    EXPECT_NEAR(vm.ramUsage(), 10.0 / 15.5, 1e-6);
    const RamDisplayValues shown = RamFormatting::format(vm.totalRAM(), vm.usedRAM(), vm.ramUsage(), "GB");
    EXPECT_EQ(shown.free, "5.5");
    // 10.0 / 15.5 is 0.6452, cut to 64. Measuring against the rounded 16 GiB would give 62.
    EXPECT_EQ(shown.percent, "64");
    EXPECT_NEAR(shown.progress, 10.0 / 15.5, 1e-6);
}

TEST_F(RamWidget, ZeroTotalNeverBecomesNaN)
{
    FakeMemory mem(0, 0);
    RAMViewModel vm(mem.facade.get(), [] { return 0.0; });
    EXPECT_EQ(vm.ramUsage(), 0.0f);
    // The model already turns 0 / 0 into 0, so NaN is passed to the views directly to prove that
    // they cope with it by themselves.
    for (const QString &name : RamLayouts::table().names()) {
        std::unique_ptr<RamContentView> view(RamLayouts::table().make(name));
        view->updateWithIsActive(true, vm.totalRAM(), vm.usedRAM(), std::nan(""), "GB");
        for (QLabel *l : view->findChildren<QLabel *>())
            EXPECT_FALSE(l->text().contains("nan", Qt::CaseInsensitive)) << name.toStdString();
    }
}

TEST_F(RamWidget, SamplesAtTheMemoryRateOnlyWhileShown)
{
    FakeMemory mem(16 * GiB_KiB, 8 * GiB_KiB);
    RAMViewModel vm(mem.facade.get(), [] { return 16.0; });
    EXPECT_FALSE(vm.sampler()->isRunning());
    EXPECT_EQ(vm.sampler()->intervalMsec(), 1000);
    {
        RecordingDelegate d;
        vm.setDelegate(&d);
        // The file changes after the model was built: a figure kept from the start would show 8
        // GiB used, a fresh reading shows 16 - 4 = 12.
        mem.write(16 * GiB_KiB, 4 * GiB_KiB);
        vm.setShown(true);
        EXPECT_TRUE(vm.sampler()->isRunning());
        // No event loop runs between showing and this check, so the delegate must be told once
        // within setShown() itself and not by a later timer tick.
        EXPECT_EQ(d.calls, 1);
        EXPECT_FLOAT_EQ(vm.usedRAM(), 12.0f); // read afresh on showing
        vm.setShown(false);
        // The model outlives the recorder, so the delegate is taken back before the block ends;
        // otherwise the model would hold a dangling pointer.
        vm.setDelegate(nullptr);
    }
    EXPECT_FALSE(vm.sampler()->isRunning());
}

TEST_F(RamWidget, EveryVariantShowsTheWorkedExample)
{
    struct Case { const char *layout; const char *object; const char *text; };
    // The same object name carries different figures in different variants: ramValuesLabel is the
    // used amount in variant 4, the percentage in variant 6 and the free amount in variant 8. A
    // row therefore needs both layout and object name.
    const Case cases[] = {
        {"RAMWindow", "totalRAMLabel", "65 %"}, {"RAMWindow", "ramValuesLabel", "10.5 / 16.0 (GB)"},
        {"RAMWindow2", "absoluteRamLabel", "16.0gb"}, {"RAMWindow2", "ramTextLabel", "RAM = 5.5gb free"},
        {"RAMWindow4", "totalRAMLabel", "65 %"}, {"RAMWindow4", "absoluteRAMLabel", "of 16.0 gb"},
        {"RAMWindow4", "ramValuesLabel", "10.5 gb"},
        {"RAMWindow5", "absoluteRAMLabel", "65 % / 10.5GB of 16.0GB"},
        {"RAMWindow6", "ramValuesLabel", "65"},
        {"RAMWindow7", "totalRAMLabel", "65 %"}, {"RAMWindow7", "freeRAMLabel", "5.5gb free"},
        {"RAMWindow8", "ramValuesLabel", "5.5gb free"}, {"RAMWindow8", "percentLabel", "[ 65 % ]"},
    };
    for (const Case &c : cases) {
        std::unique_ptr<RamContentView> view(RamLayouts::table().make(c.layout));
        // A layout name the table does not know must stop the test here, as the view is used on
        // the next line.
        ASSERT_TRUE(view) << c.layout;
        view->updateWithIsActive(true, 16.0, 10.5, 0.65625, "GB");
        // Plain labels, or the kit's bordered text of variant 7.
        QString text;
        // The lookup goes by object name, so renaming a label in a view breaks its row. When
        // neither type is found, text stays empty and the comparison below fails too, but the
        // remaining rows still run.
        if (auto *label = view->findChild<QLabel *>(c.object))
            text = label->text();
        else if (auto *bordered = view->findChild<BorderedTextField *>(c.object))
            text = bordered->text();
        else
            ADD_FAILURE() << c.layout << " " << c.object;
        EXPECT_EQ(text, c.text) << c.layout;
    }
}

TEST_F(RamWidget, FillsFollowTheirRules)
{
    RamContentView2 v2;
    v2.ramProgressView->resize(100, 10);
    v2.updateWithIsActive(true, 16.0, 10.5, 0.65625, "GB");
    // The fill is 100 x 0.65625 = 65.625 points wide, kept as a fraction and not rounded to whole
    // points. Its height is 10 less one point above and one below.
    EXPECT_EQ(v2.ramProgressView->progressLineFrame(), QRectF(0, 1, 65.625, 8));

    RamContentView7 v7;
    // The look has to be applied first, since it supplies the two colours that the level chooses
    // between.
    v7.updateAppereance(v7.defaultAppereance(), true);
    v7.updateWithIsActive(true, 16.0, 13.6, 0.85, "GB");
    EXPECT_EQ(v7.ramProgressView->currentColor(), QColor(0xE26117));
    // Going back from 0.85 to 0.5 shows that the critical colour is chosen anew on an update and
    // does not stick.
    v7.updateWithIsActive(true, 16.0, 8.0, 0.5, "GB");
    EXPECT_EQ(v7.ramProgressView->currentColor(), QColor(0x19E2B2));
    v7.makePreviewData();
    EXPECT_FLOAT_EQ(v7.ramProgressView->fillPercentRate(), 0.5f);
    v7.setScale(2);
    EXPECT_DOUBLE_EQ(v7.ramProgressView->borderWidth(), 1.0);

    v2.setScale(2);
    EXPECT_DOUBLE_EQ(v2.borderView->borderWidth(), 0.5);

    // The two ends of the range: an empty and a full memory must reach the mask as exactly 0 and
    // 1. The mask fraction is dereferenced, so the update must have set it.
    for (double p : {0.0, 1.0}) {
        RamContentView5 v5;
        v5.updateWithIsActive(true, 16, 16 * p, p, "GB");
        EXPECT_DOUBLE_EQ(*v5.ramProgressView->maskFraction(), p);
    }
}

// The default look of every variant against its table: keys, order, the
// views each key paints and the values the designs fix.
TEST_F(RamWidget, DefaultLooksMatchTheirTables)
{
    // dark is compared with value(key, true) and light with value(key, false). The two differ just
    // for the border of variant 2 and the progress of variant 5.
    struct Colour { int variant; const char *key; QColor dark, light; };
    const Colour colours[] = {
        {1, "progress", QColor::fromRgbF(1.0f, 0.722f, 0.0f), QColor::fromRgbF(1.0f, 0.722f, 0.0f)},
        {2, "value", QColor(0x994A00), QColor(0x994A00)},
        {2, "border", QColor(Qt::black), QColor(0xAAAAAA)},
        {5, "progress", QColor(Qt::black), QColor(0x13EC00)},
        {7, "critical level", QColor(0xE26117), QColor(0xE26117)},
        {7, "progress", QColor(0x19E2B2), QColor(0x19E2B2)},
        {8, "top background", QColor(0, 0, 0, 64), QColor(0, 0, 0, 64)},
    };
    for (const QString &name : RamLayouts::table().names()) {
        std::unique_ptr<RamContentView> view(RamLayouts::table().make(name));
        const int v = view->variant();
        SCOPED_TRACE(name.toStdString());
        auto look = view->defaultAppereance();
        ASSERT_TRUE(look);
        QStringList tableKeys;
        for (const auto &e : RamLooks::table(v))
            tableKeys << e.key;
        QStringList keys = look->keys();
        // Both lists are sorted because their order is not the point here: what counts is that
        // look and table hold the same keys, with no key missing, added or doubled.
        keys.sort();
        tableKeys.sort();
        EXPECT_EQ(keys, tableKeys);
        EXPECT_TRUE(keys.contains("opacity") && keys.contains("background"));
        const QStringList order = view->sortTitles();
        // Variants 2, 5 and 8 give no sort order, and the others must give one. Its entries have
        // to be real keys of the look, but it need not list them all.
        EXPECT_EQ(order.isEmpty(), v == 2 || v == 5 || v == 8);
        for (const QString &k : order)
            EXPECT_TRUE(keys.contains(k)) << k.toStdString();
        // A key without a view would be a setting that paints nothing, so each key of the look
        // must lead to at least one widget.
        for (const QString &k : keys)
            EXPECT_FALSE(view->viewsforAppereanceKey(k).isEmpty()) << k.toStdString();
        EXPECT_TRUE(view->viewsforAppereanceKey("no such element").isEmpty());
    }
    for (const Colour &c : colours) {
        // The layout name of variant 1 carries no number, unlike the others.
        std::unique_ptr<RamContentView> view(RamLayouts::table().make(c.variant == 1 ? "RAMWindow" : QString("RAMWindow%1").arg(c.variant)));
        auto config = view->defaultAppereance()->config(c.key);
        ASSERT_TRUE(config) << c.key;
        // A label keeps its colour under foregroundColor and a shape under fillColor, so the
        // storage type decides which one to ask for.
        const ElementKey key = config->storageType() == WidgetElementAppereanceConfig::StorageType::label
                                   ? ElementKey::foregroundColor : ElementKey::fillColor;
        EXPECT_EQ(config->value(key, true).value<QColor>().rgba(), c.dark.rgba()) << c.variant << c.key;
        EXPECT_EQ(config->value(key, false).value<QColor>().rgba(), c.light.rgba()) << c.variant << c.key;
    }
    RamContentView8 v8;
    // One key paints two widgets here, the view itself and its top part.
    EXPECT_EQ(v8.viewsforAppereanceKey("background"), (QList<QWidget *>{&v8, v8.ramTopView}));
    v8.updateAppereance(v8.defaultAppereance(), true);
    EXPECT_DOUBLE_EQ(v8.ramTopView->cornerRadius(), 16);
    EXPECT_EQ(v8.ramTopView->color().rgba(), QColor(0, 0, 0, 64).rgba());
}

TEST_F(RamWidget, RamViewBarColourAndWidth)
{
    RamView bar;
    bar.resize(200, 10);
    // Passing the default amber is what lets the level choose the colour; any other colour would
    // stay as it is. The track is black at alpha 26, which the transparency check below relies on.
    bar.setShapeColorWithBackground(QColor(0, 0, 0, 26), RamFormatting::defaultAmber(), std::nullopt);
    struct { double progress; QRgb expected; } cases[] = {
        {0.1, QColor::fromRgbF(0.463f, 0.655f, 0.0f).rgb()}, {0.5, RamFormatting::defaultAmber().rgb()},
        {0.85, QColor::fromRgbF(1.0f, 0.506f, 0.0f).rgb()},
    };
    for (const auto &c : cases) {
        bar.setProgress(c.progress);
        const QImage img = render(&bar, 1.0);
        // Samples lie three pixels to either side of the fill's end, clear of a blended or rounded
        // edge: at 0.5 the fill ends at 100 and the pixels read are 97 and 103.
        const int filledX = int(200 * c.progress) - 3;
        EXPECT_EQ(QColor(img.pixel(filledX, 5)).rgb(), c.expected) << c.progress;
        // Past the fill just the faint track may show, so its alpha must stay far below that of
        // the opaque fill. The cap at 199 keeps the sample inside the 200-pixel image.
        EXPECT_LT(qAlpha(img.pixel(std::min(199, int(200 * c.progress) + 3), 5)), 60) << c.progress;
    }
}

// Every variant, both forms, three scales: pixels are drawn, nothing is
// clipped at the longest figures, and the gallery shows them for review.
TEST_F(RamWidget, RendersEveryVariantWithoutClipping)
{
    for (const QString &name : RamLayouts::table().names()) {
        for (bool white : {true, false}) {
            std::unique_ptr<RamContentView> view(RamLayouts::table().make(name));
            view->configure();
            view->updateImage(RamPictures::pictureForLayout(name), Qt::white);
            view->updateAppereance(view->defaultAppereance(), white);
            // Clipping is measured with long figures, a usage of 100 % and the view's initial
            // scale; the ordinary figures are put back before the pictures are drawn.
            view->updateWithIsActive(true, 999.9, 999.9, 1.0, "GB");
            EXPECT_TRUE(clippedLabels(view.get()).isEmpty())
                << name.toStdString() << ": " << clippedLabels(view.get()).join("; ").toStdString();
            view->updateWithIsActive(true, 16.0, 10.5, 0.65625, "GB");
            for (double scale : {0.75, 1.0, 1.5}) {
                view->setScale(scale);
                const QImage img = render(view.get(), scale);
                // More than a fortieth of the pixels, 2.5 %, must be opaque, which a blank or
                // nearly blank picture fails.
                EXPECT_GT(opaquePixels(img), img.width() * img.height() / 40) << name.toStdString();
                writeGallery(img, QStringLiteral("%1_%2_%3").arg(name, white ? "light" : "dark").arg(scale));
            }
        }
    }
}

// The look's opacity at 50 % dims every variant in its widget window at every
// scale and blanks none of it.
TEST_F(RamWidget, HalfOpacityDimsTheWholeDesignInItsWindow)
{
    for (const QString &name : RamLayouts::table().names()) {
        for (bool white : {true, false}) {
            std::unique_ptr<RamContentView> view(RamLayouts::table().make(name));
            view->configure();
            view->updateImage(RamPictures::pictureForLayout(name), Qt::white);
            view->updateWithIsActive(true, 16.0, 10.5, 0.65625, "GB");
            for (double scale : {0.75, 1.0, 1.5}) {
                SCOPED_TRACE(testing::Message() << name.toStdString() << (white ? " light" : " dark") << " x" << scale);
                // Both pictures come from the same view with the same figures, scale and form, so
                // the opacity is the one thing that differs between them.
                const QImage opaque = windowImage(view.get(), scale, 100, white);
                const QImage dimmed = windowImage(view.get(), scale, 50, white);
                // The comparison returns a text, and an empty one means agreement; comparing
                // strings puts the description of a mismatch into the failure message.
                EXPECT_EQ(dimmedCompared(opaque, dimmed, 0.5).toStdString(), "");
            }
        }
    }
}

// The figures agree with `free -b` on this machine.
TEST_F(RamWidget, FiguresAgreeWithFree)
{
    QProcess free;
    free.start("free", {"-b"});
    // A machine without the command, or where it fails or takes over ten seconds, skips the test
    // and does not fail it.
    if (!free.waitForFinished(10000) || free.exitCode() != 0)
        GTEST_SKIP() << "free is not available";
    const QStringList lines = QString::fromLatin1(free.readAllStandardOutput()).split('\n');
    QStringList mem;
    for (const QString &l : lines)
        if (l.startsWith("Mem:"))
            mem = l.split(' ', Qt::SkipEmptyParts);
    // Field 0 is the word "Mem:", field 1 the total and field 6 the available memory, so at least
    // seven fields are needed before indexing.
    ASSERT_GE(mem.size(), 7);
    const double gib = 1073741824.0;
    const double total = mem[1].toDouble() / gib;
    const double available = mem[6].toDouble() / gib;

    auto facade = std::make_unique<SystemInfoManager>(nullptr, std::make_shared<RAMService>(), nullptr, nullptr,
                                                      nullptr);
    RAMViewModel vm(facade.get());
    // The total does not move between the two reads, so the tolerance is tiny: 1e-6 GiB is about
    // one KiB.
    EXPECT_NEAR(vm.totalRAM(), total, 1e-6);
    // Memory moves between the two reads; 64 MiB is well within what a
    // widget shows with one decimal.
    EXPECT_NEAR(vm.usedRAM(), total - available, 0.0625);
    EXPECT_NEAR(vm.ramUsage(), (total - available) / total, 0.01);
    const RamDisplayValues shown = RamFormatting::format(vm.totalRAM(), vm.usedRAM(), vm.ramUsage(), "GB");
    // The shown text has one decimal, which can be off by 0.05 through rounding; this comes on top
    // of the 64 MiB allowed for movement.
    EXPECT_NEAR(shown.free.toDouble(), available, 0.0625 + 0.05);
    EXPECT_NEAR(shown.used.toDouble(), total - available, 0.0625 + 0.05);
}

} // namespace
