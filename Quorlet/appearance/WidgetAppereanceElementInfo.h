#pragma once

#include "appearance/Color.h"
#include "appearance/Font.h"

#include <QColor>
#include <QFont>
#include <QtGlobal>
#include <concepts>
#include <optional>

// One value per look, dark first. T is Color, Font or qint64 (opacity per
// cent, corner radius in points). Written as {"dark": ..., "light": ...}
// (see AppearanceJson).
template <typename T>
struct WidgetAppereanceElementInfo {
    T dark{};
    T light{};

    WidgetAppereanceElementInfo() = default;
    WidgetAppereanceElementInfo(T darkValue, T lightValue) : dark(std::move(darkValue)), light(std::move(lightValue)) {}
    explicit WidgetAppereanceElementInfo(T value) : dark(value), light(std::move(value)) {}

    const T &value(bool isDark) const { return isDark ? dark : light; }
    void setValue(T value, bool isDark) { (isDark ? dark : light) = std::move(value); }

    bool operator==(const WidgetAppereanceElementInfo &) const = default;

    // Colour pairs as content views write their defaults.
    static WidgetAppereanceElementInfo withColor(const QColor &color) requires std::same_as<T, Color>
    {
        return WidgetAppereanceElementInfo(Color::fromQColor(color));
    }
    static WidgetAppereanceElementInfo withColors(const QColor &darkColor, const QColor &lightColor) requires std::same_as<T, Color>
    {
        return {Color::fromQColor(darkColor), Color::fromQColor(lightColor)};
    }
    static WidgetAppereanceElementInfo withHex(quint32 hex) requires std::same_as<T, Color>
    {
        return WidgetAppereanceElementInfo(Color::fromHex(hex));
    }
    static WidgetAppereanceElementInfo withHex(quint32 darkHex, quint32 lightHex) requires std::same_as<T, Color>
    {
        return {Color::fromHex(darkHex), Color::fromHex(lightHex)};
    }
    static WidgetAppereanceElementInfo white() requires std::same_as<T, Color> { return WidgetAppereanceElementInfo(Color::white()); }
    static WidgetAppereanceElementInfo black() requires std::same_as<T, Color> { return WidgetAppereanceElementInfo(Color::black()); }
    static WidgetAppereanceElementInfo blackWhite() requires std::same_as<T, Color> { return {Color::black(), Color::white()}; }
    static WidgetAppereanceElementInfo whiteBlack() requires std::same_as<T, Color> { return {Color::white(), Color::black()}; }
    static WidgetAppereanceElementInfo blackWhite(double whiteAlpha, double blackAlpha) requires std::same_as<T, Color>
    {
        return {Color{0, 0, 0, blackAlpha}, Color{1, 1, 1, whiteAlpha}};
    }
    static WidgetAppereanceElementInfo whiteBlack(double whiteAlpha, double blackAlpha) requires std::same_as<T, Color>
    {
        return {Color{1, 1, 1, whiteAlpha}, Color{0, 0, 0, blackAlpha}};
    }
    // The same real font (name, size, cap height) in both looks.
    static WidgetAppereanceElementInfo withFont(const QFont &font) requires std::same_as<T, Font>
    {
        return WidgetAppereanceElementInfo(Font::fromQFont(font));
    }
    // A face a default look names, at a size, in both looks: the name as
    // given and the cap height of the face that draws it (Font::ofFace), as
    // a font picked from this machine would record it.
    static WidgetAppereanceElementInfo withFace(const QString &name, double size) requires std::same_as<T, Font>
    {
        return WidgetAppereanceElementInfo(Font::ofFace(name, size));
    }
    // A stored face name at a size in both looks, without asking the machine
    // for the face (default looks name Apple faces the machine may not have).
    static WidgetAppereanceElementInfo withFontName(const QString &name, double size,
                                                    std::optional<double> targetCapHeight = std::nullopt) requires std::same_as<T, Font>
    {
        return WidgetAppereanceElementInfo(Font{name, size, targetCapHeight});
    }
};

using ColorPair = WidgetAppereanceElementInfo<Color>;
using FontPair = WidgetAppereanceElementInfo<Font>;
using IntPair = WidgetAppereanceElementInfo<qint64>;
