#include "shell/WidgetKinds.h"

#include "calendar/CalendarWidgetKind.h"
#include "calendar/events/EventsWidgetKind.h"
#include "clock/ClockWidgetKind.h"
#include "measurement/network/NetworkMeasurementKinds.h"
#include "player/PlayerWindow.h"
#include "stocks/StockWidgetSettings.h"
#include "stocks/StockWindow.h"
#include "weather/widget/WeatherWindow.h"
#include "widgets/network/data/NetworkDataWindow.h"
#include "widgets/network/speed/NetworkSpeedWindow.h"
#include "widgets/system/SystemWidgets.h"

void registerWidgetKinds()
{
    // Settings of kinds whose windows come below.
    registerStockSettings();
    registerNetworkMeasurementKinds();

    registerSystemWidgets();
    registerClockWidget();
    registerCalendarWidget();
    registerPlayerWidget();
    registerEventsWidget();
    registerWeatherWidget();
    registerStockWidget();
    registerNetworkDataWidget();
    registerNetworkSpeedWidget();
}
