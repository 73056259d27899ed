#pragma once

#include "platform/system/Sensors.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The logic of the sensor tool QuorletToolTemp: one temperature from the SMC
// keys of the Apple chip family, else from the fallback keys, else from the
// hwmon and thermal sensors, else -1.
namespace SensorTool {

enum class Platform { m1, m1Pro, m1Max, m1Ultra, m2, m2Pro, m2Max, m2Ultra, m3, m3Pro, m3Max, m3Ultra };
enum class Family { M1, M2, M3 };

QString platformName(Platform p);
Family familyOf(Platform p);
// Brand text -> chip model; matching ignores case ("Apple M2 Max" -> m2Max).
// Unknown brands give m1.
Platform detectPlatform(const QString &brand);
QStringList temperatureKeys(Family family);
QStringList fallbackKeys(); // "TC0D", "TC0E", "TC0F", "TC0P", "TC0H"

// A key's value in degrees, or none when it cannot be read.
using KeyReader = std::function<std::optional<double>(const QString &key)>;

// Mean of the family's readable keys; else the first fallback key below 110;
// else -1.
float smcTemperature(const QStringList &familyKeys, const KeyReader &read);
// The first positive whole reading of the chip sensors in preference order
// (CPU package sensors, then other CPU sensors, then thermal zones); -1 when
// none. Stands in for the HID temperature sensors of Apple machines.
float sensorTemperature(const std::vector<SensorReading> &readings);

// The whole program: the number it prints. Reads the SMC keys through the
// back end and the readings of the sensor source.
long computeTemperature(const QString &brand, SensorSource &source);

} // namespace SensorTool
