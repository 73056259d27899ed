#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The font families the customisation window offers, reduced to those this
// machine can draw: installed families, and Apple families the shell's font
// registry maps to an installed stand-in. All fonts it makes are 10 points.
class FontList
{
public:
    struct FontListInfo {
        QString family;
        QString type;     // style name, e.g. "Bold"
        QString fontName; // PostScript-style name, usable with FontResolver
        bool operator==(const FontListInfo &) const = default;
    };

    // Where families and their styles come from; QFontDatabase unless a test
    // gives its own.
    struct Source {
        std::function<QStringList()> families;
        std::function<QStringList(const QString &family)> styles;
        std::function<QString(const QString &family)> substituteFamily;
    };
    static Source systemSource();

    // The one list of the process, built on first use from the installed
    // fonts (so after the shell registered the bundle's fonts and hooks).
    static FontList &shared();
    // The 26 families chosen for widgets, in their fixed order.
    static const QStringList &offeredFamilyNames();

    FontList(Source source, const QString &localeKey);

    // Offered families in the font database's order; stand-in families
    // follow in the fixed order.
    const QStringList &familyList() const { return m_familyList; }
    // Members of a family in the database's order, one per face name.
    QList<FontListInfo> fonts(const QString &family) const;
    // The style of a font within its family, nullopt when no member matches.
    std::optional<QString> fontType(const QFont &font) const;
    std::optional<QFont> font(const QString &family) const;
    // The member with that style, else the family's first member.
    std::optional<QFont> font(const QString &family, const QString &type) const;
    std::optional<QFont> randomFont() const;

    // The same questions under the names the editor rows use.
    QList<FontListInfo> styles(const QString &family) const { return fonts(family); }
    std::optional<QString> styleName(const QFont &font) const { return fontType(font); }

private:
    Source m_source;
    QStringList m_familyList;
};
