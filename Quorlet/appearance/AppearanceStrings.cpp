#include "appearance/AppearanceStrings.h"

namespace AppearanceStrings {

static std::function<QString(const QString &)> &lookupStore()
{
    static std::function<QString(const QString &)> lookup;
    return lookup;
}

void setLookup(std::function<QString(const QString &key)> lookup) { lookupStore() = std::move(lookup); }

QString localized(const QString &key)
{
    if (!lookupStore())
        return key;
    const QString text = lookupStore()(key);
    return text.isEmpty() ? key : text;
}

} // namespace AppearanceStrings
