#pragma once

#include "widgets/common/SystemLookTable.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

class WidgetAppereanceInfo;

// The weather designs as data: layout names, design sizes, default looks,
// the panel order of their keys and the condition-image family each uses.
namespace WeatherLooks {

// "1", "1_1", "2", "3", "4", "4_1", "5", "5_1", "6", "6_1", "7", "8".
const QStringList &variants();
// "WeatherWindow" for "1", else "WeatherWindow" + variant.
QString layoutName(const QString &variant);
// The variant of a layout name; empty when unknown.
QString variantForLayout(const QString &layoutName);
QSize designSize(const QString &variant);
// Base name of the condition pictures of a current-weather design; empty for
// the designs that show none (their rows use "Weather").
QString alternativeIconsName(const QString &variant);

const SystemLooks::Table &table(const QString &variant);
QStringList sortTitles(const QString &variant);
// Null when one of the look's faces cannot be made.
std::shared_ptr<WidgetAppereanceInfo> build(const QString &variant);

} // namespace WeatherLooks
