#pragma once

// Registers the processor widget with the engine's factory.
void registerCPUWidget();
