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
    const QByteArray before = original->toJsonBytes();

    const auto copy = original->copy();
    ASSERT_EQ(copy->keys(), original->keys());
    for (const QString &key : original->keys())
        EXPECT_NE(copy->config(key).get(), original->config(key).get()) << key.toStdString();

    copy->config("icon")->setValue(QColor(Qt::red), ElementKey::fillColor, true);
    copy->config("opacity")->setValue(20, ElementKey::opacity, false);
    EXPECT_EQ(shape->fillColor.dark, Color::white());
    EXPECT_EQ(original->toJsonBytes(), before);
    EXPECT_NE(copy->toJsonBytes(), before);
    EXPECT_EQ(copy->config("icon")->title(), QStringLiteral("icon"));
}

// Configs are shared: a holder's change is every holder's change.
TEST(AppearanceCopy, ConfigsAreSharedBetweenHoldersOfOneLook)
{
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
    const auto copy = std::dynamic_pointer_cast<WidgetOpacityAppereanceConfig>(opacity->deepCopy());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), opacity.get());
    EXPECT_EQ(copy->opacityValue.dark, 150);
    EXPECT_EQ(copy->title(), QStringLiteral("opacity"));
    copy->setValue(10, ElementKey::opacity, true);
    EXPECT_EQ(opacity->opacityValue.dark, 150);
}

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
    EXPECT_FALSE(withoutColour->isEqual(withColour.get()));
    EXPECT_FALSE(withColour->isEqual(otherSize.get()));
    // Faces this machine lacks still compare by what is stored.
    EXPECT_FALSE(missingFaceA->isEqual(missingFaceB.get()));
    EXPECT_TRUE(missingFaceA->isEqual(missingFaceA->deepCopy().get()));

    auto light = WidgetShapeAppereanceConfig::make(colour);
    auto changed = WidgetShapeAppereanceConfig::make(colour);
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
    label->copyValues(*background, true);
    EXPECT_EQ(label->encode(), labelBefore);

    // Source without text colour: only the font moves (when its face exists).
    auto source = WidgetLabelAppereanceConfig::make(FontPair::withFont(QRLFontSize::withSize(QFont(QStringLiteral("DejaVu Sans")), 20)),
                                                    std::nullopt);
    label->copyValues(*source, false);
    EXPECT_EQ(label->font.light.name, source->font.light.name);
    EXPECT_EQ(label->font.dark, inter(12).dark);
    EXPECT_EQ(label->textColor->light, Color::white());

    auto first = WidgetShapeAppereanceConfig::make(ColorPair::black());
    auto second = WidgetShapeAppereanceConfig::make(ColorPair::white());
    second->copyValues(*first, true);
    EXPECT_EQ(second->fillColor.dark.red, 0.0);
    EXPECT_EQ(second->fillColor.light, Color::white());
}
