#pragma once

#include <QList>
#include <QString>
#include <optional>

// The base design a template's widget belongs to, as the widget list filters
// and groups templates: the design number (1..8), its title (`name`) and the
// theme it belongs to (`themeName`). Designs 4, 5, 7 and 8 are their own theme.
struct TemplateBaseSkin
{
    int design = 0;
    QString name;
    QString themeName;

    bool operator==(const TemplateBaseSkin &o) const { return design == o.design; }

    static TemplateBaseSkin forDesign(int design);
    // The first design that offers this kind with this layout name, or none.
    static std::optional<TemplateBaseSkin> forWidget(int type, const QString &nibName);
    // The catalogue in design order.
    static QList<TemplateBaseSkin> allSkins();
};
