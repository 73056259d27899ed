#pragma once

// Registers the memory widget (type 7) with the engine's factory.
void registerRAMWidget();
