/*
 * These tests pin the pure LoadMath functions behind the load and temperature widgets to exact
 * numbers. Most run a table of inputs, with SCOPED_TRACE naming the row that failed, and compare
 * one return value for each. The layout tests go from single bar widths through row and column
 * counts to finished frames, which are built from both. No state is shared, so the tests can run
 * in any order. Many rows sit at a limit or feed in zero, NaN or a null pointer.
 */
#include "widgets/common/LoadMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace LoadMath;

// Both ends are exclusive: 0 and 120 themselves count as no reading, while 1 and 119 are valid.
// Text opacity follows the same limits, 1.0 with a reading and 0.3 without.
TEST(CpuNoDataRange, OnlyOneTo119CountsAsAReading)
{
    struct Case { qint64 t; bool has; double alpha; };
    const Case cases[] = {
        {-5, false, 0.3}, {0, false, 0.3}, {1, true, 1.0}, {60, true, 1.0},
        {119, true, 1.0}, {120, false, 0.3}, {150, false, 0.3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(hasTemperature(c.t), c.has);
        EXPECT_DOUBLE_EQ(temperatureAlpha(c.t), c.alpha);
    }
}

TEST(CpuTemperature, FillStaysInsideThePicture)
{
    // 60 fills half, so the scale ends at 120; values beyond either end are clamped to 0 or 1, as
    // 240 shows.
    EXPECT_DOUBLE_EQ(temperatureFill(60), 0.5);
    EXPECT_DOUBLE_EQ(temperatureFill(0), 0.0);
    EXPECT_DOUBLE_EQ(temperatureFill(-20), 0.0);
    EXPECT_DOUBLE_EQ(temperatureFill(240), 1.0);
    EXPECT_EQ(temperatureText(50), QStringLiteral("50 \u00B0C"));
    EXPECT_EQ(temperatureText(42.4), QStringLiteral("42.4 \u00B0C"));
    EXPECT_EQ(temperatureText(-3), QStringLiteral("-3 \u00B0C"));
    EXPECT_TRUE(temperatureText(std::nan("")).startsWith(QStringLiteral("--")));
}

TEST(CpuLoadText, DropsTheFractionAndPutsThePrefixFirst)
{
    struct Case { float load; const char *prefix; const char *text; };
    // 0.999f must give 99, so the percentage is cut and not rounded. 0.29f and 0.57f guard the
    // multiplication: 0.29f lies just under 0.29, so widened to double before multiplying it gives
    // 28.999999 and would be cut to 28, while the float product rounds to 29.
    const Case cases[] = {
        {0.4567f, "", "45 %"}, {0.999f, "", "99 %"}, {1.0f, "", "100 %"}, {0.0f, "", "0 %"},
        {0.29f, "", "29 %"},   {0.57f, "", "57 %"},  {0.5f, "CPU ", "CPU 50 %"}, {0.07f, "~", "~7 %"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.load);
        EXPECT_EQ(loadText(QString::fromLatin1(c.prefix), c.load), QString::fromUtf8(c.text));
    }
    // A mean over nothing or a broken sample never reaches the integer conversion.
    EXPECT_EQ(loadText(QString(), std::numeric_limits<float>::quiet_NaN()), QStringLiteral("0 %"));
    EXPECT_EQ(loadText(QString(), std::numeric_limits<float>::infinity()), QStringLiteral("0 %"));
}

TEST(CpuLoadText, MeanOfCoresAndOfNoCores)
{
    const float loads[] = {0.25f, 0.75f, 0.5f, 0.5f};
    EXPECT_FLOAT_EQ(meanLoad(loads, 4), 0.5f);
    EXPECT_FLOAT_EQ(meanLoad(loads, 0), 0.0f);
    // A null array gives 0 even with a count of 3, so the pointer has to be checked before the
    // loads are read.
    EXPECT_FLOAT_EQ(meanLoad(nullptr, 3), 0.0f);
    EXPECT_FALSE(std::isnan(meanLoad(loads, 0)));
}

TEST(CpuBars, WidthTablePerFamily)
{
    // Gradient uses fixed widths by core count: 34, then 16 up to 4 cores, 4 up to 15 and 2 from
    // 16. Fill takes an equal share less 4, as 200 / 8 - 4 = 21. Grid does the same by column, so
    // 10 cores in 5 columns give 200 / 5 - 4 = 36.
    struct Case { BarFamily family; int n; double w; double width; };
    const double W = 200;
    const Case cases[] = {
        {BarFamily::Gradient, 1, W, W},      {BarFamily::Gradient, 2, W, 34},
        {BarFamily::Gradient, 3, W, 16},     {BarFamily::Gradient, 4, W, 16},
        {BarFamily::Gradient, 5, W, 4},      {BarFamily::Gradient, 15, W, 4},
        {BarFamily::Gradient, 16, W, 2},     {BarFamily::Gradient, 64, W, 2},
        {BarFamily::Compact, 1, W, W},       {BarFamily::Compact, 2, W, 96},
        {BarFamily::Compact, 4, W, 48},      {BarFamily::Compact, 8, W, 6},
        {BarFamily::Compact, 16, W, 8.5},    {BarFamily::Fill, 4, W, 46},
        {BarFamily::Fill, 8, W, 21},         {BarFamily::Fill, 1, W, 196},
        {BarFamily::Fill, 0, W, 196},        {BarFamily::Grid, 8, W, 21},
        {BarFamily::Grid, 10, W, 36},        {BarFamily::Grid, 16, W, 21},
        {BarFamily::Grid, 1, W, 196},        {BarFamily::Grid, 0, W, W},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.family) << " n=" << c.n);
        EXPECT_DOUBLE_EQ(barWidth(c.family, c.n, c.w), c.width);
    }
}

TEST(CpuBars, RowTable)
{
    // Up to 8 cores stay in one row. From 9 on there are two rows, and the columns are half the
    // cores rounded up: 9 gives 5, 17 gives 9.
    struct Case { int cores; int rows; int columns; };
    const Case cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {8, 1, 8}, {9, 2, 5}, {10, 2, 5},
                          {11, 2, 6}, {16, 2, 8}, {17, 2, 9}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cores);
        EXPECT_EQ(gridRows(c.cores), c.rows);
        EXPECT_EQ(gridColumns(c.cores), c.columns);
    }
}

TEST(CpuBars, FramesOfOneRow)
{
    // Two cores: 34 wide, one at the left edge and one flush right.
    auto two = barFrames(BarFamily::Gradient, 2, 200, 40);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], QRectF(0, 0, 34, 40));
    EXPECT_DOUBLE_EQ(two[1].right(), 200);
    // One core: as wide as the view, at x 0 (no division by zero for the gap).
    auto one = barFrames(BarFamily::Gradient, 1, 120, 40);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], QRectF(0, 0, 120, 40));
    EXPECT_TRUE(barFrames(BarFamily::Compact, 0, 120, 40).empty());
}

TEST(CpuBars, GridFramesGiveEveryCoreItsOwnBar)
{
    // 9, 11, 13 and 17 cores leave one row a bar short, where an index slip would put two bars in
    // one place.
    for (int cores : {1, 8, 9, 10, 11, 13, 16, 17}) {
        SCOPED_TRACE(cores);
        const auto frames = barFrames(BarFamily::Grid, cores, 160, 64);
        ASSERT_EQ(frames.size(), size_t(cores));
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_TRUE(std::isfinite(frames[i].x()));
            EXPECT_GE(frames[i].x(), 0);
            EXPECT_LE(frames[i].right(), 160.0001);
            // Each pair is compared once. Rectangles that only share an edge do not intersect, so
            // bars may touch.
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(frames[i].intersects(frames[j])) << i << " overlaps " << j;
        }
    }
    // Sixteen cores: two rows of eight, each H / 2 - 2 high, bottom row first.
    const auto sixteen = barFrames(BarFamily::Grid, 16, 160, 64);
    // The width is 160 / 8 - 4 = 16 and the height 64 / 2 - 2 = 30; the second row starts at half
    // the height, 32.
    EXPECT_EQ(sixteen[0], QRectF(0, 0, 16, 30));
    EXPECT_EQ(sixteen[8], QRectF(0, 32, 16, 30));
    // One core in a grid: at x 0, no NaN from a zero-column gap.
    EXPECT_EQ(barFrames(BarFamily::Grid, 1, 160, 64)[0], QRectF(0, 0, 156, 62));
}

TEST(CpuNeedle, AnglesAndDurations)
{
    const double pi = 3.14159265358979323846;
    EXPECT_DOUBLE_EQ(needleAngle(0), 3 * pi / 4);
    // A tolerance is needed because the expected value is 0, where a comparison in units of the
    // last place allows almost no rounding error.
    EXPECT_NEAR(needleAngle(0.5), 0, 1e-12);
    EXPECT_DOUBLE_EQ(needleAngle(1), -3 * pi / 4);

    // 0 -> 1: 270 deg, two stages through straight up, about 0.094 s then 0.006 s.
    NeedleMove full = planNeedleMove(needleAngle(0), needleAngle(1));
    EXPECT_TRUE(full.twoStages);
    EXPECT_DOUBLE_EQ(full.firstTarget, 0);
    EXPECT_NEAR(full.firstSeconds, 0.0944, 0.0005);
    EXPECT_NEAR(full.secondSeconds, 0.0056, 0.0005);
    EXPECT_DOUBLE_EQ(full.secondTarget, needleAngle(1));

    // 0.4 -> 0.6: one 0.1 s move.
    NeedleMove shortMove = planNeedleMove(needleAngle(0.4), needleAngle(0.6));
    // This move runs from +27 to -27 degrees. It crosses straight up too, but at 54 degrees it
    // stays a single stage.
    EXPECT_FALSE(shortMove.twoStages);
    EXPECT_DOUBLE_EQ(shortMove.firstSeconds, 0.1);
    EXPECT_DOUBLE_EQ(shortMove.firstTarget, needleAngle(0.6));

    // Right end back to the left end and to the middle: the timing rule alone
    // gives a negative first stage; durations stay in 0...0.1 and add to 0.1.
    for (double from : {1.0, 0.95}) {
        for (double to : {0.0, 0.1}) {
            NeedleMove m = planNeedleMove(needleAngle(from), needleAngle(to));
            SCOPED_TRACE(testing::Message() << from << "->" << to);
            EXPECT_GE(m.firstSeconds, 0);
            EXPECT_GE(m.secondSeconds, 0);
            // The second duration counts only when the move has two stages.
            EXPECT_NEAR(m.firstSeconds + (m.twoStages ? m.secondSeconds : 0), 0.1, 1e-12);
        }
    }
}

TEST(CpuGraphs, HistoryLimits)
{
    // The first argument makes no difference in these rows; the second gives 2 * 20 + 2 = 42.
    EXPECT_EQ(historyLimit(200, 20), 42);
    EXPECT_EQ(historyLimit(13, 20), 42);
    EXPECT_EQ(historyLimit(0, 20), 42);
    EXPECT_EQ(historyLimit(200, 0), 2);
    // From 28 to 226 the width grows by 198 and the limit by 99, one sample for every two units.
    EXPECT_EQ(combinedHistoryLimit(226), 101);
    EXPECT_EQ(combinedHistoryLimit(28), 2);
    // Narrower than the scale margin: never negative, never zero.
    EXPECT_EQ(combinedHistoryLimit(20), 1);
    EXPECT_EQ(combinedHistoryLimit(0), 1);
    EXPECT_EQ(combinedHistoryLimit(-50), 1);
    EXPECT_EQ(combinedHistoryLimit(std::nan("")), 1);
}

TEST(CpuGraphs, PercentForValue)
{
    EXPECT_DOUBLE_EQ(percentForValue(0.5, 1), 0.5);
    EXPECT_DOUBLE_EQ(percentForValue(60, 120), 0.5);
    // A value of at most 1 is taken as a fraction already, so 1 stays 1 and does not become 1 /
    // 120. Larger values are divided by the maximum.
    EXPECT_DOUBLE_EQ(percentForValue(1, 120), 1);
    EXPECT_DOUBLE_EQ(percentForValue(-0.2, 120), -0.2);
    EXPECT_DOUBLE_EQ(percentForValue(60, 0), 60); // no division by zero
}
