#pragma once

#include "appearance/WidgetAppereanceElementInfo.h"

#include <QJsonObject>
#include <QString>
#include <optional>

// Reading helpers shared by the element configs. Each returns nullopt and
// says why when a member is missing, of the wrong type or out of its bounds,
// so that a bad record fails as a whole and never half-decodes.
namespace AppearanceJson {

QJsonValue write(const Color &color);
QJsonValue write(const Font &font);
QJsonValue write(qint64 value);
QJsonObject write(const ColorPair &pair);
QJsonObject write(const FontPair &pair);
QJsonObject write(const IntPair &pair);

std::optional<QString> readString(const QJsonObject &object, const char *key, QString *why);
std::optional<bool> readBool(const QJsonObject &object, const char *key, QString *why);
// An optional text: absent stays absent; present but not a string fails.
bool readOptionalString(const QJsonObject &object, const char *key, std::optional<QString> &out, QString *why);

std::optional<ColorPair> readColorPair(const QJsonObject &object, const char *key, QString *why);
std::optional<FontPair> readFontPair(const QJsonObject &object, const char *key, QString *why);
// Whole numbers only (a fractional number fails), within [minimum, maximum].
std::optional<IntPair> readIntPair(const QJsonObject &object, const char *key, qint64 minimum, qint64 maximum,
                                   QString *why);
// True when the member is absent (or null); used for optional pairs.
bool isAbsent(const QJsonObject &object, const char *key);

} // namespace AppearanceJson
