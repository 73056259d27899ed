#pragma once

#include <QString>

// A CPU temperature in degrees Celsius as the widgets show it: always in
// Celsius, always in Russian number style ("45 °C", "45,5 °C"), whatever the
// user's locale. Not-a-number gives "--".
QString convertToCPUtempeartureFromCelsius(double celsius);

// A duration as hours:minutes, "%02ld:%02ld": 3725 seconds give "01:02";
// hours are not limited to two digits. Truncates towards zero; not-a-number
// and infinities give "00:00".
QString stringFromTimeInterval(double seconds);
