/*
 * Tests the element configs and the values they hold without painting a view. Editor-style access
 * goes through ElementKey: availableKeys and titleForKey describe the rows, setValue and value
 * write and read one property for one look, and encode gives the JSON used here to detect changes.
 * Randomizing is checked by ranges and by what must stay untouched, as its results differ from run
 * to run. The last tests cover the conversions between stored colours and fonts and their Qt
 * counterparts, including the cap height that scales a drawn font.
 */
#include "appearance/FontResolver.h"
#include "appearance/RandomColor.h"
#include "appearance/WidgetBackgroundAppereanceConfig.h"
#include "appearance/WidgetBorderedLabelAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "appearance/WidgetOpacityAppereanceConfig.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"
#include "uikit/QRLFont.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

// Font round trips resolve a face by name, so the tests using this need DejaVu Sans on the
// machine.
QFont installedFont(double size)
{
    return QRLFontSize::withSize(QFont(QStringLiteral("DejaVu Sans")), size);
}

// The small margin absorbs the rounding of QColor's 16-bit channels at the edges of a range.
bool inRange(double value, double low, double high) { return value >= low - 1e-4 && value <= high + 1e-4; }

// Light tones have channels from 127 to 254 out of 255, dark ones from 0 to 127, so 127 (about
// 0.498) passes as both. Alpha must lie between 0.5 and 0.99 in either look.
void expectToneOfLook(const Color &color, bool isLight)
{
    const double low = isLight ? 127 / 255.0 : 0.0;
    const double high = isLight ? 254 / 255.0 : 127 / 255.0;
    EXPECT_TRUE(inRange(color.red, low, high)) << color.red;
    EXPECT_TRUE(inRange(color.green, low, high)) << color.green;
    EXPECT_TRUE(inRange(color.blue, low, high)) << color.blue;
    EXPECT_TRUE(inRange(color.alpha, 0.5, 0.99)) << color.alpha;
}

} // namespace

TEST(ElementKeys, RawValuesAnalyticsNamesAndAcceptedKinds)
{
    // The position in this list is the expected raw value, so foregroundColor is 0 and stockGreen
    // is 8. Reordering the enum breaks the test even if the names still match.
    const QList<std::pair<ElementKey, const char *>> names = {
        {ElementKey::foregroundColor, "foreground_color"}, {ElementKey::font, "font"},
        {ElementKey::fillColor, "background_fill"},         {ElementKey::strokeColor, "background_stroke"},
        {ElementKey::isVisible, "visible"},                 {ElementKey::cornerRaidus, "corner_radius"},
        {ElementKey::opacity, "opacity"},                   {ElementKey::stockRed, "stock_color_negative"},
        {ElementKey::stockGreen, "stock_color_positive"},
    };
    // Asserted, because the loop indexes allCases() by the length of this list and would run past
    // the end of a shorter one.
    ASSERT_EQ(ElementKeys::allCases().size(), names.size());
    for (int raw = 0; raw < names.size(); ++raw) {
        EXPECT_EQ(ElementKeys::allCases().at(raw), names.at(raw).first);
        EXPECT_EQ(ElementKeys::rawValue(names.at(raw).first), raw);
        EXPECT_EQ(ElementKeys::analyticsName(names.at(raw).first), QLatin1String(names.at(raw).second));
    }
    // Nine keys take the raw values 0 to 8, so 9 is the first one without a key.
    EXPECT_FALSE(ElementKeys::fromRawValue(9));

    EXPECT_TRUE(ElementKeys::accepts(ElementKey::font, QFont()));
    EXPECT_FALSE(ElementKeys::accepts(ElementKey::font, QColor(Qt::red)));
    EXPECT_TRUE(ElementKeys::accepts(ElementKey::cornerRaidus, 4));
    // The radius is a whole number: a double is refused, not rounded.
    EXPECT_FALSE(ElementKeys::accepts(ElementKey::cornerRaidus, 4.5));
    // Acceptance is judged per key, not per config. A float passes here for opacity, yet
    // WidgetOpacityAppereanceConfig ignores one in setValue, since it stores whole percentages.
    EXPECT_TRUE(ElementKeys::accepts(ElementKey::opacity, 0.5f));
    EXPECT_TRUE(ElementKeys::accepts(ElementKey::isVisible, true));
    EXPECT_TRUE(ElementKeys::accepts(ElementKey::stockRed, QColor(Qt::red)));
    EXPECT_FALSE(ElementKeys::accepts(ElementKey::stockRed, QFont()));
}

TEST(ElementConfigs, KeysAndRowTitles)
{
    auto label = WidgetLabelAppereanceConfig::make(FontPair::withFontName("Inter-Bold", 12), ColorPair::white());
    auto plainLabel = WidgetLabelAppereanceConfig::make(FontPair::withFontName("Inter-Bold", 12), std::nullopt);
    auto progress = WidgetProgressShapeAppereanceConfig::make(ColorPair::white(), ColorPair::black());
    auto bordered = WidgetProgressShapeAppereanceConfig::make(ColorPair::white(), ColorPair::black(), ColorPair::black());
    auto stock = WidgetStockPriceChangeAppereanceConfig::make(FontPair::withFontName("Inter-Bold", 12), ColorPair::white(), ColorPair::black());
    auto shape = WidgetShapeAppereanceConfig::make(ColorPair::white(), true);

    using K = ElementKey;
    // List comparison is sensitive to order, so these checks fix the sequence of the keys as well
    // as their presence.
    EXPECT_EQ(label->availableKeys(), (QList<K>{K::font, K::foregroundColor}));
    EXPECT_EQ(plainLabel->availableKeys(), (QList<K>{K::font}));
    EXPECT_EQ(progress->availableKeys(), (QList<K>{K::fillColor, K::foregroundColor}));
    // Inverting swaps the foreground and stroke keys. Without a border there is no stroke key to
    // swap with, so the list stays the same; the bordered config below shows the swap.
    progress->invertAvailableKeys = true;
    EXPECT_EQ(progress->availableKeys(), (QList<K>{K::fillColor, K::foregroundColor}));
    EXPECT_EQ(bordered->availableKeys(), (QList<K>{K::fillColor, K::foregroundColor, K::strokeColor}));
    bordered->invertAvailableKeys = true;
    EXPECT_EQ(bordered->availableKeys(), (QList<K>{K::fillColor, K::strokeColor, K::foregroundColor}));
    EXPECT_EQ(stock->availableKeys(), (QList<K>{K::font, K::stockGreen, K::stockRed}));
    EXPECT_EQ(WidgetBackgroundAppereanceConfig::makeDefault()->availableKeys(),
              (QList<K>{K::fillColor, K::strokeColor, K::cornerRaidus}));
    EXPECT_EQ(WidgetBorderedLabelAppereanceConfig::make(FontPair::withFontName("Inter-Bold", 12))->availableKeys(),
              (QList<K>{K::font, K::foregroundColor, K::strokeColor}));

    // An empty title and a missing one differ: the font key belongs to the label but has no
    // caption, while fillColor is not a label key and yields no value.
    EXPECT_EQ(label->titleForKey(K::font), QString());
    EXPECT_EQ(label->titleForKey(K::foregroundColor), QStringLiteral("Color"));
    EXPECT_FALSE(label->titleForKey(K::fillColor));
    // The second argument of make, true here, goes with a "Charging" caption for the stroke key;
    // the shape made without it is asked for its fill key and answers "Color".
    EXPECT_EQ(shape->titleForKey(K::strokeColor), QStringLiteral("Charging"));
    EXPECT_EQ(WidgetShapeAppereanceConfig::make(ColorPair::white())->titleForKey(K::fillColor), QStringLiteral("Color"));
    EXPECT_EQ(progress->titleForKey(K::foregroundColor), QStringLiteral("Background"));
    progress->customFillColorTitle = QStringLiteral("Level");
    EXPECT_EQ(progress->titleForKey(K::fillColor), QStringLiteral("Level"));
    // This config was made without a border and still names the stroke key, so a title does not
    // prove that the key is available.
    EXPECT_EQ(progress->titleForKey(K::strokeColor), QStringLiteral("Border"));
    EXPECT_EQ(stock->titleForKey(K::font), QString());
    EXPECT_EQ(stock->titleForKey(K::stockRed), QStringLiteral("Negative"));
    EXPECT_EQ(stock->titleForKey(K::stockGreen), QStringLiteral("Positive"));
    // The opacity config answers to the fill key too, matching its setValue, which also accepts a
    // number under that key.
    EXPECT_EQ(WidgetOpacityAppereanceConfig::make()->titleForKey(K::fillColor), QStringLiteral("Opacity"));
    EXPECT_EQ(WidgetBackgroundAppereanceConfig::makeDefault()->titleForKey(K::cornerRaidus), QStringLiteral("Corner Radius"));
    EXPECT_FALSE(WidgetBackgroundAppereanceConfig::makeDefault()->titleForKey(K::foregroundColor));
}

// Values of the wrong kind or for keys a class does not hold change nothing.
TEST(ElementConfigs, SetValueIgnoresWrongKindsAndForeignKeys)
{
    using K = ElementKey;
    const QColor red(Qt::red);
    auto label = WidgetLabelAppereanceConfig::make(FontPair::withFontName("Inter-Bold", 12), std::nullopt);
    auto background = WidgetBackgroundAppereanceConfig::makeDefault();
    auto progress = WidgetProgressShapeAppereanceConfig::make(ColorPair::white(), ColorPair::black());
    auto opacity = WidgetOpacityAppereanceConfig::make();
    auto stock = WidgetStockPriceChangeAppereanceConfig::make(std::nullopt, ColorPair::white(), ColorPair::black());
    auto borderedLabel = WidgetBorderedLabelAppereanceConfig::make(FontPair::withFontName("Inter-Bold", 12));

    // Rows share configs through the pointer. That works because no row is expected to change its
    // config, and the snapshot is retaken for each row, so one failure does not spill into the
    // next.
    struct Case {
        std::shared_ptr<WidgetElementAppereanceConfig> config;
        QVariant value;
        K key;
        const char *name;
    };
    const Case cases[] = {
        {label, QVariant::fromValue(red), K::foregroundColor, "colour for a label without colour"},
        {label, QVariant::fromValue(red), K::font, "colour as font"},
        {background, QVariant::fromValue(red), K::cornerRaidus, "colour as corner radius"},
        {background, 4, K::fillColor, "integer as fill"},
        {background, QVariant::fromValue(red), K::foregroundColor, "key the background lacks"},
        {progress, QVariant::fromValue(red), K::strokeColor, "border the progress lacks"},
        {progress, 3, K::fillColor, "integer as fill"},
        {progress, QVariant::fromValue(QFont()), K::fillColor, "font as fill"},
        {opacity, 0.5, K::opacity, "double as opacity"},
        {opacity, 0.5f, K::opacity, "float as opacity"},
        {opacity, QVariant::fromValue(red), K::opacity, "colour as opacity"},
        {stock, QVariant::fromValue(installedFont(10)), K::font, "font for stock change without font"},
        {stock, QVariant::fromValue(installedFont(10)), K::stockRed, "font as red"},
        {borderedLabel, QVariant::fromValue(red), K::font, "colour as font"},
    };
    for (const Case &c : cases) {
        // Comparing the encoded form catches a write to any encoded property, not just to the one
        // the key names.
        const QJsonObject before = c.config->encode();
        // Both looks are tried, as a wrong write to one of them would not show in the other.
        c.config->setValue(c.value, c.key, true);
        c.config->setValue(c.value, c.key, false);
        EXPECT_EQ(c.config->encode(), before) << c.name;
    }
    // A property the config does not hold reads as an invalid QVariant, not as a default colour or
    // font.
    EXPECT_FALSE(label->value(K::foregroundColor, true).isValid());
    EXPECT_FALSE(progress->value(K::strokeColor, true).isValid());
    EXPECT_FALSE(stock->value(K::font, true).isValid());
}

TEST(ElementConfigs, SetValueChangesOnlyTheLookAndPropertyNamed)
{
    using K = ElementKey;
    // Both pairs start white in both looks, so a black value shows exactly where the write landed.
    auto progress = WidgetProgressShapeAppereanceConfig::make(ColorPair::white(), ColorPair::white());
    // On a progress shape the foreground key addresses backgroundColor, while the fill key
    // addresses fillColor.
    progress->setValue(QColor(Qt::black), K::foregroundColor, true);
    EXPECT_EQ(progress->backgroundColor.dark, Color::black());
    EXPECT_EQ(progress->fillColor.dark, Color::white());
    EXPECT_EQ(progress->backgroundColor.light, Color::white());

    auto shape = WidgetShapeAppereanceConfig::make(ColorPair::white());
    // Writing is more lenient than reading: the stroke key is accepted and stored as the fill
    // colour, but reading it back gives nothing.
    shape->setValue(QColor(Qt::black), K::strokeColor, false);
    EXPECT_EQ(shape->fillColor.light, Color::black());
    EXPECT_FALSE(shape->value(K::strokeColor, false).isValid());

    auto opacity = WidgetOpacityAppereanceConfig::make();
    // The same leniency for opacity: the fill key stores 60 for the dark look, the light look
    // stays at its default of 100, and the value can be read back under the opacity key but not
    // the fill key.
    opacity->setValue(60, K::fillColor, true);
    EXPECT_EQ(opacity->opacityValue.dark, 60);
    EXPECT_EQ(opacity->opacityValue.light, 100);
    EXPECT_EQ(opacity->value(K::opacity, true).toLongLong(), 60);
    EXPECT_FALSE(opacity->value(K::fillColor, true).isValid());

    auto background = WidgetBackgroundAppereanceConfig::makeDefault();
    background->setValue(12, K::cornerRaidus, false);
    EXPECT_EQ(background->cornerRadius.light, 12);
    EXPECT_EQ(background->cornerRadius.dark, 0);

    auto stock = WidgetStockPriceChangeAppereanceConfig::make(std::nullopt, ColorPair::white(), ColorPair::white());
    stock->setValue(QColor(Qt::black), K::stockGreen, true);
    EXPECT_EQ(stock->greenColor.dark, Color::black());
    EXPECT_EQ(stock->redColor.dark, Color::white());
}

// A face picked in the editor keeps the point size of the look being edited,
// in every config that holds fonts.
TEST(ElementConfigs, PickedFontKeepsTheSizeOfTheEditedLook)
{
    using K = ElementKey;
    // Dark is 13 points and light 11, so a size taken from the wrong look would show up. Neither
    // font has a cap height yet.
    const FontPair twoSizes(Font{"Inter-Regular", 13, std::nullopt}, Font{"Inter-Regular", 11, std::nullopt});
    auto label = WidgetLabelAppereanceConfig::make(twoSizes, std::nullopt);
    auto bordered = WidgetBorderedLabelAppereanceConfig::make(twoSizes);
    auto stock = WidgetStockPriceChangeAppereanceConfig::make(twoSizes, ColorPair::white(), ColorPair::black());
    const QList<std::shared_ptr<WidgetElementAppereanceConfig>> configs = {label, bordered, stock};
    // Picked at 24 points, a size that must not reach the configs.
    const QFont picked = installedFont(24);
    const QString pickedName = FontResolver::postScriptName(picked);
    for (const auto &config : configs) {
        // Light is edited first so that the dark name can still be checked as untouched; the dark
        // edit follows at the end of the loop.
        config->setValue(QVariant::fromValue(picked), K::font, false);
        const QJsonObject font = config->encode().value("font").toObject();
        EXPECT_EQ(font.value("light").toObject().value("size").toDouble(), 11.0);
        EXPECT_EQ(font.value("light").toObject().value("name").toString(), pickedName);
        // The starting fonts had no cap height, so a positive one must come from the picked face.
        EXPECT_GT(font.value("light").toObject().value("targetCapHeight").toDouble(), 0.0);
        EXPECT_EQ(font.value("dark").toObject().value("name").toString(), QStringLiteral("Inter-Regular"));
        config->setValue(QVariant::fromValue(picked), K::font, true);
        EXPECT_EQ(config->encode().value("font").toObject().value("dark").toObject().value("size").toDouble(), 13.0);
    }
}

TEST(ElementConfigs, RandomizeTouchesOnlyTheLookAndKeepsTones)
{
    for (bool isDark : {true, false}) {
        auto progress = WidgetProgressShapeAppereanceConfig::make(ColorPair::white(), ColorPair::white(), ColorPair::white());
        progress->randomize(isDark);
        const Color track = progress->backgroundColor.value(isDark);
        // The track gets a fixed alpha of 0.2 and the border takes the same colour, while the fill
        // is a full tone of the edited look.
        EXPECT_EQ(track.alpha, 0.2);
        EXPECT_EQ(progress->borderColor->value(isDark), track);
        expectToneOfLook(progress->fillColor.value(isDark), !isDark);
        EXPECT_EQ(progress->fillColor.value(!isDark), Color::white());
        EXPECT_EQ(progress->backgroundColor.value(!isDark), Color::white());

        auto bordered = WidgetBorderedLabelAppereanceConfig::make(FontPair::withFontName("Inter-Regular", 12));
        const ColorPair strokeBefore = bordered->strokeColor;
        bordered->randomize(isDark);
        expectToneOfLook(bordered->textColor.value(isDark), !isDark);
        // The stroke takes the opposite tone to the text: in the dark look the text has dark
        // channels and the stroke light ones.
        expectToneOfLook(bordered->strokeColor.value(isDark), isDark);
        EXPECT_EQ(bordered->strokeColor.value(!isDark), strokeBefore.value(!isDark));

        auto background = WidgetBackgroundAppereanceConfig::dimmed();
        // A second config serves as the reference, because copying the shared pointer would give a
        // "before" that changes along with the original.
        const auto before = WidgetBackgroundAppereanceConfig::dimmed();
        background->randomize(isDark);
        const Color fill = background->fillColor.value(isDark);
        // Two outcomes are valid for the random fill: fully transparent black, or a colour with
        // alpha 0.1.
        EXPECT_TRUE((fill == Color{0, 0, 0, 0}) || fill.alpha == 0.1);
        EXPECT_EQ(background->strokeColor, before->strokeColor);
        EXPECT_EQ(background->cornerRadius, before->cornerRadius);
        EXPECT_EQ(background->fillColor.value(!isDark), before->fillColor.value(!isDark));

        auto opacity = WidgetOpacityAppereanceConfig::make();
        opacity->randomize(isDark);
        // Randomizing leaves opacity at 100 in both looks, so a random look cannot hide an element
        // through this config.
        EXPECT_EQ(opacity->opacityValue, IntPair(qint64(100)));

        auto label = WidgetLabelAppereanceConfig::make(FontPair::withFontName("Inter-Regular", 12), std::nullopt);
        label->randomize(isDark);
        // A label without a colour must not acquire one, as it would then start to override the
        // view's own text colour.
        EXPECT_FALSE(label->textColor.has_value());
    }
    // Repeated draws make it likelier that a channel outside its range is caught.
    for (int i = 0; i < 50; ++i) {
        expectToneOfLook(Color::fromQColor(randomColor(true)), true);
        expectToneOfLook(Color::fromQColor(randomColor(false)), false);
    }
}

TEST(AppearanceValues, ColorConversions)
{
    // An invalid QColor turns into a visible magenta with alpha 0.78, not into black or
    // transparent.
    EXPECT_EQ(Color::fromQColor(QColor()), (Color{1, 0, 1, 0.78}));
    EXPECT_EQ(Color::fromQColor(QColor(Qt::black)), Color::black());
    const Color half = Color::fromQColor(QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_NEAR(half.alpha, 0.5, 1e-4);
    EXPECT_NEAR(half.green, 0.4, 1e-4);
    // Six hex digits are read as red, green and blue: 0xAA is 170, and the channel is the exact
    // quotient 170 / 255.
    EXPECT_EQ(Color::fromHex(0xAAAAAA).red, 170 / 255.0);
    // With eight digits the last byte is alpha, so 0x80 gives 128 / 255, about 0.502.
    EXPECT_EQ(Color::fromHex(0x11223380).alpha, 128 / 255.0);
    EXPECT_EQ(Color::fromHex(0xFFFFFF), Color::white());
}

TEST(AppearanceValues, FontConversionsAndCapHeight)
{
    const QFont real = installedFont(10);
    const Font stored = Font::fromQFont(real);
    // Asserted, since the next line dereferences the optional.
    ASSERT_TRUE(stored.targetCapHeight.has_value());
    const double capAt10 = *stored.targetCapHeight;
    EXPECT_GT(capAt10, 0);
    EXPECT_EQ(stored.size, 10);

    // Same cap height as the face has at the size: drawn at the size.
    auto drawn = stored.toQFont();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(QRLFontSize::of(*drawn), 10.0);

    // Capitals asked 1.4 times taller: drawn 1.4 times larger.
    Font taller = stored;
    taller.targetCapHeight = capAt10 * 1.4;
    // The drawn size is the stored size times wanted over actual cap height: 10 * 1.4 = 14.
    EXPECT_EQ(QRLFontSize::of(*taller.toQFont()), 14.0);

    Font noCap{stored.name, 17, std::nullopt};
    // Without a cap height there is nothing to scale by, so the stored 17 is used as it is, and
    // the JSON leaves the key out.
    EXPECT_EQ(QRLFontSize::of(*noCap.toQFont()), 17.0);
    EXPECT_FALSE(noCap.toJson().contains("targetCapHeight"));

    // A missing face gives no font at all, where building a QFont by name would let Qt substitute
    // another family.
    EXPECT_FALSE((Font{"NoSuchFace-Regular", 12, std::nullopt}).toQFont());

    const Font resized = Font::fromQFont(real, 20);
    EXPECT_EQ(resized.size, 20);
    // The cap height is measured for the size passed in, not for the font's own 10 points, so it
    // roughly doubles. The margin, 1% of the doubled value, allows for metrics that do not scale
    // exactly.
    EXPECT_NEAR(*resized.targetCapHeight, capAt10 * 2, capAt10 * 0.02);
}
