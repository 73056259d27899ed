#include "appearance/ElementKey.h"

#include <QColor>
#include <QFont>

namespace ElementKeys {

const QList<ElementKey> &allCases()
{
    static const QList<ElementKey> cases = {
        ElementKey::foregroundColor, ElementKey::font,         ElementKey::fillColor,
        ElementKey::strokeColor,     ElementKey::isVisible,    ElementKey::cornerRaidus,
        ElementKey::opacity,         ElementKey::stockRed,     ElementKey::stockGreen,
    };
    return cases;
}

int rawValue(ElementKey key) { return static_cast<int>(key); }

std::optional<ElementKey> fromRawValue(int raw)
{
    if (raw < 0 || raw > static_cast<int>(ElementKey::stockGreen))
        return std::nullopt;
    return static_cast<ElementKey>(raw);
}

QString analyticsName(ElementKey key)
{
    switch (key) {
    case ElementKey::foregroundColor: return QStringLiteral("foreground_color");
    case ElementKey::font: return QStringLiteral("font");
    case ElementKey::fillColor: return QStringLiteral("background_fill");
    case ElementKey::strokeColor: return QStringLiteral("background_stroke");
    case ElementKey::isVisible: return QStringLiteral("visible");
    case ElementKey::cornerRaidus: return QStringLiteral("corner_radius");
    case ElementKey::opacity: return QStringLiteral("opacity");
    case ElementKey::stockRed: return QStringLiteral("stock_color_negative");
    case ElementKey::stockGreen: return QStringLiteral("stock_color_positive");
    }
    return {};
}

static bool isInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

bool accepts(ElementKey key, const QVariant &value)
{
    if (!value.isValid())
        return false;
    switch (key) {
    case ElementKey::font: return value.typeId() == QMetaType::QFont;
    case ElementKey::isVisible: return value.typeId() == QMetaType::Bool;
    case ElementKey::cornerRaidus: return isInteger(value);
    case ElementKey::opacity: return value.typeId() == QMetaType::Float;
    default: return value.typeId() == QMetaType::QColor;
    }
}

} // namespace ElementKeys
