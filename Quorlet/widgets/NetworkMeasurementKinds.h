#pragma once

// Registers the settings records of the network widget kinds (network data,
// network speed) with the engine, so that widget states decode and store
// them. Each kind's record registers its own at start-up, before the layout
// loads; registerNetworkMeasurementKinds registers both.
void registerNetworkDataSettings();
void registerNetworkSpeedSettings();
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
