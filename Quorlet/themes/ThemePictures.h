#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

class OmbrelSkin;
class OmbrelThemeInfo;

// Pictures of themes drawn from the themes themselves: every widget of the
// theme rendered at its place (no window shown) over the theme's wallpaper,
// on a canvas the proportions of the screen. Built-in themes are drawn once
// per form, screen and drive count, and kept.
namespace ThemePictures {
// The picture of a built-in theme on the current screen, at most 1200 points wide.
QImage pictureOf(const OmbrelThemeInfo &theme);
// Every item of a theme drawn at its frame on a canvas of the screen's frame
// (y-up), scaled by factor.
QImage compose(const OmbrelSkin &theme, const QRectF &screen, double factor);
void clearCache();
} // namespace ThemePictures
