#include "appearance/FontList.h"
#include "appearance/FontResolver.h"
#include "uikit/QRLFont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

// A font database of our own making: families in a given order with styles.
FontList::Source fakeSource(const QList<std::pair<QString, QStringList>> &families,
                            const QMap<QString, QString> &standIns = {})
{
    FontList::Source source;
    source.families = [families] {
        QStringList names;
        for (const auto &family : families)
            names << family.first;
        return names;
    };
    source.styles = [families](const QString &name) {
        for (const auto &family : families) {
            if (family.first == name)
                return family.second;
        }
        return QStringList();
    };
    source.substituteFamily = [standIns](const QString &family) { return standIns.value(family); };
    return source;
}

} // namespace

TEST(FontList, OffersOnlyListedFamiliesThatAreInstalledInInstalledOrder)
{
    const FontList list(fakeSource({{"Comic Neue", {"Regular"}},
                                    {"Barlow", {"Regular", "Bold"}},
                                    {"roboto", {"Regular"}},
                                    {"Roboto", {"Regular"}},
                                    {"Nanum Brush Script", {"Regular"}}}),
                        QStringLiteral("en_US"));
    EXPECT_EQ(list.familyList(), (QStringList{"Barlow", "Roboto", "Nanum Brush Script"}));

    const FontList china(fakeSource({{"Roboto", {"Regular"}}, {"Nanum Brush Script", {"Regular"}}}),
                         QStringLiteral("zh_Hans_CN"));
    EXPECT_EQ(china.familyList(), QStringList{"Roboto"});

    const FontList empty(fakeSource({{"Comic Neue", {"Regular"}}}), QStringLiteral("en_US"));
    EXPECT_TRUE(empty.familyList().isEmpty());
    EXPECT_FALSE(empty.randomFont());
}

// Apple families are offered when the font registry maps them to an installed face.
TEST(FontList, SubstitutedAppleFamiliesAreOfferedUnderTheirOwnName)
{
    const FontList list(fakeSource({{"Inter", {"Regular", "Bold"}}, {"Roboto", {"Regular"}}},
                                   {{"SF Pro Display", "Inter"}, {"SF Mono", "Fira Code"}}),
                        QStringLiteral("en_US"));
    EXPECT_EQ(list.familyList(), (QStringList{"Roboto", "SF Pro Display"}));
    const auto members = list.fonts(QStringLiteral("SF Pro Display"));
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members.at(1), (FontList::FontListInfo{"SF Pro Display", "Bold", "SFProDisplay-Bold"}));
}

TEST(FontList, MembersOfAFamily)
{
    const FontList list(fakeSource({{"Barlow", {"Regular", "Semi Bold", "Regular", "", "Bold"}}}), QStringLiteral("en_US"));
    const auto members = list.fonts(QStringLiteral("Barlow"));
    ASSERT_EQ(members.size(), 3); // the repeated face once, the unnamed one skipped
    EXPECT_EQ(members.at(0), (FontList::FontListInfo{"Barlow", "Regular", "Barlow-Regular"}));
    EXPECT_EQ(members.at(1), (FontList::FontListInfo{"Barlow", "Semi Bold", "Barlow-SemiBold"}));
    EXPECT_TRUE(list.fonts(QStringLiteral("Unknown")).isEmpty());
}

// Against the machine's real font database: what is offered is installed.
TEST(FontList, SystemListHoldsInstalledListedFamiliesOnly)
{
    const FontList list(FontList::systemSource(), QStringLiteral("en_US"));
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : list.familyList()) {
        const bool drawable = installed.contains(family) || !FontResolver::installedFamilyFor(family).isEmpty();
        EXPECT_TRUE(drawable) << family.toStdString();
        EXPECT_TRUE(FontList::offeredFamilyNames().contains(family)) << family.toStdString();
    }
    for (const QString &family : FontList::offeredFamilyNames()) {
        if (installed.contains(family)) {
            EXPECT_TRUE(list.familyList().contains(family)) << family.toStdString();
        }
    }

    // Pick an installed family from the list to check font making (DejaVu is
    // not on the list, so use any that is).
    if (list.familyList().isEmpty())
        GTEST_SKIP() << "none of the offered families is installed here";
    const QString family = list.familyList().first();
    const auto members = list.fonts(family);
    ASSERT_FALSE(members.isEmpty());
    const auto first = list.font(family);
    ASSERT_TRUE(first);
    EXPECT_EQ(QRLFontSize::of(*first), 10.0);
    const auto fallback = list.font(family, QStringLiteral("No Such Style"));
    ASSERT_TRUE(fallback);
    EXPECT_EQ(QFontInfo(*fallback).family(), QFontInfo(*first).family());
    EXPECT_EQ(list.fontType(*list.font(family, members.last().type)), members.last().type);
    EXPECT_TRUE(list.randomFont());
}

TEST(FontResolver, NamesResolveToInstalledFacesOrNothing)
{
    const auto regular = FontResolver::fontForName(QStringLiteral("DejaVuSans-Bold"), 15);
    ASSERT_TRUE(regular);
    EXPECT_EQ(QFontInfo(*regular).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(QFontInfo(*regular).styleName(), QStringLiteral("Bold"));
    EXPECT_EQ(QRLFontSize::of(*regular), 15.0);
    EXPECT_EQ(FontResolver::postScriptName(*regular), QStringLiteral("DejaVuSans-Bold"));

    EXPECT_TRUE(FontResolver::fontForName(QStringLiteral("DejaVu Sans"), 12));
    EXPECT_FALSE(FontResolver::fontForName(QStringLiteral("NoSuchFamily-Bold"), 12));
    EXPECT_FALSE(FontResolver::fontForName(QString(), 12));
}

TEST(FontResolver, HooksFromTheFontRegistryAnswerFirst)
{
    FontResolver::Hooks hooks;
    hooks.substitute = [](const QString &name, double size) -> std::optional<QFont> {
        if (name != QLatin1String("SFProDisplay-Heavy"))
            return std::nullopt;
        return QRLFontSize::withSize(QFont(QStringLiteral("DejaVu Serif")), size);
    };
    hooks.substituteFamily = [](const QString &family) {
        return family == QLatin1String("SF Mono") ? QStringLiteral("DejaVu Sans Mono") : QString();
    };
    FontResolver::setHooks(hooks);
    const auto heavy = FontResolver::fontForName(QStringLiteral("SFProDisplay-Heavy"), 20);
    const auto mono = FontResolver::fontForName(QStringLiteral("SFMono-Bold"), 11);
    const QString monoFamily = FontResolver::installedFamilyFor(QStringLiteral("SF Mono"));
    FontResolver::setHooks({});

    ASSERT_TRUE(heavy);
    EXPECT_EQ(QFontInfo(*heavy).family(), QStringLiteral("DejaVu Serif"));
    // Drawn by the stand-in, known by the look's name.
    EXPECT_EQ(FontResolver::postScriptName(*heavy), QStringLiteral("SFProDisplay-Heavy"));
    ASSERT_TRUE(mono);
    EXPECT_EQ(QFontInfo(*mono).family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(monoFamily, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_FALSE(FontResolver::fontForName(QStringLiteral("SFProDisplay-Heavy"), 20));
}
