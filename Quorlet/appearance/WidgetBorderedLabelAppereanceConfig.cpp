/*
 * Keeps the look of outlined text as three pairs, each with a value for the dark look and one for
 * the light, and carries it between JSON, the editor and the screen. decode builds a config only
 * when all four entries can be read, and encode writes the same four, so the base class can copy a
 * config by writing and reading it. Editor values enter through setValue and leave through value,
 * both choosing the pair by element key. Neither touches a view: a changed value shows after the
 * next apply.
 */
#include "appearance/WidgetBorderedLabelAppereanceConfig.h"

#include "appearance/AppearanceJson.h"
#include "appearance/AppearanceStrings.h"
#include "appearance/ConfigSupport.h"
#include "appearance/FontList.h"
#include "appearance/RandomColor.h"
#include "uikit/AppearanceTargets.h"

#include <QWidget>

using namespace ConfigSupport;

// The first Color belongs to the dark look and the second to the light one; swapping them would
// still compile and would exchange the two outline strengths.
static ColorPair defaultStroke() { return ColorPair(Color{0, 0, 0, 0.4}, Color{0, 0, 0, 0.2}); }

WidgetBorderedLabelAppereanceConfig::WidgetBorderedLabelAppereanceConfig(FontPair fontPair, ColorPair text,
                                                                         ColorPair stroke)
    : font(std::move(fontPair)), textColor(std::move(text)), strokeColor(std::move(stroke))
{
}

std::shared_ptr<WidgetBorderedLabelAppereanceConfig>
WidgetBorderedLabelAppereanceConfig::make(FontPair fontPair, ColorPair text, ColorPair stroke)
{
    return std::make_shared<WidgetBorderedLabelAppereanceConfig>(std::move(fontPair), std::move(text), std::move(stroke));
}

std::shared_ptr<WidgetBorderedLabelAppereanceConfig>
WidgetBorderedLabelAppereanceConfig::make(const QFont &qfont, ColorPair text, ColorPair stroke)
{
    // The QFont overloads only wrap the font in a FontPair; construction itself stays in the
    // three-argument overload above.
    return make(FontPair::withFont(qfont), std::move(text), std::move(stroke));
}

std::shared_ptr<WidgetBorderedLabelAppereanceConfig> WidgetBorderedLabelAppereanceConfig::make(FontPair fontPair)
{
    return make(std::move(fontPair), ColorPair::white(), defaultStroke());
}

std::shared_ptr<WidgetBorderedLabelAppereanceConfig> WidgetBorderedLabelAppereanceConfig::make(const QFont &qfont)
{
    return make(FontPair::withFont(qfont), ColorPair::white(), defaultStroke());
}

std::shared_ptr<WidgetBorderedLabelAppereanceConfig> WidgetBorderedLabelAppereanceConfig::decode(const QJsonObject &object,
                                                                                                 QString *why)
{
    // Each entry is required, and the first one that cannot be read ends the decode with nullptr,
    // so no half-filled config is ever returned.
    const auto title = AppearanceJson::readString(object, "title", why);
    if (!title)
        return nullptr;
    auto fontPair = AppearanceJson::readFontPair(object, "font", why);
    if (!fontPair)
        return nullptr;
    auto text = AppearanceJson::readColorPair(object, "textColor", why);
    if (!text)
        return nullptr;
    auto stroke = AppearanceJson::readColorPair(object, "strokeColor", why);
    if (!stroke)
        return nullptr;
    // Text and stroke have the same type, so the compiler would not notice if they were passed in
    // the wrong order.
    auto config = make(std::move(*fontPair), std::move(*text), std::move(*stroke));
    config->setTitle(*title);
    return config;
}

QJsonObject WidgetBorderedLabelAppereanceConfig::encode() const
{
    return QJsonObject{{QStringLiteral("title"), m_title},
                       {QStringLiteral("font"), AppearanceJson::write(font)},
                       {QStringLiteral("textColor"), AppearanceJson::write(textColor)},
                       {QStringLiteral("strokeColor"), AppearanceJson::write(strokeColor)}};
}

std::shared_ptr<WidgetElementAppereanceConfig> WidgetBorderedLabelAppereanceConfig::clone() const
{
    return std::make_shared<WidgetBorderedLabelAppereanceConfig>(*this);
}

void WidgetBorderedLabelAppereanceConfig::apply(QWidget *view, bool isDark) const
{
    // The cast yields null for a null view or another kind of view, so both end up doing nothing
    // unless the second cast matches. A view that fits both targets is handled as a label only.
    if (auto *label = dynamic_cast<QuorletEditedBorderedLabel *>(view)) {
        label->update(font.value(isDark).toQFont(), textColor.value(isDark).toQColor(),
                      strokeColor.value(isDark).toQColor());
        return;
    }
    // A one-colour view has no place for a font or an outline, so it is tinted with the text
    // colour alone.
    if (auto *shape = dynamic_cast<WidgetShapeColorView *>(view))
        shape->setShapeColor(textColor.value(isDark).toQColor());
}

void WidgetBorderedLabelAppereanceConfig::setValue(const QVariant &value, ElementKey key, bool isDark)
{
    // Without this check a QVariant of another kind would convert to a default-constructed QFont
    // or QColor and overwrite the stored value.
    if (!ElementKeys::accepts(key, value))
        return;
    switch (key) {
    // The font currently held for the same look goes in beside the new one, so this must read the
    // pair before writing to it.
    case ElementKey::font: font.setValue(fontKeepingSize(value.value<QFont>(), font.value(isDark)), isDark); break;
    case ElementKey::foregroundColor: textColor.setValue(Color::fromQColor(value.value<QColor>()), isDark); break;
    case ElementKey::strokeColor: strokeColor.setValue(Color::fromQColor(value.value<QColor>()), isDark); break;
    default: break;
    }
}

QVariant WidgetBorderedLabelAppereanceConfig::value(ElementKey key, bool isDark) const
{
    switch (key) {
    case ElementKey::font: return fontValue(font.value(isDark));
    case ElementKey::foregroundColor: return colorValue(textColor.value(isDark));
    case ElementKey::strokeColor: return colorValue(strokeColor.value(isDark));
    default: return {};
    }
}

QVariant WidgetBorderedLabelAppereanceConfig::comparableValue(ElementKey key, bool isDark) const
{
    // Fonts are compared by their stored record rather than as the QFont that value gives the
    // editor; the colours need no such detour.
    if (key == ElementKey::font)
        return fontComparable(font.value(isDark));
    return value(key, isDark);
}

std::optional<QString> WidgetBorderedLabelAppereanceConfig::titleForKey(ElementKey key) const
{
    switch (key) {
    case ElementKey::foregroundColor: return AppearanceStrings::localized(QStringLiteral("Color"));
    // A default QString is still an answer, so the font key counts as known here, unlike the keys
    // that give nullopt.
    case ElementKey::font: return QString();
    case ElementKey::strokeColor: return AppearanceStrings::localized(QStringLiteral("Stroke Color"));
    default: return std::nullopt;
    }
}

QList<ElementKey> WidgetBorderedLabelAppereanceConfig::availableKeys() const
{
    return {ElementKey::font, ElementKey::foregroundColor, ElementKey::strokeColor};
}

void WidgetBorderedLabelAppereanceConfig::randomize(bool isDark)
{
    // The flag is inverted between the two calls, so text and outline always ask randomColor for
    // opposite kinds of colour. In the dark look the text passes false and the outline true.
    setValue(QVariant::fromValue(randomColor(!isDark)), ElementKey::foregroundColor, isDark);
    setValue(QVariant::fromValue(randomColor(isDark)), ElementKey::strokeColor, isDark);
    // With no random font to be had, the current one stays. Going through setValue treats the font
    // like an editor change, including the step that takes the current font into account.
    if (const std::optional<QFont> random = FontList::shared().randomFont())
        setValue(QVariant::fromValue(*random), ElementKey::font, isDark);
}
