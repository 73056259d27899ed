/*
 * Builds colours from packed hexadecimal numbers and mixes or fades existing ones. The hex readers
 * shift the wanted byte to the bottom and leave the masking to one helper.
 */
#include "uikit/ColorHex.h"

#include <algorithm>
#include <cmath>

namespace {
QColor fromBytes(quint32 r, quint32 g, quint32 b, float a)
{
    QColor c;
    c.setRgbF(float(r & 0xFF) / 255.0f, float(g & 0xFF) / 255.0f, float(b & 0xFF) / 255.0f, a);
    return c;
}
} // namespace

QColor colorWithHexRGB(quint32 rgb)
{
    return fromBytes(rgb >> 16, rgb >> 8, rgb, 1.0f);
}

QColor colorWithHexRGBA(quint32 rgba)
{
    return fromBytes(rgba >> 24, rgba >> 16, rgba >> 8, float(rgba & 0xFF) / 255.0f);
}

QColor colorWithHexValue(quint32 value)
{
    // 0x1C1C1E is at most 0xFFFFFF and reads as opaque RGB; 0x1C1C1E80 is larger and reads as RGBA
    // with alpha 128/255.
    return value > 0xFFFFFFu ? colorWithHexRGBA(value) : colorWithHexRGB(value);
}

QColor colorBetween(const QColor &first, const QColor &second, float distance)
{
    // NaN compares false both ways; treat it as the start of the range.
    if (!(distance >= 0.0f))
        distance = 0.0f;
    distance = std::min(distance, 1.0f);
    // Both ends are converted to RGB first, so colours kept in another model, such as HSV, mix by
    // the same channels.
    const QColor a = first.toRgb();
    const QColor b = second.toRgb();
    auto mix = [distance](float x, float y) { return (y - x) * distance + x; };
    QColor c;
    c.setRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
              mix(a.alphaF(), b.alphaF()));
    return c;
}

QColor colorWithAlpha(const QColor &color, double alpha)
{
    QColor c = color.toRgb();
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}
