#include "engine/WidgetKind.h"
#include "widgets/weather/widget/WeatherWindow.h"

// Everything the engine, the themes and the app's windows know of the kind;
// registered by its line in the kind list (engine/WidgetKind.h).
template <>
WidgetKindRecord kindRecord<WidgetKind::Weather>()
{
    WidgetKindRecord r;
    r.kind = WidgetKind::Weather;
    r.family = QStringLiteral("WeatherWindow");
    r.title = QStringLiteral("Weather");
    r.configKey = QStringLiteral("Weather");
    r.previewPrefix = QStringLiteral("wheater");
    // Designs 1 to 8.
    r.designSizes = {{{464, 144}, {416, 176}, {144, 88}, {280, 104}, {184, 144}, {170, 64}, {192, 80}, {224, 96}}};
    for (int design = 6; design <= 8; ++design)
        r.previewNames.insert(design, QStringLiteral("weather_preview_s%1").arg(design));
    r.extraLayouts = {{1, QStringLiteral("WeatherWindow1_1"), QSizeF(160, 80), QStringLiteral("wheater_preview_s1_2")},
                      {4, QStringLiteral("WeatherWindow4_1"), QSizeF(480, 112), QStringLiteral("wheater_preview_s4_2")},
                      {5, QStringLiteral("WeatherWindow5_1"), QSizeF(160, 304), QStringLiteral("wheater_preview_s5_2")},
                      {6, QStringLiteral("WeatherWindow6_1"), QSizeF(328, 88), QStringLiteral("wheater_preview_s6_2")}};
    r.hasSettings = true;
    // Without its place the widget has nothing to show.
    r.settingsRequired = true;
    // Placed from the profile's widget list over the clock, it moves just above it.
    r.placedAbove = WidgetKind::Clock;
    r.attach = registerWeatherWidget;
    return r;
}
