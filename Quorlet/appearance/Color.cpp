#include "appearance/Color.h"

#include <algorithm>
#include <cmath>

Color Color::white() { return Color{1, 1, 1, 1}; }
Color Color::black() { return Color{0, 0, 0, 1}; }

Color Color::fromHex(quint32 hex)
{
    if (hex > 0xFFFFFF) {
        return Color{((hex >> 24) & 0xFF) / 255.0, ((hex >> 16) & 0xFF) / 255.0,
                     ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0};
    }
    return Color{((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, 1.0};
}

Color Color::fromQColor(const QColor &color)
{
    if (!color.isValid())
        return Color{1, 0, 1, 0.78};
    const QColor rgb = color.spec() == QColor::Rgb ? color : color.toRgb();
    float r = 0, g = 0, b = 0, a = 0;
    rgb.getRgbF(&r, &g, &b, &a);
    return Color{r, g, b, a};
}

QColor Color::toQColor() const
{
    // Stored components are kept as read (a red of 1.0000000000000002 from
    // another colour space's conversion); the drawn colour is bounded here.
    auto unit = [](double c) { return float(std::isfinite(c) ? std::clamp(c, 0.0, 1.0) : 0.0); };
    return QColor::fromRgbF(unit(red), unit(green), unit(blue), unit(alpha));
}

QJsonObject Color::toJson() const
{
    return QJsonObject{{QStringLiteral("red"), red},
                       {QStringLiteral("green"), green},
                       {QStringLiteral("blue"), blue},
                       {QStringLiteral("alpha"), alpha}};
}

std::optional<Color> Color::fromJson(const QJsonValue &value, QString *why)
{
    if (!value.isObject()) {
        if (why)
            *why = QStringLiteral("colour is not an object");
        return std::nullopt;
    }
    const QJsonObject object = value.toObject();
    double parts[4];
    const char *names[4] = {"red", "green", "blue", "alpha"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue member = object.value(QLatin1String(names[i]));
        const double d = member.toDouble();
        if (!member.isDouble() || !std::isfinite(d)) {
            if (why)
                *why = QStringLiteral("colour member \"%1\" missing or not a number").arg(QLatin1String(names[i]));
            return std::nullopt;
        }
        parts[i] = d;
    }
    return Color{parts[0], parts[1], parts[2], parts[3]};
}
