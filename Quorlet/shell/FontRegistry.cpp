#include "shell/FontRegistry.h"

#include "appearance/FontResolver.h"
#include "uikit/QRLFont.h"
#include "uikit/BundleFonts.h"

#include <QDebug>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

// ---------------------------------------------------------------------------
// The substitution table: family not shipped (Apple's faces, and the
// non-free "Most Wazted") -> shipped family of the same shape.
// The weight comes from the style part of the requested name.
// ---------------------------------------------------------------------------
struct FamilySubstitution
{
    const char *appleFamily;
    const char *shippedFamily;
};

const FamilySubstitution kAppleFamilies[] = {
    {"SF Pro", "Inter"},
    {"SF Pro Display", "Inter"},
    {"SF Pro Text", "Inter"},
    {"SF Pro Rounded", "Nunito"},
    {"SF Compact", "Barlow"},
    {"SF Compact Display", "Barlow"},
    {"SF Compact Text", "Barlow"},
    {"SF Compact Rounded", "Nunito"},
    {"SF Mono", "Source Code Pro"},
    {"DIN Condensed", "Barlow Condensed"},
    {"D-DIN Condensed", "Barlow Condensed"},
    {"DIN Alternate", "OSP-DIN"},
    // A distressed heavy display face, as the clock and weather layouts
    // that name it expect; registered under both names the looks use.
    {"Most Wazted", "Rubik Dirt"},
    {"Mostwasted", "Rubik Dirt"},
};

// Shipped families under other names their files or looks use.
const FamilySubstitution kShippedAliases[] = {
    {"NanumBrush", "Nanum Brush Script"},
};

// The files shipped in resources/fonts, registered in this order at start.
const char *const kShippedFiles[] = {
    "Rubik-Bold.ttf", "Rubik-Regular.ttf", "Rubik-Medium.ttf", "VT323-Regular.ttf",
    "ArchivoNarrow-Bold.ttf", "SourceCodePro-Bold.ttf", "ArchivoNarrow-Regular.ttf",
    "RobotoCondensed-Italic.ttf", "RobotoCondensed-Bold.ttf", "RobotoCondensed-Regular.ttf",
    "SourceCodePro-Regular.ttf", "SourceCodePro-Black.ttf", "SourceCodePro-SemiBold.ttf",
    "SourceCodePro-Medium.ttf",
    // Stand-ins for the Apple faces: Barlow for SF Compact, Inter for SF Pro,
    // Nunito for the rounded faces, Barlow Condensed for DIN Condensed.
    "BarlowCondensed-Bold.ttf", "Barlow-Bold.ttf", "Barlow-Medium.ttf", "Barlow-Regular.ttf",
    "Barlow-SemiBold.ttf", "Barlow-ExtraBold.ttf", "Inter-Regular.otf", "Inter-Medium.otf",
    "Inter-SemiBold.otf", "Inter-Bold.otf", "Inter-ExtraBold.otf", "Inter-Black.otf",
    "Nunito-Bold.ttf", "Nunito-Black.ttf", "OSP-DIN.ttf",
    "Rowdies-Bold.ttf", "Rowdies-Regular.ttf", "RussoOne-Regular.ttf", "Roboto-Black.ttf",
    "Roboto-Bold.ttf", "CevicheOne-Regular.ttf", "Creepster-Regular.ttf",
    "NanumBrushScript-Regular.ttf", "PTMono-Regular.ttf", "Roboto-Light.ttf", "Roboto-Medium.ttf",
    "Roboto-Regular.ttf", "Roboto-Thin.ttf", "RobotoSlab-Bold.otf", "OpenSans-SemiBold.ttf",
    "Tiny5-Regular.ttf",
    // Every face of Roboto and Roboto Condensed the looks name, italics included.
    "Roboto-Italic.ttf", "Roboto-BoldItalic.ttf", "Roboto-BlackItalic.ttf", "Roboto-LightItalic.ttf",
    "Roboto-MediumItalic.ttf", "Roboto-ThinItalic.ttf", "RobotoCondensed-BoldItalic.ttf",
    "RobotoCondensed-Light.ttf", "RobotoCondensed-LightItalic.ttf", "RobotoCondensed-Medium.ttf",
    "RobotoCondensed-MediumItalic.ttf",
    // The stand-in for "Most Wazted".
    "RubikDirt-Regular.ttf",
};

// Lower case without spaces, hyphens and underscores: "SF-Pro-Display Heavy"
// and "SFProDisplay-Heavy" meet as "sfprodisplayheavy".
QString normalized(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_'))
            continue;
        out.append(c.toLower());
    }
    return out;
}

struct StyleToken
{
    const char *token;
    int weight;
};
// Longest first so that "semibold" is not read as "bold".
const StyleToken kWeights[] = {
    {"ultralight", 200}, {"extralight", 200}, {"extrabold", 800}, {"ultrabold", 800},
    {"semibold", 600},   {"demibold", 600},   {"regular", 400},   {"medium", 500},
    {"light", 300},      {"heavy", 800},      {"black", 900},     {"roman", 400},
    {"thin", 100},       {"bold", 700},       {"book", 400},
};

// Parses the style part of a name ("bolditalic", "heavy", "", "regular2").
// Answers nothing when the rest is not a style, so that "Interstate" does not
// read as Inter with the style "state".
std::optional<std::pair<int, bool>> parseStyle(QString style)
{
    while (!style.isEmpty() && style.back().isDigit())
        style.chop(1); // "Roboto-Regular 2": a second copy of a face
    bool italic = false;
    for (const char *slant : {"italic", "oblique"}) {
        if (style.endsWith(QLatin1String(slant))) {
            italic = true;
            style.chop(int(qstrlen(slant)));
            break;
        }
    }
    if (style.isEmpty())
        return std::make_pair(400, italic);
    for (const StyleToken &t : kWeights) {
        if (style == QLatin1String(t.token))
            return std::make_pair(t.weight, italic);
    }
    return std::nullopt;
}

std::vector<FontRegistry::RegisteredFile> &registry()
{
    static std::vector<FontRegistry::RegisteredFile> files;
    return files;
}

// faceForName's answers by name, for as long as the registered files stay the
// same: every label of every look resolves its face by name, and the few names
// looks use would otherwise be normalised and matched against every file again.
struct FaceAnswers
{
    QMutex lock;
    QHash<QString, std::optional<FontRegistry::Face>> byName;
};

FaceAnswers &faceAnswers()
{
    static FaceAnswers answers;
    return answers;
}

// Shipped family names (as the font database lists them) by normalized name.
QHash<QString, QString> shippedFamilies()
{
    QHash<QString, QString> families;
    for (const auto &file : registry()) {
        if (file.fontId < 0)
            continue;
        families.insert(normalized(file.qtFamily), file.qtFamily);
        if (!file.names.family.isEmpty())
            families.insert(normalized(file.names.family), file.qtFamily);
    }
    for (const auto &alias : kShippedAliases) {
        const QString target = QString::fromLatin1(alias.shippedFamily);
        if (families.contains(normalized(target)))
            families.insert(normalized(QString::fromLatin1(alias.appleFamily)), target);
    }
    return families;
}

// The weight of the shipped face of a family nearest to the one asked for;
// a look asking for Heavy gets ExtraBold, Black where only Bold exists gets Bold.
int nearestShippedWeight(const QString &family, int weight, bool italic)
{
    int best = -1;
    int bestScore = 0;
    for (const auto &file : registry()) {
        if (file.fontId < 0 || file.qtFamily != family)
            continue;
        const int w = file.names.weight;
        // Same slant first, then the nearest weight, the heavier one on a tie.
        const int score = std::abs(w - weight) * 2 + (w < weight ? 1 : 0)
                          + (file.names.italic != italic ? 10000 : 0);
        if (best < 0 || score < bestScore) {
            best = w;
            bestScore = score;
        }
    }
    return best < 0 ? weight : best;
}

std::optional<std::pair<QString, QString>> splitFamily(const QString &key,
                                                       const QHash<QString, QString> &families)
{
    QString bestKey;
    for (auto it = families.constBegin(); it != families.constEnd(); ++it) {
        if (key.startsWith(it.key()) && it.key().size() > bestKey.size())
            bestKey = it.key();
    }
    if (bestKey.isEmpty())
        return std::nullopt;
    return std::make_pair(families.value(bestKey), key.mid(bestKey.size()));
}

QHash<QString, QString> appleFamilies()
{
    QHash<QString, QString> families;
    for (const auto &s : kAppleFamilies)
        families.insert(normalized(QString::fromLatin1(s.appleFamily)), QString::fromLatin1(s.shippedFamily));
    return families;
}

quint16 be16(const QByteArray &d, qsizetype at)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar *>(d.constData()) + at);
}
quint32 be32(const QByteArray &d, qsizetype at)
{
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(d.constData()) + at);
}

} // namespace

const QStringList &FontRegistry::shippedFontFiles()
{
    static const QStringList files = [] {
        QStringList list;
        for (const char *f : kShippedFiles)
            list << QString::fromLatin1(f);
        return list;
    }();
    return files;
}

QString FontRegistry::bundleFontDirectory()
{
    return ::bundleFontDirectory();
}

void FontRegistry::registerShippedFonts()
{
    const RegistrationResult result = registerFonts(bundleFontDirectory(), shippedFontFiles());
    if (!result.missing.isEmpty())
        qFatal("[FONTS] bundled font file missing from %s: %s", qPrintable(bundleFontDirectory()),
               qPrintable(result.missing.join(QStringLiteral(", "))));
}

FontRegistry::RegistrationResult FontRegistry::registerFonts(const QString &directory, const QStringList &files)
{
    RegistrationResult result;
    for (const QString &fileName : files) {
        const QString path = directory + QLatin1Char('/') + fileName;
        QFile file(path);
        if (!file.exists()) {
            result.missing << fileName;
            continue;
        }
        const bool already = std::any_of(registry().begin(), registry().end(), [&](const RegisteredFile &r) {
            return r.fileName == fileName && r.fontId >= 0;
        });
        if (already)
            continue; // registering a face twice is harmless; keep one record
        RegisteredFile record;
        record.fileName = fileName;
        // The names come from a mapping of the file (only the table directory,
        // OS/2 and name tables are read); the font database then opens the file
        // by its path, so no copy of a face stays on the heap.
        if (file.open(QIODevice::ReadOnly)) {
            if (uchar *mapped = file.map(0, file.size())) {
                record.names = readFaceNames(QByteArray::fromRawData(reinterpret_cast<const char *>(mapped),
                                                                     qsizetype(file.size())));
                file.unmap(mapped);
            }
            file.close();
        }
        record.fontId = QFontDatabase::addApplicationFont(path);
        if (record.fontId < 0) {
            qWarning("[FONTS] could not register %s", qPrintable(fileName));
            result.failed << fileName;
        } else {
            const QStringList families = QFontDatabase::applicationFontFamilies(record.fontId);
            record.qtFamily = families.isEmpty() ? record.names.family : families.first();
            ++result.registered;
        }
        registry().push_back(record);
        QMutexLocker locker(&faceAnswers().lock);
        faceAnswers().byName.clear();
    }
    return result;
}

const std::vector<FontRegistry::RegisteredFile> &FontRegistry::registeredFiles()
{
    return registry();
}

FontRegistry::FaceNames FontRegistry::readFaceNames(const QByteArray &d)
{
    FaceNames names;
    if (d.size() < 12)
        return names;
    const quint32 tag = be32(d, 0);
    if (tag != 0x00010000 && tag != 0x4F54544F /* OTTO */ && tag != 0x74727565 /* true */)
        return names;
    const int tables = be16(d, 4);
    if (12 + qsizetype(tables) * 16 > d.size())
        return names;
    QString family, subfamily, typoFamily, typoSubfamily;
    for (int i = 0; i < tables; ++i) {
        const qsizetype rec = 12 + qsizetype(i) * 16;
        const quint32 t = be32(d, rec);
        const quint32 off = be32(d, rec + 8);
        const quint32 len = be32(d, rec + 12);
        if (qsizetype(off) + qsizetype(len) > d.size())
            continue;
        if (t == 0x4F532F32 /* OS/2 */ && len >= 64) {
            names.weight = qBound(100, int(be16(d, off + 4)), 900);
            names.italic = (be16(d, off + 62) & 0x1) != 0;
        } else if (t == 0x6E616D65 /* name */ && len >= 6) {
            const int count = be16(d, off + 2);
            const quint32 strings = off + be16(d, off + 4);
            for (int j = 0; j < count; ++j) {
                const qsizetype r = off + 6 + qsizetype(j) * 12;
                if (r + 12 > qsizetype(off + len))
                    break;
                const int platform = be16(d, r), nameId = be16(d, r + 6);
                const int length = be16(d, r + 8), at = be16(d, r + 10);
                if (qsizetype(strings) + at + length > d.size())
                    continue;
                QString value;
                const char *raw = d.constData() + strings + at;
                if (platform == 3 || platform == 0) {
                    for (int k = 0; k + 1 < length; k += 2)
                        value.append(QChar(quint16((uchar(raw[k]) << 8) | uchar(raw[k + 1]))));
                } else if (platform == 1) {
                    value = QString::fromLatin1(raw, length);
                } else {
                    continue;
                }
                // Prefer the Windows (Unicode) record; a Mac record only fills gaps.
                auto put = [&](QString &slot) {
                    if (slot.isEmpty() || platform == 3)
                        slot = value;
                };
                switch (nameId) {
                case 1: put(family); break;
                case 2: put(subfamily); break;
                case 4: put(names.fullName); break;
                case 6: put(names.postScriptName); break;
                case 16: put(typoFamily); break;
                case 17: put(typoSubfamily); break;
                default: break;
                }
            }
        }
    }
    names.family = typoFamily.isEmpty() ? family : typoFamily;
    names.style = typoSubfamily.isEmpty() ? subfamily : typoSubfamily;
    return names;
}

std::optional<FontRegistry::Face> FontRegistry::faceForName(const QString &name)
{
    FaceAnswers &answers = faceAnswers();
    {
        QMutexLocker locker(&answers.lock);
        const auto it = answers.byName.constFind(name);
        if (it != answers.byName.constEnd())
            return *it;
    }
    const std::optional<Face> face = lookUpFace(name);
    QMutexLocker locker(&answers.lock);
    answers.byName.insert(name, face);
    return face;
}

std::optional<FontRegistry::Face> FontRegistry::lookUpFace(const QString &name)
{
    const QString key = normalized(name);
    if (key.isEmpty())
        return std::nullopt;

    // A shipped file by its own PostScript or full name: exactly that face.
    for (const auto &file : registry()) {
        if (file.fontId < 0)
            continue;
        if (normalized(file.names.postScriptName) == key || normalized(file.names.fullName) == key
            || normalized(QString(file.fileName).section(QLatin1Char('.'), 0, 0)) == key)
            return Face{file.qtFamily, file.names.weight, file.names.italic};
    }

    // An Apple face: the table gives the family, the name gives the weight.
    // Checked before the shipped families so that "SF Pro" never reads as a
    // shipped family with a style.
    if (auto apple = splitFamily(key, appleFamilies())) {
        if (auto style = parseStyle(apple->second)) {
            const QString family = apple->first;
            return Face{family, nearestShippedWeight(family, style->first, style->second), style->second};
        }
    }

    // A shipped family with a style: "Sourcecodeproblack", "Open Sans Semibold".
    if (auto shipped = splitFamily(key, shippedFamilies())) {
        if (auto style = parseStyle(shipped->second)) {
            const QString family = shipped->first;
            return Face{family, nearestShippedWeight(family, style->first, style->second), style->second};
        }
    }
    return std::nullopt;
}

bool FontRegistry::isSubstitutedName(const QString &name)
{
    const QString key = normalized(name);
    auto apple = splitFamily(key, appleFamilies());
    return apple && parseStyle(apple->second).has_value();
}

QFont FontRegistry::resolveFont(const QString &name, qreal pointSize)
{
    QFont font;
    if (auto face = faceForName(name)) {
        font = QFont(face->family);
        font.setWeight(QFont::Weight(face->weight));
        font.setItalic(face->italic);
    } else if (!name.isEmpty() && QRLFont::hasFamily(name)) {
        font = QFont(name);
    } else {
        font = QGuiApplication::font();
    }
    if (pointSize > 0)
        QRLFontSize::set(font, pointSize);
    return font;
}

bool FontRegistry::isFontAvailable(const QString &name)
{
    if (faceForName(name))
        return true;
    return !name.isEmpty() && QRLFont::hasFamily(name);
}

void FontRegistry::installResolverHooks()
{
    FontResolver::Hooks hooks;
    hooks.substitute = [](const QString &name, double pointSize) -> std::optional<QFont> {
        if (!faceForName(name))
            return std::nullopt;
        return resolveFont(name, pointSize);
    };
    hooks.substituteFamily = [](const QString &family) -> QString {
        const auto face = faceForName(family);
        return face ? face->family : QString();
    };
    FontResolver::setHooks(std::move(hooks));
    FontResolver::clearCache();
}
