#pragma once

#include <QString>
#include <functional>

// Localised texts of the appearance model (element names, row titles,
// "locale_key"). The shell points this at the application's string table at
// start-up; until then a key reads as itself, which is also what a missing
// translation gives.
namespace AppearanceStrings {
void setLookup(std::function<QString(const QString &key)> lookup);
QString localized(const QString &key);
} // namespace AppearanceStrings
