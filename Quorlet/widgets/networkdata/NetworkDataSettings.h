#pragma once

#include "engine/WidgetKind.h"
#include "engine/WidgetSettings.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

inline constexpr const char *kNetworkSettingsDidUpdateNotification = "networkSettingsDidUpdate";

// Settings of a network-data widget (kind 12): the chart period, the interval
// after which the running total starts again (0: never) and the storage key
// of its traffic data. Stored as {"resetInterval", "chartPeriod", "valuesUUID"}.
class NetworkDataSettings : public WidgetSettings
{
public:
    static constexpr int kWidgetType = kindNumber(WidgetKind::NetworkData);

    NetworkDataSettings();

    double resetInterval() const { return m_resetInterval; }
    double chartPeriod() const { return m_chartPeriod; }
    const QString &valuesUUID() const { return m_valuesUUID; }
    // Each stores the value (unusable ones made usable, see below), then posts
    // "need_update_widgets" and "networkSettingsDidUpdate".
    void setResetInterval(double seconds);
    void setChartPeriod(double seconds);
    // Posts nothing.
    void setValuesUUID(const QString &key) { m_valuesUUID = key; }

    QJsonObject toJson() const override;
    // A copy with a storage key of its own, so that the copy never shares
    // (and never doubles) the original's traffic data.
    std::shared_ptr<WidgetSettings> duplicate(const std::shared_ptr<WidgetSettings> &self) const override;
    // Null when a key is missing or of the wrong type. A storage key that is
    // no UUID is replaced by a fresh one: it names stored keys and a file.
    static std::shared_ptr<NetworkDataSettings> fromJson(const QJsonValue &value);

    // An upper-case UUID text, 8-4-4-4-12.
    static QString newStorageKey();
    static bool isStorageKey(const QString &key);
    // Not finite or below one second: 60. Below 0 or not finite: 0.
    static double usableChartPeriod(double seconds);
    static double usableResetInterval(double seconds);

private:
    double m_resetInterval = 0;
    double m_chartPeriod = 60;
    QString m_valuesUUID;
};

// The running total of one network-data widget with its dates, stored as JSON
// ({"totalData", "lastUpdateDate", "startDate"}; dates in seconds since 2001)
// under the widget's storage key. Each change of the three posts
// "networkSettingsDidUpdate" with the values as the object.
class NetworkDataValues : public QObject
{
public:
    struct TotalDataUpdates
    {
        double value = 0;
        QDateTime date;
    };

    NetworkDataValues();

    const std::optional<TotalDataUpdates> &lastTotalData() const { return m_lastTotalData; }
    void setLastTotalData(const std::optional<TotalDataUpdates> &v) { m_lastTotalData = v; }
    double totalData() const { return m_totalData; }
    void setTotalData(double bytes);
    const QDateTime &lastUpdateDate() const { return m_lastUpdateDate; }
    void setLastUpdateDate(const QDateTime &date);
    const QDateTime &startDate() const { return m_startDate; }
    void setStartDate(const QDateTime &date);
    // No count started yet.
    bool hasNoStartDate() const;

    QByteArray encode() const;
    // Fills a new record from JSON; false (and error set) when it does not
    // decode or holds numbers that cannot be (not finite, negative total).
    static std::unique_ptr<NetworkDataValues> decode(const QByteArray &data, QString *error);

    static QDateTime epoch1970();

private:
    void changed(const char *field);

    std::optional<TotalDataUpdates> m_lastTotalData;
    double m_totalData = 0;
    QDateTime m_lastUpdateDate;
    QDateTime m_startDate;
};
