#pragma once

#include <QString>

// A number as printf's "%.*f" writes it in the C locale: places digits after
// a full stop, the exact stored value rounded to the nearest (10.46 with one
// place gives 10.5; 0.25, stored exactly, gives 0.2). Every figure the widgets
// write with a C format goes through here, so that none follows LC_NUMERIC,
// which Qt sets from the environment (a comma under de_DE beside full stops
// written by Qt's own conversions), and all round alike.
QString fixedPointText(int places, double value);

// A CPU temperature in degrees Celsius as the widgets show it: always in
// Celsius, always in Russian number style ("45 °C", "45,5 °C"), whatever the
// user's locale. Not-a-number gives "--".
QString convertToCPUtempeartureFromCelsius(double celsius);

// A duration as hours:minutes, "%02ld:%02ld": 3725 seconds give "01:02";
// hours are not limited to two digits. Truncates towards zero; not-a-number
// and infinities give "00:00".
QString stringFromTimeInterval(double seconds);
