#pragma once

#include "widgets/weather/model/WeatherLocation.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The place of the machine's public IP address, from an IP-geolocation web
// service ("<base>/json.gp"), kept for the rest of the run once found.
// Main thread only. Loads made while one runs share its request. A new place
// is announced with "geolocation_did_update"; an answer that names no usable
// place announces nothing (the view models would only ask again).
class IPLocationManager
{
public:
    using LocationCompletion = std::function<void(std::optional<WeatherLocation>)>;

    explicit IPLocationManager(QString baseUrl); // empty: off
    IPLocationManager();                         // from the settings

    // The app's one instance.
    static IPLocationManager &shared();
    // Starts the first lookup in the background.
    static void start();

    std::optional<WeatherLocation> wkLocationItem() const { return m_wkLocationItem; }
    // The known place at once, else after a load (possibly nothing).
    void requestLocation(LocationCompletion completion);
    // true when the load found a new place.
    void loadLocation(std::function<void(bool)> completion);

    // Strict reading of a coordinate text: no blanks, a whole number in the
    // C locale's notation, nothing after it, finite.
    static std::optional<float> coordinate(const QString &text);

private:
    void finishLoad(bool found);

    QString m_baseUrl;
    std::optional<WeatherLocation> m_wkLocationItem;
    QList<std::function<void(bool)>> m_waiting;
    bool m_loading = false;
    // Answers that arrive after this object is gone are dropped.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
