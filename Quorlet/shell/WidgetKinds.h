#pragma once

// Registers every widget kind with the engine: its settings decoder and its
// factory of window controllers, through the hook of the kind's record. Runs
// once at start, before anything decodes a saved widget state or a theme
// item; the engine never includes a kind. A kind without a record stops the
// app here with a message naming it.
void registerWidgetKinds();
