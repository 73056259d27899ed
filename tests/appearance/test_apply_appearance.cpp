/*
 * Runs appearance configs against views and checks what reaches them. Recording fakes log the
 * setter that was called and its last values, while real Qt widgets are read back through their
 * palette, font, graphics effect and dynamic properties. A config is built from dark/light pairs
 * and applied directly, or put under an element name in an appearance info that updateAppereance
 * matches with the views a content view answers for that name. The look flag has two senses: apply
 * takes true for the dark half of a pair, while applyWhite and updateAppereance take true for the
 * light half.
 */
#include "FakeTargetView.h"

#include "appearance/ApplyAppearance.h"
#include "appearance/ViewPainting.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetBackgroundAppereanceConfig.h"
#include "appearance/WidgetBorderedLabelAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "appearance/WidgetOpacityAppereanceConfig.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"
#include "uikit/QRLFont.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// Four distinct colours let one comparison tell both which pair and which half of it was sent.
const QColor darkRed = QColor::fromRgbF(0.5f, 0, 0);
const QColor lightRed = QColor::fromRgbF(1, 0.5f, 0.5f);
const QColor darkGreen = QColor::fromRgbF(0, 0.5f, 0);
const QColor lightGreen = QColor::fromRgbF(0.5f, 1, 0.5f);

// The first argument is the dark look's colour, the second the light look's, so apply(view, true)
// on reds() sends darkRed.
ColorPair reds() { return ColorPair::withColors(darkRed, lightRed); }
ColorPair greens() { return ColorPair::withColors(darkGreen, lightGreen); }
// Names a face the tests expect to be missing, so cases using it make their assertions on colours
// and recorded calls, not on a resulting font.
FontPair someFont() { return FontPair::withFontName(QStringLiteral("NoSuchFace-Bold"), 12); }

// Builds a fresh config per call. A name that matches no branch ends at the dimmed background,
// which is how "background" gets there; a misspelt kind would therefore silently test a
// background.
std::shared_ptr<WidgetElementAppereanceConfig> configOf(const QString &kind)
{
    if (kind == "label")
        return WidgetLabelAppereanceConfig::make(someFont(), reds());
    if (kind == "label without colour")
        return WidgetLabelAppereanceConfig::make(someFont(), std::nullopt);
    if (kind == "borderedLabel")
        return WidgetBorderedLabelAppereanceConfig::make(someFont(), reds(), greens());
    if (kind == "shape")
        return WidgetShapeAppereanceConfig::make(reds());
    if (kind == "progressShape")
        return WidgetProgressShapeAppereanceConfig::make(reds(), greens());
    if (kind == "stockChange")
        return WidgetStockPriceChangeAppereanceConfig::make(std::nullopt, reds(), greens());
    if (kind == "opacity")
        return WidgetOpacityAppereanceConfig::make();
    return WidgetBackgroundAppereanceConfig::dimmed();
}

// A content view that answers fixed views per element name.
class FakeContentView : public QWidget, public CustomizableWidgetContentView
{
public:
    // Raw pointers to widgets owned by the test, which must stay alive as long as updateAppereance
    // is called with this view.
    QMap<QString, QList<QWidget *>> views;
    // Mutable because the lookup that logs into it is const.
    mutable QStringList asked;
    // Logs the name before answering, so even a name without views leaves a trace. An unknown name
    // yields an empty list, the default of QMap::value.
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override
    {
        asked << key;
        return views.value(key);
    }
};

} // namespace

// Which target a config paints when a view answers several: the first of the
// config's list wins, and a view answering none is left alone.
TEST(ApplyAppearance, TargetPrecedencePerConfig)
{
    struct Case {
        const char *config;
        const char *view; // "all", "bordered", "shape", "plain"
        const char *expected; // call recorded, "" for none
    };
    // Rows on "all" settle the order of preference, rows on a narrower view the fallback. For
    // example, "label" picks the label setter when everything is offered and the shape setter on a
    // shape view, but without a colour it has nothing to give a shape view and makes no call.
    const Case cases[] = {
        {"label", "all", "label"},
        {"label", "shape", "shape"},
        {"label without colour", "shape", ""},
        {"borderedLabel", "bordered", "bordered"},
        {"borderedLabel", "all", "shape"},
        {"borderedLabel", "shape", "shape"},
        {"shape", "all", "shape"},
        {"progressShape", "all", "progress"},
        {"progressShape", "shape", "shape"},
        {"stockChange", "all", "priceLabel"},
        {"stockChange", "shape", ""},
        {"opacity", "all", "alpha"},
        {"background", "all", "background"},
        {"label", "plain", ""},
        {"shape", "plain", ""},
        {"progressShape", "plain", ""},
        {"stockChange", "plain", ""},
        {"borderedLabel", "plain", ""},
    };
    for (const Case &c : cases) {
        const auto config = configOf(QLatin1String(c.config));
        const QString view = QLatin1String(c.view);
        QStringList calls;
        // Each target lives just inside its branch, so its log is copied out before it is
        // destroyed.
        if (view == "all") {
            FakeTargetView target;
            config->apply(&target, true);
            calls = target.calls;
        } else if (view == "bordered") {
            FakeBorderedView target;
            config->apply(&target, true);
            calls = target.calls;
        } else if (view == "shape") {
            FakeShapeView target;
            config->apply(&target, true);
            calls = target.calls;
        } else {
            // A bare QWidget has no log, so calls stays empty and these rows check that apply
            // copes with a view offering none of the target interfaces.
            QWidget target;
            config->apply(&target, true);
        }
        // An empty text must become an empty list; a list holding one empty string would not equal
        // the empty log.
        const QStringList expected = QString(c.expected).isEmpty() ? QStringList() : QStringList{c.expected};
        EXPECT_EQ(calls, expected) << c.config << " on " << c.view;
    }
}

TEST(ApplyAppearance, ValuesSentToTargetsFollowTheLook)
{
    // One view serves the whole test, and its last values are overwritten by the next apply, so
    // each check has to follow directly after its own call.
    FakeTargetView view;
    WidgetShapeAppereanceConfig::make(reds())->applyWhite(&view, true);
    EXPECT_EQ(view.lastColor, lightRed);
    // false means not white, hence the dark half of the pair.
    WidgetShapeAppereanceConfig::make(reds())->applyWhite(&view, false);
    EXPECT_EQ(view.lastColor, darkRed);

    // Without a border the progress view is told "no border"; with one, its colour.
    WidgetProgressShapeAppereanceConfig::make(reds(), greens())->apply(&view, true);
    EXPECT_EQ(view.lastColor, darkRed);
    EXPECT_EQ(view.lastSecondColor, darkGreen);
    EXPECT_FALSE(view.lastBorder.has_value());
    // The third pair is the border. With the flag false its light half is expected, which is
    // lightRed.
    WidgetProgressShapeAppereanceConfig::make(reds(), greens(), reds())->apply(&view, false);
    ASSERT_TRUE(view.lastBorder.has_value());
    EXPECT_EQ(*view.lastBorder, lightRed);

    // A stock-change config without font sends no font; with an unknown face, none either.
    view.lastFont = QFont();
    // The view's font was preset just before, so finding it empty shows that the target was
    // actually told there is no font, not that it was left out.
    WidgetStockPriceChangeAppereanceConfig::make(std::nullopt, reds(), greens())->apply(&view, false);
    EXPECT_FALSE(view.lastFont.has_value());
    EXPECT_EQ(view.lastColor, lightRed);
    EXPECT_EQ(view.lastSecondColor, lightGreen);

    auto opacity = WidgetOpacityAppereanceConfig::make();
    // Percentages, dark first: 35 reaches the view as 35 / 100 = 0.35, and the light look's 0 as
    // 0.0.
    opacity->opacityValue = IntPair(35, 0);
    opacity->apply(&view, true);
    EXPECT_DOUBLE_EQ(view.lastAlpha, 0.35);
    opacity->apply(&view, false);
    EXPECT_DOUBLE_EQ(view.lastAlpha, 0.0);

    WidgetBackgroundAppereanceConfig::dimmed()->apply(&view, true);
    EXPECT_DOUBLE_EQ(view.lastCorner, 16.0);
    // QColor keeps channels as 16-bit integers, so 0.75 comes back as 49151 / 65535, about
    // 0.749996, and needs a tolerance.
    EXPECT_NEAR(view.lastColor.alphaF(), 0.75, 1e-4);
    WidgetBackgroundAppereanceConfig::dimmed()->apply(&view, false);
    EXPECT_NEAR(view.lastColor.alphaF(), 0.25, 1e-4);
}

TEST(ApplyAppearance, PlainWidgetsTakeTextAlphaAndBackground)
{
    QLabel label;
    const auto config = WidgetLabelAppereanceConfig::make(FontPair::withFont(QRLFontSize::withSize(QFont(QStringLiteral("DejaVu Sans")), 21)),
                                                          reds());
    // A QLabel draws its text with the WindowText role, so that is the role the light colour must
    // land in.
    config->apply(&label, false);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), lightRed);
    EXPECT_EQ(QRLFontSize::of(label.font()), 21.0);
    EXPECT_EQ(label.font().family(), QStringLiteral("DejaVu Sans"));

    // No text colour: the label keeps its own.
    const QColor before = label.palette().color(QPalette::WindowText);
    WidgetLabelAppereanceConfig::make(someFont(), std::nullopt)->apply(&label, true);
    EXPECT_EQ(label.palette().color(QPalette::WindowText), before);

    QWidget plain;
    auto opacity = WidgetOpacityAppereanceConfig::make();
    opacity->opacityValue = IntPair(qint64(0));
    opacity->apply(&plain, true);
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(plain.graphicsEffect());
    ASSERT_TRUE(effect);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.0);
    opacity->opacityValue = IntPair(qint64(40));
    opacity->apply(&plain, true);
    // The effect already installed is adjusted, not replaced. Qt deletes a replaced effect, which
    // would leave the pointer used on the next line dangling.
    EXPECT_EQ(plain.graphicsEffect(), effect);
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.4);
    // Fully opaque: no effect left (Qt's pass-through draws nothing in a scaled widget window).
    opacity->opacityValue = IntPair(qint64(100));
    opacity->apply(&plain, true);
    // Removing the effect through Qt deletes it, so the local pointer must not be used from here
    // on.
    EXPECT_EQ(plain.graphicsEffect(), nullptr);

    // Default background: transparent fill, a 2-point border from the first
    // application on; a border width the view already has stays.
    QWidget panel;
    WidgetBackgroundAppereanceConfig::makeDefault()->apply(&panel, true);
    EXPECT_EQ(panel.property(ViewPainting::borderWidthProperty).toDouble(), 2.0);
    EXPECT_EQ(panel.property(ViewPainting::backgroundColorProperty).value<QColor>().alphaF(), 0.0f);
    EXPECT_EQ(panel.property(ViewPainting::cornerRadiusProperty).toDouble(), 0.0);

    QWidget framed;
    // Set before the first application, as the default width of 2 is filled in just when the view
    // has none.
    framed.setProperty(ViewPainting::borderWidthProperty, 1.0);
    WidgetBackgroundAppereanceConfig::bordered()->apply(&framed, false);
    EXPECT_EQ(framed.property(ViewPainting::borderWidthProperty).toDouble(), 1.0);
    EXPECT_EQ(framed.property(ViewPainting::borderColorProperty).value<QColor>(), QColor(0xAA, 0xAA, 0xAA));
    // The width is kept but the border colour still follows the look: grey in light, black in
    // dark.
    WidgetBackgroundAppereanceConfig::bordered()->apply(&framed, true);
    EXPECT_EQ(framed.property(ViewPainting::borderColorProperty).value<QColor>(), QColor(Qt::black));
}

// A tinted icon button is built on QAbstractButton but shows no text: a label
// config gives it its text colour as the shape colour, and no font.
TEST(ApplyAppearance, LabelConfigTintsButtonBasedShapeViews)
{
    class TintedButton : public QAbstractButton, public WidgetShapeColorView
    {
    public:
        QColor tint;
        void setShapeColor(const QColor &color) override { tint = color; }

    protected:
        // QAbstractButton leaves paintEvent pure virtual, so an empty body is needed to create the
        // button.
        void paintEvent(QPaintEvent *) override {}
    };
    TintedButton button;
    const QFont before = button.font();
    WidgetLabelAppereanceConfig::make(someFont(), reds())->apply(&button, false);
    EXPECT_EQ(button.tint, lightRed);
    EXPECT_EQ(button.font(), before);

    // A plain button is text and takes font and colour.
    QPushButton text(QStringLiteral("OK"));
    WidgetLabelAppereanceConfig::make(someFont(), reds())->apply(&text, false);
    // QPushButton text uses the ButtonText role, unlike the WindowText role of a label.
    EXPECT_EQ(text.palette().color(QPalette::ButtonText), lightRed);
}

TEST(ApplyAppearance, UpdateAppereanceWalksTheContentViewsElements)
{
    FakeContentView content;
    FakeShapeView icon;
    FakeTargetView title;
    // Covers the mismatches between the two sides: a name with an empty list, a name the look has
    // no config for, and, in the look below, a config whose name the view does not answer. The
    // icon appears under three names, but two of them have a config, hence two shape calls.
    content.views = {{"title", {&title}}, {"icon", {&icon}}, {"shared", {&icon}}, {"unused", {}},
                     {"no config", {&icon}}};

    auto appearance = WidgetAppereanceInfoImplementation::make({
        {"title", WidgetLabelAppereanceConfig::make(someFont(), reds())},
        {"icon", WidgetShapeAppereanceConfig::make(reds())},
        {"shared", WidgetShapeAppereanceConfig::make(greens())},
        {"unused", WidgetShapeAppereanceConfig::make(greens())},
        {"not in view", WidgetShapeAppereanceConfig::make(greens())},
    });

    updateAppereance(&content, appearance, /*isWhite*/ true);
    EXPECT_EQ(title.calls, QStringList{"label"});
    EXPECT_EQ(title.lastColor, lightRed);
    // Answered for two names: painted twice, the later name decides.
    EXPECT_EQ(icon.calls, (QStringList{"shape", "shape"}));
    EXPECT_EQ(icon.lastColor, lightGreen);

    updateAppereance(&content, appearance, /*isWhite*/ false);
    EXPECT_EQ(title.lastColor, darkRed);
    EXPECT_EQ(icon.lastColor, darkGreen);

    // No look, or a look for a view that takes no part: nothing changes.
    icon.calls.clear();
    updateAppereance(&content, static_cast<const WidgetAppereanceInfo *>(nullptr), true);
    QWidget notCustomizable;
    updateAppereance(&notCustomizable, appearance, true);
    EXPECT_TRUE(icon.calls.isEmpty());

    // An empty look asks nothing.
    content.asked.clear();
    updateAppereance(&content, WidgetAppereanceInfoImplementation::make({}), true);
    // The walk is driven by the look's entries, so with none of them the view is never queried,
    // whatever names it could answer.
    EXPECT_TRUE(content.asked.isEmpty());
}

TEST(ApplyAppearance, OpacityAndBackgroundActOnTheContentViewItself)
{
    FakeContentView content;
    // The view returns itself, so both configs paint the container and not a child.
    content.views = {{"opacity", {&content}}, {"background", {&content}}};
    auto opacity = WidgetOpacityAppereanceConfig::make();
    opacity->opacityValue = IntPair(qint64(40), qint64(100));
    auto appearance = WidgetAppereanceInfoImplementation::make(
        {{"opacity", opacity}, {"background", WidgetBackgroundAppereanceConfig::dimmed()}});

    updateAppereance(&content, appearance, false);
    // Here alpha arrives as a property on the content view, where a plain widget got a graphics
    // effect. isWhite is false, so the dark value 40 applies: 40 / 100 = 0.4.
    EXPECT_DOUBLE_EQ(content.property(ViewPainting::alphaProperty).toDouble(), 0.4);
    EXPECT_EQ(content.property(ViewPainting::cornerRadiusProperty).toDouble(), 16.0);
    updateAppereance(&content, appearance, true);
    EXPECT_DOUBLE_EQ(content.property(ViewPainting::alphaProperty).toDouble(), 1.0);
}
