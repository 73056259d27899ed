/*
 * Holds the look of plain text: a font for each look and, optionally, a pair of text colours.
 * Whether the colour exists is decided at construction or decoding, and every method follows that:
 * encode leaves it out, availableKeys does not offer it, and setValue ignores colours for it.
 * Values move by element key as in the other configs, and apply sends them to text views or,
 * failing that, uses the colour to tint a one-colour view.
 */
#include "appearance/WidgetLabelAppereanceConfig.h"

#include "appearance/AppearanceJson.h"
#include "appearance/AppearanceStrings.h"
#include "appearance/ConfigSupport.h"
#include "appearance/FontList.h"
#include "appearance/RandomColor.h"
#include "appearance/ViewPainting.h"
#include "uikit/AppearanceTargets.h"

#include <QWidget>

using namespace ConfigSupport;

WidgetLabelAppereanceConfig::WidgetLabelAppereanceConfig(FontPair fontPair, std::optional<ColorPair> color)
    : font(std::move(fontPair)), textColor(std::move(color))
{
}

std::shared_ptr<WidgetLabelAppereanceConfig> WidgetLabelAppereanceConfig::make(FontPair fontPair,
                                                                               std::optional<ColorPair> color)
{
    return std::make_shared<WidgetLabelAppereanceConfig>(std::move(fontPair), std::move(color));
}

std::shared_ptr<WidgetLabelAppereanceConfig> WidgetLabelAppereanceConfig::decode(const QJsonObject &object, QString *why)
{
    const auto title = AppearanceJson::readString(object, "title", why);
    if (!title)
        return nullptr;
    auto fontPair = AppearanceJson::readFontPair(object, "font", why);
    if (!fontPair)
        return nullptr;
    std::optional<ColorPair> color;
    // Absent and unreadable are different cases: a missing textColor gives a label without a
    // colour, but one that is present and malformed fails the whole decode.
    if (!AppearanceJson::isAbsent(object, "textColor")) {
        color = AppearanceJson::readColorPair(object, "textColor", why);
        if (!color)
            return nullptr;
    }
    auto config = make(std::move(*fontPair), std::move(color));
    config->setTitle(*title);
    return config;
}

QJsonObject WidgetLabelAppereanceConfig::encode() const
{
    QJsonObject object{{QStringLiteral("title"), m_title}, {QStringLiteral("font"), AppearanceJson::write(font)}};
    // The entry is omitted rather than written as a placeholder, so that decode finds it absent
    // and the copy has no colour either.
    if (textColor)
        object.insert(QStringLiteral("textColor"), AppearanceJson::write(*textColor));
    return object;
}

std::shared_ptr<WidgetElementAppereanceConfig> WidgetLabelAppereanceConfig::clone() const
{
    return std::make_shared<WidgetLabelAppereanceConfig>(*this);
}

void WidgetLabelAppereanceConfig::apply(QWidget *view, bool isDark) const
{
    // The label test and setLabel below are therefore never handed a null view.
    if (!view)
        return;
    // Text views first, then one-colour views: a tinted icon button is a
    // QAbstractButton but shows no text, so it takes the text colour as its
    // shape colour rather than a font.
    if (ViewPainting::isLabelTarget(view)) {
        // Stays empty when the config has no colour, so setLabel receives the font and the
        // information that no colour is set.
        std::optional<QColor> color;
        if (textColor)
            color = textColor->value(isDark).toQColor();
        ViewPainting::setLabel(view, font.value(isDark).toQFont(), color);
        return;
    }
    if (auto *shape = dynamic_cast<WidgetShapeColorView *>(view)) {
        // With no text colour there is nothing to tint with, and the shape view keeps the colour
        // it has.
        if (textColor)
            shape->setShapeColor(textColor->value(isDark).toQColor());
    }
}

void WidgetLabelAppereanceConfig::setValue(const QVariant &value, ElementKey key, bool isDark)
{
    if (!ElementKeys::accepts(key, value))
        return;
    if (key == ElementKey::font) {
        font.setValue(fontKeepingSize(value.value<QFont>(), font.value(isDark)), isDark);
    } else if (key == ElementKey::foregroundColor) {
        // A colour sent to a label without one is dropped rather than creating the pair, since
        // that would change the keys on offer and the stored form.
        if (textColor)
            textColor->setValue(Color::fromQColor(value.value<QColor>()), isDark);
    }
}

QVariant WidgetLabelAppereanceConfig::value(ElementKey key, bool isDark) const
{
    if (key == ElementKey::font)
        return fontValue(font.value(isDark));
    // Without a colour this falls through to an invalid QVariant, which isEqual reads as a missing
    // value and copyValues skips.
    if (key == ElementKey::foregroundColor && textColor)
        return colorValue(textColor->value(isDark));
    return {};
}

QVariant WidgetLabelAppereanceConfig::comparableValue(ElementKey key, bool isDark) const
{
    // Comparing the stored record instead of the QFont keeps isEqual independent of which faces
    // are installed.
    if (key == ElementKey::font)
        return fontComparable(font.value(isDark));
    return value(key, isDark);
}

std::optional<QString> WidgetLabelAppereanceConfig::titleForKey(ElementKey key) const
{
    if (key == ElementKey::foregroundColor)
        return AppearanceStrings::localized(QStringLiteral("Color"));
    if (key == ElementKey::font)
        return QString();
    return std::nullopt;
}

QList<ElementKey> WidgetLabelAppereanceConfig::availableKeys() const
{
    // The list depends on the config's state, not just its class, so two labels can offer
    // different rows. copyValues walks this list too, which is why a label without a colour takes
    // over only the font.
    if (textColor)
        return {ElementKey::font, ElementKey::foregroundColor};
    return {ElementKey::font};
}

void WidgetLabelAppereanceConfig::randomize(bool isDark)
{
    // Has no effect on a label without a colour, because setValue drops it; the font below is
    // still randomised.
    setValue(QVariant::fromValue(randomColor(!isDark)), ElementKey::foregroundColor, isDark);
    if (const std::optional<QFont> random = FontList::shared().randomFont())
        setValue(QVariant::fromValue(*random), ElementKey::font, isDark);
}
