/*
 * Answers questions about a weather design from constant tables keyed by its variant string.
 * kDesigns decides which variants exist and in what order, makeTables gives each its default look,
 * and sizes are fetched from the layout table in WeatherLayouts through layoutName. Both the look
 * tables and the list of variants are built on first use and then kept for the life of the
 * program. The element keys are plain strings which sortTitles and the views' variantViews spell
 * again, so a renamed key has to change in all three places.
 */
#include "widgets/weather/views/WeatherLooks.h"

#include "widgets/weather/views/WeatherVariants.h"

#include <QHash>

using namespace SystemLooks;

namespace WeatherLooks {

namespace {

const QColor black = Qt::black;
const QColor white = Qt::white;
// A plain number, not a QColor, because it goes to hex() beside other numeric literals. greenF in
// makeTables is the same green in fractions: 0.0745 * 255 is about 19 (0x13) and 0.9255 * 255 is
// about 236 (0xEC).
const quint32 green = 0x13EC00;

// Starts from the standard background entry and replaces just its two colour pairs, so the key and
// the other settings stay as background() made them.
Entry fillBackground(const Pair &fill, const Pair &stroke)
{
    Entry e = background();
    e.primary = fill;
    e.secondary = stroke;
    return e;
}

// Each table's keys have to match what that design's view compares against in variantViews, apart
// from entries such as "opacity" that the views here do not answer.
QHash<QString, Table> makeTables()
{
    QHash<QString, Table> t;
    const QString heavy = QStringLiteral("SF Pro Display Heavy");
    const QString bold = QStringLiteral("SF Pro Display Bold");
    const QString compact = QStringLiteral("SFCompactDisplay-Bold");
    const Pair bw{black, white};
    t["1"] = {opacity(),
              label("location", heavy, 16, bw),
              label("days", heavy, 14, bw),
              shape("today background", blackWhite(0.1)),
              label("temperature", bold, 18, bw),
              label("today", heavy, 14, bw),
              label("today temperature", bold, 18, bw),
              background()};
    t["4_1"] = {opacity(),
                label("location", compact, 13, bw),
                label("days", compact, 12, bw),
                shape("today background", blackWhite(0.1)),
                label("temperature", compact, 12, bw),
                shape("top gradient", blackWhite(0.1)),
                shape("main gradient", blackWhite(0.1)),
                label("today", compact, 12, bw),
                label("today temperature", compact, 12, bw),
                background()};
    t["1_1"] = {opacity(),
                label("location", heavy, 16, bw),
                label("temperature", heavy, 23, bw),
                label("state", QStringLiteral("SF Pro Display"), 14, bw),
                background()};
    // QColor built from a bare RGB number ignores the alpha byte and is opaque, so 0x994A00 needs
    // no leading FF. The cyan further down relies on the same rule.
    const QColor brown(0x994A00);
    t["2"] = {opacity(),
              label("location", compact, 20, hex(0x000000, 0xAAAAAA)),
              label("temperature", compact, 90, same(brown)),
              shape("state icon", same(brown)),
              shape("graph", hex(0x000000, 0xAAAAAA)),
              background()};
    t["4"] = {opacity(),
              label("location", compact, 14, bw),
              label("temperature", compact, 72, bw),
              background()};
    t["3"] = {opacity(),
              label("location", compact, 12, bw),
              label("temperature", QStringLiteral("RobotoSlab-Bold"), 32, bw),
              label("state", compact, 12, bw),
              background()};
    const QString scpBold = QStringLiteral("SourceCodePro-Bold");
    const QString scpBlack = QStringLiteral("SourceCodePro-Black");
    const QString scpRegular = QStringLiteral("SourceCodePro-Regular");
    const QColor greenF = QColor::fromRgbF(0.0745f, 0.9255f, 0.0f);
    t["5"] = {opacity(),
              label("location", scpBold, 16, hex(0x000000, green)),
              label("temperature", scpBold, 42, hex(0x000000, green)),
              label("state", scpBold, 16, Pair{white, black}),
              shape("state background", hex(0x000000, green)),
              label("//  Weather", scpBlack, 16, hex(0x000000, green)),
              background()};
    // The title key here has three spaces after the slashes, while design "5" has two. Each
    // matches the key its own view tests, so the two strings are not interchangeable.
    t["5_1"] = {opacity(),
                label("location", scpBlack, 16, hex(0x000000, green)),
                label("days", scpRegular, 16, Pair{white, black}),
                shape("today background", hex(0x000000, green)),
                label("temperature", scpRegular, 16, hex(0x000000, green)),
                shape("temps background", Pair{withAlpha(black, 0.2), withAlpha(greenF, 0.2)}),
                shape("days background", Pair{withAlpha(black, 0.3), withAlpha(greenF, 0.3)}),
                label("//   Weather", scpBlack, 16, hex(0x000000, green)),
                label("today", scpBlack, 16, Pair{white, black}),
                label("today temperature", scpBlack, 16, hex(0x000000, green)),
                background()};
    const QColor cyan(0x18FEFE);
    const QString din = QStringLiteral("DINCondensed-Bold");
    t["6_1"] = {opacity(),
                label("location", compact, 10, same(black)),
                label("days", compact, 10, bw),
                label("temperature", din, 18, bw),
                shape("location background", Pair{cyan, withAlpha(cyan, 0.5)}),
                shape("days background", same(withAlpha(cyan, 0.1))),
                shape("background gradient", Pair{QColor(0x008687), withAlpha(QColor(0x00FDFF), 0.38)}),
                background()};
    // Both stroke colours have alpha 0, so this look starts with a faint fill and no visible
    // border.
    t["6"] = {opacity(),
              label("location", compact, 10, bw),
              label("temperature", din, 36, bw),
              fillBackground(same(withAlpha(QColor(0x00FCFE), 0.08)),
                             Pair{withAlpha(black, 0), withAlpha(white, 0)})};
    const QString rounded = QStringLiteral("SF Compact Rounded Black");
    const Pair stroke = same(withAlpha(black, 0.4));
    t["7"] = {opacity(),
              bordered("location", rounded, 18, same(white), stroke),
              bordered("temperature", rounded, 24, same(white), stroke),
              background()};
    // The place name has no colour pair here; its view creates that label in white at alpha 153,
    // which is 60 %.
    t["8"] = {opacity(),
              label("location", QStringLiteral("Russo One"), 16, std::nullopt),
              label("temperature", QStringLiteral("SF Compact Display Semibold"), 32, same(white)),
              dimmedBackground()};
    return t;
}

struct Design
{
    const char *variant;
    const char *icons;
};

// The order here is the order variants() reports. A new design also needs a look in makeTables, an
// entry in WeatherLayouts::table() and, if its keys are to be ordered, a branch in sortTitles.
const Design kDesigns[] = {
    {"1", ""},  {"1_1", "Weather"}, {"2", "Weather"},  {"3", ""},          {"4", "Weather"},   {"4_1", ""},
    {"5", ""},  {"5_1", ""},        {"6", "Weather"},  {"6_1", ""},        {"7", "AWeather"},  {"8", "Weather8"},
};

// A linear search is enough for a dozen entries. Unknown variants give null, which the callers
// turn into an empty size or name.
const Design *design(const QString &variant)
{
    for (const Design &d : kDesigns)
        if (variant == QLatin1String(d.variant))
            return &d;
    return nullptr;
}

} // namespace

const QStringList &variants()
{
    // The lambda runs once, on the first call, so callers may keep the returned reference.
    static const QStringList list = [] {
        QStringList l;
        for (const Design &d : kDesigns)
            l << QString::fromLatin1(d.variant);
        return l;
    }();
    return list;
}

// Does not check that the variant exists: an unknown one still gets a well-formed name, which is
// why designSize asks design() first.
QString layoutName(const QString &variant)
{
    return variant == QLatin1String("1") ? QStringLiteral("WeatherWindow") : QStringLiteral("WeatherWindow") + variant;
}

// Inverts layoutName by trying each variant and comparing whole names, so "WeatherWindow5_1"
// cannot be taken for "5". "WeatherWindow1" finds nothing, because variant "1" owns the bare name.
QString variantForLayout(const QString &name)
{
    for (const QString &v : variants())
        if (layoutName(v) == name)
            return v;
    return QString();
}

QSize designSize(const QString &variant)
{
    // An unknown variant gives a default QSize, which is -1 by -1 and therefore invalid, not
    // merely empty.
    return design(variant) ? WeatherLayouts::table().designSize(layoutName(variant)) : QSize();
}

QString alternativeIconsName(const QString &variant)
{
    const Design *d = design(variant);
    return d ? QString::fromLatin1(d->icons) : QString();
}

const Table &table(const QString &variant)
{
    // The hash is never changed after it is built, so references into it stay valid. A miss
    // returns the static empty table, so the caller has a lasting reference in that case too.
    static const QHash<QString, Table> tables = makeTables();
    static const Table empty;
    auto it = tables.constFind(variant);
    return it == tables.constEnd() ? empty : *it;
}

// Lists the same keys as the design's look table in another order. For "4" the temperature comes
// before the place name, although the table has them the other way round.
QStringList sortTitles(const QString &v)
{
    if (v == QLatin1String("1"))
        return {"opacity", "today background", "today", "today temperature", "location", "days", "temperature",
                "background"};
    if (v == QLatin1String("4_1"))
        return {"opacity", "top gradient", "today background", "main gradient", "today", "today temperature",
                "location", "days", "temperature", "background"};
    if (v == QLatin1String("1_1") || v == QLatin1String("3"))
        return {"opacity", "location", "temperature", "state", "background"};
    if (v == QLatin1String("4"))
        return {"opacity", "temperature", "location", "background"};
    if (v == QLatin1String("5"))
        return {"opacity", "state background", "//  Weather", "location", "temperature", "state", "background"};
    if (v == QLatin1String("5_1"))
        return {"opacity", "today background", "days background", "temps background", "//   Weather", "location",
                "today", "today temperature", "days", "temperature", "background"};
    if (v == QLatin1String("6_1"))
        return {"opacity", "location background", "days background", "background gradient", "location", "days",
                "temperature", "background"};
    // Designs "2", "6", "7" and "8" also end here, so an empty list does not mean that the variant
    // is unknown.
    return {};
}

std::shared_ptr<WidgetAppereanceInfo> build(const QString &variant)
{
    const Table &t = table(variant);
    // An unknown variant stops here with null, so callers see the same result as for a face that
    // cannot be made.
    if (t.empty())
        return nullptr;
    // The qualifier selects the function that takes a table; inside this namespace the bare name
    // would find this build first.
    return SystemLooks::build(t);
}

} // namespace WeatherLooks
