#pragma once

// Registers the calendar widget (type 1) with the engine's factory.
void registerCalendarWidget();
