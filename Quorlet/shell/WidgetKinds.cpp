#include "shell/WidgetKinds.h"

#include "widgets/NetworkMeasurementKinds.h"
#include "widgets/SystemWidgets.h"
#include "widgets/calendar/CalendarWidgetKind.h"
#include "widgets/clock/ClockWidgetKind.h"
#include "widgets/events/EventsWidgetKind.h"
#include "widgets/networkdata/NetworkDataWindow.h"
#include "widgets/networkspeed/NetworkSpeedWindow.h"
#include "widgets/player/PlayerWindow.h"
#include "widgets/stocks/StockWidgetSettings.h"
#include "widgets/stocks/StockWindow.h"
#include "widgets/weather/widget/WeatherWindow.h"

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
