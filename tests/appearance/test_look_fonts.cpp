// Looks keep the face names they were given, whatever face draws them here.
#include "FakeTargetView.h"

#include "appearance/FontList.h"
#include "appearance/FontResolver.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetBorderedLabelAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "uikit/QRLFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// The shell's table in small: the Apple faces the looks name are drawn with
// shipped free faces of the same shape.
class LookFonts : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        for (const char *file : {"Inter-Regular.otf", "Inter-Bold.otf", "RussoOne-Regular.ttf"})
            QFontDatabase::addApplicationFont(QStringLiteral(QUORLET_SOURCE_DIR "/resources/fonts/") + QLatin1String(file));
    }
    void SetUp() override
    {
        FontResolver::Hooks hooks;
        hooks.substitute = [](const QString &name, double size) -> std::optional<QFont> {
            const QString compact = FontResolver::compactName(name);
            if (!compact.startsWith(QLatin1String("SFProDisplay")))
                return std::nullopt;
            QFont font(QStringLiteral("Inter"));
            font.setWeight(compact.endsWith(QLatin1String("Bold")) ? QFont::Bold : QFont::Normal);
            return QRLFontSize::withSize(font, size);
        };
        hooks.substituteFamily = [](const QString &family) {
            return family == QLatin1String("SF Pro Display") ? QStringLiteral("Inter") : QString();
        };
        FontResolver::setHooks(hooks);
    }
    void TearDown() override { FontResolver::setHooks({}); }

    static std::shared_ptr<WidgetAppereanceInfo> defaultLook()
    {
        return WidgetAppereanceInfoImplementation::make(
            {{"time", WidgetLabelAppereanceConfig::make(FontPair::withFace("SFProDisplay-Bold", 48), ColorPair::blackWhite())},
             {"date", WidgetBorderedLabelAppereanceConfig::make(FontPair::withFace("Russo One", 13), ColorPair::white(),
                                                                ColorPair::black())}});
    }

    // What the customisation window does with a font row: read the font of
    // each look and write it back.
    static void editFontsInPlace(WidgetAppereanceInfo &look)
    {
        for (const QString &key : look.keys()) {
            const auto config = look.config(key);
            for (bool isDark : {true, false})
                config->setValue(config->value(ElementKey::font, isDark), ElementKey::font, isDark);
        }
    }

    static QString storedName(const WidgetAppereanceInfo &look, const QString &key, bool isDark)
    {
        const QJsonObject font = look.config(key)->encode().value("font").toObject();
        return font.value(isDark ? "dark" : "light").toObject().value("name").toString();
    }
};

} // namespace

TEST_F(LookFonts, DefaultLookRecordsTheDrawnFacesCapHeight)
{
    const Font font = Font::ofFace(QStringLiteral("SFProDisplay-Bold"), 48);
    EXPECT_EQ(font.name, QStringLiteral("SFProDisplay-Bold"));
    EXPECT_EQ(font.size, 48.0);
    ASSERT_TRUE(font.targetCapHeight);
    // Inter's capitals are about 0.73 of the size.
    EXPECT_NEAR(*font.targetCapHeight, 48 * 0.73, 1.0);
    // Drawn at its own size: the cap height is the face's at that size.
    EXPECT_EQ(QRLFontSize::of(*font.toQFont()), 48.0);
    EXPECT_FALSE(Font::ofFace(QStringLiteral("NoSuchFace-Bold"), 12).targetCapHeight);
}

TEST_F(LookFonts, NamesSurviveTheEditorAndJson)
{
    const auto original = defaultLook();
    const auto look = original->copy();
    editFontsInPlace(*look);
    EXPECT_EQ(storedName(*look, "time", true), QStringLiteral("SFProDisplay-Bold"));
    EXPECT_EQ(storedName(*look, "time", false), QStringLiteral("SFProDisplay-Bold"));
    // A name that is an installed family stays as the look gave it too.
    EXPECT_EQ(storedName(*look, "date", true), QStringLiteral("Russo One"));

    const auto reread = WidgetAppereanceInfo::fromJsonBytes(look->toJsonBytes());
    ASSERT_TRUE(reread);
    editFontsInPlace(*reread);
    for (const QString &key : original->keys()) {
        EXPECT_TRUE(original->config(key)->isEqual(reread->config(key).get())) << key.toStdString();
        EXPECT_EQ(reread->config(key)->encode(), original->config(key)->encode()) << key.toStdString();
    }
    // The stand-in draws it all the same.
    const auto drawn = reread->config("time")->value(ElementKey::font, true).value<QFont>();
    EXPECT_EQ(QFontInfo(drawn).family(), QStringLiteral("Inter"));
    EXPECT_TRUE(QFontInfo(drawn).bold());
}

TEST_F(LookFonts, FacePickedFromTheListIsStoredUnderTheOfferedName)
{
    const FontList list(FontList::systemSource(), QStringLiteral("en"));
    ASSERT_TRUE(list.familyList().contains(QStringLiteral("SF Pro Display")));
    const std::optional<QFont> picked = list.font(QStringLiteral("SF Pro Display"), QStringLiteral("Bold"));
    ASSERT_TRUE(picked);
    EXPECT_EQ(list.fontType(*picked), QStringLiteral("Bold"));
    // The row of a default look's face is found whatever the spelling of its style.
    const std::optional<QFont> otherCase = FontResolver::fontForName(QStringLiteral("SFProDisplay-bold"), 12);
    ASSERT_TRUE(otherCase);
    EXPECT_EQ(list.fontType(*otherCase), QStringLiteral("Bold"));

    auto label = WidgetLabelAppereanceConfig::make(FontPair::withFontName("Rubik-Regular", 20), std::nullopt);
    label->setValue(QVariant::fromValue(*picked), ElementKey::font, true);
    EXPECT_EQ(label->font.dark.name, QStringLiteral("SFProDisplay-Bold"));
    EXPECT_EQ(label->font.dark.size, 20.0);
}

// Values are read as they stand and bounded where they are drawn: a look is
// never dropped because a number ran past what drawing accepts.
TEST(LenientLooks, OutOfRangeNumbersAreReadAndBoundedWhenApplied)
{
    const auto look = WidgetAppereanceInfo::fromJsonBytes(R"({"configs":{
        "opacity":{"type":"opacity","config":{"title":"","opacityValue":{"dark":150,"light":-20}}},
        "icon":{"type":"shape","config":{"title":"","isCharging":false,
            "fillColor":{"dark":{"red":1.0000000000000002,"green":-0.1,"blue":0.5,"alpha":1},
                         "light":{"red":0,"green":0,"blue":0,"alpha":7}}}},
        "time":{"type":"label","config":{"title":"",
            "font":{"dark":{"name":"DejaVuSans-Bold","size":0.5,"targetCapHeight":0},
                    "light":{"name":"DejaVuSans-Bold","size":5000}}}}}})");
    ASSERT_TRUE(look);
    ASSERT_EQ(look->keys().size(), 3);

    FakeTargetView view;
    look->config("opacity")->apply(&view, true);
    EXPECT_EQ(view.lastAlpha, 1.0);
    look->config("opacity")->apply(&view, false);
    EXPECT_EQ(view.lastAlpha, 0.0);

    look->config("icon")->apply(&view, true);
    ASSERT_TRUE(view.lastColor.isValid());
    EXPECT_EQ(view.lastColor.redF(), 1.0f);
    EXPECT_EQ(view.lastColor.greenF(), 0.0f);
    look->config("icon")->apply(&view, false);
    EXPECT_EQ(view.lastColor.alphaF(), 1.0f);

    look->config("time")->apply(&view, true);
    ASSERT_TRUE(view.lastFont);
    EXPECT_EQ(QRLFontSize::of(*view.lastFont), 1.0);
    look->config("time")->apply(&view, false);
    EXPECT_EQ(QRLFontSize::of(*view.lastFont), Font::drawableSizeLimit);

    // Written back as read.
    const QJsonObject icon = look->config("icon")->encode();
    EXPECT_EQ(icon.value("fillColor").toObject().value("dark").toObject().value("red").toDouble(), 1.0000000000000002);

    // A face picked for a look of an absurd size keeps that size in the look
    // and is measured at the size it can be drawn at.
    auto label = WidgetLabelAppereanceConfig::make(FontPair(Font{"DejaVuSans-Bold", 1e300, std::nullopt}), std::nullopt);
    label->setValue(label->value(ElementKey::font, true), ElementKey::font, true);
    EXPECT_EQ(label->font.dark.size, 1e300);
    ASSERT_TRUE(label->font.dark.targetCapHeight);
    EXPECT_TRUE(std::isfinite(*label->font.dark.targetCapHeight));
    EXPECT_EQ(QRLFontSize::of(label->value(ElementKey::font, true).value<QFont>()), Font::drawableSizeLimit);
}
