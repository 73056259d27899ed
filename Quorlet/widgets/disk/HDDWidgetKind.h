#pragma once

// Registers the disk widget (type 4) with the engine's factory.
void registerHDDWidget();
