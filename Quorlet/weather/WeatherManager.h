#pragma once

#include <QObject>

class ConfigService;

// The one weather manager of the app. Until the weather services exist it
// only keeps its configuration and answers that there is no weather data.
class WeatherManager : public QObject
{
    Q_OBJECT
public:
    explicit WeatherManager(ConfigService *configService, QObject *parent = nullptr);

    ConfigService *configService() const { return m_configService; }
    // Whether the service of the configuration's choice is in use; none yet.
    bool hasWeatherService() const { return false; }

private:
    ConfigService *m_configService = nullptr;
};
