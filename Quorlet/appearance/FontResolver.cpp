/*
 * Resolves a stored font name in two stages: the substitute hook is asked first, and a name it
 * does not supply goes through a cached search of the installed families. Either way the font
 * passes through QRLFont::namedFace with the name asked for. Hooks and cache are shared by all
 * callers, and setHooks empties the cache because earlier look-ups may have used the old
 * substituteFamily.
 */
#include "appearance/FontResolver.h"

#include "appearance/FontList.h"
#include "uikit/QRLFont.h"

#include <QFontDatabase>
#include <QHash>

namespace FontResolver {

namespace {
Hooks &hookStore()
{
    static Hooks hooks;
    return hooks;
}

struct Face {
    QString family;
    QString style; // empty: the family's default face
};

// name -> installed face (or nullopt when the name is unknown)
QHash<QString, std::optional<Face>> &cache()
{
    // Unknown names are kept as nullopt too, so a font registered after a failed look-up is found
    // only once clearCache has run.
    static QHash<QString, std::optional<Face>> faces;
    return faces;
}

// Compares without spaces but with case, so "SemiBold" finds "Semi Bold". The database's own
// spelling is returned, since QFontDatabase::font is later asked with it.
std::optional<Face> faceInFamily(const QString &family, const QString &compactStyle)
{
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString &style : styles) {
        if (compactName(style) == compactStyle)
            return Face{family, style};
    }
    return std::nullopt;
}

std::optional<Face> lookUpFace(const QString &name)
{
    const QStringList families = QFontDatabase::families();
    if (families.contains(name))
        return Face{name, QString()};

    // Splitting at the last hyphen keeps hyphens inside a family: "A-B-Bold" gives "A-B" and
    // "Bold". A name without one looks for "Regular".
    const int dash = name.lastIndexOf(QLatin1Char('-'));
    const QString familyPart = dash > 0 ? name.left(dash) : name;
    const QString stylePart = dash > 0 ? name.mid(dash + 1) : QStringLiteral("Regular");

    for (const QString &family : families) {
        if (compactName(family) == familyPart) {
            if (auto face = faceInFamily(family, stylePart))
                return face;
        }
    }
    // A family of the offered list that is not installed but has a stand-in
    // ("SFProDisplay-Bold" -> the stand-in family's Bold face).
    if (hookStore().substituteFamily) {
        for (const QString &offered : FontList::offeredFamilyNames()) {
            if (compactName(offered) != familyPart)
                continue;
            const QString standIn = hookStore().substituteFamily(offered);
            if (!standIn.isEmpty() && families.contains(standIn)) {
                if (auto face = faceInFamily(standIn, stylePart))
                    return face;
                return Face{standIn, QString()};
            }
        }
    }
    return std::nullopt;
}
} // namespace

void setHooks(Hooks hooks)
{
    hookStore() = std::move(hooks);
    clearCache();
}

const Hooks &hooks() { return hookStore(); }

void clearCache() { cache().clear(); }

std::optional<QFont> fontForName(const QString &name, double pointSize)
{
    if (name.isEmpty())
        return std::nullopt;
    if (hookStore().substitute) {
        if (auto font = hookStore().substitute(name, pointSize))
            return QRLFont::namedFace(name, *font);
    }
    // The size is not part of the key, because the cached face is turned into a new font on every
    // call.
    auto it = cache().find(name);
    if (it == cache().end())
        it = cache().insert(name, lookUpFace(name));
    if (!*it)
        return std::nullopt;
    const Face &face = **it;
    QFont font = face.style.isEmpty() ? QFont(face.family) : QFontDatabase::font(face.family, face.style, 10);
    // With a zero or negative size a styled face stays at 10 points and a bare family at Qt's
    // default.
    if (pointSize > 0)
        QRLFontSize::set(font, pointSize);
    return QRLFont::namedFace(name, font);
}

bool isAvailable(const QString &name) { return fontForName(name, 10).has_value(); }

QString installedFamilyFor(const QString &family)
{
    const QStringList families = QFontDatabase::families();
    if (families.contains(family))
        return family;
    if (hookStore().substituteFamily) {
        const QString standIn = hookStore().substituteFamily(family);
        if (!standIn.isEmpty() && families.contains(standIn))
            return standIn;
    }
    return {};
}

QStringList installedFamilies() { return QFontDatabase::families(); }

QString compactName(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

QString postScriptName(const QFont &font)
{
    return QRLFont::postScriptName(font);
}

} // namespace FontResolver
