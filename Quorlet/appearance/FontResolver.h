#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Turns the font names that looks store into real fonts on this machine.
//
// Default looks name Apple faces ("SFProDisplay-Bold") that are not shipped;
// the shell's font registry knows which shipped face stands in for each and
// sets the hooks at start-up. Without hooks (tests, tools) a name resolves
// only to a face QFontDatabase has: an installed family name, or a
// PostScript-style "FamilyWithoutSpaces-StyleWithoutSpaces" name.
namespace FontResolver {

struct Hooks {
    // A font for a name that is not installed as such (Apple faces mapped to
    // shipped faces); nullopt when the name is not in the table.
    std::function<std::optional<QFont>(const QString &name, double pointSize)> substitute;
    // The installed family standing in for a family name ("SF Pro Display"
    // -> "Inter"); empty when the family is not mapped.
    std::function<QString(const QString &family)> substituteFamily;
};

void setHooks(Hooks hooks);
const Hooks &hooks();
// Forget cached look-ups (after fonts were registered or hooks changed).
void clearCache();

// The font for a stored name at a point size; nullopt when neither the
// substitution table nor the installed fonts know the name. The font
// answers to the name asked for (see postScriptName).
std::optional<QFont> fontForName(const QString &name, double pointSize);
bool isAvailable(const QString &name);

// The installed family to draw a family name with: the family itself when
// installed, else its substitute when that is installed, else empty.
QString installedFamilyFor(const QString &family);
// Installed families in QFontDatabase's order.
QStringList installedFamilies();

// The name a look stores for a font (QRLFont::postScriptName): the name it
// was resolved from for fonts this resolver made, so that a face drawn by a
// stand-in keeps the look's name ("SFProDisplay-Bold", not "Inter-Bold");
// otherwise family and style without spaces joined by a hyphen.
QString postScriptName(const QFont &font);
QString compactName(const QString &text);

} // namespace FontResolver
