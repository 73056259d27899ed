#pragma once

#include <QFont>

// Font sizes in this app are design points: one point is one logical pixel,
// as on the platform the layouts were drawn for. Qt's point sizes depend on
// the screen's dots per inch, so sizes are set as pixel sizes through these
// helpers; fractional sizes round to the nearest whole pixel (at least 1).
namespace QRLFontSize {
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
    // The face of the named font file of the bundle (":/fonts/<file>") at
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
};
