#pragma once

#include "widgets/weather/model/WeatherDataObject.h"

#include <QJsonObject>

// The token-signed REST service's answer as the weather views read it.
class WeatherKitResponseData : public WeatherDataObject
{
public:
    // Decodes the answer body; throws JsonDecodeError when a required key is
    // missing or of another type. The current reading is dated now, the days
    // now + j days; at most seven days are kept.
    static std::shared_ptr<WeatherKitResponseData> fromAnswer(const QJsonObject &answer, const QString &location,
                                                              const QDateTime &now);

    WeatherItemPtr current() const override { return m_current; }
    QList<WeatherItemPtr> forecast() const override { return m_forecast; }
    QString location() const override { return m_location; }
    void setLocation(const QString &location) override { m_location = location; }
    WeatherDataPtr copy() const override { return std::make_shared<WeatherKitResponseData>(*this); }

private:
    WeatherItemPtr m_current;
    QList<WeatherItemPtr> m_forecast;
    QString m_location;
};
