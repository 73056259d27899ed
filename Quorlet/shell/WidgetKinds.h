#pragma once

// Registers every widget kind with the engine: its settings decoder and its
// factory of window controllers. Runs once at start, before anything decodes
// a saved widget state or a theme item; the engine never includes a kind.
void registerWidgetKinds();
