/*
 * Holds a panel's fill, border and corner radius as dark and light pairs, and moves them between
 * JSON, key-based access and a view. Presets and decode produce a complete config; setValue and
 * randomize then change one look in memory, and a widget sees nothing of it until apply passes
 * that look's values to ViewPainting. The key-based methods handle the same three keys and answer
 * others with no change or an empty result.
 */
#include "appearance/WidgetBackgroundAppereanceConfig.h"

#include "appearance/AppearanceJson.h"
#include "appearance/AppearanceStrings.h"
#include "appearance/ConfigSupport.h"
#include "appearance/RandomColor.h"
#include "appearance/ViewPainting.h"

#include <QRandomGenerator>
#include <algorithm>
#include <limits>

WidgetBackgroundAppereanceConfig::WidgetBackgroundAppereanceConfig()
    : fillColor(Color{1, 1, 1, 0}), strokeColor(Color{1, 1, 1, 0}), cornerRadius(qint64(0))
{
}

WidgetBackgroundAppereanceConfig::WidgetBackgroundAppereanceConfig(ColorPair fill, ColorPair stroke, IntPair corner)
    : fillColor(std::move(fill)), strokeColor(std::move(stroke)), cornerRadius(std::move(corner))
{
}

std::shared_ptr<WidgetBackgroundAppereanceConfig> WidgetBackgroundAppereanceConfig::make(ColorPair fill, ColorPair stroke,
                                                                                         IntPair corner)
{
    return std::make_shared<WidgetBackgroundAppereanceConfig>(std::move(fill), std::move(stroke), std::move(corner));
}

std::shared_ptr<WidgetBackgroundAppereanceConfig> WidgetBackgroundAppereanceConfig::makeDefault()
{
    return std::make_shared<WidgetBackgroundAppereanceConfig>();
}

std::shared_ptr<WidgetBackgroundAppereanceConfig> WidgetBackgroundAppereanceConfig::dimmed()
{
    // Black at zero alpha, unlike the default preset's white at zero alpha: both draw nothing, but
    // they hold different values.
    const Color clear{0, 0, 0, 0};
    return make(ColorPair(Color{0, 0, 0, 0.75}, Color{0, 0, 0, 0.25}), ColorPair(clear), IntPair(qint64(16)));
}

std::shared_ptr<WidgetBackgroundAppereanceConfig> WidgetBackgroundAppereanceConfig::bordered()
{
    const Color clear{0, 0, 0, 0};
    return make(ColorPair(clear), ColorPair::withHex(0x000000, 0xAAAAAA), IntPair(qint64(0)));
}

// All four members are required: the first that does not read ends the decoding with nullptr, so
// no partly filled config gets out. The same why pointer goes to each reader.
std::shared_ptr<WidgetBackgroundAppereanceConfig> WidgetBackgroundAppereanceConfig::decode(const QJsonObject &object,
                                                                                           QString *why)
{
    const auto title = AppearanceJson::readString(object, "title", why);
    if (!title)
        return nullptr;
    auto fill = AppearanceJson::readColorPair(object, "fillColor", why);
    if (!fill)
        return nullptr;
    auto stroke = AppearanceJson::readColorPair(object, "strokeColor", why);
    if (!stroke)
        return nullptr;
    // The full integer range is allowed, so a negative radius is kept rather than rejected. A
    // stored -5 is encoded again as -5, while apply draws it as 0.
    auto corner = AppearanceJson::readIntPair(object, "cornerRadius", std::numeric_limits<qint64>::min(),
                                              std::numeric_limits<qint64>::max(), why);
    if (!corner)
        return nullptr;
    auto config = make(std::move(*fill), std::move(*stroke), std::move(*corner));
    config->setTitle(*title);
    return config;
}

QJsonObject WidgetBackgroundAppereanceConfig::encode() const
{
    return QJsonObject{{QStringLiteral("title"), m_title},
                       {QStringLiteral("fillColor"), AppearanceJson::write(fillColor)},
                       {QStringLiteral("strokeColor"), AppearanceJson::write(strokeColor)},
                       {QStringLiteral("cornerRadius"), AppearanceJson::write(cornerRadius)}};
}

std::shared_ptr<WidgetElementAppereanceConfig> WidgetBackgroundAppereanceConfig::clone() const
{
    // The copy constructor takes the base class's title along with the three pairs.
    return std::make_shared<WidgetBackgroundAppereanceConfig>(*this);
}

void WidgetBackgroundAppereanceConfig::apply(QWidget *view, bool isDark) const
{
    ViewPainting::customizeBackground(view, fillColor.value(isDark).toQColor(), strokeColor.value(isDark).toQColor(),
                                      std::max(0.0, double(cornerRadius.value(isDark))));
}

void WidgetBackgroundAppereanceConfig::setValue(const QVariant &value, ElementKey key, bool isDark)
{
    // Tests the value against the key before any conversion, because QVariant would turn an
    // unsuitable value into a default such as 0 or an invalid colour. Keys that pass but do not
    // belong to a background fall through to the default case.
    if (!ElementKeys::accepts(key, value))
        return;
    switch (key) {
    case ElementKey::cornerRaidus: cornerRadius.setValue(value.toLongLong(), isDark); break;
    case ElementKey::fillColor: fillColor.setValue(Color::fromQColor(value.value<QColor>()), isDark); break;
    case ElementKey::strokeColor: strokeColor.setValue(Color::fromQColor(value.value<QColor>()), isDark); break;
    default: break;
    }
}

QVariant WidgetBackgroundAppereanceConfig::value(ElementKey key, bool isDark) const
{
    switch (key) {
    case ElementKey::fillColor: return ConfigSupport::colorValue(fillColor.value(isDark));
    case ElementKey::strokeColor: return ConfigSupport::colorValue(strokeColor.value(isDark));
    // Returned as a qint64 without the clamping done in apply, so reading a radius and setting it
    // again leaves it unchanged.
    case ElementKey::cornerRaidus: return QVariant::fromValue(cornerRadius.value(isDark));
    default: return {};
    }
}

// The English words are look-up keys for the localised text, so changing one also changes what is
// looked up.
std::optional<QString> WidgetBackgroundAppereanceConfig::titleForKey(ElementKey key) const
{
    switch (key) {
    case ElementKey::fillColor: return AppearanceStrings::localized(QStringLiteral("Fill"));
    case ElementKey::strokeColor: return AppearanceStrings::localized(QStringLiteral("Stroke"));
    case ElementKey::cornerRaidus: return AppearanceStrings::localized(QStringLiteral("Corner Radius"));
    default: return std::nullopt;
    }
}

QList<ElementKey> WidgetBackgroundAppereanceConfig::availableKeys() const
{
    // A key added here also needs its case in setValue, value and titleForKey, or it would be
    // listed without working.
    return {ElementKey::fillColor, ElementKey::strokeColor, ElementKey::cornerRaidus};
}

// Changes only the fill of the given look; border and radius stay. bounded(2) yields 0 or 1, so
// about half the calls clear the fill and the rest tint it.
void WidgetBackgroundAppereanceConfig::randomize(bool isDark)
{
    if (QRandomGenerator::system()->bounded(2) == 0) {
        fillColor.setValue(Color{0, 0, 0, 0}, isDark);
        return;
    }
    // randomColor asks whether the look is light, hence the negation: a dark look gets channels
    // from 0 to 127.
    Color color = Color::fromQColor(randomColor(!isDark));
    // Replaces the drawn alpha of 0.50 to 0.99, which would make the panel far more opaque than
    // this faint tint.
    color.alpha = 0.1;
    fillColor.setValue(color, isDark);
}
