#pragma once

#include <QPointF>

class QWindow;

// Window moves done by the window manager (so they snap and keep to the
// screens as the desktop does it).
namespace SystemMove {

// Asks the window manager to move `window` with the pointer, as from a press
// at `pressGlobal`. A move that starts only once the pointer has travelled
// some way still keeps the pressed spot under the pointer: on X11 the manager
// is told the press position (Qt's own request names the pointer's latest
// position, so the window would lag the pointer by the travel before the
// move). Elsewhere Qt's request stands. False when nothing was asked.
bool start(QWindow *window, QPointF pressGlobal);

// Takes back a move asked for by start() whose button went up before the
// manager took the pointer: the manager would otherwise keep the window on
// the pointer until the next click, and eat that click.
void cancel(QWindow *window);

} // namespace SystemMove
