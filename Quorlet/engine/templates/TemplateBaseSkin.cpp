/*
 * Turns a design number into its localized title and theme name, and finds that number for a
 * widget through the installed designs.
 */
#include "engine/templates/TemplateBaseSkin.h"

#include "engine/WidgetDesigns.h"
#include "uikit/Localization.h"

TemplateBaseSkin TemplateBaseSkin::forDesign(int design)
{
    TemplateBaseSkin skin;
    skin.design = design;
    // The number is inserted before the lookup, so each title has its own localization key, such
    // as "Base Skin 3".
    skin.name = qrlLocalized(QStringLiteral("Base Skin %1").arg(design));
    switch (design) {
    case 1: skin.themeName = qrlLocalized(QStringLiteral("Skin 1")); break;
    case 2: skin.themeName = qrlLocalized(QStringLiteral("Skin 4")); break;
    case 3: skin.themeName = qrlLocalized(QStringLiteral("Skin 5")); break;
    case 6: skin.themeName = qrlLocalized(QStringLiteral("Skin 12")); break;
    // Design 4, for example, has no case above, so its theme name is its title.
    default: skin.themeName = skin.name; break;
    }
    return skin;
}

std::optional<TemplateBaseSkin> TemplateBaseSkin::forWidget(int type, const QString &nibName)
{
    if (const auto design = WidgetDesigns::installed().baseSkin(type, nibName))
        return forDesign(*design);
    return std::nullopt;
}

QList<TemplateBaseSkin> TemplateBaseSkin::allSkins()
{
    QList<TemplateBaseSkin> skins;
    for (int design = 1; design <= WidgetDesigns::kDesignCount; ++design)
        skins.append(forDesign(design));
    return skins;
}
