/*
 * Checks the functions that turn memory figures into label texts, unit factors and bar colours,
 * without creating a widget. format() yields the texts and the bar's progress in one step, while
 * the unit lookups and barColor() are called by themselves. Small tables of cases cover the edges.
 */
#include "widgets/memory/RamFormatting.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

TEST(RamFormatting, WorkedExampleGivesEveryText)
{
    // Free memory is derived as 16.0 - 10.5 = 5.5, and 65.625 % is cut to 65.
    const RamDisplayValues v = RamFormatting::format(16.0, 10.5, 0.65625, QStringLiteral("GB"));
    EXPECT_EQ(v.used, "10.5");
    EXPECT_EQ(v.total, "16.0");
    EXPECT_EQ(v.free, "5.5");
    EXPECT_EQ(v.usage, "65 %");
    EXPECT_EQ(v.percent, "65");
    EXPECT_DOUBLE_EQ(v.progress, 0.65625);
    EXPECT_EQ(v.units, "GB");
}

struct UsageCase { double total, used, usage; const char *usageText; double progress; };

TEST(RamFormatting, PercentIsTruncatedAndNonFiniteFractionsShowZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // 7.9992 of 8 is 99.99 %: rounding would announce 100 % while some memory is left, so the text
    // must stay at 99.
    const UsageCase cases[] = {
        {8.0, 7.9992, 0.9999, "99 %", 0.9999},
        {8.0, 0.0, 0.0, "0 %", 0.0},
        {16.0, 10.46, 0.65375, "65 %", 10.46 / 16.0},
        {0.0, 0.0, nan, "0 %", 0.0},          // zero total: 0/0
        {0.0, 2.0, std::numeric_limits<double>::infinity(), "0 %", 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.usageText);
        const auto v = RamFormatting::format(c.total, c.used, c.usage, QStringLiteral("GB"));
        EXPECT_EQ(v.usage, c.usageText);
        EXPECT_TRUE(std::isfinite(v.progress));
        EXPECT_NEAR(v.progress, c.progress, 1e-9);
    }
    // Amounts are rounded where percentages are cut: 10.46 becomes 10.5.
    EXPECT_EQ(RamFormatting::format(16, 10.46, 0.65, "GB").used, "10.5");
}

TEST(RamFormatting, DisplayUnitsFallBackToGigabytes)
{
    // Factors are powers of 1024 against GB, so index 2 is 1024 x 1024; an index outside 0 to 3
    // gives GB.
    struct { qint64 index; float coeff; const char *text; } cases[] = {
        {0, 1.0f, "GB"}, {1, 1024.0f, "MB"}, {2, 1048576.0f, "kB"},
        {3, 1073741824.0f, "b"}, {4, 1.0f, "GB"}, {-1, 1.0f, "GB"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RamFormatting::unitsCoeff(c.index), c.coeff) << c.index;
        EXPECT_EQ(RamFormatting::unitsText(c.index), c.text) << c.index;
    }
}

TEST(RamFormatting, BarColourFollowsLevelOnlyForTheDefaultAmber)
{
    const QColor amber = RamFormatting::defaultAmber();
    const QColor green = QColor::fromRgbF(0.463f, 0.655f, 0.0f);
    const QColor orange = QColor::fromRgbF(1.0f, 0.506f, 0.0f);
    // Both bounds belong to amber: 0.2 and 0.8 keep it, while 0.1 is green and 0.85 orange.
    struct { double progress; QColor expected; } cases[] = {
        {0.1, green}, {0.2, amber}, {0.5, amber}, {0.8, amber}, {0.85, orange}, {0.0, green},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RamFormatting::barColor(c.progress, amber).rgba(), c.expected.rgba()) << c.progress;

    // A colour other than the default amber is returned unchanged, whatever the level.
    const QColor custom(0x19E2B2);
    for (double p : {0.0, 0.5, 0.95})
        EXPECT_EQ(RamFormatting::barColor(p, custom), custom);
    EXPECT_FALSE(RamFormatting::barColor(0.5, std::nullopt).isValid());
}

} // namespace
