#pragma once

#include "widgets/weather/model/WeatherDataObject.h"

#include <QHash>
#include <QLocale>
#include <QString>

// What every weather reading offers the views: its condition status, its
// temperature as text and the picture of its condition.
namespace WeatherConditions {

// The forecast service's status for a condition word of the REST service
// (case does not matter); 1000 for any other text.
int conditionStatus(const WeatherItemObject &item);

// The whole-degree temperature in the locale's unit: Fahrenheit in a locale
// that measures the US way, else Celsius ("21°C", "70°F"); halves round to
// even.
QString temperature(const WeatherItemObject &item, const QLocale &locale = QLocale());

// The image name "<base> status=<n>, Theme=<Light|Dark>", else the same with
// ", Time=<Day|Night>", looked up in the table of condition images; the
// image's resource path, or empty when the bundle has neither.
QString imageForConditionWithBaseName(const WeatherItemObject &item, const QString &baseName, bool isWhite);

// The table of condition images: image name -> resource path, made from the
// files ":/images/weather/<base>_<status>_<Light|Dark>[_<Day|Night>].svg".
const QHash<QString, QString> &imageTable();
void setImageTableForTesting(const QHash<QString, QString> *table); // null: the bundle's

} // namespace WeatherConditions
