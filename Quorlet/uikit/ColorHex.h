#pragma once

#include <QColor>
#include <QtGlobal>

// Fixed colours are written as hexadecimal numbers throughout the app.
//
// colorWithHexValue reads the value by its size: up to 0xFFFFFF it is
// 0xRRGGBB (opaque), from 0x01000000 on it is 0xRRGGBBAA. A colour whose red
// byte is 0 cannot be written as RGBA through it (0x00GGBBAA looks like RGB);
// callers that mean RGBA say so with colorWithHexRGBA.
QColor colorWithHexValue(quint32 value);
QColor colorWithHexRGB(quint32 rgb);    // 0xRRGGBB, alpha 1; higher bits ignored
QColor colorWithHexRGBA(quint32 rgba);  // 0xRRGGBBAA, always

// The colour part-way between two colours: each of red, green, blue and alpha
// is (second - first) * distance + first, with distance clamped to 0...1.
QColor colorBetween(const QColor &first, const QColor &second, float distance);

// The colour with its alpha replaced (a frequent need of the layer helpers).
QColor colorWithAlpha(const QColor &color, double alpha);
