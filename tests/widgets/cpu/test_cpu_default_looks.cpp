// The default look of every CPU variant, row by row as the design tables give
// it, checked against what each content view builds and styles.
#include "support/CpuTestFonts.h"

#include "appearance/FontResolver.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetBackgroundAppereanceConfig.h"
#include "appearance/WidgetBorderedLabelAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "appearance/WidgetOpacityAppereanceConfig.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "support/TestEnvironment.h"
#include "widgets/cpu/CPUContentView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Colour as the tables write it: 0xRRGGBB with a separate alpha. A lone hex value, such as
// {0xAAAAAA}, is opaque.
struct C { quint32 rgb; double alpha = 1.0; };
// Clear is white with alpha 0. The comparison looks at the red, green and blue parts too, so a
// transparent black would not match it.
constexpr C kBlack{0x000000}, kWhite{0xFFFFFF}, kClear{0xFFFFFF, 0};
C black(double a) { return {0x000000, a}; }
C white(double a) { return {0xFFFFFF, a}; }

// Selects the configuration class a row must have and the fields that are compared.
enum T { Opacity, Label, Bordered, Shape, Progress, Background };

// One expected entry of a default look. What the colours mean depends on the type: primary is the
// fill or text colour, secondary the track behind a Progress or the stroke of a Bordered label or
// Background, and border belongs to Progress alone. The test dereferences them unchecked, so
// primary is required except for Opacity, and secondary for Bordered, Progress and Background.
struct Row {
    const char *key;
    T type;
    std::optional<std::pair<C, C>> primary; // dark, light
    std::optional<std::pair<C, C>> secondary;
    std::optional<std::pair<C, C>> border;
    // Read for Label and Bordered rows only, which must set it together with size.
    const char *font = nullptr;
    double size = 0;
    // Object names of the styled views in the order the view returns them; "self" stands for the
    // content view.
    std::vector<const char *> targets;
    int radius = 0;
};

// For a colour that is the same in the dark and the light look.
std::pair<C, C> both(C c) { return {c, c}; }
std::pair<C, C> dl(C d, C l) { return {d, l}; }
const C amber{0xFFC300}; // compared with a tolerance: the design gives r 1, g 0.7650543, b 0

// Carries no colours: the expected value of 100 for both looks is written in the test itself.
Row opacity() { return {"opacity", Opacity, {}, {}, {}, nullptr, 0, {"self"}}; }
// The usual last row, with a transparent fill and stroke and square corners. Variant 8 writes its
// own.
Row background() { return {"background", Background, both(kClear), both(kClear), {}, nullptr, 0, {"self"}}; }

// The order of the rows is part of the expectation, since it is compared with sortTitles. A new
// entry must therefore go in at its displayed position and not simply at the end.
std::vector<Row> table(int variant)
{
    switch (variant) {
    // One key can style several views: "cpu value" covers both the number and its caption.
    case 1: return {
        opacity(),
        {"load graph", Progress, both(amber), dl(black(0.1), white(0.1)), {}, nullptr, 0, {"cpuLoadView"}},
        {"temperature shape", Shape, both(amber), {}, {}, nullptr, 0, {"temperatureView"}},
        {"temp value", Label, both(kBlack), {}, {}, "SF Pro Display Heavy", 10, {"temperatureLabel"}},
        {"cpu value", Label, dl(kBlack, kWhite), {}, {}, "SF Pro Display Heavy", 16, {"fullCPULoadLabel", "cpuTextLabel"}},
        background()};
    // The "load critical color" row lists no targets because the test skips the view check for it;
    // its colour is still compared. "load graph" has a clear track and shows a border instead.
    case 2: return {
        opacity(),
        {"border", Shape, dl(kBlack, {0xAAAAAA}), {}, {}, nullptr, 0, {"borderView"}},
        {"cpu graph", Progress, dl(kBlack, {0xAAAAAA}), dl(black(0.2), {0xAAAAAA, 0.2}), {}, nullptr, 0, {"cpuLoadGraphic"}},
        {"load graph", Progress, dl(kBlack, {0xAAAAAA}), both(kClear), dl(kBlack, {0xAAAAAA}), nullptr, 0, {"cpuLoadView"}},
        {"load critical color", Shape, both({0x994A00}), {}, {}, nullptr, 0, {}},
        {"temp value", Label, both({0x994A00}), {}, {}, "SFCompactDisplay-Bold", 10, {"temperatureLabel"}},
        {"cpu value", Label, dl(kBlack, {0xAAAAAA}), {}, {}, "SFCompactDisplay-Bold", 10, {"fullCPULoadLabel"}},
        background()};
    // The slash is styled with the temperature and not with the CPU labels around it.
    case 3: return {
        opacity(),
        {"cpu graph", Progress, dl(kBlack, kWhite), dl(black(0.1), white(0.1)), {}, nullptr, 0, {"cpuLoadView"}},
        {"temp value", Label, dl({0x5AA000}, {0x9DCE18}), {}, {}, "SFCompactDisplay-Bold", 14, {"temperatureLabel", "slashLabel"}},
        {"cpu title", Label, dl(kBlack, kWhite), {}, {}, "SFCompactDisplay-Bold", 14, {"cpuTextLabel"}},
        {"cpu value", Label, dl(kBlack, kWhite), {}, {}, "SFCompactDisplay-Bold", 14, {"fullCPULoadLabel"}},
        background()};
    // Unlike variant 3, the temperature comes after the CPU labels, and the graph has a backing
    // shape with a key of its own.
    case 4: return {
        opacity(),
        {"cpu graph", Progress, dl(kBlack, kWhite), dl(black(0.1), white(0.1)), {}, nullptr, 0, {"cpuLoadView"}},
        {"graph background", Shape, dl(black(0.3), white(0.1)), {}, {}, nullptr, 0, {"backgroundAlphaView"}},
        {"cpu title", Label, dl(kBlack, kWhite), {}, {}, "SFCompactDisplay-Bold", 18, {"cpuTextLabel"}},
        {"cpu value", Label, dl(kBlack, kWhite), {}, {}, "SFCompactDisplay-Bold", 18, {"fullCPULoadLabel"}},
        {"temp value", Label, dl({0x477D00}, {0x90E920}), {}, {}, "SFCompactDisplay-Bold", 18, {"temperatureLabel"}},
        background()};
    // A single ink pair colours the texts, the separator and both graphs; the tracks use the same
    // ink at an alpha of 0.15.
    case 5: {
        const auto ink = dl(kBlack, {0x13EC00});
        const auto grid = dl(black(0.15), {0x13EC00, 0.15});
        return {
            opacity(),
            {"separator", Shape, ink, {}, {}, nullptr, 0, {"separatorLine"}},
            {"cpu graph", Progress, ink, grid, {}, nullptr, 0, {"cpuLoadGraphic"}},
            {"temperature graph", Progress, ink, grid, {}, nullptr, 0, {"temperatureGraphic"}},
            {"title", Label, ink, {}, {}, "SourceCodePro-Black", 16, {"titleLabel"}},
            {"cpu text", Label, ink, {}, {}, "SourceCodePro-Regular", 16, {"fullCPULoadLabel"}},
            {"temperature text", Label, ink, {}, {}, "SourceCodePro-Regular", 16, {"temperatureLabel"}},
            background()};
    }
    // The graphs are plain shapes here, not Progress entries, so a line, its separators and the
    // grid each need a separate key in place of a fill and a track.
    case 6: {
        const char *f = "SFCompactDisplay-Bold";
        return {
            opacity(),
            {"cpu graph", Shape, both({0xFFC300}), {}, {}, nullptr, 0, {"cpuGraph"}},
            {"cpu separators", Shape, both({0xFFC300}), {}, {}, nullptr, 0, {"cpuSeparators"}},
            {"temperature graph", Shape, dl(black(0.5), white(0.2)), {}, {}, nullptr, 0, {"temperatureGraph"}},
            {"temperature separators", Shape, dl(black(0.2), white(0.2)), {}, {}, nullptr, 0, {"temperatureSeparators"}},
            {"grid", Shape, dl(black(0.1), {0x686868, 0.2}), {}, {}, nullptr, 0, {"lineGraph"}},
            {"background graph", Shape, dl(kBlack, black(0.7)), {}, {}, nullptr, 0, {"backgroundGraphImage"}},
            {"decor line", Shape, dl(black(0.5), white(0.5)), {}, {}, nullptr, 0, {"separatorImage"}},
            {"title background", Shape, dl(black(0.3), white(0.1)), {}, {}, nullptr, 0, {"backgroundAlphaView"}},
            {"cpu value", Label, both({0xFFC300}), {}, {}, f, 8, {"cpuValueLabel"}},
            {"cpu values", Label, both({0xFFC300}), {}, {}, f, 8, {"cpuValuesLabel"}},
            {"temperature value", Label, dl(kBlack, kWhite), {}, {}, f, 8, {"temperatureValueLabel"}},
            {"temperature values", Label, dl(kBlack, kWhite), {}, {}, f, 8, {"temperatureValuesLabel"}},
            {"cpu title", Label, dl(kBlack, kWhite), {}, {}, f, 10, {"titleLabel"}},
            background()};
    }
    // The labels are outlined, so their second pair is the stroke of the text. Of the two bars
    // only the temperature has a border, and the test also fails if the other one gains one.
    case 7: {
        const char *f = "SF Compact Rounded Black";
        const auto text = both(kWhite);
        const auto stroke = dl(black(0.4), black(0.6));
        return {
            opacity(),
            {"temperature", Progress, both({0xF4BB40}), dl(black(0.4), white(0.1)), dl(black(0.4), white(0.4)), nullptr, 0, {"temperatureLoadLine"}},
            {"cpu", Progress, both({0x19E2B2}), dl(black(0.4), white(0.1)), {}, nullptr, 0, {"cpuLoadLine"}},
            {"temp title", Bordered, text, stroke, {}, f, 18, {"tempTitle"}},
            {"temp value", Bordered, text, stroke, {}, f, 18, {"temperatureLabel"}},
            {"cpu title", Bordered, text, stroke, {}, f, 18, {"cpuTitle"}},
            {"cpu value", Bordered, text, stroke, {}, f, 18, {"fullCPULoadLabel"}},
            background()};
    }
    // The background is tinted, has corners of 16 and styles two panels instead of the whole view,
    // so the shared background() row does not fit.
    case 8: return {
        opacity(),
        {"cpu value", Label, both(kWhite), {}, {}, "SF Compact Display Semibold", 32, {"fullCPULoadLabel"}},
        {"cpu title", Label, both({0xF6D098}), {}, {}, "Russo One", 20, {"cpuTitleLabel"}},
        {"temp value", Label, both(kWhite), {}, {}, "SFCompactDisplay-Bold", 20, {"temperatureLabel"}},
        {"temp title", Label, both({0xF6D098}), {}, {}, "Russo One", 16, {"temperatureTitleLabel"}},
        {"background", Background, dl(black(0.75), black(0.25)), both(kClear), {}, nullptr, 0,
         {"backgroundTemperatureView", "backgroundCPUView"}, 16}};
    }
    // A variant without a table gets no rows, which then fails the comparison with the titles of
    // the view.
    return {};
}

// The tolerance is about half of one hex step (1/255 is roughly 0.0039), so rounding passes while
// a neighbouring hex value fails. For amber, green 0xC3 is 195/255 = 0.7647 against the exact
// 0.7651, a difference of 0.0004.
void expectColor(const Color &actual, C expected, const char *what)
{
    // Made opaque only to read the three colour parts; alpha is compared with the separate field
    // of C.
    const QColor e = QColor(QRgb(0xFF000000u | expected.rgb));
    // Amber is written with its exact components; allow the hex rounding.
    EXPECT_NEAR(actual.red, e.redF(), 0.002) << what;
    EXPECT_NEAR(actual.green, e.greenF(), 0.002) << what;
    EXPECT_NEAR(actual.blue, e.blueF(), 0.002) << what;
    EXPECT_NEAR(actual.alpha, expected.alpha, 0.002) << what;
}

// The first of the pair is the dark look and the second the light one, as in Row.
void expectPair(const ColorPair &actual, const std::pair<C, C> &expected, const char *what)
{
    expectColor(actual.dark, expected.first, what);
    expectColor(actual.light, expected.second, what);
}

class CpuDefaultLooks : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        // The fonts must be in place before a default look is requested, because a view returns
        // none when one of its faces is missing.
        CpuTestFonts::install();
    }
};

} // namespace

TEST_P(CpuDefaultLooks, MatchTheDesignTables)
{
    const int variant = GetParam();
    // The first layout has no number in its name: 1 gives "CPUWindow" and 2 gives "CPUWindow2".
    const QString layout = variant == 1 ? QStringLiteral("CPUWindow") : QStringLiteral("CPUWindow%1").arg(variant);
    std::unique_ptr<CPUContentView> view(CPULayouts::table().make(layout));
    ASSERT_TRUE(view);
    const std::vector<Row> rows = table(variant);

    QStringList order;
    for (const Row &r : rows)
        order << QString::fromLatin1(r.key);
    EXPECT_EQ(view->sortTitles(), order);

    const auto look = view->defaultAppereance();
    ASSERT_TRUE(look) << "a face of the default look is missing";
    // The loop below only looks up keys from the table, so an extra key in the look would go
    // unnoticed without this count.
    EXPECT_EQ(look->keys().size(), qsizetype(rows.size()));

    for (const Row &r : rows) {
        // Adds the key to each failure message inside the loop, since the checks themselves are
        // the same for many rows.
        SCOPED_TRACE(r.key);
        const auto config = look->config(QString::fromLatin1(r.key));
        ASSERT_TRUE(config);
        switch (r.type) {
        case Opacity: {
            // As in the other cases, a configuration of another class makes the cast null, and the
            // ASSERT then ends the test for this variant, leaving the later rows unchecked.
            auto *c = dynamic_cast<WidgetOpacityAppereanceConfig *>(config.get());
            ASSERT_TRUE(c);
            EXPECT_EQ(c->opacityValue.dark, 100);
            EXPECT_EQ(c->opacityValue.light, 100);
            break;
        }
        case Label: {
            auto *c = dynamic_cast<WidgetLabelAppereanceConfig *>(config.get());
            ASSERT_TRUE(c);
            EXPECT_EQ(c->font.dark.name, QString::fromLatin1(r.font));
            EXPECT_DOUBLE_EQ(c->font.dark.size, r.size);
            // Label fonts do not differ between the looks, so the light one is compared with the
            // dark one just checked.
            EXPECT_EQ(c->font.light, c->font.dark);
            // The colour of a plain label is optional and must be present before it is
            // dereferenced; a bordered label holds its colours directly.
            ASSERT_TRUE(c->textColor);
            expectPair(*c->textColor, *r.primary, "text");
            break;
        }
        case Bordered: {
            auto *c = dynamic_cast<WidgetBorderedLabelAppereanceConfig *>(config.get());
            ASSERT_TRUE(c);
            EXPECT_EQ(c->font.dark.name, QString::fromLatin1(r.font));
            EXPECT_DOUBLE_EQ(c->font.dark.size, r.size);
            expectPair(c->textColor, *r.primary, "text");
            expectPair(c->strokeColor, *r.secondary, "stroke");
            break;
        }
        case Shape: {
            auto *c = dynamic_cast<WidgetShapeAppereanceConfig *>(config.get());
            ASSERT_TRUE(c);
            expectPair(c->fillColor, *r.primary, "fill");
            EXPECT_FALSE(c->isCharging);
            break;
        }
        case Progress: {
            auto *c = dynamic_cast<WidgetProgressShapeAppereanceConfig *>(config.get());
            ASSERT_TRUE(c);
            expectPair(c->fillColor, *r.primary, "fill");
            expectPair(c->backgroundColor, *r.secondary, "background");
            // Compares presence in both directions, so an unexpected border fails as well as a
            // missing one. Being fatal, it also protects the dereference below.
            ASSERT_EQ(c->borderColor.has_value(), r.border.has_value());
            if (r.border)
                expectPair(*c->borderColor, *r.border, "border");
            break;
        }
        case Background: {
            auto *c = dynamic_cast<WidgetBackgroundAppereanceConfig *>(config.get());
            ASSERT_TRUE(c);
            expectPair(c->fillColor, *r.primary, "fill");
            expectPair(c->strokeColor, *r.secondary, "stroke");
            EXPECT_EQ(c->cornerRadius.dark, r.radius);
            EXPECT_EQ(c->cornerRadius.light, r.radius);
            break;
        }
        }
        // The views each key styles, by outlet name.
        const QList<QWidget *> views = view->viewsforAppereanceKey(QString::fromLatin1(r.key));
        if (QString::fromLatin1(r.key) == QLatin1String("load critical color")) {
            continue; // the bars of the strip: none until the core count is known
        }
        // The content view is recognised by its pointer and written as "self", so the expectation
        // does not depend on its own object name. The lists are compared in order.
        QStringList names;
        for (QWidget *w : views)
            names << (w == view.get() ? QStringLiteral("self") : w->objectName());
        QStringList expected;
        for (const char *t : r.targets)
            expected << QString::fromLatin1(t);
        EXPECT_EQ(names, expected);
    }
    // An unknown key must give an empty list.
    EXPECT_TRUE(view->viewsforAppereanceKey(QStringLiteral("grid-that-does-not-exist")).isEmpty());
}

// The end of the range is exclusive, so this runs variants 1 to 8, the cases that table() knows.
INSTANTIATE_TEST_SUITE_P(AllVariants, CpuDefaultLooks, ::testing::Range(1, 9));

TEST(CpuDefaultLooksFaces, AMissingFaceMeansNoDefaultLook)
{
    CpuTestFonts::install();
    std::unique_ptr<CPUContentView> view(CPULayouts::table().make(QStringLiteral("CPUWindow8")));
    // Shows first that the look exists with the fonts installed, so that its absence later can
    // only come from the removed hooks. It is fatal while the hooks are still untouched.
    ASSERT_TRUE(view->defaultAppereance());
    // The hooks are shared by the whole process and have to be put back for the tests that follow.
    // Nothing after this point may leave the test early, which is why the check below is an
    // EXPECT.
    const FontResolver::Hooks saved = FontResolver::hooks();
    FontResolver::setHooks({}); // no stand-ins: the Apple faces are missing
    // A machine that really has this font installed still resolves it without the hooks, and then
    // there is nothing to check.
    if (!FontResolver::isAvailable(QStringLiteral("SF Compact Display Semibold"))) {
        EXPECT_FALSE(view->defaultAppereance());
    }
    FontResolver::setHooks(saved);
}

TEST(CpuDefaultLooksFaces, CriticalColourReachesTheFramedBarsOnly)
{
    CpuTestFonts::install();
    std::unique_ptr<CPUContentView> framed(CPULayouts::table().make(QStringLiteral("CPUWindow2")));
    // The bars are created for the given number of cores, so the key has views only after this
    // call: four cores give four bars.
    framed->configureLoadWithCoresCount(4);
    EXPECT_EQ(framed->viewsforAppereanceKey(QStringLiteral("load critical color")).size(), 4);
    std::unique_ptr<CPUContentView> first(CPULayouts::table().make(QStringLiteral("CPUWindow")));
    // Given its cores as well, so the empty list shows that this layout does not use the key, and
    // not that its bars are yet to be built.
    first->configureLoadWithCoresCount(4);
    EXPECT_TRUE(first->viewsforAppereanceKey(QStringLiteral("load critical color")).isEmpty());
}
