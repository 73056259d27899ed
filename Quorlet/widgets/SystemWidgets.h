#pragma once

// Registers the system-monitor widget kinds (CPU 8, memory 7, disk 4) with the
// engine's per-type factory. The shell calls it once at start-up, before the
// widget manager shows the stored layout.
void registerSystemWidgets();
