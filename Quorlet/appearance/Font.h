#pragma once

#include <QFont>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// A font as stored in looks: the face's PostScript-style name (as default
// looks name it, Apple faces included), the size in design points (one point
// is one logical pixel, see uikit/QRLFont.h), and optionally the
// height the capitals are to have, so that a face with short capitals is
// drawn larger than one with tall capitals.
struct Font {
    QString name;
    double size = 0;
    std::optional<double> targetCapHeight;

    // Name, point size and cap height of a real font.
    static Font fromQFont(const QFont &font);
    // The same face at another point size, with the cap height at that size.
    static Font fromQFont(const QFont &font, double size);
    // The face through FontResolver (substitutions included) at the size that
    // gives the target cap height; nullopt when no face of that name is
    // available. A face whose cap height is not positive is drawn at size.
    std::optional<QFont> toQFont() const;

    QJsonObject toJson() const;
    // Requires a non-empty "name" and a "size" in 1...512; "targetCapHeight"
    // may be missing but when present must be a finite number above 0.
    static std::optional<Font> fromJson(const QJsonValue &value, QString *why = nullptr);

    bool operator==(const Font &) const = default;
};
