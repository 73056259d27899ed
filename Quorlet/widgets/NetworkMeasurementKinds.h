#pragma once

// Registers the settings records of the network widget kinds (12: network
// data, 13: network speed) with the engine, so that widget states decode and
// store them. The shell calls it once at start-up, before the layout loads.
void registerNetworkMeasurementKinds();

#include <memory>

struct WidgetCreationContext;
class NetworkDataViewModel;
class NetworkSpeedViewModel;

// The view models the kinds' creators hand to their windows: the state's
// settings when they are the kind's own (else new ones) and, for network
// data, the widget manager's shared counter.
std::unique_ptr<NetworkDataViewModel> makeNetworkDataViewModel(const WidgetCreationContext &context);
std::unique_ptr<NetworkSpeedViewModel> makeNetworkSpeedViewModel(const WidgetCreationContext &context);
