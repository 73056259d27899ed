#pragma once

#include <QString>
#include <functional>

// Localised texts of the appearance model (element names, row titles,
// "locale_key"): the application's string tables (uikit/Localization.h)
// unless a lookup is set (tests); a missing translation reads as the key.
namespace AppearanceStrings {
// An empty function goes back to the string tables.
void setLookup(std::function<QString(const QString &key)> lookup);
QString localized(const QString &key);
} // namespace AppearanceStrings
