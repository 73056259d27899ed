#pragma once

// Registers the memory widget with the engine's factory.
void registerRAMWidget();
