// Hooks and drawing views of the CPU widget: no-data rules, bars, graphs and
// the window controller's update order.
#include "support/CpuTestFonts.h"

#include "support/TestEnvironment.h"
#include "uikit/ColorHex.h"
#include "widgets/common/ArcGauges.h"
#include "widgets/common/CPULoadGraphic.h"
#include "widgets/common/CPULoadLine.h"
#include "widgets/common/CPULoadView.h"
#include "widgets/common/ShapeViews.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/cpu/CPUContentVariants.h"
#include "widgets/cpu/CPUViewModel.h"
#include "widgets/cpu/CPUWindow.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>

namespace {
// The fonts are installed before V is constructed, so whatever the constructor does with fonts
// already finds them. The caller owns the view.
template<class V>
std::unique_ptr<V> make()
{
    CpuTestFonts::install();
    return std::make_unique<V>();
}
} // namespace

// Walks one view through no reading (0), a valid reading (60) and an out-of-range one (120), so
// each step also has to undo what the step before it set.
TEST(CpuContentViewRules, Variant1HidesTemperatureWithoutAReading)
{
    auto v = make<CPUContentView1>();
    v->configure();
    v->updateStatsWithIsActive(true, false, 0);
    // The tests ask isHidden(), not isVisible(): these views are not put on screen, and a child of
    // an unshown parent reports isVisible() as false even when it was not hidden itself.
    EXPECT_FALSE(v->noDataView()->isHidden());
    EXPECT_TRUE(v->temperatureLabel()->isHidden());
    EXPECT_TRUE(v->temperatureView()->isHidden());
    // The label is dimmed as well as hidden. The two states are set separately, which is why the
    // later call with missing values shown finds the label visible but still at 0.3.
    EXPECT_DOUBLE_EQ(v->temperatureLabel()->alphaValue(), 0.3);

    v->updateStatsWithIsActive(true, false, 60);
    EXPECT_TRUE(v->noDataView()->isHidden());
    EXPECT_FALSE(v->temperatureLabel()->isHidden());
    EXPECT_FALSE(v->temperatureView()->isHidden());
    // Alpha must be restored explicitly. If only the hidden flag were cleared, the label would
    // come back at the 0.3 left by the first call.
    EXPECT_DOUBLE_EQ(v->temperatureLabel()->alphaValue(), 1.0);
    EXPECT_DOUBLE_EQ(v->temperatureView()->alphaValue(), 1.0);
    EXPECT_TRUE(v->temperatureLabel()->text().startsWith(QStringLiteral("60")));

    // Showing missing values keeps the dimmed label visible.
    v->updateStatsWithIsActive(true, true, 120);
    // 120 is already outside the accepted range of 1 to 119, so the no-data view appears next to
    // the dimmed label.
    EXPECT_FALSE(v->noDataView()->isHidden());
    EXPECT_FALSE(v->temperatureLabel()->isHidden());
    EXPECT_DOUBLE_EQ(v->temperatureLabel()->alphaValue(), 0.3);
}

// Holds all eight layouts to the same limits for a usable temperature, creating them by name
// through the layout table.
TEST(CpuContentViewRules, NoDataRangeOnEveryVariant)
{
    CpuTestFonts::install();
    for (int variant = 1; variant <= 8; ++variant) {
        const QString name = variant == 1 ? QStringLiteral("CPUWindow") : QStringLiteral("CPUWindow%1").arg(variant);
        std::unique_ptr<CPUContentView> v(CPULayouts::table().make(name));
        ASSERT_TRUE(v) << variant;
        // The samples sit on both sides of each limit: 0 and 1 at the lower end, 119 and 120 at
        // the upper one. The value -4 stands for a negative reading.
        for (qint64 t : {qint64(-4), qint64(0), qint64(1), qint64(119), qint64(120)}) {
            v->updateStatsWithIsActive(true, false, t);
            EXPECT_EQ(v->noDataView()->isHidden(), t >= 1 && t <= 119) << variant << " t=" << t;
        }
    }
}

// The percentage is cut, not rounded: 0.4567 gives 45.67 and shows as "45 %". The second argument
// is put directly in front of the number.
TEST(CpuContentViewRules, TotalLoadTextAndPrefix)
{
    auto v = make<CPUContentView3>();
    v->updateTotalLoad(0.4567f, QString(), true);
    EXPECT_EQ(v->fullCPULoadLabel()->text(), QStringLiteral("45 %"));
    v->updateTotalLoad(1.0f, QStringLiteral("~"), true);
    EXPECT_EQ(v->fullCPULoadLabel()->text(), QStringLiteral("~100 %"));
    // The longest text fits its field: nothing is clipped at "100 %".
    EXPECT_LE(v->fullCPULoadLabel()->textWidth(), v->fullCPULoadLabel()->width() + 0.5);
}

// Fills each layout with its widest values and measures the labels. A load of 1.0 gives "100 %",
// and 100 is a three-digit temperature that still counts as a reading.
TEST(CpuContentViewRules, LongestTextsFitEveryVariant)
{
    CpuTestFonts::install();
    for (int variant = 1; variant <= 8; ++variant) {
        const QString name = variant == 1 ? QStringLiteral("CPUWindow") : QStringLiteral("CPUWindow%1").arg(variant);
        std::unique_ptr<CPUContentView> v(CPULayouts::table().make(name));
        // The look is applied before the texts are measured, because a text's width depends on the
        // font in force at that moment.
        v->updateAppereance(v->defaultAppereance(), true);
        v->updateTotalLoad(1.0f, QString(), true);
        v->updateStatsWithIsActive(true, true, 100);
        for (ValueLabel *label : v->findChildren<ValueLabel *>()) {
            // Labels without a field to fill are passed over. The parent is asked separately
            // because a label inside a hidden container does not report itself as hidden.
            if (label->isHidden() || label->parentWidget()->isHidden() || label->width() == 0)
                continue;
            EXPECT_LE(label->textWidth(), label->width() + 0.5)
                << "variant " << variant << " " << label->objectName().toStdString() << " \""
                << label->text().toStdString() << "\"";
        }
    }
}

// The temperature text depends on the reading, not on the flag for showing missing values: 60
// reads the same with either flag, while 0 gives "--". Only the end of the text is compared.
TEST(CpuContentViewRules, Variant5TemperatureText)
{
    auto v = make<CPUContentView5>();
    v->updateStatsWithIsActive(true, false, 60);
    EXPECT_TRUE(v->temperatureLabel()->text().endsWith(QStringLiteral("# 60 \u00B0C")));
    v->updateStatsWithIsActive(true, true, 60);
    EXPECT_TRUE(v->temperatureLabel()->text().endsWith(QStringLiteral("# 60 \u00B0C")));
    v->updateStatsWithIsActive(true, true, 0);
    EXPECT_TRUE(v->temperatureLabel()->text().endsWith(QStringLiteral("# --")));
    EXPECT_DOUBLE_EQ(v->temperatureGraphic()->maximumValue(), 120);
    // Every call adds to the history, readings or not.
    EXPECT_EQ(v->temperatureGraphic()->values().size(), 3u);
    // The load is cut here too: 99.9 becomes 99, so "100 %" does not appear before the load is
    // really full. The label holds two lines in one string.
    v->updateTotalLoad(0.999f, QString(), true);
    EXPECT_EQ(v->fullCPULoadLabel()->text(), QStringLiteral("#CPU\n# 99 %"));
}

// Unlike variant 5, whose graph takes a value on each call, this graph must skip calls without a
// reading. Otherwise -1 or 0 would be drawn as a real temperature.
TEST(CpuContentViewRules, Variant6GraphsOnlyTemperatureReadings)
{
    auto v = make<CPUContentView6>();
    for (qint64 none : {qint64(-1), qint64(0)})
        v->updateStatsWithIsActive(true, true, none);
    EXPECT_TRUE(v->cpuAndTemperatureGraphic()->valuesTemperature().empty()) << "no sensor wrote \"-1 \u00B0C\"";
    EXPECT_FALSE(v->noDataView()->isHidden());
    // The first usable reading both starts the history, with exactly one entry, and removes the
    // no-data view.
    v->updateStatsWithIsActive(true, true, 45);
    EXPECT_EQ(v->cpuAndTemperatureGraphic()->valuesTemperature().size(), 1u);
    EXPECT_TRUE(v->noDataView()->isHidden());
}

// A hairline is 1 / scale wide, so that it comes out one unit thick once the view is scaled: scale
// 2 gives 0.5, and 0.5 * 2 = 1.
TEST(CpuContentViewRules, HairlinesFollowTheScale)
{
    auto v2 = make<CPUContentView2>();
    v2->configureLoadWithCoresCount(4);
    v2->setScale(2);
    EXPECT_DOUBLE_EQ(v2->borderView()->borderWidth(), 0.5);
    EXPECT_DOUBLE_EQ(v2->cpuLoadGraphic()->lineWidth(), 0.5);
    // The cast is unchecked and relies on variant 2 using a CPULoadView2 for its bars. Changing
    // that type means changing this line as well.
    EXPECT_DOUBLE_EQ(static_cast<CPULoadView2 *>(v2->cpuLoadView())->borderWidth(), 0.5);
    // Scale 0 has no reciprocal, so the width falls back to 1.0 instead of becoming infinite.
    v2->setScale(0);
    EXPECT_DOUBLE_EQ(v2->borderView()->borderWidth(), 1.0);

    auto v5 = make<CPUContentView5>();
    v5->setScale(0.5);
    // The separator grows when the view shrinks, 1 / 0.5 = 2, but does not go below 1: at scale 2
    // it stays at 1.0 where the hairlines above drop to 0.5.
    EXPECT_DOUBLE_EQ(v5->topSeparatorHeight(), 2.0);
    v5->setScale(2);
    EXPECT_DOUBLE_EQ(v5->topSeparatorHeight(), 1.0);
    // Without a reading the temperature graph dims with its text.
    v5->updateStatsWithIsActive(true, true, 0);
    EXPECT_DOUBLE_EQ(v5->temperatureGraphic()->alphaValue(), 0.3);
    v5->updateStatsWithIsActive(true, true, 60);
    EXPECT_DOUBLE_EQ(v5->temperatureGraphic()->alphaValue(), 1.0);
}

// Both variants measure temperature against 120 but treat excess differently. The gauge of variant
// 7 passes on 150 / 120 = 1.25 unclamped, while variant 8 limits its fill to the range 0 to 1, so
// 300 / 120 = 2.5 becomes 1.0.
TEST(CpuContentViewRules, Variant7GaugesAndVariant8Thermometer)
{
    auto v7 = make<CPUContentView7>();
    v7->updateStatsWithIsActive(true, false, 0);
    EXPECT_FALSE(v7->noDataView()->isHidden());
    EXPECT_TRUE(v7->temperatureLabel()->isHidden());
    // The gauge is only dimmed without a reading, while its label is hidden, so the empty arc
    // still shows where the temperature belongs.
    EXPECT_DOUBLE_EQ(v7->tempViewAlpha(), 0.75);
    EXPECT_FLOAT_EQ(v7->temperatureLoadLine()->percent(), 0.0f);
    v7->updateStatsWithIsActive(true, false, 150);
    EXPECT_FLOAT_EQ(v7->temperatureLoadLine()->percent(), 1.25f);
    v7->updateTotalLoad(0.5f, QString(), true);
    EXPECT_FLOAT_EQ(v7->cpuLoadLine()->percent(), 0.5f);

    auto v8 = make<CPUContentView8>();
    v8->updateStatsWithIsActive(true, false, 60);
    EXPECT_DOUBLE_EQ(v8->temperatureImage()->fill(), 0.5);
    v8->updateStatsWithIsActive(true, false, 0);
    EXPECT_DOUBLE_EQ(v8->temperatureImage()->fill(), 0.0);
    v8->updateStatsWithIsActive(true, false, 300); // a faulty sensor stays inside the picture
    EXPECT_DOUBLE_EQ(v8->temperatureImage()->fill(), 1.0);
}

// Setting the same count again must keep the existing bars and their loads. A rebuild on each
// sample would throw away the state that setProgress has stored.
TEST(CpuLoadViews, CountChangesRebuildOnlyWhenDifferent)
{
    CPULoadView view;
    view.resize(200, 40);
    view.setLinesCount(4);
    ASSERT_EQ(view.lines().size(), 4);
    view.setProgress(0.5f, 2);
    // The pointer is kept to compare identity: the same address and the same load of 0.5
    // afterwards show that the bar was not replaced.
    CPULoadLine *third = view.lines()[2];
    view.setLinesCount(4);
    EXPECT_EQ(view.lines()[2], third);
    EXPECT_DOUBLE_EQ(third->loadValue(), 0.5);
    view.setProgress(0.9f, 4); // no such bar
    view.setProgress(0.9f, 1000);
    // An index past the end is ignored rather than moved to the last bar, so bar 3 still has its
    // initial load. Index 4 is the first invalid one for four bars.
    EXPECT_DOUBLE_EQ(view.lines()[3]->loadValue(), 0.0);
}

// The colour passed in decides the low-load green: black selects the darker shade and white the
// brighter one. Existing bars are recoloured, without setting the count again.
TEST(CpuLoadViews, LowLoadColourFollowsTheForm)
{
    CPULoadView view;
    view.setLinesCount(2);
    view.updateColors(QColor(Qt::black));
    EXPECT_EQ(view.lines()[0]->minColor(), colorWithHexRGB(0x76A700));
    view.updateColors(QColor(Qt::white));
    EXPECT_EQ(view.lines()[1]->minColor(), colorWithHexRGB(0xD5FF00));
}

// Checks the grid by its results: each core has a bar with some width, the bars stay inside the
// view, and no two of them overlap.
TEST(CpuLoadViews, GridRowsAndOddCounts)
{
    struct Case { unsigned cores; int rows; };
    // Eight cores still fit one row and ten need two. Eleven cannot be split evenly, so the rows
    // have to cope with different numbers of bars.
    for (const Case c : {Case{1, 1}, Case{8, 1}, Case{10, 2}, Case{11, 2}, Case{16, 2}}) {
        CPULoadView2 view;
        view.resize(160, 48);
        view.setLinesCount(c.cores);
        ASSERT_EQ(view.lines().size(), int(c.cores));
        EXPECT_EQ(view.countOfRow(), c.rows);
        QList<QRect> frames;
        for (CPULoadLine *line : view.lines()) {
            EXPECT_GT(line->width(), 0) << c.cores;
            EXPECT_TRUE(QRect(0, 0, 160, 48).contains(line->geometry())) << c.cores;
            // Each bar is compared with those placed before it, which covers each pair once. Bars
            // that merely touch pass, since QRect::intersects needs a shared pixel.
            for (const QRect &other : frames)
                EXPECT_FALSE(other.intersects(line->geometry())) << c.cores << " cores: bars overlap";
            frames << line->geometry();
        }
    }
}

// Covers two bar types: the plain one blends its colour with the load, while the framed one
// switches from the low to the high colour at a threshold.
TEST(CpuLoadLines, ClampAndColourRules)
{
    CPULoadLine line;
    line.resize(10, 40);
    line.setLoadValue(1.5);
    EXPECT_DOUBLE_EQ(line.loadValue(), 1.0);
    line.setLoadValue(-0.2);
    EXPECT_DOUBLE_EQ(line.loadValue(), 0.0);
    line.setLoadValue(0.5);
    // The expected colour is worked out from the line's own end colours at 0.5, so the test keeps
    // holding if the palette changes.
    const QColor gradient = colorBetween(line.minColor(), line.maxColor(), 0.5f);
    // The reference amber keeps the gradient; any other look colour replaces it.
    line.setShapeColorWithBackground(Qt::transparent, QColor::fromRgbF(1.0f, 0.7650542855f, 0.0f), std::nullopt);
    EXPECT_EQ(line.fillColor(), gradient);
    line.setShapeColorWithBackground(Qt::transparent, QColor(Qt::cyan), std::nullopt);
    EXPECT_EQ(line.fillColor(), QColor(Qt::cyan));

    CPULoadLine2 framed;
    framed.resize(10, 40);
    // 0.89 and 0.9 bracket the threshold, which belongs to the high side: at exactly 0.9 the bar
    // already has its maximum colour.
    framed.setLoadValue(0.89);
    EXPECT_EQ(framed.fillColor(), framed.minColor());
    framed.setLoadValue(0.9);
    EXPECT_EQ(framed.fillColor(), framed.maxColor());
    // The fill is measured inside the frame: of the 40 units of height 34 remain, so a load of 0.9
    // fills 30.6.
    EXPECT_DOUBLE_EQ(framed.fillRect().height(), 0.9 * 34);
}

// History length follows from the width, so memory stays bounded however long the widget runs. At
// a step of 5, a width of 200 spans 40 steps, and 42 values are kept.
TEST(CpuGraphs, HistoryIsTrimmedToTheWidth)
{
    CPULoadGraphic graph;
    graph.resize(200, 60);
    for (int i = 0; i < 100; ++i)
        graph.addValue(i / 100.0);
    ASSERT_EQ(graph.values().size(), 42u);
    EXPECT_DOUBLE_EQ(graph.values().back(), 0.99); // the newest are kept
    EXPECT_DOUBLE_EQ(graph.sampleStep(), 5.0);

    CPULoadGraphic6 combined;
    combined.resize(226, 100);
    // The flag selects the history: true adds a load, false a temperature. 300 samples are well
    // above the limit, so both lists must be trimmed, each to the same length.
    for (int i = 0; i < 300; ++i) {
        combined.addValue(0.456, true);
        combined.addValue(40, false);
    }
    // The counts here fit (width - 26) / 2 + 1: 226 gives 101 and 120 gives 48. For a width of 10
    // that would be negative, so one sample is the lower limit.
    EXPECT_EQ(combined.valuesCPU().size(), 101u);
    EXPECT_EQ(combined.valuesTemperature().size(), 101u);
    EXPECT_EQ(combined.cpuValueText(), QStringLiteral("\u2014 45 %"));
    combined.resize(120, 100); // narrower: the next sample trims, newest kept
    combined.addValue(0.7, true);
    EXPECT_EQ(combined.valuesCPU().size(), 48u);
    EXPECT_DOUBLE_EQ(combined.valuesCPU().back(), 0.7);
    combined.resize(10, 100); // narrower than its scale margin
    combined.addValue(0.2, true);
    EXPECT_EQ(combined.valuesCPU().size(), 1u);
}

// --- window controller --------------------------------------------------------

namespace {
// Records each hook call as a string, in order, in place of the real updates. A test can then
// compare the whole sequence with a single list.
class RecordingContentView : public CPUContentView
{
public:
    RecordingContentView() : CPUContentView(1, QSize(100, 40)) {}
    QStringList calls;
    void configureLoadWithCoresCount(unsigned count) override { calls << QStringLiteral("cores %1").arg(count); }
    void updateProgressLoad(float, unsigned core) override { calls << QStringLiteral("core %1").arg(core); }
    void updateStatsWithIsActive(bool, bool show, qint64 t) override
    {
        // The first flag is left out of the record; only the flag for missing values and the
        // temperature are kept.
        calls << QStringLiteral("stats %1 %2").arg(show).arg(t);
    }
    void updateTotalLoad(float load, const QString &text, bool) override
    {
        calls << QStringLiteral("total %1 [%2]").arg(load).arg(text);
    }
};
} // namespace

// A model without services has to yield zeros. An average over no cores would be 0 / 0, and the
// NaN would show up in the recorded total.
TEST(CpuWindowController, ZeroCoresGiveNoPerCoreCallsAndNoNaN)
{
    TestEnvironment::resetUserDefaults();
    auto model = std::make_unique<CPUViewModel>(nullptr, nullptr);
    EXPECT_EQ(model->coresCount(), 0u);
    EXPECT_FLOAT_EQ(model->totalCPULoad(), 0.0f);
    EXPECT_EQ(model->temperatureSensorValue(), 0);
    CPUWindow window(QStringLiteral("CPUWindow"), std::move(model), nullptr);
    RecordingContentView view;
    window.setCpuContentView(&view);
    window.cpuViewModelDidUpdateData();
    // The list fixes the order as well: core count first, then stats, then the total. With no
    // cores there is no "core n" entry between the first two.
    EXPECT_EQ(view.calls, (QStringList{QStringLiteral("cores 0"), QStringLiteral("stats 0 0"),
                                       QStringLiteral("total 0 []")}));
}

// The first layout carries no number, so "CPUWindow1" is as unknown as "CPUWindow9", and 0 is the
// answer for an unknown name.
TEST(CpuWindowController, LayoutNamesAndFramedHeight)
{
    EXPECT_EQ(CPUWindow::layoutNames().first(), QStringLiteral("CPUWindow"));
    EXPECT_EQ(CPUWindow::layoutNames().last(), QStringLiteral("CPUWindow8"));
    EXPECT_EQ(CPUWindow::layoutNames().size(), 8);
    EXPECT_EQ(CPULayouts::table().variantForName(QStringLiteral("CPUWindow9")), 0);
    EXPECT_EQ(CPULayouts::table().variantForName(QStringLiteral("CPUWindow1")), 0);
    // The height grows in steps, not per core: up to the eighth core 88 is enough, and the ninth
    // adds 16.
    EXPECT_EQ(CPUWindow::variant2Height(8), 88);
    EXPECT_EQ(CPUWindow::variant2Height(9), 104);
}
