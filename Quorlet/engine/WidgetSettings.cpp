/*
 * Creates and decodes the settings records of widget kinds through one table shared by the whole
 * program. The kind's own record is asked first, so a kind without settings gives null even if a
 * class is registered for it. After that the registered function decides, and a raw record stands
 * in when there is none.
 */
#include "engine/WidgetSettings.h"

#include "engine/WidgetKind.h"
#include "platform/NotificationCenter.h"

#include <QHash>
#include <QJsonValue>

namespace {
struct Registration
{
    WidgetSettings::Maker maker;
    WidgetSettings::Decoder decoder;
};
QHash<int, Registration> &registry()
{
    // Built on first use, so kinds may register during static initialisation.
    static QHash<int, Registration> r;
    return r;
}
} // namespace

void WidgetSettings::postNeedUpdateWidgets()
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kNeedUpdateWidgetsNotification));
}

void WidgetSettings::registerKind(int type, Maker maker, Decoder decoder)
{
    // A second registration of the same type replaces the first.
    registry().insert(type, Registration{std::move(maker), std::move(decoder)});
}

void WidgetSettings::unregisterKind(int type) { registry().remove(type); }

bool WidgetSettings::kindHasSettings(int type)
{
    const WidgetKindRecord *record = WidgetKinds::record(type);
    return record && record->hasSettings;
}

std::shared_ptr<WidgetSettings> WidgetSettings::makeDefault(int type)
{
    if (!kindHasSettings(type))
        return nullptr;
    const auto it = registry().constFind(type);
    if (it != registry().constEnd() && it->maker)
        return it->maker();
    return std::make_shared<RawWidgetSettings>();
}

std::shared_ptr<WidgetSettings> WidgetSettings::decode(int type, const QJsonValue &value)
{
    if (!kindHasSettings(type))
        return nullptr;
    const auto it = registry().constFind(type);
    // A null from the registered decoder is returned as it is, with no fallback to a raw record.
    if (it != registry().constEnd() && it->decoder)
        return it->decoder(value);
    if (!value.isObject())
        return nullptr;
    return std::make_shared<RawWidgetSettings>(value.toObject());
}
