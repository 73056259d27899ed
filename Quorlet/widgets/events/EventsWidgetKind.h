#pragma once

// Registers the events widget (type 9) and its settings record with the engine.
void registerEventsWidget();
