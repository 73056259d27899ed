/*
 * Checks that the shipped font files register and that the names used by looks lead to the right
 * drawn face. Registration happens once for the whole suite, and the name tests then read the
 * registry it filled. Names are followed from the lookup to the finished QFont, and QFontInfo is
 * asked what Qt really chose, because Qt replaces a missing family without an error. The last
 * tests build the font check window over a temporary folder and over the bundle itself.
 */
#include "appearance/Font.h"
#include "appearance/FontResolver.h"
#include "shell/FontCheckWindow.h"
#include "shell/FontRegistry.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FontRegistryTest : public ::testing::Test
{
protected:
    // Runs once, ahead of the first test of the suite, since registered fonts stay with the
    // process. The two lists of problems are kept in statics so that a test can report them; a
    // font that fails here does not by itself stop the other tests.
    static void SetUpTestSuite()
    {
        const auto result = FontRegistry::registerFonts(FontRegistry::bundleFontDirectory(),
                                                        FontRegistry::shippedFontFiles());
        missing = result.missing;
        failed = result.failed;
    }
    static QStringList missing;
    static QStringList failed;
};
QStringList FontRegistryTest::missing;
QStringList FontRegistryTest::failed;

TEST_F(FontRegistryTest, EveryShippedFileIsBundledAndRegisters)
{
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(failed.isEmpty()) << failed.join(QLatin1Char(',')).toStdString();
    // Each shipped file names itself by its PostScript name, so that looks
    // naming that face find exactly it.
    for (const auto &file : FontRegistry::registeredFiles()) {
        const QString base = QFileInfo(file.fileName).completeBaseName();
        // The file name normally equals the name inside the font: Tiny5-Regular.ttf must call
        // itself Tiny5-Regular. This one file carries a different name inside, so it is matched by
        // hand.
        if (base == QLatin1String("NanumBrushScript-Regular"))
            EXPECT_EQ(file.names.postScriptName, QStringLiteral("NanumBrush"));
        else
            EXPECT_EQ(file.names.postScriptName, base);
        EXPECT_GE(file.fontId, 0) << file.fileName.toStdString();
    }
}

TEST_F(FontRegistryTest, MissingFileIsReportedNotRegistered)
{
    QTemporaryDir dir;
    const auto result = FontRegistry::registerFonts(dir.path(), {QStringLiteral("Nope-Regular.ttf")});
    EXPECT_EQ(result.missing, QStringList{QStringLiteral("Nope-Regular.ttf")});
    EXPECT_EQ(result.registered, 0);
}

// A row ties a requested name to the family and weight that must answer.
// SFCompactDisplay-Semibold, SF Compact Display Semibold and SF-Compact-Display-Semibold all end
// at Barlow 600, so spaces, hyphens and joined words make no difference. A name without a weight
// usually gives 400, yet SF Pro Rounded gives 700 and DIN Alternate 500. The weight in a new row
// has to be the one the shipped face reports, as Roboto-ThinItalic shows with 250.
struct Expectation
{
    const char *name;
    const char *family; // nullptr: no shipped face answers
    int weight;
};

// Every Apple face the looks and layouts name, in the spellings they use.
const Expectation kAppleFaces[] = {
    {"SFCompactDisplay-Bold", "Barlow", 700},
    {"SFCompactDisplay-Regular", "Barlow", 400},
    {"SFCompactDisplay-Medium", "Barlow", 500},
    {"SFCompactDisplay-Semibold", "Barlow", 600},
    {"SFCompactDisplay-Heavy", "Barlow", 800},
    {"SF Compact Display", "Barlow", 400},
    {"SF Compact Display Bold", "Barlow", 700},
    {"SF Compact Display Semibold", "Barlow", 600},
    {"SF Compact Display Regular", "Barlow", 400},
    {"SF Compact Display Medium", "Barlow", 500},
    {"SF-Compact-Display-Semibold", "Barlow", 600},
    {"SF-Compact-Display-Medium", "Barlow", 500},
    {"SF-Compact-Display-Heavy", "Barlow", 800},
    {"SF Compact Text", "Barlow", 400},
    {"SF Compact Text Heavy", "Barlow", 800},
    {"SF Compact", "Barlow", 400},
    {"SFCompact", "Barlow", 400},
    {"SF Pro Display", "Inter", 400},
    {"SF Pro Display Heavy", "Inter", 800},
    {"SF Pro Display Semibold", "Inter", 600},
    {"SF Pro Display Regular", "Inter", 400},
    {"SF Pro Display Bold", "Inter", 700},
    {"SF Pro Display Medium", "Inter", 500},
    {"SFProDisplay-Bold", "Inter", 700},
    {"SFProDisplay-Regular", "Inter", 400},
    {"SFProDisplay-Semibold", "Inter", 600},
    {"SFProDisplay-Heavy", "Inter", 800},
    {"SF-Pro-Display-Regular", "Inter", 400},
    {"SF Pro Text", "Inter", 400},
    {"SF Pro Text Medium", "Inter", 500},
    {"SFProText-Regular", "Inter", 400},
    {"SFProText-Medium", "Inter", 500},
    {"SF-Pro-Text-Medium", "Inter", 500},
    {"SF-Pro-Text-Black", "Inter", 900},
    {"SF Pro", "Inter", 400},
    {"SFPro", "Inter", 400},
    {"SF Pro Rounded", "Nunito", 700},
    {"SF Compact Rounded", "Nunito", 700},
    {"SF Compact Rounded Black", "Nunito", 900},
    {"SF Compact Rounded Bold", "Nunito", 700},
    {"SF-Compact-Rounded-Black", "Nunito", 900},
    {"SF-Compact-Rounded-Bold", "Nunito", 700},
    {"SFCompactRounded-Bold", "Nunito", 700},
    {"SF Mono", "Source Code Pro", 400},
    {"DINCondensed-Bold", "Barlow Condensed", 700},
    {"D-DINCondensed-Bold", "Barlow Condensed", 700},
    {"DIN Alternate", "OSP-DIN", 500}, // the one DIN face shipped is a medium
    // Shipped faces under the names looks and the registration table use.
    {"SourceCodePro-Black", "Source Code Pro", 900},
    {"Sourcecodeproblack", "Source Code Pro", 900},
    {"Sourcecodeprosemibold", "Source Code Pro", 600},
    {"RobotoSlab-Bold", "Roboto Slab", 700},
    {"RobotoCondensed-Bold", "Roboto Condensed", 700},
    {"Roboto-Regular 2", "Roboto", 400},
    {"Rubik Bold", "Rubik", 700},
    {"Rowdies Bold", "Rowdies", 700},
    {"Russo One", "Russo One", 400},
    {"Open Sans Semibold", "Open Sans", 600},
    {"NanumBrush", "Nanum Brush Script", 400},
    {"Roboto-Italic", "Roboto", 400},
    {"Roboto-BoldItalic", "Roboto", 700},
    {"Roboto-BlackItalic", "Roboto", 900},
    {"Roboto-ThinItalic", "Roboto", 250}, // the face says 250 of itself
    {"RobotoCondensed-Italic", "Roboto Condensed", 400},
    {"RobotoCondensed-Light", "Roboto Condensed", 300},
    {"RobotoCondensed-MediumItalic", "Roboto Condensed", 500},
    // Not free: drawn with a free distressed face.
    {"Most Wazted", "Rubik Dirt", 400},
    {"Mostwasted", "Rubik Dirt", 400},
    // A name that merely starts like a shipped family is not that family.
    {"Interstate-Bold", nullptr, 0},
};

TEST_F(FontRegistryTest, NamesResolveToShippedFacesOfTheSameWeight)
{
    for (const Expectation &e : kAppleFaces) {
        SCOPED_TRACE(e.name);
        const auto face = FontRegistry::faceForName(QString::fromLatin1(e.name));
        // A null family marks a name that must find nothing: Interstate-Bold begins with Inter, so
        // matching by prefix alone would wrongly answer with that family.
        if (!e.family) {
            EXPECT_FALSE(face.has_value());
            EXPECT_FALSE(FontRegistry::isFontAvailable(QString::fromLatin1(e.name)));
            continue;
        }
        ASSERT_TRUE(face.has_value());
        EXPECT_EQ(face->family, QString::fromLatin1(e.family));
        EXPECT_EQ(face->weight, e.weight);
        EXPECT_TRUE(FontRegistry::isFontAvailable(QString::fromLatin1(e.name)));

        // The font database really draws that face.
        const QFontInfo info(FontRegistry::resolveFont(QString::fromLatin1(e.name), 14));
        EXPECT_EQ(info.family(), QString::fromLatin1(e.family));
        EXPECT_EQ(info.weight(), e.weight);
    }
}

// A look names a face; whatever stand-in draws it, the font made for the look
// records the look's name and the drawn face's cap height, so a look read
// back from a label compares equal to the default it came from.
TEST_F(FontRegistryTest, LooksKeepTheNamesTheyGiveWhateverDrawsThem)
{
    // The hooks are shared by the whole process. They are saved first and put back at the end so
    // that later tests resolve fonts as before.
    const FontResolver::Hooks saved = FontResolver::hooks();
    FontRegistry::installResolverHooks();
    for (const Expectation &e : kAppleFaces) {
        if (!e.family)
            continue;
        SCOPED_TRACE(e.name);
        const Font font = Font::ofFace(QString::fromLatin1(e.name), 14);
        EXPECT_EQ(font.name, QString::fromLatin1(e.name));
        ASSERT_TRUE(font.targetCapHeight);
        const std::optional<QFont> drawn = font.toQFont();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(QFontInfo(*drawn).family(), QString::fromLatin1(e.family));
        // The way back must give an equal Font, so the look's name has to be recoverable from a
        // QFont whose drawn family is another. The nominal size is passed in again.
        EXPECT_EQ(Font::fromQFont(*drawn, 14), font);
    }
    FontResolver::setHooks(saved);
}

// The italic faces the looks name are drawn italic, not slanted upright ones.
TEST_F(FontRegistryTest, ItalicNamesDrawShippedItalics)
{
    for (const char *name : {"Roboto-Italic", "Roboto-LightItalic", "RobotoCondensed-BoldItalic"}) {
        SCOPED_TRACE(name);
        const auto face = FontRegistry::faceForName(QString::fromLatin1(name));
        ASSERT_TRUE(face.has_value());
        EXPECT_TRUE(face->italic);
        EXPECT_TRUE(QFontInfo(FontRegistry::resolveFont(QString::fromLatin1(name), 14)).italic());
    }
    EXPECT_FALSE(FontRegistry::faceForName(QStringLiteral("Roboto-Light"))->italic);
}

TEST_F(FontRegistryTest, AppleNamesAreTheSubstitutedOnes)
{
    EXPECT_TRUE(FontRegistry::isSubstitutedName(QStringLiteral("SFCompactDisplay-Bold")));
    EXPECT_TRUE(FontRegistry::isSubstitutedName(QStringLiteral("DINCondensed-Bold")));
    EXPECT_FALSE(FontRegistry::isSubstitutedName(QStringLiteral("Rubik-Bold")));
}

TEST_F(FontRegistryTest, ReadFaceNamesRejectsWhatIsNotAFont)
{
    EXPECT_FALSE(FontRegistry::readFaceNames(QByteArray()).isValid());
    EXPECT_FALSE(FontRegistry::readFaceNames(QByteArray("not a font at all, only text")).isValid());
    // The length is given because the literal starts with a zero byte; without it QByteArray would
    // stop there and this would repeat the empty case. Ten more zero bytes make 16 in all, too few
    // for a real font, so the reader has to check lengths before it relies on the contents.
    QByteArray truncated("\x00\x01\x00\x00\x00\x40", 6);
    truncated.append(QByteArray(10, '\0'));
    EXPECT_FALSE(FontRegistry::readFaceNames(truncated).isValid());
}

TEST_F(FontRegistryTest, FontCheckWindowListsFilesSortedByFontName)
{
    QTemporaryDir dir;
    // Folder order is not name order; a junk file must not stop the window.
    for (const char *f : {"Tiny5-Regular.ttf", "ArchivoNarrow-Bold.ttf"})
        ASSERT_TRUE(QFile::copy(FontRegistry::bundleFontDirectory() + QLatin1Char('/') + QLatin1String(f),
                                dir.path() + QLatin1Char('/') + QLatin1String(f)));
    // The junk file has a font's suffix, so the folder scan picks it up and it must still get a
    // row.
    QFile junk(dir.path() + QStringLiteral("/Broken.ttf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("garbage");
    junk.close();

    FontCheckWindow window(dir.path());
    ASSERT_EQ(window.allFontsFiles().size(), 3);
    ASSERT_EQ(window.items().size(), 3u);
    QStringList rows;
    for (const auto &item : window.items())
        rows << item.rowText();
    const QString system = window.items().front().fontName; // the broken file shows the system font's name
    EXPECT_TRUE(rows.contains(QStringLiteral("ArchivoNarrow-Bold - ArchivoNarrow-Bold")));
    EXPECT_TRUE(rows.contains(QStringLiteral("Tiny5-Regular - Tiny5-Regular")));
    // The broken file's row is named after the system font, which differs between machines, so no
    // fixed order can be written down. The names are compared with a sorted copy of themselves
    // instead. QString's less-than goes by code units, so capitals come before small letters.
    QStringList names;
    for (const auto &item : window.items())
        names << item.fontName;
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    // One row for each of the three files, the unreadable one included.
    EXPECT_EQ(window.documentView()->height(), 3 * FontCheckWindow::kRowHeight);
    (void)system;
}

TEST_F(FontRegistryTest, FontCheckWindowOfTheBundleShowsEveryShippedFile)
{
    FontCheckWindow window;
    EXPECT_EQ(window.allFontsFiles().size(), FontRegistry::shippedFontFiles().size());
    for (const auto &item : window.items()) {
        SCOPED_TRACE(item.fileName.toStdString());
        // The broken file above shows that a font which cannot be read is drawn with the system's;
        // a family other than that of QFont() therefore means the file's own face is used. This
        // holds only while the default font is not itself a shipped family.
        EXPECT_NE(QFontInfo(item.font).family(), QFontInfo(QFont()).family());
    }
}

} // namespace
