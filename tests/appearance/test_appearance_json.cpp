/*
 * Checks the JSON form of a look: a "configs" object that maps element names to records, each with
 * a "type" tag and a "config" body. Whole looks go through WidgetAppereanceInfo::fromJsonBytes and
 * toJsonBytes, single records through StorageData::decode and encode. A bad record makes decode
 * fail, but inside a look it is only skipped and kept for writing back. Loading a look also
 * replaces each title with the localised element name, so the fixture class installs a lookup that
 * returns the key itself.
 */
#include "appearance/AppearanceStrings.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetBackgroundAppereanceConfig.h"
#include "appearance/WidgetBorderedLabelAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "appearance/WidgetOpacityAppereanceConfig.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Uses EXPECT because gtest's ASSERT macros work only in functions that return void. If the file
// cannot be opened the result is empty, and the caller's check on the parsed look fails too.
// Trimming drops the newline at the end of the file, which toJsonBytes does not write.
QByteArray readFixture(const QString &name)
{
    QFile file(TestEnvironment::fixturePath(QStringLiteral("appearance/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll().trimmed();
}

using StorageData = WidgetElementAppereanceConfigStorageData;
using Type = StorageData::StorageType;

// Malformed text gives an empty object and no error, so a typing mistake in a literal looks like a
// record with no members.
QJsonObject parse(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Element names read as themselves, whatever the bundled string tables hold,
// so that the stored titles (the element names) come back unchanged.
class AppearanceJson : public ::testing::Test
{
protected:
    void SetUp() override { AppearanceStrings::setLookup([](const QString &key) { return key; }); }
    // The lookup is set without any object to own it, so it would outlive the test if it were not
    // cleared here.
    void TearDown() override { AppearanceStrings::setLookup({}); }
};

} // namespace

// A stored look goes through a load and a save unchanged, for every kind of element.
TEST_F(AppearanceJson, AllSevenTypesSurviveLoadAndSaveByteForByte)
{
    const QByteArray stored = readFixture(QStringLiteral("all_types.json"));
    QString why;
    const auto appearance = WidgetAppereanceInfo::fromJsonBytes(stored, &why);
    ASSERT_TRUE(appearance) << why.toStdString();

    // Eleven elements that between them use all seven storage types.
    const QMap<QString, Type> expected = {
        {"time", Type::label},           {"date", Type::label},          {"ticker", Type::borderedLabel},
        {"background", Type::background}, {"opacity", Type::opacity},     {"plus icon", Type::shape},
        {"charge icon", Type::shape},    {"charge level", Type::progressShape}, {"load", Type::progressShape},
        {"change", Type::stockChange},   {"arrow", Type::stockChange},
    };
    // The loop below visits only the expected names, so the count is what catches an extra
    // element.
    ASSERT_EQ(appearance->keys().size(), expected.size());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const auto config = appearance->config(it.key());
        ASSERT_TRUE(config) << it.key().toStdString();
        EXPECT_EQ(config->storageType(), it.value()) << it.key().toStdString();
        // The storage record refers to the config itself, not to a copy of it.
        EXPECT_EQ(config->storageData().config.get(), config.get());
    }
    // The comparison is on bytes, so the fixture must be written just as toJsonBytes writes it,
    // with the same spacing and member order.
    EXPECT_EQ(appearance->toJsonBytes(), stored);
}

TEST_F(AppearanceJson, OptionalMembersStayAbsentAndValuesAreKeptExactly)
{
    const auto appearance = WidgetAppereanceInfo::fromJsonBytes(readFixture(QStringLiteral("all_types.json")));
    ASSERT_TRUE(appearance);

    auto date = std::dynamic_pointer_cast<WidgetLabelAppereanceConfig>(appearance->config("date"));
    ASSERT_TRUE(date);
    EXPECT_FALSE(date->textColor.has_value());
    EXPECT_FALSE(date->font.dark.targetCapHeight.has_value());
    EXPECT_DOUBLE_EQ(date->font.light.size, 12.5);
    // An absent value is left out of the JSON altogether and not written as null; otherwise the
    // saved bytes would differ from the loaded ones.
    EXPECT_FALSE(date->encode().contains("textColor"));

    auto load = std::dynamic_pointer_cast<WidgetProgressShapeAppereanceConfig>(appearance->config("load"));
    ASSERT_TRUE(load);
    EXPECT_FALSE(load->borderColor.has_value());
    EXPECT_FALSE(load->customFillColorTitle.has_value());
    const QJsonObject loadJson = load->encode();
    for (const char *member : {"borderColor", "customFillColorTitle", "customForegroundColorTitle", "customStrokeColorTitle"})
        EXPECT_FALSE(loadJson.contains(member)) << member;

    auto arrow = std::dynamic_pointer_cast<WidgetStockPriceChangeAppereanceConfig>(appearance->config("arrow"));
    ASSERT_TRUE(arrow);
    EXPECT_FALSE(arrow->font.has_value());
    // Without a font only the two colours can be edited, and the order of the list counts as well:
    // green before red.
    EXPECT_EQ(arrow->availableKeys(), (QList<ElementKey>{ElementKey::stockGreen, ElementKey::stockRed}));

    auto plus = std::dynamic_pointer_cast<WidgetShapeAppereanceConfig>(appearance->config("plus icon"));
    ASSERT_TRUE(plus);
    // In 8 bits 0.3 would be 76.5 of 255, so it would come back as 76/255, about 0.298, or 77/255,
    // about 0.302.
    EXPECT_EQ(plus->fillColor.dark.red, 0.3); // not rounded to 8 bits
    EXPECT_EQ(plus->fillColor.light.alpha, 0.5);

    auto opacity = std::dynamic_pointer_cast<WidgetOpacityAppereanceConfig>(appearance->config("opacity"));
    ASSERT_TRUE(opacity);
    EXPECT_EQ(opacity->opacityValue.dark, 80);
    EXPECT_EQ(opacity->opacityValue.light, 100);
}

TEST_F(AppearanceJson, TitlesBecomeTheLocalisedElementNameWhateverTheJsonSaid)
{
    // This lookup knows one name and returns a null string for the rest. "clock face" therefore
    // gets its translation, while "hands" falls back to the element name; the stored title "x" is
    // used for neither.
    AppearanceStrings::setLookup([](const QString &key) { return key == "clock face" ? QStringLiteral("Zifferblatt") : QString(); });
    const auto translated = WidgetAppereanceInfo::fromJsonBytes(
        R"({"configs":{"clock face":{"type":"opacity","config":{"title":"x","opacityValue":{"dark":1,"light":2}}},
                       "hands":{"type":"opacity","config":{"title":"x","opacityValue":{"dark":1,"light":2}}}}})");
    ASSERT_TRUE(translated);
    EXPECT_EQ(translated->config("clock face")->title(), QStringLiteral("Zifferblatt"));
    EXPECT_EQ(translated->config("hands")->title(), QStringLiteral("hands"));
    // Puts back the lookup from SetUp, because the second half expects names to read as
    // themselves.
    AppearanceStrings::setLookup([](const QString &key) { return key; });

    const auto appearance = WidgetAppereanceInfo::fromJsonBytes(
        R"({"configs":{"cpu load":{"type":"opacity","config":{"title":"stale","opacityValue":{"dark":10,"light":20}}}}})");
    ASSERT_TRUE(appearance);
    EXPECT_EQ(appearance->config("cpu load")->title(), QStringLiteral("cpu load"));
}

TEST_F(AppearanceJson, EmptyConfigsIsAnEmptyLookAndMissingConfigsIsNoLook)
{
    const auto empty = WidgetAppereanceInfo::fromJsonBytes(R"({"configs":{}})");
    ASSERT_TRUE(empty);
    // A look without elements is valid, so the result is an object with no keys and not a null
    // pointer.
    EXPECT_TRUE(empty->keys().isEmpty());
    EXPECT_FALSE(WidgetAppereanceInfo::fromJsonBytes(R"({"config":{}})"));
    // "configs" has to be an object; an empty array does not pass for an empty look.
    EXPECT_FALSE(WidgetAppereanceInfo::fromJsonBytes(R"({"configs":[]})"));
    EXPECT_FALSE(WidgetAppereanceInfo::fromJsonBytes("not json"));
}

// One storage record at a time: every way a record can be wrong.
TEST_F(AppearanceJson, StorageRecordDecodeFailures)
{
    // Each case is a record with one thing wrong. Where a domain is given, the error's domain and
    // code must both match; with nullptr it is enough that decoding fails, and the code is not
    // looked at.
    struct Case {
        const char *name;
        const char *json;
        const char *domain; // nullptr: any error
        int code;
    };
    // The first three have a well-formed type that names no known element, and these report "QRL"
    // with -1. Tags are matched by exact case, so "Opacity" is as unknown as "gradient". In the
    // others the type is missing or not text, or a required member is missing or of the wrong
    // kind. Numbers are not converted to fit: 50.5 is refused as an opacity and not rounded, and
    // "1" in quotes is not a colour component.
    const Case cases[] = {
        {"tag in the wrong case", R"({"type":"Opacity","config":{"title":"","opacityValue":{"dark":1,"light":2}}})", "QRL", -1},
        {"label with a capital", R"({"type":"Label","config":{"title":"","font":{"dark":{"name":"A","size":10},"light":{"name":"A","size":10}}}})", "QRL", -1},
        {"unknown tag", R"({"type":"gradient","config":{}})", "QRL", -1},
        {"missing type", R"({"config":{"title":"","opacityValue":{"dark":1,"light":2}}})", nullptr, 0},
        {"type not a string", R"({"type":3,"config":{}})", nullptr, 0},
        {"missing config", R"({"type":"opacity"})", nullptr, 0},
        {"opacity without title", R"({"type":"opacity","config":{"opacityValue":{"dark":1,"light":2}}})", nullptr, 0},
        {"opacity without light", R"({"type":"opacity","config":{"title":"","opacityValue":{"dark":1}}})", nullptr, 0},
        {"fractional opacity", R"({"type":"opacity","config":{"title":"","opacityValue":{"dark":50.5,"light":2}}})", nullptr, 0},
        {"colour without alpha", R"({"type":"shape","config":{"title":"","isCharging":false,"fillColor":{"dark":{"red":1,"green":1,"blue":1},"light":{"red":1,"green":1,"blue":1,"alpha":1}}}})", nullptr, 0},
        {"colour as text", R"({"type":"shape","config":{"title":"","isCharging":false,"fillColor":{"dark":{"red":"1","green":1,"blue":1,"alpha":1},"light":{"red":1,"green":1,"blue":1,"alpha":1}}}})", nullptr, 0},
        {"shape without isCharging", R"({"type":"shape","config":{"title":"","fillColor":{"dark":{"red":1,"green":1,"blue":1,"alpha":1},"light":{"red":1,"green":1,"blue":1,"alpha":1}}}})", nullptr, 0},
        {"progress without invertAvailableKeys", R"({"type":"progressShape","config":{"title":"","fillColor":{"dark":{"red":1,"green":1,"blue":1,"alpha":1},"light":{"red":1,"green":1,"blue":1,"alpha":1}},"backgroundColor":{"dark":{"red":1,"green":1,"blue":1,"alpha":1},"light":{"red":1,"green":1,"blue":1,"alpha":1}}}})", nullptr, 0},
        {"font without name", R"({"type":"label","config":{"title":"","font":{"dark":{"size":10},"light":{"name":"A","size":10}}}})", nullptr, 0},
        {"label without font", R"({"type":"label","config":{"title":""}})", nullptr, 0},
        {"bordered label without font", R"({"type":"borderedLabel","config":{"title":"","textColor":{"dark":{"red":1,"green":1,"blue":1,"alpha":1},"light":{"red":1,"green":1,"blue":1,"alpha":1}},"strokeColor":{"dark":{"red":1,"green":1,"blue":1,"alpha":1},"light":{"red":1,"green":1,"blue":1,"alpha":1}}}})", nullptr, 0},
        {"background without cornerRadius", R"({"type":"background","config":{"title":"","fillColor":{"dark":{"red":1,"green":1,"blue":1,"alpha":1},"light":{"red":1,"green":1,"blue":1,"alpha":1}},"strokeColor":{"dark":{"red":1,"green":1,"blue":1,"alpha":1},"light":{"red":1,"green":1,"blue":1,"alpha":1}}}})", nullptr, 0},
        {"stock change without redColor", R"({"type":"stockChange","config":{"title":"","greenColor":{"dark":{"red":1,"green":1,"blue":1,"alpha":1},"light":{"red":1,"green":1,"blue":1,"alpha":1}}}})", nullptr, 0},
    };
    for (const Case &c : cases) {
        AppearanceDecodeError error;
        EXPECT_FALSE(StorageData::decode(parse(c.json), &error)) << c.name;
        if (c.domain) {
            EXPECT_EQ(error.domain, QLatin1String(c.domain)) << c.name;
            EXPECT_EQ(error.code, c.code) << c.name;
        }
    }
}

// The tag alone decides the class. A background colour and invertAvailableKeys belong to a
// progress shape, but under the tag "shape" they neither change the type nor make decoding fail.
TEST_F(AppearanceJson, ShapeRecordWithProgressMembersStaysAShape)
{
    const auto record = StorageData::decode(parse(
        R"({"type":"shape","config":{"title":"","isCharging":false,"invertAvailableKeys":true,
            "fillColor":{"dark":{"red":1,"green":0,"blue":0,"alpha":1},"light":{"red":0,"green":0,"blue":1,"alpha":1}},
            "backgroundColor":{"dark":{"red":1,"green":1,"blue":1,"alpha":1},"light":{"red":1,"green":1,"blue":1,"alpha":1}}}})"));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->type, Type::shape);
    EXPECT_TRUE(std::dynamic_pointer_cast<WidgetShapeAppereanceConfig>(record->config));
}

// A look with an element this build cannot read keeps the rest, and writes the
// unreadable element back exactly as it came.
TEST_F(AppearanceJson, UnreadableElementsAreSkippedAndWrittenBack)
{
    const QByteArray stored = readFixture(QStringLiteral("with_unknown_type.json"));
    const auto appearance = WidgetAppereanceInfo::fromJsonBytes(stored);
    ASSERT_TRUE(appearance);
    // Only readable elements are listed, in sorted order. "future" and "broken" have no config to
    // ask for, yet they are still carried along for saving.
    EXPECT_EQ(appearance->keys(), (QStringList{"opacity", "time"}));
    EXPECT_FALSE(appearance->config("future"));
    EXPECT_FALSE(appearance->config("broken"));
    EXPECT_EQ(appearance->toJsonBytes(), stored);
    // The copy has to take the unreadable elements with it, or saving a copied look would lose
    // them.
    EXPECT_EQ(appearance->copy()->toJsonBytes(), stored);
}

TEST_F(AppearanceJson, RecordsWrittenByCodeReadBackAsTheSameClassAndValues)
{
    // One config of each class, built in code instead of loaded. Several carry optional or
    // non-default members, such as a cap height of 14.5, a border colour and a custom title, so
    // that these are written and read back too.
    auto label = WidgetLabelAppereanceConfig::make(FontPair::withFontName("Inter-Bold", 20, 14.5), ColorPair::blackWhite());
    auto bordered = WidgetBorderedLabelAppereanceConfig::make(FontPair::withFontName("Rubik-Bold", 12));
    auto background = WidgetBackgroundAppereanceConfig::bordered();
    auto opacity = WidgetOpacityAppereanceConfig::make();
    // The two looks get different numbers, so a mix-up of dark and light would show.
    opacity->opacityValue = IntPair(35, 70);
    auto shape = WidgetShapeAppereanceConfig::make(ColorPair::withHex(0x336699, 0x11223380), true);
    auto progress = WidgetProgressShapeAppereanceConfig::make(ColorPair::white(), ColorPair::black(), ColorPair::whiteBlack());
    progress->invertAvailableKeys = true;
    progress->customStrokeColorTitle = QStringLiteral("Edge");
    // No font here, which covers a stock change record with its optional member absent.
    auto stock = WidgetStockPriceChangeAppereanceConfig::make(std::nullopt, ColorPair::withHex(0xFF0000), ColorPair::withHex(0x00FF00));

    const QList<std::shared_ptr<WidgetElementAppereanceConfig>> configs = {label, bordered, background, opacity,
                                                                          shape, progress, stock};
    for (const auto &config : configs) {
        // Decoding a single record involves no element name, so the title must come back as stored
        // and not be replaced as it is when a whole look is loaded.
        config->setTitle(QStringLiteral("element"));
        const QJsonObject record = config->storageData().encode();
        const auto back = StorageData::decode(record);
        ASSERT_TRUE(back) << StorageData::rawValue(config->storageType()).toStdString();
        EXPECT_EQ(back->type, config->storageType());
        // Decoding builds a new object. If it handed back the same one, the comparison below would
        // prove nothing.
        EXPECT_NE(back->config.get(), config.get());
        EXPECT_EQ(back->config->title(), QStringLiteral("element"));
        // Comparing the encoded forms covers every stored member of all seven classes without a
        // cast for each. Together with the type check above, it shows that nothing was lost or
        // altered on the way.
        EXPECT_EQ(back->config->encode(), config->encode());
    }
}
