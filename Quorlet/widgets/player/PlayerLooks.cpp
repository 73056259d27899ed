/*
 * Keeps the default colours, fonts and row order of each player variant in tables keyed by variant
 * number. The whole map is filled once, on the first call of table(), and is not changed
 * afterwards. build() hands one variant's rows to SystemLooks to make an appearance object, while
 * sortTitles() reads the keys of the same rows. Moving a row below therefore also moves its title.
 */
#include "widgets/player/PlayerLooks.h"

#include "appearance/WidgetAppereanceInfo.h"

#include <QMap>

using namespace SystemLooks;

namespace PlayerLooks {

namespace {
const QColor black = Qt::black;
const QColor white = Qt::white;

// Starts from the shared background row and replaces only the colours passed in; an absent pair
// keeps what background() set. The radius is overwritten on each call and becomes 0 when left out.
// Variant 1, for example, keeps the shared fill and changes the stroke.
Entry backgroundWith(std::optional<Pair> fill, std::optional<Pair> stroke, int radius = 0)
{
    Entry e = background();
    if (fill)
        e.primary = fill;
    if (stroke)
        e.secondary = stroke;
    e.cornerRadius = radius;
    return e;
}

QMap<int, Table> makeTables()
{
    QMap<int, Table> t;
    const Pair bw{black, white};
    const Pair green = hex(0x000000, 0x13EC00);
    t[1] = {opacity(),
            shape("repeat & shuffle", bw),
            shape("player buttons", bw),
            progress("slider", bw, blackWhite(0.5), std::nullopt, QString()),
            label("music source", "SF Compact Display", 13, bw),
            label("track name", "SF Pro Display", 13, bw),
            backgroundWith(std::nullopt, bw)};
    // A QColor built from a QRgb ignores the alpha bits and comes out opaque, so the strength has
    // to be added afterwards with withAlpha.
    t[2] = {opacity(),
            shape("repeat & shuffle", bw),
            shape("player buttons", bw),
            progress("slider", bw, Pair{withAlpha(QColor(Qt::black), 0.5), withAlpha(QColor(QRgb(0xAAAAAA)), 0.5)},
                     std::nullopt, QString()),
            label("music source", "SFCompactDisplay-Regular", 14, bw),
            label("track name", "SFProDisplay-Regular", 13, bw),
            backgroundWith(Pair{withAlpha(QColor(Qt::black), 0.05), withAlpha(QColor(QRgb(0xAAAAAA)), 0.05)}, std::nullopt)};
    t[3] = {opacity(),
            shape("repeat & shuffle", bw),
            shape("player buttons", bw),
            progress("slider", bw, blackWhite(0.5), std::nullopt, QStringLiteral("Color")),
            label("music source", "SFCompactDisplay-Regular", 14, bw),
            background()};
    t[4] = {opacity(),
            shape("cover back", bw),
            shape("repeat & shuffle", bw),
            shape("player buttons", bw),
            shape("music source icon", bw),
            progress("slider", bw, blackWhite(0.5), std::nullopt, QString()),
            shape("controls background", blackWhite(0.1)),
            label("track name", "SFCompactDisplay-Bold", 18, bw),
            background()};
    // A progress row used for buttons: the faint pair comes first and the full green second, the
    // other way round from the slider rows, which pass their solid pair first.
    Entry buttons5 = progress("background player buttons", Pair{withAlpha(QColor(Qt::black), 0.1), withAlpha(QColor(QRgb(0x13EC00)), 0.1)},
                              green, std::nullopt, QStringLiteral("Fill"));
    t[5] = {opacity(),
            shape("repeat & shuffle", green),
            shape("music source icon", green),
            shape("slider", green),
            shape("player buttons", green),
            buttons5,
            label("track name", "SourceCodePro-Black", 16, green),
            label("current time", "SourceCodePro-Bold", 14, green),
            label("duration time", "SourceCodePro-Bold", 14,
                  Pair{withAlpha(QColor(Qt::black), 0.5), withAlpha(QColor(QRgb(0x13EC00)), 0.5)}),
            background()};
    // The slider takes two shape rows here, one for the line and one for its background, where a
    // progress row would carry both.
    t[6] = {opacity(),
            shape("player buttons", same(QColor(QRgb(0xEE8D3A)))),
            shape("slider", bw),
            shape("slider background", blackWhite(0.5)),
            shape("separator", same(QColor(QRgb(0xEE8D3A)))),
            shape("repeat & shuffle", bw),
            shape("music source icon", bw),
            label("track name", "SFProDisplay-Bold", 12, bw),
            label("current time", "SFProDisplay-Bold", 12, bw),
            label("duration time", "SFProDisplay-Bold", 12, blackWhite(0.5)),
            background()};
    t[7] = {opacity(),
            bordered("current time", "Rowdies Bold", 18, same(white), Pair{withAlpha(black, 0.4), withAlpha(black, 0.6)}),
            progress("slider", same(QColor(QRgb(0x19E2B2))), Pair{withAlpha(black, 0.4), withAlpha(white, 0.2)},
                     Pair{withAlpha(black, 0.4), withAlpha(white, 0.4)}, QString()),
            bordered("track name", "Rowdies Bold", 18, same(white), Pair{withAlpha(black, 0.4), withAlpha(black, 0.6)}),
            shape("buttons", same(white)),
            backgroundWith(Pair{withAlpha(black, 0.4), withAlpha(white, 0.2)},
                           Pair{withAlpha(black, 0.1), withAlpha(white, 0.1)})};
    t[8] = {opacity(),
            shape("player buttons", same(QColor(QRgb(0xF9CE7A)))),
            shape("repeat, shuffle & source", same(QColor(QRgb(0xF9CE7A)))),
            progress("slider", same(QColor(QRgb(0xF9CE7A))), Pair{withAlpha(black, 0.2), withAlpha(white, 0)},
                     same(withAlpha(black, 0.66)), QString()),
            shape("bottom", same(withAlpha(black, 0.15))),
            label("track name", "SF Pro Display Semibold", 14, same(white)),
            dimmedBackground()};
    return t;
}
} // namespace

// An unknown number such as 0 or 9 gets the shared empty table. The lookup uses constFind because
// operator[] on a const QMap returns a copy, which could not be handed out by reference. Both
// statics live until the program ends, so the reference stays valid.
const Table &table(int variant)
{
    static const QMap<int, Table> tables = makeTables();
    static const Table empty;
    auto it = tables.constFind(variant);
    return it == tables.constEnd() ? empty : *it;
}

std::shared_ptr<WidgetAppereanceInfo> build(int variant)
{
    return SystemLooks::build(table(variant));
}

// An empty list can mean variant 7 or a number that has no table.
QStringList sortTitles(int variant)
{
    // Variant 7 lists no order of its own.
    if (variant == 7)
        return {};
    QStringList keys;
    for (const Entry &e : table(variant))
        keys << e.key;
    return keys;
}

} // namespace PlayerLooks
