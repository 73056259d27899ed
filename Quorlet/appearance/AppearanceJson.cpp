#include "appearance/AppearanceJson.h"

#include <cmath>

namespace AppearanceJson {

namespace {
bool fail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

template <typename T, typename Read>
std::optional<WidgetAppereanceElementInfo<T>> readPair(const QJsonObject &object, const char *key, QString *why, Read read)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isObject()) {
        fail(why, QStringLiteral("\"%1\" missing or not a dark/light pair").arg(QLatin1String(key)));
        return std::nullopt;
    }
    const QJsonObject pair = value.toObject();
    QString inner;
    std::optional<T> dark = read(pair.value(QLatin1String("dark")), &inner);
    if (!dark) {
        fail(why, QStringLiteral("\"%1\".dark: %2").arg(QLatin1String(key), inner));
        return std::nullopt;
    }
    std::optional<T> light = read(pair.value(QLatin1String("light")), &inner);
    if (!light) {
        fail(why, QStringLiteral("\"%1\".light: %2").arg(QLatin1String(key), inner));
        return std::nullopt;
    }
    return WidgetAppereanceElementInfo<T>(std::move(*dark), std::move(*light));
}
} // namespace

QJsonValue write(const Color &color) { return color.toJson(); }
QJsonValue write(const Font &font) { return font.toJson(); }
QJsonValue write(qint64 value) { return QJsonValue(value); }

QJsonObject write(const ColorPair &pair)
{
    return QJsonObject{{QStringLiteral("dark"), pair.dark.toJson()}, {QStringLiteral("light"), pair.light.toJson()}};
}

QJsonObject write(const FontPair &pair)
{
    return QJsonObject{{QStringLiteral("dark"), pair.dark.toJson()}, {QStringLiteral("light"), pair.light.toJson()}};
}

QJsonObject write(const IntPair &pair)
{
    return QJsonObject{{QStringLiteral("dark"), QJsonValue(pair.dark)}, {QStringLiteral("light"), QJsonValue(pair.light)}};
}

std::optional<QString> readString(const QJsonObject &object, const char *key, QString *why)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString()) {
        fail(why, QStringLiteral("\"%1\" missing or not a string").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return value.toString();
}

std::optional<bool> readBool(const QJsonObject &object, const char *key, QString *why)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isBool()) {
        fail(why, QStringLiteral("\"%1\" missing or not a boolean").arg(QLatin1String(key)));
        return std::nullopt;
    }
    return value.toBool();
}

bool readOptionalString(const QJsonObject &object, const char *key, std::optional<QString> &out, QString *why)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        out.reset();
        return true;
    }
    if (!value.isString())
        return fail(why, QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key)));
    out = value.toString();
    return true;
}

bool isAbsent(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isUndefined() || value.isNull();
}

std::optional<ColorPair> readColorPair(const QJsonObject &object, const char *key, QString *why)
{
    return readPair<Color>(object, key, why, [](const QJsonValue &v, QString *w) { return Color::fromJson(v, w); });
}

std::optional<FontPair> readFontPair(const QJsonObject &object, const char *key, QString *why)
{
    return readPair<Font>(object, key, why, [](const QJsonValue &v, QString *w) { return Font::fromJson(v, w); });
}

std::optional<IntPair> readIntPair(const QJsonObject &object, const char *key, qint64 minimum, qint64 maximum,
                                   QString *why)
{
    return readPair<qint64>(object, key, why, [minimum, maximum](const QJsonValue &v, QString *w) -> std::optional<qint64> {
        const double d = v.toDouble();
        // 2^53: beyond it a double no longer holds every whole number.
        if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9007199254740992.0) {
            fail(w, QStringLiteral("not a whole number"));
            return std::nullopt;
        }
        const qint64 n = v.toInteger();
        if (n < minimum || n > maximum) {
            fail(w, QStringLiteral("%1 outside %2...%3").arg(n).arg(minimum).arg(maximum));
            return std::nullopt;
        }
        return n;
    });
}

} // namespace AppearanceJson
