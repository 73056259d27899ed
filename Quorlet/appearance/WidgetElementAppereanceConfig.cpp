/*
 * Turns element configs into tagged JSON records and back, and provides the copying and comparing
 * that the config classes share. Writing puts the class's tag beside the object from its encode;
 * reading looks up the tag first and then hands the inner object to the matching class. deepCopy
 * runs both directions in memory, while isEqual and copyValues work purely through element keys
 * and never need to know the concrete class.
 */
#include "appearance/WidgetElementAppereanceConfig.h"

#include "appearance/WidgetBackgroundAppereanceConfig.h"
#include "appearance/WidgetBorderedLabelAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "appearance/WidgetOpacityAppereanceConfig.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"

#include <QColor>
#include <QDebug>
#include <QFont>

using StorageData = WidgetElementAppereanceConfigStorageData;

const QList<StorageData::StorageType> &StorageData::allStorageTypes()
{
    // The lookup by raw value searches this list, so a type left out of it could still be written
    // but would be refused as unknown when read.
    static const QList<StorageType> types = {StorageType::label,       StorageType::borderedLabel, StorageType::background,
                                             StorageType::opacity,     StorageType::shape,         StorageType::progressShape,
                                             StorageType::stockChange};
    return types;
}

QString StorageData::rawValue(StorageType type)
{
    // There is no default case, which lets a compiler warn when a new type has no name yet. These
    // strings are stored in saved records, so changing one makes older records unreadable.
    switch (type) {
    case StorageType::label: return QStringLiteral("label");
    case StorageType::borderedLabel: return QStringLiteral("borderedLabel");
    case StorageType::background: return QStringLiteral("background");
    case StorageType::opacity: return QStringLiteral("opacity");
    case StorageType::shape: return QStringLiteral("shape");
    case StorageType::progressShape: return QStringLiteral("progressShape");
    case StorageType::stockChange: return QStringLiteral("stockChange");
    }
    return {};
}

std::optional<StorageData::StorageType> StorageData::storageTypeFromRawValue(const QString &raw)
{
    // Searching through rawValue keeps the names in one place. For example, "opacity" matches at
    // the fourth entry, while "Opacity" matches none and gives nullopt.
    for (StorageType type : allStorageTypes()) {
        if (rawValue(type) == raw)
            return type;
    }
    return std::nullopt;
}

QJsonObject StorageData::encode() const
{
    QJsonObject record{{QStringLiteral("type"), rawValue(type)}};
    // Without a config the record holds just its type, and decode refuses such a record because
    // "config" is missing.
    if (config)
        record.insert(QStringLiteral("config"), config->encode());
    return record;
}

std::optional<StorageData> StorageData::decode(const QJsonValue &value, AppearanceDecodeError *error)
{
    // Fills in the error only if the caller passed one, and returns the empty result so that each
    // check can fail in a single statement. On success the caller's error is left untouched.
    auto fail = [error](const QString &domain, int code, const QString &message) -> std::optional<StorageData> {
        if (error)
            *error = AppearanceDecodeError{domain, code, message};
        return std::nullopt;
    };
    if (!value.isObject())
        return fail(QStringLiteral("JSON"), 1, QStringLiteral("storage record is not an object"));
    const QJsonObject record = value.toObject();
    const QJsonValue tag = record.value(QLatin1String("type"));
    if (!tag.isString())
        return fail(QStringLiteral("JSON"), 1, QStringLiteral("\"type\" missing or not a string"));
    // The tag is settled before the body is looked at, so a record with an unknown tag and no
    // config reports the unknown tag.
    const std::optional<StorageType> type = storageTypeFromRawValue(tag.toString());
    if (!type)
        return fail(QStringLiteral("QRL"), -1, QStringLiteral("unknown config type \"%1\"").arg(tag.toString()));
    const QJsonValue body = record.value(QLatin1String("config"));
    if (!body.isObject())
        return fail(QStringLiteral("JSON"), 1, QStringLiteral("\"config\" missing or not an object"));

    const QJsonObject object = body.toObject();
    QString why;
    std::shared_ptr<WidgetElementAppereanceConfig> config;
    switch (*type) {
    case StorageType::label: config = WidgetLabelAppereanceConfig::decode(object, &why); break;
    case StorageType::borderedLabel: config = WidgetBorderedLabelAppereanceConfig::decode(object, &why); break;
    case StorageType::background: config = WidgetBackgroundAppereanceConfig::decode(object, &why); break;
    case StorageType::opacity: config = WidgetOpacityAppereanceConfig::decode(object, &why); break;
    case StorageType::shape: config = WidgetShapeAppereanceConfig::decode(object, &why); break;
    case StorageType::progressShape: config = WidgetProgressShapeAppereanceConfig::decode(object, &why); break;
    case StorageType::stockChange: config = WidgetStockPriceChangeAppereanceConfig::decode(object, &why); break;
    }
    // Code 2 means the record was well formed but the class refused its contents; code 1 means the
    // record itself was malformed. Both strings go into one arg call, so a percent sign followed
    // by a digit inside the reason is not taken for another placeholder.
    if (!config)
        return fail(QStringLiteral("JSON"), 2, QStringLiteral("%1 config: %2").arg(rawValue(*type), why));
    return StorageData{*type, std::move(config)};
}

StorageData WidgetElementAppereanceConfig::storageData() const
{
    // The config must already be owned by a shared_ptr, otherwise shared_from_this throws. The
    // cast is needed because a const method gets a pointer to const, and the resulting record
    // shares this object, so later edits show through it.
    auto self = std::const_pointer_cast<WidgetElementAppereanceConfig>(shared_from_this());
    return StorageData{storageType(), std::move(self)};
}

std::shared_ptr<WidgetElementAppereanceConfig> WidgetElementAppereanceConfig::deepCopy() const
{
    // Built by hand instead of through storageData, so copying also works for a config that no
    // shared_ptr owns.
    const QJsonObject record{{QStringLiteral("type"), StorageData::rawValue(storageType())},
                             {QStringLiteral("config"), encode()}};
    AppearanceDecodeError error;
    if (std::optional<StorageData> copy = StorageData::decode(record, &error))
        return copy->config;
    // Should the round trip ever refuse what a config holds, the copy must
    // still be independent.
    qInfo().noquote() << "[APPEARANCE] copy through storage refused:" << error.message << "- copying members";
    auto copy = clone();
    copy->setTitle(m_title);
    return copy;
}

static bool sameValue(const QVariant &a, const QVariant &b)
{
    // Colours, fonts, stored font records (text) and integers (qint64);
    // values of different kinds never match.
    return a.typeId() == b.typeId() && a == b;
}

bool WidgetElementAppereanceConfig::isEqual(const WidgetElementAppereanceConfig *other) const
{
    if (!other)
        return false;
    // Keys of both sides, so that the answer does not depend on which side asks.
    QList<ElementKey> keys = availableKeys();
    // A label without a text colour lists only its font, while one with a colour lists both.
    // Merging the lists makes the colour key count whichever of the two is asked. Titles take no
    // part in the comparison.
    for (ElementKey key : other->availableKeys()) {
        if (!keys.contains(key))
            keys.append(key);
    }
    for (ElementKey key : keys) {
        for (bool isDark : {true, false}) {
            const QVariant mine = comparableValue(key, isDark);
            const QVariant theirs = other->comparableValue(key, isDark);
            if (!mine.isValid() && !theirs.isValid())
                continue;
            // One side has a value the other lacks: a label with a text colour
            // is not the same look as one without.
            if (mine.isValid() != theirs.isValid())
                return false;
            if (!sameValue(mine, theirs))
                return false;
        }
    }
    return true;
}

void WidgetElementAppereanceConfig::copyValues(const WidgetElementAppereanceConfig &source, bool isDark)
{
    // The receiver's own keys: several configs store a value whatever key it
    // comes under (a shape's fill, an opacity), so walking the source's keys
    // would let a progress shape's track colour or a background's corner
    // radius land in them.
    for (ElementKey key : availableKeys()) {
        // The font arrives as a QFont and passes through setValue, so it is adjusted to the
        // receiver's current font just like an editor change. An invalid value means the source
        // has nothing for this key, and the receiver keeps its own.
        const QVariant value = source.value(key, isDark);
        if (value.isValid())
            setValue(value, key, isDark);
    }
}
