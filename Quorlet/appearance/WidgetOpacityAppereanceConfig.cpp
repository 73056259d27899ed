/*
 * Keeps one opacity percentage for each look and turns it into an alpha value when a view is
 * painted. The number is stored just as it was read or set, and only apply limits it, so value and
 * encode can give back figures outside 0 to 100. There is a single key, and randomize leaves the
 * value alone.
 */
#include "appearance/WidgetOpacityAppereanceConfig.h"

#include "appearance/AppearanceJson.h"
#include "appearance/ViewPainting.h"

#include <algorithm>
#include <limits>

WidgetOpacityAppereanceConfig::WidgetOpacityAppereanceConfig()
    : opacityValue(qint64(100))
{
}

std::shared_ptr<WidgetOpacityAppereanceConfig> WidgetOpacityAppereanceConfig::make()
{
    return std::make_shared<WidgetOpacityAppereanceConfig>();
}

std::shared_ptr<WidgetOpacityAppereanceConfig> WidgetOpacityAppereanceConfig::decode(const QJsonObject &object, QString *why)
{
    // Any whole number is read (150 from an older editor); apply() bounds it.
    auto value = AppearanceJson::readIntPair(object, "opacityValue", std::numeric_limits<qint64>::min(),
                                             std::numeric_limits<qint64>::max(), why);
    // The bounds passed above span all of qint64, so a number is never refused for its size; what
    // fails here is an entry that cannot be read as a pair of whole numbers.
    if (!value)
        return nullptr;
    const auto title = AppearanceJson::readString(object, "title", why);
    if (!title)
        return nullptr;
    // Starts from the default of 100 in both looks, which the next line replaces as a whole.
    auto config = make();
    config->opacityValue = *value;
    config->setTitle(*title);
    return config;
}

QJsonObject WidgetOpacityAppereanceConfig::encode() const
{
    return QJsonObject{{QStringLiteral("opacityValue"), AppearanceJson::write(opacityValue)},
                       {QStringLiteral("title"), m_title}};
}

std::shared_ptr<WidgetElementAppereanceConfig> WidgetOpacityAppereanceConfig::clone() const
{
    return std::make_shared<WidgetOpacityAppereanceConfig>(*this);
}

void WidgetOpacityAppereanceConfig::apply(QWidget *view, bool isDark) const
{
    // Per cent becomes a fraction and is then held within 0 and 1: 35 gives 0.35, 150 gives 1.5
    // and is cut to 1.0, and -20 ends at 0.0.
    ViewPainting::setAlphaValue(view, std::clamp(double(opacityValue.value(isDark)) / 100.0, 0.0, 1.0));
}

void WidgetOpacityAppereanceConfig::setValue(const QVariant &value, ElementKey, bool isDark)
{
    // The kind is checked before converting because toLongLong would also accept text and
    // fractions. An int 50 is stored, while the string "50" or the double 50.0 changes nothing.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        opacityValue.setValue(value.toLongLong(), isDark);
        break;
    default:
        break;
    }
}

QVariant WidgetOpacityAppereanceConfig::value(ElementKey key, bool isDark) const
{
    // Reading is stricter than writing: setValue takes an integer under any key, but only the
    // opacity key gives it back.
    if (key == ElementKey::opacity)
        return QVariant::fromValue(opacityValue.value(isDark));
    return {};
}

std::optional<QString> WidgetOpacityAppereanceConfig::titleForKey(ElementKey) const { return QStringLiteral("Opacity"); }

QList<ElementKey> WidgetOpacityAppereanceConfig::availableKeys() const { return {ElementKey::opacity}; }

void WidgetOpacityAppereanceConfig::randomize(bool) {}
