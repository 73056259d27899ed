#pragma once

#include "platform/ScreenGeometry.h"

#include <QRectF>
#include <QString>
#include <optional>

// The attached screens as the widget states see them: y-up global frames from
// the platform's screen provider, primary (main) screen first. Nothing is
// cached; every call reads the provider again.
namespace ScreenSet {

QList<ScreenInfo> screens();
std::optional<ScreenInfo> mainScreen();

// Text of one number in a screen-set key: the shortest decimal that reads back
// as the same double, whole numbers with ".0", infinities as "inf" / "-inf".
QString keyNumber(double value);
// "minX-maxX && minY-maxY" over the union of every screen frame.
QString screenSetKey(const QList<ScreenInfo> &screens);
QString screenSetKey();

// The first screen frame that wholly contains rect, else the main screen's
// frame (the zero rectangle with no screen at all).
QRectF frameOfScreenContaining(const QRectF &rect);
// The first screen whose frame intersects rect, else the main screen, else none.
std::optional<ScreenInfo> screenIntersecting(const QRectF &rect);

// Where a widget with this frame is shown: the frame itself when it lies at
// least partly on a screen (or is empty); otherwise the frame moved, whole and
// at its size, onto the nearest screen (the first of equally near ones). A
// frame larger than that screen keeps its top-left corner on it.
QRectF frameOnNearestScreen(const QRectF &frame, const QList<ScreenInfo> &screens);
QRectF frameOnNearestScreen(const QRectF &frame);

// Exact size comparison as the stored entries use it.
bool sameSize(const QSizeF &a, const QSizeF &b);

} // namespace ScreenSet
