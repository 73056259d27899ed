#pragma once

#include <QFont>

// Font sizes in this app are design points: one point is one logical pixel,
// as on the platform the layouts were drawn for. Qt's point sizes depend on
// the screen's dots per inch, so sizes are set as pixel sizes through these
// helpers; fractional sizes round to the nearest whole pixel (at least 1).
namespace QRLFontSize {
// The largest size drawn; looks may store more (they are read as they stand).
inline constexpr double maximum = 1000.0;
// Sets the size, brought into 1...maximum.
void set(QFont &font, double points);
QFont withSize(QFont font, double points);
// The size of a font in design points (pixel size, or the point size
// converted at 96 dots per inch when the font was given in points).
double of(const QFont &font);
} // namespace QRLFontSize

enum class QRLFontName { sfProDisplayRegular = 0 };

class QRLFont
{
public:
    // The face of the named font file of the bundle (bundleFontDirectory()/<file>) at
    // `size`; when the file is not shipped, the family of that name (which the
    // font substitutions may map to a shipped face); never an invalid font.
    static QFont getFont(QRLFontName name, double size);

    // Rubik faces, each falling back to the system font at the size and weight.
    static QFont rubikRegularWithSize(double size);
    static QFont rubikBoldWithSize(double size);
    static QFont rubikMediumWithSize(double size);

    // The system (general) font at a size and weight.
    static QFont systemFont(double size, QFont::Weight weight = QFont::Normal);

    // Whether a family is available as it is (registered or installed).
    static bool hasFamily(const QString &family);

    // The name looks know a font by, PostScript style ("SFProDisplay-Bold"):
    // the name a named face was made under; else, for an installed family,
    // the drawn face's family and style without spaces joined by a hyphen;
    // else the requested family with a style read from the weight and slant.
    static QString postScriptName(const QFont &font);
    // `face` under the name a look gave it. Looks name faces that are drawn
    // by a stand-in ("SFProDisplay-Bold" drawn with Inter Bold); the font
    // returned asks for the look's name, and a font substitution from that
    // name to the face's family makes Qt draw the face. So the font reports
    // the look's name (postScriptName) and a look made from it stores that
    // name, never the stand-in's. A name that is an installed family, or
    // that the face already answers to, gives the face unchanged.
    static QFont namedFace(const QString &name, const QFont &face);
};
