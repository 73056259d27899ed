/*
 * Keeps the configuration pointer it is given and logs that no weather data comes.
 */
#include "weather/WeatherManager.h"

#include <QDebug>

WeatherManager::WeatherManager(ConfigService *configService, QObject *parent)
    : QObject(parent)
    , m_configService(configService)
{
    qInfo("[WEATHER] weather manager created without a weather service: no weather data");
}
