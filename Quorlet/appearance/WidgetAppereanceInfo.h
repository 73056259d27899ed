#pragma once

#include "appearance/WidgetElementAppereanceConfig.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QStringList>
#include <memory>

// The look of one widget: element name -> element config. Stored as JSON
// under the widget state's "appereance" member, in theme items and in
// templates: {"configs": {"<element>": {"type": ..., "config": {...}}}}.
// Passed around as std::shared_ptr<WidgetAppereanceInfo>; configs inside are
// shared, copy() gives an independent appearance.
class WidgetAppereanceInfo
{
public:
    virtual ~WidgetAppereanceInfo() = default;

    // Element names; the order carries no meaning.
    virtual QStringList keys() const = 0;
    virtual QList<std::shared_ptr<WidgetElementAppereanceConfig>> configs() const = 0;
    virtual std::shared_ptr<WidgetElementAppereanceConfig> config(const QString &key) const = 0;
    virtual std::shared_ptr<WidgetAppereanceInfo> copy() const = 0;
    virtual QJsonObject encode() const = 0;

    QByteArray toJsonBytes() const;
    // Reads an appearance; nullptr when "configs" is missing. Elements that do
    // not read are skipped, logged and kept for writing back.
    static std::shared_ptr<WidgetAppereanceInfo> decode(const QJsonValue &value, QString *why = nullptr);
    static std::shared_ptr<WidgetAppereanceInfo> fromJsonBytes(const QByteArray &json, QString *why = nullptr);
};

class WidgetAppereanceInfoImplementation final : public WidgetAppereanceInfo
{
public:
    using ConfigMap = QMap<QString, std::shared_ptr<WidgetElementAppereanceConfig>>;

    // Titles every config with its localised element name.
    explicit WidgetAppereanceInfoImplementation(ConfigMap configs = {});
    static std::shared_ptr<WidgetAppereanceInfoImplementation> make(ConfigMap configs);
    static std::shared_ptr<WidgetAppereanceInfoImplementation> decodeImplementation(const QJsonValue &value,
                                                                                    QString *why = nullptr);

    QStringList keys() const override;
    QList<std::shared_ptr<WidgetElementAppereanceConfig>> configs() const override;
    std::shared_ptr<WidgetElementAppereanceConfig> config(const QString &key) const override;
    std::shared_ptr<WidgetAppereanceInfo> copy() const override;
    QJsonObject encode() const override;

    const ConfigMap &configMap() const { return m_configs; }
    // Storage records that did not read (a config type this build does not
    // know, or values out of bounds), by element name, exactly as read; they
    // are written back so that saving never drops them.
    const QJsonObject &unreadableRecords() const { return m_unreadable; }

    void updateTitles();

private:
    ConfigMap m_configs;
    QJsonObject m_unreadable;
};
