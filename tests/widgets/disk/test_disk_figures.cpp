/*
 * Checks the arithmetic and wording behind the disk rows without creating a widget. Sizes in
 * gigabytes go into a RowInput, percentLoad supplies its load fraction, and rowTexts turns it into
 * the strings for the row layouts with the help of a translation function. The remaining tests
 * cover sort order, content height and the window frame that follows from a new height or width.
 * The functions are called with plain values and the tests share no state, so they can run in any
 * order.
 */
#include "widgets/disk/DiskFigures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace DiskFigures;

namespace {

// Stands in for the English translations. A key without an entry comes back unchanged, so the
// format strings used as keys serve as the English text.
QString englishTable(const QString &key)
{
    if (key == QLatin1String("locale_key"))
        return QStringLiteral("en");
    if (key == QLatin1String("HDD"))
        return QStringLiteral("HDD");
    if (key == QLatin1String("USB"))
        return QStringLiteral("USB");
    return key;
}

// Builds a row for a volume without reserved blocks, where used is simply total minus free. usedGB
// is left unset, and rowTexts then has to derive the used figure itself: 500 - 123.4 = 376.6,
// shown as "377 gb".
RowTexts texts(float total, float free, const QString &name = QStringLiteral("Data"))
{
    RowInput in;
    in.storageName = name;
    in.shortName = shortName(name, false, englishTable);
    in.totalGB = total;
    in.freeGB = free;
    in.percentLoad = percentLoad(total - free, free);
    return rowTexts(in, englishTable);
}

TEST(DiskFigures, GigabyteRowTextsOfTheWorkedExample)
{
    const RowTexts t = texts(500, 123.4f);
    EXPECT_EQ(t.usedPercent, 76); // 75.3 % rounded up, as df rounds
    EXPECT_EQ(t.unit, "gb");
    EXPECT_EQ(t.info, "(76%) 123.4 gb of 500.0 gb free");
    EXPECT_EQ(t.usedOf, "377 gb");
    EXPECT_EQ(t.totalOf, "of 500 gb");
    EXPECT_EQ(t.free, "Data=123.4gb");
    EXPECT_EQ(t.free2, "Data=123.4gb free");
    EXPECT_EQ(t.total, "500.0gb");
    // The free percentage is the complement of the used one shown, 100 - 76 = 24, so the two add
    // up to 100. Rounding 24.68 separately would give 25.
    EXPECT_EQ(t.info3, "123.4 gb of 500.0 gb\n(24%) free");
    EXPECT_EQ(t.info6, "123.4 gb of 500.0 gb free");
    EXPECT_EQ(t.info7, "123.4 gb free");
    EXPECT_EQ(t.info8, "(123 gb of 500 gb free)");
    EXPECT_EQ(t.percent, "76%");
}

// One unit is chosen for the whole row. 2000 and 1500 both reach a terabyte, but with 500 free the
// row stays in gigabytes, so that the two figures can be compared directly.
TEST(DiskFigures, UnitsChangeOnlyWhenBothFiguresAgree)
{
    struct { float total, free; const char *unit; const char *info6; const char *percent; } cases[] = {
        {2000, 1500, "tb", "1.5 tb of 2.0 tb free", "25%"},
        {2000, 500, "gb", "500.0 gb of 2000.0 gb free", "75%"},     // mixed stays in gigabytes
        {0.05f, 0.02f, "mb", "20.0 mb of 50.0 mb free", "60%"},
        {0.5f, 0.125f, "gb", "0.1 gb of 0.5 gb free", "75%"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.info6);
        const RowTexts t = texts(c.total, c.free);
        EXPECT_EQ(t.unit, c.unit);
        EXPECT_EQ(t.info6, c.info6);
        EXPECT_EQ(t.percent, c.percent); // the percentage never carries a unit
        if (QString(c.unit) != "gb") {
            // Each text is searched for its unit, because a single format string with a fixed "gb"
            // would show a terabyte or megabyte figure a thousand times off.
            for (const QString &s : {t.totalOf, t.usedOf, t.free, t.free2, t.total, t.info, t.info3, t.info7, t.info8}) {
                EXPECT_FALSE(s.contains("gb")) << s.toStdString();
                EXPECT_TRUE(s.contains(c.unit)) << s.toStdString();
            }
        }
    }
}

// A translated format is used only if its conversions match those of the key. Otherwise the
// English key is used, since formatting a number with "%@" or "%s" would give garbage or worse.
TEST(DiskFigures, OtherLanguagesShareTheOneLineInfoAndBadTranslationsFallBack)
{
    auto german = [](const QString &key) -> QString {
        if (key == QLatin1String("locale_key"))
            return QStringLiteral("de");
        if (key == QLatin1String("%.1f gb free"))
            return QStringLiteral("%.1f gb frei");
        if (key == QLatin1String("%.1f gb of %.1f gb free"))
            return QStringLiteral("%@ %s %n"); // wrong conversions: never used
        return key;
    };
    // The fields are filled by position, with free before total, the reverse of the texts()
    // helper. The empty last field leaves usedGB unset.
    RowInput in{QStringLiteral("Data"), QStringLiteral("Data"), 123.4f, 500, percentLoad(376.6, 123.4), {}};
    const RowTexts t = rowTexts(in, german);
    // Only English has the two-line form of this text; other languages repeat the one-line
    // version.
    EXPECT_EQ(t.info3, t.info);
    EXPECT_EQ(t.info7, "123.4 gb frei");
    EXPECT_EQ(t.info6, "123.4 gb of 500.0 gb free");
}

// Two kinds of name are shortened, a system disk to "HDD" and a removable stick to "USB". Being
// removable is not enough: "123456789" keeps its name, and an empty name stays empty.
TEST(DiskFigures, ShortNameRules)
{
    struct { const char *name; bool removable; const char *expected; } cases[] = {
        {"Macintosh HD", false, "HDD"}, {"USB STICK 1", true, "USB"},
        {"Data", false, "Data"}, {"123456789", true, "123456789"}, {"", false, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shortName(c.name, c.removable, englishTable), c.expected) << c.name;
}

// The load is used / (used + available), so 300 and 100 give 0.75. An empty volume, 0 / 0, must
// give 0 and not NaN.
TEST(DiskFigures, PercentLoadAndZeroTotal)
{
    EXPECT_FLOAT_EQ(percentLoad(300, 100), 0.75f);
    EXPECT_FLOAT_EQ(percentLoad(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(percentLoad(5, 0), 1.0f);
    EXPECT_NEAR(percentLoad(376.6, 123.4), 0.7532, 1e-6);
}

// df: used = blocks - free blocks, available = blocks available to users,
// percent = used / (used + available) rounded up. The blocks reserved for
// root (free but not available) count neither way.
TEST(DiskFigures, ReservedBlocksAreNeitherUsedNorAvailable)
{
    struct Case { double total, used, available; int percent; const char *usedOf; };
    // In the last case 17.363 / (17.363 + 85.382) is 16.9 %, shown as 17. Dividing by the total of
    // 270.553 would give 6.4 % and disagree with df.
    const Case cases[] = {
        {100, 29.5, 65.5, 32, "30 gb"},   // 5 % reserved: 29.5 / 95 = 31.05 %
        {100, 0, 95, 0, "0 gb"},          // empty but for the reserve
        {100, 95, 0, 100, "95 gb"},       // full for users, the reserve still free
        {200, 100, 100, 50, "100 gb"},    // no reserve: exactly half
        {270.553, 17.363, 85.382, 17, "17 gb"}, // a volume with more held back than used
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.percent);
        RowInput in;
        in.storageName = in.shortName = QStringLiteral("Data");
        in.totalGB = float(c.total);
        in.freeGB = float(c.available);
        in.usedGB = float(c.used);
        in.percentLoad = percentLoad(c.used, c.available);
        const RowTexts t = rowTexts(in, englishTable);
        EXPECT_EQ(t.usedPercent, c.percent);
        EXPECT_EQ(t.percent, QString::number(c.percent) + "%");
        EXPECT_EQ(t.usedOf, c.usedOf);
    }
    // Rounding up means that the slightest use shows as 1 %, while exact values such as 0.29 must
    // not slip to 30. NaN counts as 0.
    for (const auto &[fraction, whole] : std::vector<std::pair<double, int>>{
             {0.0, 0}, {0.0001, 1}, {0.29, 29}, {0.2901, 30}, {1.0, 100}, {std::nan(""), 0}})
        EXPECT_EQ(wholePercent(fraction), whole) << fraction;
}

TEST(DiskFigures, FixedVolumesFirstThenLargerFirstStable)
{
    const std::vector<OrderKey> keys = {
        {false, 500}, {true, 2000}, {false, 1000}, {true, 16}, {false, 500},
    };
    // The result holds indexes into keys, not the keys themselves. Fixed volumes come first by
    // size (1000, then the two of 500 in input order), and only then the removable ones, even
    // though 2000 is the largest.
    EXPECT_EQ(displayOrder(keys), (std::vector<int>{2, 0, 4, 1, 3}));
}

// Height is n rows of 40, n - 1 gaps of 10 and 20 before the first row: one row gives 60, three
// give 160. More than three add nothing, and zero rows leave 20 - 10 = 10.
TEST(DiskFigures, ContentHeightPerRowCount)
{
    LayoutValues v;
    v.itemHeight = 40;
    v.countOfVisible = 3;
    v.spaceBetweenHDD = 10;
    v.spaceBeforeFirstDisk = 20;
    struct { qint64 n; double h; } cases[] = {{0, 10}, {1, 60}, {3, 160}, {5, 160}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(contentSizeForCount(c.n, v.itemHeight, v), c.h) << c.n;
}

TEST(DiskFigures, WindowGrowsDownwardsAndSidewaysAroundItsCentre)
{
    const QRectF frame(100, 500, 200, 100); // y-up: origin is the bottom-left corner
    // The requested height is unscaled: 50 at scale 2 is the present 100, so there is nothing to
    // change and no frame is returned.
    EXPECT_FALSE(frameForHeight(frame, 50, 2.0).has_value());    // already 50 unscaled
    const auto taller = frameForHeight(frame, 80, 2.0);
    ASSERT_TRUE(taller);
    EXPECT_DOUBLE_EQ(taller->height(), 160);
    EXPECT_DOUBLE_EQ(taller->y() + taller->height(), 600); // top edge stays
    EXPECT_DOUBLE_EQ(taller->y(), 440);

    const auto wider = frameForWidth(frame, 150, 1.0);
    ASSERT_TRUE(wider);
    EXPECT_DOUBLE_EQ(wider->width(), 150);
    EXPECT_DOUBLE_EQ(wider->center().x(), frame.center().x());
    // An empty frame at scale 0 must return nothing rather than divide by the scale.
    EXPECT_FALSE(frameForHeight(QRectF(), 0, 0).has_value());
}

} // namespace
