#pragma once

#include "appearance/Font.h"

#include <QColor>
#include <QFont>
#include <QJsonDocument>
#include <QVariant>

// Small pieces the element configs share.
namespace ConfigSupport {

inline QVariant colorValue(const Color &color) { return QVariant::fromValue(color.toQColor()); }

inline QVariant fontValue(const Font &font)
{
    const std::optional<QFont> qfont = font.toQFont();
    return qfont ? QVariant::fromValue(*qfont) : QVariant();
}

// Fonts compare by what is stored, not by what this machine can draw.
inline QVariant fontComparable(const Font &font)
{
    return QString::fromUtf8(QJsonDocument(font.toJson()).toJson(QJsonDocument::Compact));
}

// A font picked in the editor keeps the point size of the look being edited,
// so choosing another family never resizes the element.
inline Font fontKeepingSize(const QFont &picked, const Font &current)
{
    if (current.size > 0)
        return Font::fromQFont(picked, current.size);
    return Font::fromQFont(picked);
}

} // namespace ConfigSupport
