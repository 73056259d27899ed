#pragma once

#include "uikit/QRLFont.h"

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
    // A face by the name a default look gives it, at a size, with the cap
    // height of the face that draws it at that size (what fromQFont records
    // for a picked face); without cap height when no face of that name is
    // available here. The name is kept as given.
    static Font ofFace(const QString &name, double size);
    // The face through FontResolver (substitutions included) at the size that
    // gives the target cap height; nullopt when no face of that name is
    // available. A face whose cap height is not positive is drawn at size.
    // Sizes are brought into 1...drawableSizeLimit here, where they are used,
    // not when they are read.
    std::optional<QFont> toQFont() const;
    static constexpr double drawableSizeLimit = QRLFontSize::maximum;

    QJsonObject toJson() const;
    // Requires a "name" string and a "size" number; "targetCapHeight" may be
    // missing. Any number is read as it stands (a size of 0.5, a cap height of
    // 0): toQFont() decides what can be drawn, so a look is never dropped
    // for a value only its drawing has to bound.
    static std::optional<Font> fromJson(const QJsonValue &value, QString *why = nullptr);

    bool operator==(const Font &) const = default;
};
