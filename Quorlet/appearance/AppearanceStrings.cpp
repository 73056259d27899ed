#include "appearance/AppearanceStrings.h"

#include "uikit/Localization.h"

namespace AppearanceStrings {

static std::function<QString(const QString &)> &lookupStore()
{
    static std::function<QString(const QString &)> lookup;
    return lookup;
}

void setLookup(std::function<QString(const QString &key)> lookup) { lookupStore() = std::move(lookup); }

QString localized(const QString &key)
{
    const QString text = lookupStore() ? lookupStore()(key) : Localization::localized(key);
    return text.isEmpty() ? key : text;
}

} // namespace AppearanceStrings
