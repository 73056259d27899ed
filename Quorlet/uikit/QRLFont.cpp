/*
 * Builds fonts by family, weight and size, and gives fonts PostScript-style names. Sizes are
 * written in pixels through QRLFontSize::set, and a family that cannot be had falls back to the
 * system font. namedFace makes a face answer to another name: it requests a family of that name,
 * substitutes the drawn family for it and records the pair, which postScriptName looks up first.
 * The family answers and the named faces are shared tables, each under its own mutex, and the code
 * here does not take one while holding the other.
 */
#include "uikit/QRLFont.h"

#include "uikit/BundleFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace QRLFontSize {
void set(QFont &font, double points)
{
    // Checked before the clamp, which would let a NaN through to lround, where the result is
    // unspecified.
    if (!std::isfinite(points))
        points = 12.0;
    // Zero and negative sizes become 1, since setPixelSize rejects them; a half rounds up.
    font.setPixelSize(int(std::lround(std::clamp(points, 1.0, maximum))));
}

QFont withSize(QFont font, double points)
{
    set(font, points);
    return font;
}

double of(const QFont &font)
{
    // pixelSize() is -1 for a font that was sized in points; such a size is converted at 96 dots
    // per inch, so 12 points give 16.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * 96.0 / 72.0;
}
} // namespace QRLFontSize

namespace {
struct FontFile
{
    const char *file;
    const char *family;
};

FontFile fileFor(QRLFontName name)
{
    switch (name) {
    case QRLFontName::sfProDisplayRegular:
        return {"SF-Pro-Display-Regular.otf", "SF Pro Display"};
    }
    // Reached just by a value outside the enumeration.
    return {"SF-Pro-Display-Regular.otf", "SF Pro Display"};
}

QFont faceAt(const QString &family, QFont::Weight weight, double size)
{
    QFont f(family);
    f.setWeight(weight);
    QRLFontSize::set(f, size);
    return f;
}
} // namespace

QFont QRLFont::systemFont(double size, QFont::Weight weight)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setWeight(weight);
    QRLFontSize::set(f, size);
    return f;
}

namespace {
// Answers of QFontDatabase::hasFamily by name. Each answer for a name that is
// not installed costs a fontconfig alias match, and looks ask for the same few
// names (the Apple faces they name) for every label of every widget. The
// answers stand until the font database changes (a font is registered).
struct FamilyAnswers
{
    QMutex lock;
    QHash<QString, bool> byName;
    QPointer<QGuiApplication> app; // whose fontDatabaseChanged clears them
};

FamilyAnswers &familyAnswers()
{
    static FamilyAnswers answers;
    return answers;
}
} // namespace

bool QRLFont::hasFamily(const QString &family)
{
    QGuiApplication *app = qGuiApp;
    // With no application there is no change signal to clear the table, so the answer is not kept.
    if (!app)
        return QFontDatabase::hasFamily(family);
    FamilyAnswers &answers = familyAnswers();
    {
        QMutexLocker locker(&answers.lock);
        // A new application object starts with an empty table and its own connection; while it
        // stays the same, the handler is connected once. QPointer turns null when the old one is
        // destroyed, so a new one at the same address is still noticed.
        if (answers.app != app) {
            answers.byName.clear();
            answers.app = app;
            QObject::connect(app, &QGuiApplication::fontDatabaseChanged, app, [] {
                FamilyAnswers &a = familyAnswers();
                QMutexLocker l(&a.lock);
                a.byName.clear();
            }, Qt::DirectConnection);
        }
        const auto it = answers.byName.constFind(family);
        if (it != answers.byName.constEnd())
            return *it;
    }
    // Asked without the lock: the handler above runs directly in the signalling thread and takes
    // the same non-recursive mutex, so a change signalled during the query would deadlock. Two
    // threads may ask for one name at once; the later insert replaces the earlier.
    const bool has = QFontDatabase::hasFamily(family);
    QMutexLocker locker(&answers.lock);
    answers.byName.insert(family, has);
    return has;
}

QFont QRLFont::getFont(QRLFontName name, double size)
{
    const FontFile file = fileFor(name);
    const QString path = bundleFontDirectory() + QLatin1Char('/') + QLatin1String(file.file);
    if (QFile::exists(path)) {
        // Registering once per file keeps the application font list from growing.
        static QHash<QString, QString> registered;
        auto it = registered.find(path);
        if (it == registered.end()) {
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
            // A file that fails to load is stored with an empty family, so it is not tried again
            // and later calls for it get the system font.
            it = registered.insert(path, families.value(0));
        }
        if (!it->isEmpty())
            return faceAt(*it, QFont::Normal, size);
        return systemFont(size);
    }
    // Not shipped: the family name goes through the app's font substitutions.
    const QString family = QLatin1String(file.family);
    if (hasFamily(family) || !QFont::substitutes(family).isEmpty())
        return faceAt(family, QFont::Normal, size);
    return systemFont(size);
}

QFont QRLFont::rubikRegularWithSize(double size)
{
    return hasFamily(QStringLiteral("Rubik")) ? faceAt(QStringLiteral("Rubik"), QFont::Normal, size)
                                              : systemFont(size);
}

QFont QRLFont::rubikBoldWithSize(double size)
{
    // The fallback keeps the weight, so bold text stays bold without the family.
    return hasFamily(QStringLiteral("Rubik")) ? faceAt(QStringLiteral("Rubik"), QFont::Bold, size)
                                              : systemFont(size, QFont::Bold);
}

QFont QRLFont::rubikMediumWithSize(double size)
{
    return hasFamily(QStringLiteral("Rubik")) ? faceAt(QStringLiteral("Rubik"), QFont::Medium, size)
                                              : systemFont(size, QFont::Medium);
}

namespace {
// Named faces by the family they ask for: the look's name, and the family
// that draws it.
struct NamedFace
{
    QString name;
    QString drawnFamily;
};
struct NamedFaces
{
    QMutex lock;
    // Keyed by the requested family, which can carry the invisible mark that namedFace adds; the
    // entry's name is without it.
    QHash<QString, NamedFace> byFamily;
};
NamedFaces &namedFaces()
{
    static NamedFaces faces;
    return faces;
}

std::optional<QString> lookNameOfFamily(const QString &family)
{
    NamedFaces &faces = namedFaces();
    QMutexLocker locker(&faces.lock);
    const auto it = faces.byFamily.constFind(family);
    if (it == faces.byFamily.constEnd())
        return std::nullopt;
    return it->name;
}

QString withoutSpaces(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

QString styleFromWeight(const QFont &font)
{
    // The limits lie halfway between the standard weights, so 700 gives Bold and 600 SemiBold.
    // Regular is left out for italics: 400 italic gives "Italic", 700 italic "BoldItalic".
    const int weight = font.weight();
    QString style;
    if (weight >= 850)
        style = QStringLiteral("Black");
    else if (weight >= 750)
        style = QStringLiteral("ExtraBold");
    else if (weight >= 650)
        style = QStringLiteral("Bold");
    else if (weight >= 550)
        style = QStringLiteral("SemiBold");
    else if (weight >= 450)
        style = QStringLiteral("Medium");
    else if (weight >= 350)
        style = font.italic() ? QString() : QStringLiteral("Regular");
    else if (weight >= 250)
        style = QStringLiteral("Light");
    else if (weight >= 150)
        style = QStringLiteral("ExtraLight");
    else
        style = QStringLiteral("Thin");
    if (font.italic())
        style += QStringLiteral("Italic");
    return style;
}
} // namespace

QString QRLFont::postScriptName(const QFont &font)
{
    const QString family = font.family();
    // Looked up first, because QFontInfo would resolve a named face to the family that draws it
    // and lose the name.
    if (const std::optional<QString> name = lookNameOfFamily(family))
        return *name;
    if (!family.isEmpty() && hasFamily(family)) {
        const QFontInfo info(font);
        QString style = info.styleName();
        if (style.isEmpty())
            style = QFontDatabase::styleString(font);
        if (style.isEmpty())
            style = QStringLiteral("Regular");
        // "SF Pro Display" in style "Regular" becomes "SFProDisplay-Regular".
        return withoutSpaces(info.family()) + QLatin1Char('-') + withoutSpaces(style);
    }
    const QString style = font.styleName().isEmpty() ? styleFromWeight(font) : font.styleName();
    return withoutSpaces(family) + QLatin1Char('-') + withoutSpaces(style);
}

QFont QRLFont::namedFace(const QString &name, const QFont &face)
{
    if (name.isEmpty() || postScriptName(face) == name)
        return face;
    // The family that really draws the face now, after any substitution, so the new name points
    // straight at it.
    const QString drawn = QFontInfo(face).family();
    if (drawn.isEmpty())
        return face;
    // A name that is itself an installed family ("Russo One") cannot be the
    // requested family: every font of that family would then report it. An
    // invisible mark makes the requested family one that exists nowhere, so
    // only the substitution below can resolve it.
    QString requested = name;
    if (hasFamily(name))
        requested += QChar(0x200B);
    {
        NamedFaces &faces = namedFaces();
        QMutexLocker locker(&faces.lock);
        auto it = faces.byFamily.find(requested);
        // A name can come back with another drawn family. The old substitution is removed first,
        // as insertSubstitution appends and the earlier entry would still be tried first.
        if (it == faces.byFamily.end() || it->drawnFamily != drawn) {
            QFont::removeSubstitutions(requested);
            QFont::insertSubstitution(requested, drawn);
            faces.byFamily.insert(requested, NamedFace{name, drawn});
        }
    }
    // Copied from the face, so size, weight and style stay and just the family changes.
    QFont named = face;
    named.setFamily(requested);
    return named;
}
