/*
 * Passes the widgets' text lookups on to the application-wide Localization.
 */
#include "widgets/common/SystemWidgetText.h"

#include "uikit/Localization.h"

namespace SystemWidgetText {

QString localized(const QString &key)
{
    return Localization::localized(key);
}

} // namespace SystemWidgetText
