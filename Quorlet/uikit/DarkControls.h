#pragma once

#include <QString>

// The standard controls (alerts, pop-up menus, tick boxes, dialog buttons,
// the colour panel) drawn for the app's dark windows. The platform draws them
// light, which puts light boxes on the dark windows and, where a window makes
// its labels white, white text on light grey. A window sets styleSheet() on
// itself; the rules reach the controls and alerts inside it.
namespace DarkControls {

QString styleSheet();
// The rules for plain push buttons under `selector` (e.g. "QPushButton", or
// a comma-separated list), in each of their states.
QString buttonRule(const QString &selector);
// `selectors` (one or a comma-separated list) each narrowed to `state`
// (":hover"): "A:hover, B:hover".
QString withState(const QString &selectors, const QString &state);

} // namespace DarkControls
