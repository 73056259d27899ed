// The wallpaper catalogue's one-pass reader against QJsonDocument: the same
// texts accepted, with the same values, and the same refused.
#include "mainwindow/WallpaperList.h"
#include "support/CatalogueThroughDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Flattens the parsed list into plain elements through size() and at(), so the result can be
// compared directly with what catalogueThroughDocument() returns, and index access is exercised
// along with the parsing.
std::optional<QList<WallpaperElement>> throughList(const QByteArray &json)
{
    const auto list = WallpaperList::fromJson(json);
    // A refused text stays an empty optional, distinct from an accepted list with no entries: " [
    // ] " must yield a list of size 0, while "" must yield nullopt.
    if (!list)
        return std::nullopt;
    QList<WallpaperElement> out;
    for (qsizetype i = 0; i < list->size(); ++i)
        out << list->at(i);
    return out;
}

// The arguments go in as raw JSON, so a caller brings its own quotes, and extra must start with a
// comma because it follows the category value. That rawness is what lets the cases pass a number
// as the name, or 01 as the date.
QByteArray entry(const QByteArray &name, const QByteArray &extra = QByteArray(), const QByteArray &date = "5")
{
    // The name pair has to stay first, since cases cut the text by position: mid(1) drops only the
    // brace, so another pair can be put in front, and with the name "B" mid(12) drops {"name":"B",
    // and leaves an entry without a plain name key.
    return "{\"name\":" + name + ",\"originalImage\":\"/f/a.jpg\",\"preview\":\"/p/a.jpg\",\"category\":\"Sky\""
        + extra + ",\"addDate\":" + date + "}";
}

} // namespace

TEST(WallpaperCatalogueJson, ReadsWhatQJsonDocumentReadsWithTheSameValues)
{
    // The entry's list and object already count as two levels, so 1022 nested arrays reach 1024 in
    // all, the deepest nesting accepted, and 1023 arrays go one past it.
    const QByteArray deep1022 = QByteArray(1022, '[') + QByteArray(1022, ']');
    const QByteArray deep1023 = QByteArray(1023, '[') + QByteArray(1023, ']');
    struct Case
    {
        const char *what;
        QByteArray json;
        bool valid;
    };
    // Some cases fix rules that are easy to lose in a one-pass reader. For a repeated key only the
    // last value's type matters: name 1 followed by "A" is accepted, "A" followed by 1 is refused.
    // Syntax inside ignored keys still counts, so a value of tru refuses the whole list. The date
    // 9007199254740993 is 2^53 + 1, which has no exact double, so its rounding is compared too.
    const Case cases[] = {
        {"two entries", "[" + entry("\"A\"") + "," + entry("\"B\"", "", "-1.5e3") + "]", true},
        {"empty list", " [ ] ", true},
        {"extra keys of every kind",
         "[" + entry("\"A\"", ",\"x\":{\"a\":[1,true,false,null,\"s\",{}]},\"y\":[],\"z\":-0.5E-2") + "]", true},
        {"a key given twice: the last counts", "[" + entry("\"A\"", ",\"name\":\"B\"") + "]", true},
        {"the last of a key given twice has the wrong type", "[" + entry("\"A\"", ",\"name\":1") + "]", false},
        {"the first of a key given twice has the wrong type", "[{\"name\":1," + entry("\"A\"").mid(1) + "]", true},
        {"escapes", "[" + entry("\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\u00E9\\ud83d\\ude00\"") + "]", true},
        {"a lone surrogate", "[" + entry("\"\\ud800x\"") + "]", true},
        {"an unknown escape stands for itself", "[" + entry("\"\\x\\q\"") + "]", true},
        {"a short \\u escape", "[" + entry("\"\\u00e\"") + "]", false},
        {"UTF-8 text", "[" + entry("\"Ciel \xc3\xa9toil\xc3\xa9 \xe2\x98\x85 \xf0\x9f\x98\x80\"") + "]", true},
        {"byte order marks leading a name", "[" + entry("\"\xef\xbb\xbf\xef\xbb\xbf\xc3\xa9\"") + "]", true},
        {"byte order marks inside a name", "[" + entry("\"\\ufeffx\xef\xbb\xbf\\u00e9\xef\xbb\xbf\"") + "]", true},
        {"a byte order mark inside a key", "[{\"\xef\xbb\xbfname\":\"A\"," + entry("\"B\"").mid(12) + "]", false},
        {"a raw tab", "[" + entry("\"a\tb\"") + "]", true},
        {"invalid UTF-8", "[" + entry("\"\xff\"") + "]", false},
        {"an overlong form", "[" + entry("\"\xc0\xaf\"") + "]", false},
        {"a surrogate in UTF-8", "[" + entry("\"\xed\xa0\x80\"") + "]", false},
        {"a cut UTF-8 sequence", "[" + entry("\"\xe2\x98\"") + "]", false},
        {"an escaped key", "[{\"\\u006eame\":\"A\"," + entry("\"B\"").mid(1) + "]", true},
        {"a byte order mark and spaces", "\xef\xbb\xbf \r\n\t[" + entry("\"A\"") + "] \n", true},
        {"a vertical tab is no space", "\v[" + entry("\"A\"") + "]", false},
        {"garbage after the list", "[" + entry("\"A\"") + "] x", false},
        {"a trailing comma", "[" + entry("\"A\"") + ",]", false},
        {"a trailing comma in an entry", "[" + entry("\"A\"", ",\"x\":1,") + "]", false},
        {"cut short", "[" + entry("\"A\"").chopped(1), false},
        {"nothing", "", false},
        {"an object, not a list", entry("\"A\""), false},
        {"an entry that is no object", "[" + entry("\"A\"") + ",1]", false},
        {"a missing key", "[{\"name\":\"A\",\"preview\":\"/p\",\"category\":\"\",\"addDate\":1}]", false},
        {"a date as text", "[" + entry("\"A\"", "", "\"5\"") + "]", false},
        {"a name as a number", "[" + entry("5") + "]", false},
        {"an integer date", "[" + entry("\"A\"", "", "1765000000000") + "]", true},
        {"a date past 2^53", "[" + entry("\"A\"", "", "9007199254740993") + "]", true},
        {"a date past 2^64", "[" + entry("\"A\"", "", "123456789012345678901234567890") + "]", true},
        {"a date of 1.", "[" + entry("\"A\"", "", "1.") + "]", true},
        {"a date of -0", "[" + entry("\"A\"", "", "-0") + "]", true},
        {"a date of 1E+2", "[" + entry("\"A\"", "", "1E+2") + "]", true},
        {"a date of .5", "[" + entry("\"A\"", "", ".5") + "]", true},
        {"a date of -.5", "[" + entry("\"A\"", "", "-.5") + "]", true},
        {"a date of +.5", "[" + entry("\"A\"", "", "+.5") + "]", false},
        {"a date of e5", "[" + entry("\"A\"", "", "e5") + "]", false},
        {"an extra key of .5", "[" + entry("\"A\"", ",\"x\":.5") + "]", true},
        {"a date beyond a double", "[" + entry("\"A\"", "", "1e400") + "]", false},
        {"a date below a double", "[" + entry("\"A\"", "", "1e-400") + "]", false},
        {"a date of 01", "[" + entry("\"A\"", "", "01") + "]", false},
        {"a date of +1", "[" + entry("\"A\"", "", "+1") + "]", false},
        {"a date of -", "[" + entry("\"A\"", "", "-") + "]", false},
        {"a date of 1e", "[" + entry("\"A\"", "", "1e") + "]", false},
        {"a date of NaN", "[" + entry("\"A\"", "", "NaN") + "]", false},
        {"a misspelt true", "[" + entry("\"A\"", ",\"x\":tru") + "]", false},
        {"1024 levels of nesting", "[" + entry("\"A\"", ",\"x\":" + deep1022) + "]", true},
        {"1025 levels of nesting", "[" + entry("\"A\"", ",\"x\":" + deep1023) + "]", false},
    };
    // Each text goes through both readers. A wrong table row ends the test at once, while a
    // difference between the readers is recorded and the loop goes on to the next case.
    for (const Case &c : cases) {
        const auto expected = catalogueThroughDocument(c.json);
        ASSERT_EQ(expected.has_value(), c.valid) << c.what; // the table says what QJsonDocument does
        // Comparing the optionals covers both outcomes: two refusals are equal, a refusal never
        // equals a list, and two lists must agree in every element and in their order.
        EXPECT_EQ(throughList(c.json), expected) << c.what;
    }
}

TEST(WallpaperCatalogueJson, OrderCategoriesAndTheNewestEntry)
{
    // A, B and D share date 2 and only C has 3, so the order among equal dates shows in the
    // result. Sky occurs three times and Sea once, which gives the category checks a repeated
    // value.
    const auto list = WallpaperList::fromJson(
        "[{\"name\":\"A\",\"originalImage\":\"/a\",\"preview\":\"/pa\",\"category\":\"Sky\",\"addDate\":2},"
        "{\"name\":\"B\",\"originalImage\":\"/b\",\"preview\":\"/pb\",\"category\":\"Sea\",\"addDate\":2},"
        "{\"name\":\"C\",\"originalImage\":\"/c\",\"preview\":\"/pc\",\"category\":\"Sky\",\"addDate\":3},"
        "{\"name\":\"D\",\"originalImage\":\"/d\",\"preview\":\"/pd\",\"category\":\"Sky\",\"addDate\":2}]");
    // The list is dereferenced from here on, so a refused text has to stop the test.
    ASSERT_TRUE(list);
    // Joins the four text fields of each row, as in "C/c/pcSky". One comparison then checks the
    // order and also that each accessor reads from the same entry after sorting or filtering.
    auto names = [](const WallpaperList &l) {
        QStringList out;
        for (qsizetype i = 0; i < l.size(); ++i)
            out << l.name(i) + l.originalImage(i) + l.preview(i) + l.category(i);
        return out;
    };
    // Newest first; equal dates reversed, and reversed again when an ordered list is ordered.
    const WallpaperList ordered = list->ordered();
    // C leads with date 3, and the tied A, B, D of the input come out as D, B, A.
    EXPECT_EQ(names(ordered), (QStringList{"C/c/pcSky", "D/d/pdSky", "B/b/pbSea", "A/a/paSky"}));
    // Filtering keeps the current order, C, D, A, and ordering that again flips the tied pair to
    // A, D. Calling ordered() twice is therefore not the same as calling it once.
    EXPECT_EQ(names(ordered.withCategory(QStringLiteral("Sky")).ordered()),
              (QStringList{"C/c/pcSky", "A/a/paSky", "D/d/pdSky"}));
    EXPECT_EQ(ordered.withCategory(QStringLiteral("None")).size(), 0);
    QStringList categories = ordered.categories();
    // Sorted first, so the check depends on which categories are reported, each once, and not on
    // their order.
    categories.sort();
    EXPECT_EQ(categories, (QStringList{"Sea", "Sky"}));
    EXPECT_EQ(ordered.withCategory(QStringLiteral("Sea")).categories(), QStringList{"Sea"});
    EXPECT_EQ(ordered.newestAddDate(), 3);
    // An empty list has no newest entry and answers 0.
    EXPECT_EQ(WallpaperList().newestAddDate(), 0);
    // The user's own list in the same form.
    const QList<WallpaperElement> own{{"Mine", "/Mine.png", "/Mine_preview.png", "", 1.5}};
    // A list built from elements must hand them back unchanged, here with an empty category and a
    // fractional date.
    const WallpaperList mine(own);
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine.at(0), own.first());
}
