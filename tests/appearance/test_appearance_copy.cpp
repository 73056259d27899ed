/*
 * Checks how appearance configs are copied, shared, compared and merged. A look holds its configs
 * by shared pointer, so holders of one look see each other's changes, while copy and deepCopy must
 * give objects that change on their own. copyValues moves one look, dark or light, from a source
 * config into a receiver and leaves the other look alone. The boolean passed to setValue and
 * copyValues picks that look: true for dark, false for light.
 */
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetBackgroundAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "appearance/WidgetOpacityAppereanceConfig.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "uikit/QRLFont.h"

#include <QColor>
#include <gtest/gtest.h>

namespace {
FontPair inter(double size) { return FontPair::withFontName(QStringLiteral("Inter-Regular"), size); }
} // namespace

TEST(AppearanceCopy, CopiedLookChangesApartFromTheOriginal)
{
    auto shape = WidgetShapeAppereanceConfig::make(ColorPair::white());
    auto original = WidgetAppereanceInfoImplementation::make({{"icon", shape}, {"opacity", WidgetOpacityAppereanceConfig::make()}});
    // The encoded bytes serve as a snapshot of the whole look, so a change to any stored value of
    // the original would show.
    const QByteArray before = original->toJsonBytes();

    const auto copy = original->copy();
    ASSERT_EQ(copy->keys(), original->keys());
    // Equal keys are not enough: if both looks held the same config object, a change through one
    // would reach the other.
    for (const QString &key : original->keys())
        EXPECT_NE(copy->config(key).get(), original->config(key).get()) << key.toStdString();

    copy->config("icon")->setValue(QColor(Qt::red), ElementKey::fillColor, true);
    copy->config("opacity")->setValue(20, ElementKey::opacity, false);
    // shape is the very object the original holds, so it shows directly whether the red set on the
    // copy leaked back.
    EXPECT_EQ(shape->fillColor.dark, Color::white());
    EXPECT_EQ(original->toJsonBytes(), before);
    EXPECT_NE(copy->toJsonBytes(), before);
    EXPECT_EQ(copy->config("icon")->title(), QStringLiteral("icon"));
}

// Configs are shared: a holder's change is every holder's change.
TEST(AppearanceCopy, ConfigsAreSharedBetweenHoldersOfOneLook)
{
    // make keeps the pointer it is given, so a change made through the look can be read from
    // shape.
    auto shape = WidgetShapeAppereanceConfig::make(ColorPair::white());
    auto look = WidgetAppereanceInfoImplementation::make({{"icon", shape}});
    std::shared_ptr<WidgetAppereanceInfo> otherHolder = look;
    otherHolder->config("icon")->setValue(QColor(Qt::black), ElementKey::fillColor, false);
    EXPECT_EQ(shape->fillColor.light, Color::black());
}

// A value set at run time outside what storage accepts still copies apart.
TEST(AppearanceCopy, DeepCopyIsIndependentEvenWhenStorageRefusesTheValues)
{
    auto opacity = WidgetOpacityAppereanceConfig::make();
    opacity->setValue(150, ElementKey::opacity, true);
    opacity->setTitle(QStringLiteral("opacity"));
    // deepCopy returns the base type; the cast proves that the copy kept its concrete class.
    const auto copy = std::dynamic_pointer_cast<WidgetOpacityAppereanceConfig>(opacity->deepCopy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), opacity.get());
    // 150 is above the range of a percentage, and the copy still has to carry it unchanged instead
    // of clamping it or failing.
    EXPECT_EQ(copy->opacityValue.dark, 150);
    EXPECT_EQ(copy->title(), QStringLiteral("opacity"));
    // Setting 10 on the copy must leave the 150 in the original.
    copy->setValue(10, ElementKey::opacity, true);
    EXPECT_EQ(opacity->opacityValue.dark, 150);
}

// Equality covers the class, the stored values of both looks, and whether an optional value is
// there at all.
TEST(AppearanceCopy, IsEqual)
{
    const ColorPair colour = ColorPair::withHex(0x112233, 0xDDEEFF);
    auto withColour = WidgetLabelAppereanceConfig::make(inter(12), colour);
    auto sameWithColour = WidgetLabelAppereanceConfig::make(inter(12), colour);
    auto withoutColour = WidgetLabelAppereanceConfig::make(inter(12), std::nullopt);
    auto otherSize = WidgetLabelAppereanceConfig::make(inter(13), colour);
    auto missingFaceA = WidgetLabelAppereanceConfig::make(FontPair::withFontName("NoSuchFace-A", 12), std::nullopt);
    auto missingFaceB = WidgetLabelAppereanceConfig::make(FontPair::withFontName("NoSuchFace-B", 12), std::nullopt);

    EXPECT_TRUE(withColour->isEqual(sameWithColour.get()));
    EXPECT_FALSE(withColour->isEqual(nullptr));
    // Present on one side only: different, whichever side asks.
    EXPECT_FALSE(withColour->isEqual(withoutColour.get()));
    // Asked from this side, a comparison that walked only the receiver's own values would find no
    // text colour to check and wrongly report a match.
    EXPECT_FALSE(withoutColour->isEqual(withColour.get()));
    EXPECT_FALSE(withColour->isEqual(otherSize.get()));
    // Faces this machine lacks still compare by what is stored.
    EXPECT_FALSE(missingFaceA->isEqual(missingFaceB.get()));
    EXPECT_TRUE(missingFaceA->isEqual(missingFaceA->deepCopy().get()));

    auto light = WidgetShapeAppereanceConfig::make(colour);
    auto changed = WidgetShapeAppereanceConfig::make(colour);
    // Only the light fill differs now; the dark fills are still the same, so comparing one look
    // would not be enough.
    changed->setValue(QColor(Qt::red), ElementKey::fillColor, false);
    EXPECT_FALSE(light->isEqual(changed.get()));
    // Different classes with no keys in common that answer on both sides.
    EXPECT_FALSE(light->isEqual(WidgetOpacityAppereanceConfig::make().get()));
}

TEST(AppearanceCopy, CopyValuesTakesOneLookOfTheSharedKeys)
{
    auto background = WidgetBackgroundAppereanceConfig::dimmed();
    auto label = WidgetLabelAppereanceConfig::make(inter(12), ColorPair::white());
    const QJsonObject labelBefore = label->encode();
    // The background offers nothing that a label takes, so the label must encode exactly as
    // before.
    label->copyValues(*background, true);
    EXPECT_EQ(label->encode(), labelBefore);

    // Source without text colour: only the font moves (when its face exists).
    auto source = WidgetLabelAppereanceConfig::make(FontPair::withFont(QRLFontSize::withSize(QFont(QStringLiteral("DejaVu Sans")), 20)),
                                                    std::nullopt);
    // With false only the light font moves. The dark font stays Inter at 12, and the text colour
    // stays white because the source has none to give.
    label->copyValues(*source, false);
    EXPECT_EQ(label->font.light.name, source->font.light.name);
    EXPECT_EQ(label->font.dark, inter(12).dark);
    EXPECT_EQ(label->textColor->light, Color::white());

    auto first = WidgetShapeAppereanceConfig::make(ColorPair::black());
    auto second = WidgetShapeAppereanceConfig::make(ColorPair::white());
    // Only the dark fill turns black, so its red part is 0.0, while the light fill keeps the
    // receiver's white.
    second->copyValues(*first, true);
    EXPECT_EQ(second->fillColor.dark.red, 0.0);
    EXPECT_EQ(second->fillColor.light, Color::white());
}

// The receiver's own keys decide what moves: shape and opacity configs store
// a value whatever key it comes under, so a source's other keys must not
// reach them.
TEST(AppearanceCopy, CopyValuesWalksTheReceiversKeys)
{
    // Three distinct colours, so a wrong one in the shape shows whether the track or the border
    // got through.
    const QColor fill(10, 20, 30), track(200, 200, 200), border(90, 0, 0);
    auto progress = WidgetProgressShapeAppereanceConfig::make(ColorPair::withColor(fill), ColorPair::withColor(track),
                                                              ColorPair::withColor(border));
    auto dimmed = WidgetBackgroundAppereanceConfig::dimmed();
    // 16 differs from the receiver's opacity of 70, so a corner radius taken for an opacity would
    // be noticed.
    dimmed->cornerRadius = IntPair(16);
    auto sourceLabel = WidgetLabelAppereanceConfig::make(inter(20), ColorPair::withColor(QColor(1, 2, 3)));

    struct Case {
        const char *name;
        std::shared_ptr<WidgetElementAppereanceConfig> receiver;
        std::shared_ptr<WidgetElementAppereanceConfig> source;
        QJsonObject expectedDark; // the receiver's dark look afterwards, as encoded
    };
    auto shape = WidgetShapeAppereanceConfig::make(ColorPair::white());
    auto opacity = WidgetOpacityAppereanceConfig::make();
    opacity->opacityValue = IntPair(70);
    auto label = WidgetLabelAppereanceConfig::make(inter(12), ColorPair::white());

    const Case cases[] = {
        // The shape takes the progress shape's fill, not its track or border.
        {"shape from progress shape", shape, progress, QJsonObject{{"fill", Color::fromQColor(fill).toJson()}}},
        // A background answers no opacity: its corner radius is not one.
        {"opacity from background", opacity, dimmed, QJsonObject{{"opacity", 70}}},
        // Font (at the receiver's size) and text colour.
        {"label from label", label, sourceLabel,
         QJsonObject{{"font", Font{"Inter-Regular", 12, std::nullopt}.toJson()},
                     {"colour", Color::fromQColor(QColor(1, 2, 3)).toJson()}}},
    };
    for (const Case &c : cases) {
        const QJsonObject lightBefore = c.receiver->encode();
        c.receiver->copyValues(*c.source, true);
        QJsonObject dark;
        // Each branch writes the dark values under the names that expectedDark uses. A receiver of
        // another class would leave the object empty and fail the comparison, so a new kind of
        // case needs a branch of its own.
        if (auto s = std::dynamic_pointer_cast<WidgetShapeAppereanceConfig>(c.receiver)) {
            dark.insert("fill", s->fillColor.dark.toJson());
            EXPECT_EQ(s->fillColor.light, Color::white()) << c.name;
        } else if (auto o = std::dynamic_pointer_cast<WidgetOpacityAppereanceConfig>(c.receiver)) {
            dark.insert("opacity", o->opacityValue.dark);
        } else if (auto l = std::dynamic_pointer_cast<WidgetLabelAppereanceConfig>(c.receiver)) {
            // The source font is Inter at 20 and the receiver's is 12, so the result is Inter at
            // 12: the face moves and the size stays. The cap height is cleared on a local copy,
            // because it depends on the fonts installed.
            Font font = l->font.dark;
            font.targetCapHeight.reset(); // the face's own, where it exists
            dark.insert("font", font.toJson());
            dark.insert("colour", l->textColor->dark.toJson());
            EXPECT_EQ(l->textColor->light, Color::white()) << c.name;
        }
        EXPECT_EQ(dark, c.expectedDark) << c.name;
    }
}
