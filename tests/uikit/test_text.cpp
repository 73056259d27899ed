/*
 * Checks how text is sized, placed, coloured, translated and formatted, from pure functions up to
 * widgets painted into images. Font tests follow a requested font through the style tables to the
 * size a field shows and the size it reports. Geometry tests compare rectangles with hand-worked
 * numbers, and painting tests count or compare pixels with limits that tolerate smoothed edges.
 * Some tests change state shared by the process, such as application fonts and the preferred
 * languages, so what they rely on is set or asserted first.
 */
#include "RenderHelpers.h"
#include "support/TestEnvironment.h"

#include "uikit/AlphaTextField.h"
#include "uikit/BorderedText.h"
#include "uikit/FittedTextFields.h"
#include "uikit/Formatters.h"
#include "uikit/GradientTextFields.h"
#include "uikit/HoverButtons.h"
#include "uikit/Localization.h"
#include "uikit/QRLFont.h"
#include "uikit/QRLLabel.h"
#include "uikit/TextFieldCells.h"
#include "uikit/TimeText.h"
#include "support/CommaDecimalLocale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QEnterEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QPainter>
#include <QRawFont>
#include <gtest/gtest.h>

#include <thread>

namespace {
// Builds a font by the name asked for, whether or not such a family is installed; the style tables
// are matched against that name, so most cases need no font file.
QFont family(const char *name, double size, QFont::Weight w = QFont::Normal)
{
    QFont f{QString::fromLatin1(name)};
    f.setWeight(w);
    QRLFontSize::set(f, size);
    return f;
}
} // namespace

TEST(FittedFonts, SizesComeFromTheStyleTables)
{
    // The given size is replaced, not scaled: Rowdies at 20 becomes 9 for calendar8. The last two
    // rows have no entry for their style and keep what they came with, though Rubik is listed for
    // weather4.
    struct Case
    {
        CalculateFontSizeStyle style;
        const char *family;
        double given, expected;
    } cases[] = {
        {CalculateFontSizeStyle::clock1, "Rowdies", 10, 97},
        {CalculateFontSizeStyle::clock1, "SF Pro Display", 10, 86},
        {CalculateFontSizeStyle::clock1, "PT Mono", 10, 82},
        {CalculateFontSizeStyle::clock6, "SF Compact Rounded", 10, 78}, // SFCompact comes before Rounded
        {CalculateFontSizeStyle::clock6, "Open Sans", 10, 90},
        {CalculateFontSizeStyle::weather6, "VT323", 10, 14},
        {CalculateFontSizeStyle::clock3, "SF Compact Display", 10, 54},
        {CalculateFontSizeStyle::networkData2, "SF Pro Text", 10, 5},
        {CalculateFontSizeStyle::calendar8, "Rowdies", 20, 9},
        {CalculateFontSizeStyle::weather5, "D-DIN Condensed", 30, 12},
        {CalculateFontSizeStyle::clock4, "SF Pro Expanded", 10, 100},
        {CalculateFontSizeStyle::clock1_am, "Roboto", 10, 26},
        {CalculateFontSizeStyle::weather4, "Rubik", 10, 60},
        {CalculateFontSizeStyle::weather6_1, "Source Code Pro", 10, 24},
        {CalculateFontSizeStyle::networkSpeed6, "Archivo Narrow", 10, 16},
        {CalculateFontSizeStyle::fan7, "Helvetica", 13, 13}, // no key: its own size
        {CalculateFontSizeStyle::clock5, "Rubik", 33, 33},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " style " + std::to_string(int(c.style)));
        const auto f = FontFitting::calculatedFont(family(c.family, c.given), c.style);
        // Stops here when no font came back, as the next lines dereference it.
        ASSERT_TRUE(f.has_value());
        EXPECT_DOUBLE_EQ(QRLFontSize::of(*f), c.expected);
        EXPECT_EQ(f->family(), QString::fromLatin1(c.family));
    }
    EXPECT_FALSE(FontFitting::calculatedFont(std::nullopt, CalculateFontSizeStyle::clock1).has_value());
}

// Fields match by the look's name: a face drawn by a stand-in (Inter for
// "SFProDisplay-Bold") takes the size of the name the look gave, not of the
// stand-in (which no table lists).
TEST(FittedFonts, StandInFacesAreMatchedByTheLooksName)
{
    QFontDatabase::addApplicationFont(QStringLiteral(QUORLET_SOURCE_DIR "/resources/fonts/Inter-Bold.otf"));
    const QFont standIn = family("Inter", 10, QFont::Bold);
    // If the font file failed to load, Qt would quietly draw another family and the checks below
    // would prove nothing.
    ASSERT_EQ(QFontInfo(standIn).family(), QStringLiteral("Inter"));
    // The result carries two identities: the name it was asked for, used for table lookups, and
    // the face that draws it, which must still be Inter Bold.
    const QFont named = QRLFont::namedFace(QStringLiteral("SFProDisplay-Bold"), standIn);
    EXPECT_EQ(QRLFont::postScriptName(named), QStringLiteral("SFProDisplay-Bold"));
    EXPECT_EQ(QFontInfo(named).family(), QStringLiteral("Inter"));
    EXPECT_EQ(QFontInfo(named).styleName(), QStringLiteral("Bold"));

    CalculateFontSizeTextField clock; // clock1
    clock.setFont(named);
    // 86 is the clock1 entry for SF Pro Display in the table test above. The same face without the
    // name has no entry and keeps its 10.
    EXPECT_DOUBLE_EQ(QRLFontSize::of(clock.font()), 86);
    EXPECT_EQ(QRLFont::postScriptName(clock.font()), QStringLiteral("SFProDisplay-Bold"));
    clock.setFont(standIn);
    EXPECT_DOUBLE_EQ(QRLFontSize::of(clock.font()), 10);

    // A name that is an installed family keeps answering to itself, while
    // other fonts of that family keep their own names.
    const QFont asFamily = QRLFont::namedFace(QStringLiteral("Inter"), standIn);
    EXPECT_EQ(QRLFont::postScriptName(asFamily), QStringLiteral("Inter"));
    EXPECT_EQ(QFontInfo(asFamily).family(), QStringLiteral("Inter"));
    EXPECT_EQ(QRLFont::postScriptName(standIn), QStringLiteral("Inter-Bold"));
}

TEST(FittedFonts, FieldsShowTheTableSizeAndReportAsTheirKind)
{
    CalculateFontSizeTextField plain;
    plain.setFont(family("Rowdies", 10));
    EXPECT_DOUBLE_EQ(QRLFontSize::of(plain.font()), 97);
    // The field keeps two fonts: the one it draws with, at the table size, and the one it was
    // given, which it reports.
    EXPECT_DOUBLE_EQ(QRLFontSize::of(*plain.reportedFont()), 10);

    CalculateFontSizeGradientTextField gradient; // clock4 by default
    gradient.setFont(family("Rowdies", 10));
    EXPECT_DOUBLE_EQ(QRLFontSize::of(gradient.font()), 180);
    EXPECT_DOUBLE_EQ(QRLFontSize::of(*gradient.reportedFont()), 10);

    CalculateFontSizeBorderedTextField bordered; // fan7
    // The style must be set before the font, because the table is read when the font arrives. This
    // kind reports the fitted 97, where the other two report the given 10.
    bordered.setStyleInt(0);
    bordered.setFont(family("Rowdies", 10));
    EXPECT_DOUBLE_EQ(QRLFontSize::of(*bordered.reportedFont()), 97);

    // No style of that number: the class's fallback.
    plain.setStyleInt(99);
    EXPECT_EQ(plain.style(), CalculateFontSizeStyle::clock1);
    gradient.setStyleInt(99);
    EXPECT_EQ(gradient.style(), CalculateFontSizeStyle::clock4);
    bordered.setStyleInt(-1);
    EXPECT_EQ(bordered.style(), CalculateFontSizeStyle::fan7);

    // Changing the style alone does not refresh; the next font does.
    plain.setStyleInt(int(CalculateFontSizeStyle::clock5));
    // Still the clock1 size. Setting the font again looks it up under clock5, which gives 90.
    EXPECT_DOUBLE_EQ(QRLFontSize::of(plain.font()), 97);
    plain.setFont(family("Rowdies", 10));
    EXPECT_DOUBLE_EQ(QRLFontSize::of(plain.font()), 90);

    plain.clearFont();
    EXPECT_FALSE(plain.originalFont().has_value());
}

TEST(FittedFonts, FitableFieldShrinksByWholePointsDownToTen)
{
    // A fake measure: the text fits from 17 points down.
    std::vector<double> tried;
    // The search calls the measure with 30, 29 and so on down to 17 and stops at the first size
    // that fits, which makes 14 calls.
    const double size = FontFitting::fittedFontSize(QStringLiteral("long text"), 30, [&](double s) {
        tried.push_back(s);
        return s <= 17;
    });
    EXPECT_EQ(size, 17);
    EXPECT_EQ(tried.front(), 30);
    EXPECT_EQ(tried.size(), 14u);
    // The search ends at 10 even if the text still does not fit, so it cannot run on towards zero.
    EXPECT_EQ(FontFitting::fittedFontSize(QStringLiteral("never fits"), 30, [](double) { return false; }), 10);
    // A text of two characters keeps the full size without regard to the measure.
    EXPECT_EQ(FontFitting::fittedFontSize(QStringLiteral("ab"), 30, [](double) { return false; }), 30);
    // A fractional start first drops to the whole point below it, so 10.5 goes to 10 and not to
    // 9.5.
    EXPECT_EQ(FontFitting::fittedFontSize(QStringLiteral("long"), 10.5, [](double) { return false; }), 10);
    EXPECT_EQ(FontFitting::nextSmallerSize(24.5), 24);

    QRLFitableTextField field;
    field.resize(60, 30);
    field.setDefaultFontSize(30);
    field.setText(QStringLiteral("a rather long label"));
    // Here the real measure decides, and it depends on the installed fonts, so just the bounds are
    // checked.
    EXPECT_LT(QRLFontSize::of(field.font()), 30);
    EXPECT_GE(QRLFontSize::of(field.font()), 10);
    // Each new text starts again from the default size. Were the search to go on from the shrunken
    // size, a short text after a long one would stay small.
    field.setText(QStringLiteral("ok"));
    EXPECT_EQ(QRLFontSize::of(field.font()), 30);
}

TEST(BorderedText, StrokeAttributesAndCellGeometry)
{
    BorderedTextField field;
    field.setText(QStringLiteral("42"));
    EXPECT_FALSE(field.textAttributes(true).strokeColor.has_value()); // no stroke colour: plain
    field.setStrokeColor(QColor(Qt::black));
    // Setting a colour is enough to turn the stroke on; its width has a default of -8. The false
    // argument asks for the attributes without the stroke, even when a colour is set.
    EXPECT_DOUBLE_EQ(field.textAttributes(true).strokeWidthAttribute, -8.0);
    EXPECT_FALSE(field.textAttributes(false).strokeColor.has_value());
    field.setStrokeColor(std::nullopt);
    EXPECT_FALSE(field.textAttributes(true).strokeColor.has_value());

    BorderedTextFieldCell cell;
    cell.font = family("Inter", 20);
    const QRectF frame(10, 0, 100, 30);
    const QRectF plain = cell.plainTextRect(frame);
    // At 20 points the text starts 0.8 further right and is 1.8 narrower than the frame. Without a
    // font the 0.8 falls away on both counts and the fixed 1 point of width remains.
    EXPECT_DOUBLE_EQ(plain.x(), 10.8);
    EXPECT_DOUBLE_EQ(plain.width(), 98.2);
    cell.font.reset();
    EXPECT_EQ(cell.plainTextRect(frame), QRectF(10, 0, 99, 30));
}

TEST(BorderedText, AlphaIsReportedEveryTime)
{
    BorderedTextField field;
    field.setAlphaValue(0.5); // the initial callback does nothing
    std::vector<double> seen;
    field.setDidChangeAlpha([&](double a) { seen.push_back(a); });
    // The same value twice must give two calls: the callback reports each setting, not each
    // change, so callers cannot use it to detect a difference.
    field.setAlphaValue(0.5);
    field.setAlphaValue(0.5);
    QRLAlphaTextField alpha;
    alpha.setDidChangeAlpha([&](double a) { seen.push_back(a); });
    alpha.setAlphaValue(0.25);
    EXPECT_EQ(seen, (std::vector<double>{0.5, 0.5, 0.25}));
}

// The parameter is the device pixel ratio. Each painting test runs at both scales, so a size
// worked out in pixels instead of points is caught.
class TextRender : public ::testing::TestWithParam<double>
{
};

TEST_P(TextRender, BorderedTextShowsFillInsideAndOutlineAround)
{
    const double dpr = GetParam();
    BorderedTextField field;
    field.resize(80, 60);
    field.setFont(family("DejaVu Sans", 48, QFont::Black));
    // One heavy upright stroke gives a broad solid area, leaving enough fully covered pixels of
    // both colours after smoothing.
    field.setText(QStringLiteral("I"));
    field.setAlignment(Qt::AlignCenter);
    field.update(family("DejaVu Sans", 48, QFont::Black), QColor(Qt::white), QColor(Qt::red));
    field.setStrokeWidth(10);
    const QImage img = renderView(&field, dpr);
    int white = 0, red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // Half-covered edge pixels are left out by the alpha limit. Fill and outline both have
            // full red, so green tells them apart: high in white, near zero in red.
            if (c.alpha() > 240 && c.red() > 240 && c.green() > 240)
                ++white;
            else if (c.alpha() > 240 && c.red() > 240 && c.green() < 30)
                ++red;
        }
    // A shape covers four times the pixels at scale 2, so the limit grows with the square: 20 at
    // scale 1, 80 at scale 2.
    EXPECT_GT(white, 20 * dpr * dpr);
    EXPECT_GT(red, 20 * dpr * dpr);
}

TEST_P(TextRender, GradientTextUsesTheWarmColours)
{
    const double dpr = GetParam();
    GradientTextField field;
    field.resize(120, 50);
    field.setFont(family("DejaVu Sans", 40, QFont::Black));
    field.setText(QStringLiteral("MMM"));
    const QImage img = renderView(&field, dpr);
    int warm = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // The blue limit keeps pure white out, so text painted without the gradient would
            // count nothing; the green limit keeps out plain red.
            if (c.alpha() > 240 && c.red() > 240 && c.blue() < 220 && c.green() > 180)
                ++warm;
        }
    EXPECT_GT(warm, 50);
}

TEST_P(TextRender, FadingTextIsStrongerAtTheBottom)
{
    const double dpr = GetParam();
    QWidget host;
    host.resize(60, 60);
    auto *field = new QRGradientTextField(&host);
    field->setGeometry(host.rect());
    field->setBackgroundColor(Qt::black);
    field->setTextColor(QColor(Qt::white));
    const QImage img = renderView(&host, dpr);
    // The fade is read from the alpha alone, 2 points above the foot and 1 below the top of the
    // 60-point field, where it is near its two ends.
    EXPECT_GT(pixelAt(img, 30, 58).alpha(), 240);
    EXPECT_LT(pixelAt(img, 30, 1).alpha(), 60);
}

INSTANTIATE_TEST_SUITE_P(Scales, TextRender, ::testing::Values(1.0, 2.0));

TEST(TextFieldCells, RectanglesFromTheLayoutNumbers)
{
    using namespace TextFieldCellGeometry;
    // Half the spare height goes above the text: (30 - 17) / 2 = 6.5. The sides are left as they
    // are.
    EXPECT_EQ(centered(QRectF(2, 0, 96, 30), 17), QRectF(2, 6.5, 96, 17));
    // These rectangles count y from the bottom, so text at the top starts at 30 - 17 = 13. The
    // frame's own y plays no part: a frame at y 5 gives 13 too.
    EXPECT_EQ(top(QRectF(2, 0, 96, 30), 17), QRectF(2, 13, 96, 17));
    EXPECT_EQ(top(QRectF(2, 5, 96, 30), 17), QRectF(2, 13, 96, 17));
    EXPECT_EQ(centered(QRectF(0, 0, 100, 20), 30), QRectF(0, -5, 100, 30)); // taller text: negative offset
    // Both calls take 10 points off each side. A vertical inset of 4 fixes the height at 30 - 2 *
    // 4 = 22 and ignores the text height of 16; with no inset the text height is centred, (30 -
    // 16) / 2 = 7.
    EXPECT_EQ(qrlCentered(QRectF(0, 0, 100, 30), 16, 4), QRectF(10, 4, 80, 22));
    EXPECT_EQ(qrlCentered(QRectF(0, 0, 100, 30), 16, 0), QRectF(10, 7, 80, 16));
    // The height is fixed at 22 and centred, (40 - 22) / 2 = 9, and the frame's origin is
    // discarded. In a frame only 10 high that gives (10 - 22) / 2 = -6, which is allowed to stick
    // out.
    EXPECT_EQ(qrlCenteredDrawingRect(QRectF(5, 5, 100, 40)), QRectF(0, 9, 100, 22));
    EXPECT_EQ(qrlCenteredDrawingRect(QRectF(0, 0, 100, 10)).y(), -6);
    // The title is mirrored top to bottom and then moved by 2: 40 - 10 - 16 - 2 = 12, and from y 0
    // it is 40 - 0 - 16 - 2 = 22.
    const QRLCentredButtonCell centred;
    EXPECT_EQ(centred.titleRectForBounds(QRectF(0, 0, 100, 40), QRectF(0, 10, 100, 16)), QRectF(0, 12, 100, 16));
    EXPECT_EQ(centred.titleRectForBounds(QRectF(0, 0, 100, 40), QRectF(0, 0, 100, 16)), QRectF(0, 22, 100, 16));
}

// A button given the centred cell draws its title where the cell says: the
// centred title mirrored onto itself, 2 points lower on the screen.
TEST(TextFieldCells, CentredCellMovesTheButtonsTitle)
{
    QRLButton plain, centred;
    for (QRLButton *button : {&plain, &centred}) {
        button->resize(100, 40);
        button->setText(QStringLiteral("OK"));
        button->setTitleColor(QColor(Qt::black));
    }
    // The button takes ownership of the cell. The two buttons are otherwise alike, so any
    // difference in the drawing comes from it.
    centred.setCell(std::make_unique<QRLCentredButtonCell>());
    EXPECT_NEAR(centred.titleRect().y(), plain.titleRect().y() + 2, 1e-9);
    EXPECT_EQ(centred.titleRect().height(), plain.titleRect().height());

    // Returns the first pixel row, from the top, holding something darker than mid grey, or -1 for
    // an image without ink. Pale smoothed edges are passed over, and the image has one pixel per
    // point, so rows compare directly with points.
    auto firstInkRow = [](QWidget &w) {
        QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        w.render(&image);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    return y;
        return -1;
    };
    const int plainRow = firstInkRow(plain);
    // Without this, two buttons that drew nothing would be compared through their -1 results.
    ASSERT_GE(plainRow, 0);
    EXPECT_EQ(firstInkRow(centred), plainRow + 2);
}

TEST(TextFieldCells, TopPlacementDrawsAtTheTopInQtCoordinates)
{
    QRLCellTextField field(TextFieldCellPlacement::Top);
    field.resize(100, 60);
    const double h = QFontMetricsF(field.font()).height();
    // The widget counts y from the top, so the same placement that gives height minus text height
    // in the cell geometry must come out as 0 here.
    EXPECT_NEAR(field.textRect().y(), 0.0, 1e-9);
    EXPECT_NEAR(field.textRect().height(), h, 1e-9);
    field.setPlacement(TextFieldCellPlacement::Centered);
    // The middle of the 60-point field, whatever the height of the default font.
    EXPECT_NEAR(field.textRect().center().y(), 30.0, 1e-9);
}

TEST(Localization, LooksUpKeysAndShowsMissingKeys)
{
    // The preferred languages are shared by the whole process. They are fixed here so that the
    // texts do not depend on the machine, and handed back at the end with an empty list.
    Localization::setPreferredLanguages({QStringLiteral("en")});
    EXPECT_EQ(qrlLocalized(QStringLiteral("add_in_settings")), QStringLiteral("Add tickers in settings"));
    EXPECT_EQ(qrlLocalized(QStringLiteral("no such key")), QStringLiteral("no such key"));
    QLabel label;
    // The helper sets the text at once, and a missing key is shown as itself, so a forgotten
    // translation is visible instead of leaving an empty widget.
    setLocalizationKey(&label, QStringLiteral("missing_key"));
    EXPECT_EQ(label.text(), QStringLiteral("missing_key"));
    QPushButton button;
    setLocalizationKey(&button, QStringLiteral("Refresh"));
    EXPECT_EQ(button.text(), QStringLiteral("Refresh"));
    EXPECT_EQ(appDateLocale().name(), QStringLiteral("en_US"));
    // A language without a table falls back to English.
    Localization::setPreferredLanguages({QStringLiteral("xx")});
    EXPECT_EQ(Localization::languages(), QStringList{QStringLiteral("en")});
    Localization::setPreferredLanguages({});
}

// Texts whose keys the widgets name: every language table carries them, so no
// language shows a bare key or another widget's text.
TEST(Localization, EveryTableHasTheWidgetsOwnTexts)
{
    const char *keys[] = {"clock_zone_title", "clock_zone_auto", "clock_zone_auto_info", "clock_zone_not_found",
                          "events_no_calendar_folder"};
    const QStringList tables = QDir(QStringLiteral(":/strings")).entryList({QStringLiteral("*.json")});
    // If the string resources were not linked in, the listing would be empty and the loop would
    // pass without checking a single table.
    ASSERT_TRUE(tables.contains(QStringLiteral("en.json")));
    for (const QString &name : tables) {
        QFile file(QStringLiteral(":/strings/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QJsonObject table = QJsonDocument::fromJson(file.readAll()).object();
        for (const char *key : keys) {
            // A missing key and a value that is not a string both read as an empty text, so one
            // check covers them and texts left blank.
            const QString text = table.value(QLatin1String(key)).toString();
            EXPECT_FALSE(text.isEmpty()) << name.toStdString() << " lacks " << key;
            EXPECT_FALSE(text.contains(QLatin1String("Mac"))) << name.toStdString() << " " << key;
        }
    }
}

TEST(Fonts, FallbacksKeepTheRequestedSize)
{
    const QFont bold = QRLFont::rubikBoldWithSize(14);
    EXPECT_DOUBLE_EQ(QRLFontSize::of(bold), 14);
    // A lower bound, since the face found in place of the wanted one may be heavier than bold.
    EXPECT_GE(bold.weight(), QFont::Bold);
    QLabel label;
    setRubikBoldFontSize(&label, 14);
    EXPECT_DOUBLE_EQ(rubikFontSize(&label), 14);
    EXPECT_DOUBLE_EQ(QRLFontSize::of(QRLFont::getFont(QRLFontName::sfProDisplayRegular, 17)), 17);
    // Fractional sizes are rounded to the nearest whole point: 9.6 becomes 10.
    EXPECT_DOUBLE_EQ(QRLFontSize::of(QRLFont::rubikMediumWithSize(9.6)), 10);
}

TEST(Formatters, TemperatureAndDuration)
{
    // Number and unit are joined by a no-break space so that they cannot be parted at a line end.
    // A whole value shows no decimals, a fraction is written with a comma, and a reading that is
    // not a number becomes dashes.
    EXPECT_EQ(convertToCPUtempeartureFromCelsius(45), QStringLiteral("45\u00A0°C"));
    EXPECT_EQ(convertToCPUtempeartureFromCelsius(45.5), QStringLiteral("45,5\u00A0°C"));
    EXPECT_EQ(convertToCPUtempeartureFromCelsius(std::nan("")), QStringLiteral("--"));
    // Hours and minutes; left-over seconds are cut, not rounded, so 59.9 is still 00:00 and 3725 s
    // (1 h 2 min 5 s) is 01:02. Hours do not wrap at a day and may take three digits.
    struct Case
    {
        double seconds;
        const char *text;
    } cases[] = {{59.9, "00:00"}, {3600, "01:00"}, {3725, "01:02"}, {360000, "100:00"}, {0, "00:00"}};
    for (const auto &c : cases)
        EXPECT_EQ(stringFromTimeInterval(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

// The figures are written as their C formats say, in every locale: the
// processes and network data widgets wrote "0,6 %" and "0,0 KB" under de_DE
// (the C library's printf follows LC_NUMERIC), the others "1.5GB"; and all
// round as printf does, the exact stored value to the nearest.
TEST(Formatters, FixedPointAsTheCLocaleWritesIt)
{
    // 0.35 and 2.675 are stored slightly below their written value and so round down. 0.25 and 2.5
    // are stored exactly, and such ties go to the even digit: 0.2 and 2. A small negative keeps
    // its sign as -0.0, and large values get no group separators.
    struct Case
    {
        int places;
        double value;
        const char *text;
    } cases[] = {{1, 10.46, "10.5"}, {1, 16, "16.0"}, {1, 0.25, "0.2"}, {1, 0.35, "0.3"},
                 {2, 2.675, "2.67"}, {0, 0.6, "1"},   {0, 2.5, "2"},    {1, -0.04, "-0.0"},
                 {2, 1e6, "1000000.00"}};
    const auto check = [&](const char *where) {
        for (const Case &c : cases)
            EXPECT_EQ(fixedPointText(c.places, c.value), QString::fromLatin1(c.text)) << c.value << where;
    };
    check("");
    // Made after the first round, so the same table is checked once in the starting locale and
    // once under the comma locale. Where no such locale is installed, the first round has already
    // run by the time the test is skipped.
    CommaDecimalLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    check(" with a decimal comma");
}

// A time in a face without the locale's digits was drawn from another face,
// wider than the boxes made for the face's own digits (the clock cut it to
// dots), or as empty boxes where no face has them.
TEST(TimeText, DigitsAFaceLacksAreWrittenInItsOwn)
{
    QFontDatabase::addApplicationFont(QStringLiteral(QUORLET_SOURCE_DIR "/resources/fonts/RobotoSlab-Bold.otf"));
    const QFont slab = family("Roboto Slab", 60, QFont::Bold);
    // The cases depend on which digits this very face has, so another family drawn in its place
    // would make them meaningless.
    ASSERT_EQ(QFontInfo(slab).family(), QStringLiteral("Roboto Slab"));
    const QDateTime at(QDate(2026, 12, 18), QTime(8, 53));
    const auto time = [&](const QLocale &l) { return TimeText::hourText(at, false, l) + ':' + TimeText::minuteText(at, l); };
    const QString arabic = time(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString persian = time(QLocale(QLocale::Persian, QLocale::Iran));
    // Arabic letters followed by ASCII digits. The face need not have the letters: they must come
    // back untouched, since just digits are exchanged.
    const QString weekday = QString::fromUtf8("\u0627\u0644\u062C\u0645\u0639\u0629 18");
    // Makes sure the locale really writes digits of its own; otherwise the first case would
    // compare ASCII with ASCII.
    ASSERT_NE(arabic, QStringLiteral("08:53"));
    struct Case
    {
        const char *what;
        QString text;
        QString shown;
    } cases[] = {
        {"Arabic-Indic digits", arabic, "08:53"},
        {"Persian digits", persian, "08:53"},
        {"ASCII digits", "08:53", "08:53"},
        {"letters are not digits", weekday, weekday},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Digits keep their value and place, and the colon between hours and minutes stays.
        EXPECT_EQ(TimeText::withDigitsFor(c.text, slab), c.shown);
    }
    // Gives all ten digits of the set the text is written in, not just those that occur: two
    // digits are enough to tell the set. This allows room to be measured for any time, not just
    // the present one.
    EXPECT_EQ(TimeText::digitsOf(QStringLiteral("08")), QStringLiteral("0123456789"));
    EXPECT_EQ(TimeText::digitsOf(arabic), QString::fromUtf8("\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669"));

    // A face with the digits draws them itself.
    for (const QString &name : QFontDatabase::families(QFontDatabase::Arabic)) {
        const QFont face(name, 60);
        // A family listed for Arabic may have the letters without these digits, so the zero itself
        // is looked up. The first face that has it is enough; on a machine with none, nothing is
        // checked here.
        if (!QRawFont::fromFont(face).supportsCharacter(QChar(0x0660)))
            continue;
        EXPECT_EQ(TimeText::withDigitsFor(arabic, face), arabic) << name.toStdString();
        break;
    }
}

TEST(Buttons, HoverColoursComeAndGo)
{
    NSHoverButton hover;
    hover.setBackgroundColor(Qt::blue);
    // The events are sent by hand and used again for the three buttons, so the result does not
    // depend on where the real pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&hover, &enter); // no hover colour: unchanged
    EXPECT_EQ(hover.backgroundColor(), QColor(Qt::blue));
    QCoreApplication::sendEvent(&hover, &leave);
    EXPECT_EQ(hover.backgroundColor(), QColor(Qt::blue));
    hover.setHoverColor(QColor(Qt::red));
    QCoreApplication::sendEvent(&hover, &enter);
    // The colour from before the hover must be remembered on entering, since leaving has to bring
    // back blue and not clear it.
    EXPECT_EQ(hover.backgroundColor(), QColor(Qt::red));
    QCoreApplication::sendEvent(&hover, &leave);
    EXPECT_EQ(hover.backgroundColor(), QColor(Qt::blue));

    HighlightButton highlight;
    highlight.setContentTintColor(QColor(Qt::gray));
    highlight.setHighlightColor(QColor(Qt::yellow));
    QCoreApplication::sendEvent(&highlight, &enter);
    // Here the pointer changes the tint of the content, not the background, with the same way
    // back.
    EXPECT_EQ(highlight.contentTintColor(), QColor(Qt::yellow));
    QCoreApplication::sendEvent(&highlight, &leave);
    EXPECT_EQ(highlight.contentTintColor(), QColor(Qt::gray));

    HoverButton wash;
    QCoreApplication::sendEvent(&wash, &enter);
    // This button needs no colour set: entering lays a wash of one tenth opacity over it and
    // leaving makes it fully transparent.
    EXPECT_NEAR(wash.backgroundColor().alphaF(), 0.1, 0.01);
    EXPECT_EQ(wash.layer().cornerRadius(), 4.0);
    QCoreApplication::sendEvent(&wash, &leave);
    EXPECT_EQ(wash.backgroundColor().alpha(), 0);
}

TEST(Buttons, BorderedButtonFollowsTheAppearance)
{
    BorderedButton b;
    EXPECT_EQ(b.refreshButtonImageName(), QStringLiteral("refresh"));
    b.setText(QStringLiteral("12 GB"));
    b.setTextColor(Qt::green); // stored only
    EXPECT_NE(b.titleFill(), QColor(Qt::green));
    // The call goes through the label base, as it would from code that knows only that type; the
    // button must override it, or font and colours would not reach the title.
    QuorletEditedBorderedLabel *target = &b;
    target->update(family("Inter", 12), QColor(Qt::white), QColor(Qt::black));
    EXPECT_EQ(b.titleFill(), QColor(Qt::white));
    EXPECT_EQ(b.strokeColor(), QColor(Qt::black));
    EXPECT_DOUBLE_EQ(b.textAttributes(true).strokeWidthAttribute, -8.0);
    EXPECT_DOUBLE_EQ(QRLFontSize::of(b.font()), 12);
}

TEST(Formatter, AcceptsAnyKeystrokeAndReadsTheNumberAtTheEnd)
{
    OnlyIntegerValueFormatter f;
    // validate takes text and cursor position by reference, so both must be variables. A letter is
    // accepted while typing and no range is enforced; whether there is a number is settled when
    // the text is read.
    QString typed = QStringLiteral("12a");
    int pos = 3;
    EXPECT_EQ(f.validate(typed, pos), QValidator::Acceptable);
    EXPECT_EQ(f.numberFromString(QStringLiteral("42")), 42.0);
    // Text that is no number gives an empty result, which callers can tell from a typed 0.
    EXPECT_FALSE(f.numberFromString(QStringLiteral("x")).has_value());
}

// Lines are drawn from laid-out shapes kept between paints. Each variant of a
// line (its text, face, size, box, alignment, elision, outline) drawn after
// all the others must look exactly as when it is the first line ever drawn: a
// kept shape never stands in for another line.
TEST(StyledText, KeptShapesAreTheLineDrawnAndNoOther)
{
    // One line to draw, with a name for failure messages. The variants differ from their
    // neighbours in as little as possible, so a property left out when kept shapes are looked up
    // makes two of them collide.
    struct Variant
    {
        const char *name;
        QString text;
        QRLTextStyle style;
        QRectF rect;
    };
    QRLTextStyle base;
    base.font = QRLFont::rubikMediumWithSize(18);
    base.color = QColor(20, 20, 20);
    QRLTextStyle bigger = base;
    bigger.font.setPointSizeF(19);
    QRLTextStyle right = base;
    right.alignment = Qt::AlignRight | Qt::AlignVCenter;
    QRLTextStyle clipped = base;
    clipped.elide = false;
    QRLTextStyle outlined = base;
    outlined.strokeColor = QColor(200, 0, 0);
    outlined.strokeWidthAttribute = -6;
    QRLTextStyle wider = outlined;
    // Differs from the outlined style in the stroke width alone, so matching on the colour of the
    // outline would not be enough.
    wider.strokeWidthAttribute = -12;
    const QRectF box(4, 4, 150, 30);
    // The long line appears twice with the same text and box, elided and clipped. The moved box is
    // shifted by half a pixel sideways, so a shape kept with its position rounded would also be
    // noticed.
    const QList<Variant> variants{
        {"plain", QStringLiteral("CPU 42%"), base, box},
        {"other text", QStringLiteral("CPU 43%"), base, box},
        {"bigger", QStringLiteral("CPU 42%"), bigger, box},
        {"right", QStringLiteral("CPU 42%"), right, box},
        {"moved", QStringLiteral("CPU 42%"), base, box.translated(0.5, 3)},
        {"elided", QStringLiteral("A line far too long for its box"), base, QRectF(4, 4, 90, 30)},
        {"clipped", QStringLiteral("A line far too long for its box"), clipped, QRectF(4, 4, 90, 30)},
        {"outlined", QStringLiteral("CPU 42%"), outlined, box},
        {"wider outline", QStringLiteral("CPU 42%"), wider, box},
    };
    auto draw = [](const Variant &v) {
        // The box ends at (154, 34), and the image leaves room beyond it so that the moved line
        // and the outlines are not cut off by the image edge.
        QImage image(170, 44, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        drawStyledText(p, v.rect, v.text, v.style);
        return image;
    };
    // Each first drawing on a thread of its own, where nothing is kept yet.
    QList<QImage> first;
    for (const Variant &v : variants) {
        QImage image;
        // Joined at once, so the threads run one after another and the image is complete before it
        // is stored. Kept shapes belong to a thread, which makes each of these drawings a first
        // one.
        std::thread([&] { image = draw(v); }).join();
        first << image;
    }
    // On this thread the first round draws each variant after the ones before it, and the second
    // draws them all again when their shapes may already be kept. The images must match pixel for
    // pixel.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < variants.size(); ++i)
            EXPECT_EQ(draw(variants[i]), first[i]) << variants[i].name << ", round " << round;
}
