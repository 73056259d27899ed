#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <functional>

class OmbrelSkin;
class OmbrelThemeInfo;
class QObject;

// Pictures of themes drawn from the themes themselves: every widget of the
// theme rendered at its place (no window shown) over the theme's wallpaper,
// on a canvas the proportions of the screen. Built-in themes are drawn once
// per form, screen and drive count, and kept for a while. Main thread.
namespace ThemePictures {
// The picture of a built-in theme on the current screen, at most 1200 points
// wide; drawn now when none is kept for this moment.
QImage pictureOf(const OmbrelThemeInfo &theme);
// The picture kept for this moment, or none; nothing is drawn.
QImage keptPictureOf(const OmbrelThemeInfo &theme);
// The same picture without holding the event loop while it is drawn: one
// widget per turn of the loop (widgets render only on the main thread), the
// wallpaper and the composing on the picture threads. done gets it on a later
// turn, unless context went first; a drawing nobody waits for any more stops.
// Asks for a picture already being drawn share that drawing.
void drawPictureOf(const OmbrelThemeInfo &theme, QObject *context, std::function<void(const QImage &)> done);
// Every item of a theme drawn at its frame on a canvas of the screen's frame
// (y-up), scaled by factor.
QImage compose(const OmbrelSkin &theme, const QRectF &screen, double factor);
void clearCache();
} // namespace ThemePictures
