#pragma once

// Registers the system-monitor widget kinds (processor, memory, disk,
// battery, fans, processes) with the engine's per-type factory. The app
// registers every kind through its record (shell/WidgetKinds.cpp); tests
// that build only these kinds call this.
void registerSystemWidgets();
