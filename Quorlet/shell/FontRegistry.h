#pragma once

#include <QFont>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The fonts the app ships in resources/fonts, and the answer to "which face do
// I draw for this name" for every name that looks and layouts use.
//
// Looks name Apple's system faces ("SFCompactDisplay-Bold", "SF Pro Display
// Heavy", "DINCondensed-Bold"). Those are not redistributable, so each Apple
// family maps to a shipped free family of the same shape, and the weight named
// in the style part is kept. The table lives in FontRegistry.cpp and nowhere else.
class FontRegistry
{
public:
    // What a font file says about itself (its sfnt 'name' and 'OS/2' tables).
    struct FaceNames
    {
        QString postScriptName; // "Rubik-Bold"
        QString family;         // typographic family when present ("Barlow")
        QString style;          // typographic subfamily ("Medium")
        QString fullName;       // "Barlow Medium"
        int weight = 400;       // OS/2 usWeightClass, 100..900
        bool italic = false;
        bool isValid() const { return !postScriptName.isEmpty() || !family.isEmpty(); }
    };

    // A face a name resolves to: family as the font database knows it, CSS weight, slant.
    struct Face
    {
        QString family;
        int weight = 400;
        bool italic = false;
        bool operator==(const Face &o) const
        {
            return family == o.family && weight == o.weight && italic == o.italic;
        }
    };

    struct RegisteredFile
    {
        QString fileName; // "Rubik-Bold.ttf"
        int fontId = -1;  // QFontDatabase application font id, -1 when it failed
        FaceNames names;
        QString qtFamily; // the family the font database lists for it
    };

    struct RegistrationResult
    {
        QStringList missing; // files of the table that do not exist
        QStringList failed;  // files that exist but the font database refused
        int registered = 0;
    };

    // The shipped files, in registration order.
    static const QStringList &shippedFontFiles();
    // The folder of the shipped font files (uikit/BundleFonts.h).
    static QString bundleFontDirectory();

    // Registers every shipped file from the bundle. A shipped file that is
    // missing means a broken build: the program stops with a log line.
    static void registerShippedFonts();
    // Registers the given files from a folder and reports what went wrong.
    static RegistrationResult registerFonts(const QString &directory, const QStringList &files);
    static const std::vector<RegisteredFile> &registeredFiles();

    // Reads the names of a TrueType/OpenType font file's first face.
    static FaceNames readFaceNames(const QByteArray &fontData);

    // The shipped face a name stands for: a shipped face by its own name, or an
    // Apple face through the substitution table. Empty when the name is neither.
    static std::optional<Face> faceForName(const QString &name);
    // The Apple family a name belongs to when it is one of the substituted ones.
    static bool isSubstitutedName(const QString &name);
    // A font for the name at the given point size: the shipped or substituted
    // face, else an installed family of that name, else the application font.
    static QFont resolveFont(const QString &name, qreal pointSize);
    // Whether a look that names this face can be shown as designed: shipped,
    // mapped to a shipped face, or installed on this machine.
    static bool isFontAvailable(const QString &name);

    // Lets the appearance layer's font look-ups answer through this table.
    static void installResolverHooks();

private:
    static std::optional<Face> lookUpFace(const QString &name);
};
