#pragma once

// Registers the settings records of the network widget kinds (12: network
// data, 13: network speed) with the engine, so that widget states decode and
// store them. The shell calls it once at start-up, before the layout loads.
void registerNetworkMeasurementKinds();
