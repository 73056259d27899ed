#pragma once

// Registers the clock widget and its settings class with the engine.
void registerClockWidget();
