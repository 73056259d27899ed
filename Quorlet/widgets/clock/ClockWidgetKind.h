#pragma once

// Registers the clock widget (type 0) and its settings class with the engine.
void registerClockWidget();
