/*
 * Carries the look of a rising and falling price between stored JSON and a widget's view. decode
 * builds a config from JSON and encode writes the same keys back. apply pushes the colours and
 * font for one appearance into a matching view, while value, setValue and randomize work on the
 * half of each pair that isDark picks. The font is optional, and its absence shows everywhere: no
 * JSON key, no entry in availableKeys, and writes to it that change nothing.
 */
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"

#include "appearance/AppearanceJson.h"
#include "appearance/AppearanceStrings.h"
#include "appearance/ConfigSupport.h"
#include "appearance/FontList.h"
#include "appearance/RandomColor.h"
#include "uikit/AppearanceTargets.h"

#include <QWidget>

using namespace ConfigSupport;

WidgetStockPriceChangeAppereanceConfig::WidgetStockPriceChangeAppereanceConfig(std::optional<FontPair> fontPair,
                                                                               ColorPair red, ColorPair green)
    : font(std::move(fontPair)), redColor(std::move(red)), greenColor(std::move(green))
{
}

std::shared_ptr<WidgetStockPriceChangeAppereanceConfig>
WidgetStockPriceChangeAppereanceConfig::make(std::optional<FontPair> fontPair, ColorPair red, ColorPair green)
{
    return std::make_shared<WidgetStockPriceChangeAppereanceConfig>(std::move(fontPair), std::move(red), std::move(green));
}

std::shared_ptr<WidgetStockPriceChangeAppereanceConfig>
WidgetStockPriceChangeAppereanceConfig::decode(const QJsonObject &object, QString *why)
{
    // The result is all or nothing: every read happens before the config is made, so a failure
    // returns null and no half-filled object escapes. The readers get why passed on to them.
    std::optional<QString> redTitle, greenTitle, fontTitle;
    if (!AppearanceJson::readOptionalString(object, "customStockRedTitle", redTitle, why)
        || !AppearanceJson::readOptionalString(object, "customStockGreenTitle", greenTitle, why)
        || !AppearanceJson::readOptionalString(object, "customFontTitle", fontTitle, why))
        return nullptr;
    const auto title = AppearanceJson::readString(object, "title", why);
    if (!title)
        return nullptr;
    std::optional<FontPair> fontPair;
    // An absent font is valid and gives a config without one. A font that is present but
    // unreadable rejects the whole object instead of being dropped quietly.
    if (!AppearanceJson::isAbsent(object, "font")) {
        fontPair = AppearanceJson::readFontPair(object, "font", why);
        if (!fontPair)
            return nullptr;
    }
    auto red = AppearanceJson::readColorPair(object, "redColor", why);
    if (!red)
        return nullptr;
    auto green = AppearanceJson::readColorPair(object, "greenColor", why);
    if (!green)
        return nullptr;
    auto config = make(std::move(fontPair), std::move(*red), std::move(*green));
    // The constructor takes only the font and the colours, so the titles have to be copied over
    // one by one. A new optional field needs a line here and one in encode.
    config->customStockRedTitle = redTitle;
    config->customStockGreenTitle = greenTitle;
    config->customFontTitle = fontTitle;
    config->setTitle(*title);
    return config;
}

QJsonObject WidgetStockPriceChangeAppereanceConfig::encode() const
{
    QJsonObject object{{QStringLiteral("title"), m_title},
                       {QStringLiteral("redColor"), AppearanceJson::write(redColor)},
                       {QStringLiteral("greenColor"), AppearanceJson::write(greenColor)}};
    // Unset optionals are left out rather than written as empty values, so that decode finds them
    // absent and restores the same state.
    if (customStockRedTitle)
        object.insert(QStringLiteral("customStockRedTitle"), *customStockRedTitle);
    if (customStockGreenTitle)
        object.insert(QStringLiteral("customStockGreenTitle"), *customStockGreenTitle);
    if (customFontTitle)
        object.insert(QStringLiteral("customFontTitle"), *customFontTitle);
    if (font)
        object.insert(QStringLiteral("font"), AppearanceJson::write(*font));
    return object;
}

std::shared_ptr<WidgetElementAppereanceConfig> WidgetStockPriceChangeAppereanceConfig::clone() const
{
    // The copy constructor brings the titles and the base class part along, so new fields need no
    // change here.
    return std::make_shared<WidgetStockPriceChangeAppereanceConfig>(*this);
}

void WidgetStockPriceChangeAppereanceConfig::apply(QWidget *view, bool isDark) const
{
    // The label is tried first because it also takes a font; the other view takes colours only. A
    // view of neither type, or a null pointer, is left alone.
    if (auto *label = dynamic_cast<QuorletPriceChangeLabel *>(view)) {
        std::optional<QFont> qfont;
        if (font)
            qfont = font->value(isDark).toQFont();
        label->update(qfont, redColor.value(isDark).toQColor(), greenColor.value(isDark).toQColor());
        return;
    }
    if (auto *change = dynamic_cast<QuorletPriceChangeView *>(view))
        change->updateWithRedColor(redColor.value(isDark).toQColor(), greenColor.value(isDark).toQColor());
}

void WidgetStockPriceChangeAppereanceConfig::setValue(const QVariant &value, ElementKey key, bool isDark)
{
    // This has to come before the switch: QVariant::value returns a default-constructed object
    // when the type does not convert, and that would overwrite a good colour or font.
    if (!ElementKeys::accepts(key, value))
        return;
    switch (key) {
    case ElementKey::font:
        // Editing never adds a font to a config that was made without one. The current font of the
        // same half is passed along with the new one.
        if (font)
            font->setValue(fontKeepingSize(value.value<QFont>(), font->value(isDark)), isDark);
        break;
    case ElementKey::stockRed: redColor.setValue(Color::fromQColor(value.value<QColor>()), isDark); break;
    case ElementKey::stockGreen: greenColor.setValue(Color::fromQColor(value.value<QColor>()), isDark); break;
    default: break;
    }
}

QVariant WidgetStockPriceChangeAppereanceConfig::value(ElementKey key, bool isDark) const
{
    switch (key) {
    // Without a font the result is an invalid QVariant, the same answer as for a key this config
    // does not handle.
    case ElementKey::font: return font ? fontValue(font->value(isDark)) : QVariant();
    case ElementKey::stockRed: return colorValue(redColor.value(isDark));
    case ElementKey::stockGreen: return colorValue(greenColor.value(isDark));
    default: return {};
    }
}

QVariant WidgetStockPriceChangeAppereanceConfig::comparableValue(ElementKey key, bool isDark) const
{
    // Fonts are compared in a form of their own; the colours compare as value returns them.
    if (key == ElementKey::font)
        return font ? fontComparable(font->value(isDark)) : QVariant();
    return value(key, isDark);
}

std::optional<QString> WidgetStockPriceChangeAppereanceConfig::titleForKey(ElementKey key) const
{
    switch (key) {
    case ElementKey::font:
        // A font without a custom title gets an empty string, not nullopt, which is kept for keys
        // this config does not handle.
        return customFontTitle ? AppearanceStrings::localized(*customFontTitle) : QString();
    case ElementKey::stockRed:
        return AppearanceStrings::localized(customStockRedTitle.value_or(QStringLiteral("Negative")));
    case ElementKey::stockGreen:
        return AppearanceStrings::localized(customStockGreenTitle.value_or(QStringLiteral("Positive")));
    default: return std::nullopt;
    }
}

QList<ElementKey> WidgetStockPriceChangeAppereanceConfig::availableKeys() const
{
    // Green is listed before red, the reverse of the constructor's argument order.
    if (font)
        return {ElementKey::font, ElementKey::stockGreen, ElementKey::stockRed};
    return {ElementKey::stockGreen, ElementKey::stockRed};
}

void WidgetStockPriceChangeAppereanceConfig::randomize(bool isDark)
{
    // randomColor gets the opposite of isDark, while setValue writes to the isDark half: with
    // isDark true, the result of randomColor(false) lands in the dark half.
    setValue(QVariant::fromValue(randomColor(!isDark)), ElementKey::stockRed, isDark);
    setValue(QVariant::fromValue(randomColor(!isDark)), ElementKey::stockGreen, isDark);
    // No check for a missing font is needed, because setValue ignores the font key then. When no
    // random font is found the current one stays.
    if (const std::optional<QFont> random = FontList::shared().randomFont())
        setValue(QVariant::fromValue(*random), ElementKey::font, isDark);
}
