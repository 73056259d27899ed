#pragma once

#include <QString>

// Texts of the memory and disk widgets looked up by their English key; a key
// without an entry shows as itself.
namespace SystemWidgetText {
QString localized(const QString &key);
}
