#pragma once

#include <QColor>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// A colour as stored in looks: sRGB components kept as doubles, exactly as
// read, so that a stored look is written back unchanged.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    static Color white();
    static Color black();
    // 0xRRGGBB (alpha 1) or, above 0xFFFFFF, 0xRRGGBBAA; each byte / 255.
    static Color fromHex(quint32 hex);
    // The sRGB form of a QColor; an invalid colour gives the fixed fallback
    // (1, 0, 1, 0.78) so that a broken value shows up instead of vanishing.
    // QColor holds 16 bits per component, so a colour that went through a
    // QColor is exact to 1/65535.
    static Color fromQColor(const QColor &color);
    // Components brought into 0...1, where the colour is used.
    QColor toQColor() const;

    QJsonObject toJson() const;
    // Requires all four members as numbers; they are kept as they stand.
    static std::optional<Color> fromJson(const QJsonValue &value, QString *why = nullptr);

    bool operator==(const Color &) const = default;
};
