/*
 * Converts a widget's element configs to and from JSON, carrying records that fail to decode along
 * so that they survive a save. Bytes are parsed to an object, decoding sorts its records into
 * configs and unreadable ones, and encode merges the two again. The pointers handed out by
 * config() and configs() are the map's own, so changes made through them alter this appearance;
 * copy() is the way to detach.
 */
#include "appearance/WidgetAppereanceInfo.h"

#include "appearance/AppearanceStrings.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

QByteArray WidgetAppereanceInfo::toJsonBytes() const
{
    return QJsonDocument(encode()).toJson(QJsonDocument::Compact);
}

std::shared_ptr<WidgetAppereanceInfo> WidgetAppereanceInfo::decode(const QJsonValue &value, QString *why)
{
    return WidgetAppereanceInfoImplementation::decodeImplementation(value, why);
}

std::shared_ptr<WidgetAppereanceInfo> WidgetAppereanceInfo::fromJsonBytes(const QByteArray &json, QString *why)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // A top-level array parses without an error, hence the separate object test.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        if (why)
            *why = QStringLiteral("not a JSON object: %1").arg(error.errorString());
        return nullptr;
    }
    return decode(document.object(), why);
}

// Titles are set on the very objects passed in, so the caller's pointers see them, and a title
// read from JSON is replaced by the localised one.
WidgetAppereanceInfoImplementation::WidgetAppereanceInfoImplementation(ConfigMap configs)
    : m_configs(std::move(configs))
{
    updateTitles();
}

std::shared_ptr<WidgetAppereanceInfoImplementation> WidgetAppereanceInfoImplementation::make(ConfigMap configs)
{
    return std::make_shared<WidgetAppereanceInfoImplementation>(std::move(configs));
}

std::shared_ptr<WidgetAppereanceInfoImplementation>
WidgetAppereanceInfoImplementation::decodeImplementation(const QJsonValue &value, QString *why)
{
    const QJsonValue configsValue = value.toObject().value(QLatin1String("configs"));
    // An empty "configs" object passes this test and gives an appearance without elements; only a
    // missing or non-object member fails.
    if (!value.isObject() || !configsValue.isObject()) {
        if (why)
            *why = QStringLiteral("\"configs\" missing or not an object");
        return nullptr;
    }
    const QJsonObject records = configsValue.toObject();
    ConfigMap configs;
    QJsonObject unreadable;
    for (auto it = records.begin(); it != records.end(); ++it) {
        AppearanceDecodeError error;
        std::optional<WidgetElementAppereanceConfigStorageData> record =
            WidgetElementAppereanceConfigStorageData::decode(it.value(), &error);
        if (!record) {
            // One element this build cannot read must not cost the widget its
            // whole look; the record is kept as it was for the next save.
            qWarning().noquote() << QStringLiteral("[APPEARANCE] skipped element \"%1\" (%2 %3): %4")
                                        .arg(it.key(), error.domain)
                                        .arg(error.code)
                                        .arg(error.message);
            unreadable.insert(it.key(), it.value());
            continue;
        }
        configs.insert(it.key(), record->config);
    }
    auto appearance = make(std::move(configs));
    // Set after make because the constructor takes only the readable configs.
    appearance->m_unreadable = std::move(unreadable);
    return appearance;
}

QStringList WidgetAppereanceInfoImplementation::keys() const { return m_configs.keys(); }

QList<std::shared_ptr<WidgetElementAppereanceConfig>> WidgetAppereanceInfoImplementation::configs() const
{
    return m_configs.values();
}

std::shared_ptr<WidgetElementAppereanceConfig> WidgetAppereanceInfoImplementation::config(const QString &key) const
{
    // An unknown key gives a null pointer, so callers have to test the result.
    return m_configs.value(key);
}

std::shared_ptr<WidgetAppereanceInfo> WidgetAppereanceInfoImplementation::copy() const
{
    ConfigMap copies;
    for (auto it = m_configs.begin(); it != m_configs.end(); ++it) {
        // Null entries are left out, so the copy can have fewer keys than its source.
        if (it.value())
            copies.insert(it.key(), it.value()->deepCopy());
    }
    auto appearance = make(std::move(copies));
    appearance->m_unreadable = m_unreadable;
    return appearance;
}

QJsonObject WidgetAppereanceInfoImplementation::encode() const
{
    // Starting from the unreadable records lets a real config of the same name replace the old
    // record. If "a" decoded and "b" did not, both are written: "a" from its config, "b" as it was
    // read.
    QJsonObject records = m_unreadable;
    for (auto it = m_configs.begin(); it != m_configs.end(); ++it) {
        if (it.value())
            records.insert(it.key(), it.value()->storageData().encode());
    }
    return QJsonObject{{QStringLiteral("configs"), records}};
}

void WidgetAppereanceInfoImplementation::updateTitles()
{
    for (auto it = m_configs.begin(); it != m_configs.end(); ++it) {
        if (it.value())
            it.value()->setTitle(AppearanceStrings::localized(it.key()));
    }
}
