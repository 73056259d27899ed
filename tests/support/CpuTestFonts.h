#pragma once

// Registers the bundle's font files and the stand-ins for the Apple faces the
// CPU looks name, as the shell does at start-up, so that default looks exist
// in tests and renders show the real faces.
namespace CpuTestFonts {
void install();
}
