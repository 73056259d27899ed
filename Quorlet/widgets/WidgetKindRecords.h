#pragma once

class WidgetKindRegistry;

// Adds every kind's record to the registry. Every program that links the
// widgets runs it on the shared registry before main (widgets/install).
void registerWidgetKindRecords(WidgetKindRegistry &registry);
