#pragma once

#include "appearance/Font.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetBorderedLabelAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"

#include <memory>

// Looks with other faces, as the customisation window makes them: the face is
// stored under its own name at the size the element had.
namespace LookFaces {

// The text font of an element (a label or an outlined label); null otherwise.
inline FontPair *fontOf(WidgetElementAppereanceConfig *config)
{
    if (auto *l = dynamic_cast<WidgetLabelAppereanceConfig *>(config))
        return &l->font;
    if (auto *b = dynamic_cast<WidgetBorderedLabelAppereanceConfig *>(config))
        return &b->font;
    return nullptr;
}

// A copy of the look with `face` for the element `key`, or for every text
// element when `key` is empty.
inline std::shared_ptr<WidgetAppereanceInfo> withFace(const std::shared_ptr<WidgetAppereanceInfo> &look,
                                                      const QString &key, const QString &face)
{
    std::shared_ptr<WidgetAppereanceInfo> changed = look->copy();
    for (const QString &k : changed->keys()) {
        if (!key.isEmpty() && k != key)
            continue;
        if (FontPair *font = fontOf(changed->config(k).get()))
            *font = FontPair(Font::ofFace(face, font->light.size));
    }
    return changed;
}

// The size the look gives an element's text (0 when it has none).
inline double sizeOf(const std::shared_ptr<WidgetAppereanceInfo> &look, const QString &key)
{
    const auto config = look->config(key);
    const FontPair *font = config ? fontOf(config.get()) : nullptr;
    return font ? font->light.size : 0;
}

} // namespace LookFaces
