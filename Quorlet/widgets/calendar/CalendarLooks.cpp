/*
 * Builds the default look of each calendar skin, a list of named elements with their fonts, sizes
 * and colour pairs, and gives the order of those names. All looks are made together on the first
 * table() call and then served by reference from one static map. sortTitles() holds the names a
 * second time, so an element added, renamed or removed in makeTables() has to be changed there
 * too.
 */
#include "widgets/calendar/CalendarLooks.h"

#include <QMap>

using namespace SystemLooks;

namespace CalendarLooks {

namespace {
const QColor black = Qt::black;
const QColor white = Qt::white;

QMap<int, Table> makeTables()
{
    QMap<int, Table> t;
    // wb swaps the two colours of bw, so a number in wb stands out from a shape filled with bw in
    // both cases, as today's number does in skin 1.
    const Pair bw{black, white}, wb{white, black};
    t[1] = {opacity(),
            shape("buttons", bw),
            shape("today background", bw),
            label("month", "SF Pro Display Heavy", 16, bw),
            label("weekday", "SFProDisplay-Regular", 12, bw),
            label("today", "SFProDisplay-Regular", 12, wb),
            label("days", "SF Pro Display Regular", 12, bw),
            background()};
    // QColor reads a plain number as 0xRRGGBB and ignores any alpha, so 0x994A00 is opaque.
    // Translucent colours go through withAlpha().
    const Pair a = hex(0x000000, 0xAAAAAA), b = same(QColor(0x994A00));
    t[2] = {opacity(),
            shape("buttons", a),
            label("month", "SFCompactDisplay-Bold", 18, a),
            label("today weekday", "SFCompactDisplay-Bold", 18, b),
            label("weekday", "SFCompactDisplay-Bold", 12, a),
            label("today", "SFCompactDisplay-Bold", 18, b),
            label("days", "SFCompactDisplay-Bold", 12, a),
            background()};
    t[3] = {opacity(),
            shape("buttons", bw),
            shape("today border", bw),
            label("month", "SFCompactDisplay-Bold", 14, bw),
            label("weekday", "SFCompactDisplay-Bold", 10, bw),
            label("days", "SFCompactDisplay-Regular", 10, bw),
            background()};
    // The one progress entry in these tables. It takes two colour sets, bw at full strength and a
    // second one from blackWhite(0.3).
    Entry daysBackground = progress("days background", bw, blackWhite(0.3), std::nullopt, "Today background");
    t[4] = {opacity(),
            daysBackground,
            label("weekday", "SFProDisplay-Bold", 12, bw),
            label("today", "SFProDisplay-Bold", 16, wb),
            label("days", "SFProDisplay-Bold", 16, bw),
            background()};
    const Pair g = hex(0x000000, 0x13EC00);
    // Nearly everything in this skin uses the pair g. Today's number takes wb instead, because its
    // background is filled with g and the digits would vanish into it.
    t[5] = {opacity(),
            shape("background days", Pair{withAlpha(black, 0.1), withAlpha(QColor(0x13EC00), 0.1)}),
            shape("buttons", g),
            shape("today background", g),
            label("month", "SourceCodePro-Black", 16, g),
            label("weekday", "SourceCodePro-Regular", 16, g),
            label("weekday today", "SourceCodePro-Black", 16, g),
            label("today", "SourceCodePro-Regular", 16, wb),
            label("days", "SourceCodePro-Regular", 16, g),
            background()};
    const Pair c1 = hex(0x000000, 0x18FEFE);
    // c2 keeps one hue and changes only the strength, from opaque in the first case to an alpha of
    // 0.5 in the second.
    const Pair c2{QColor(0x18FEFE), withAlpha(QColor(0x18FEFE), 0.5)};
    const Pair c3{withAlpha(black, 0.3), withAlpha(QColor(0x0DFFFF), 0.1)};
    const Pair c4{withAlpha(QColor(0x00FFFF), 0.19), withAlpha(QColor(0x027474), 0.1)};
    t[6] = {opacity(),
            shape("arrows", same(black)),
            shape("month background", c2),
            shape("today background", c3),
            shape("gradient background", c4),
            label("month", "SFCompactDisplay-Bold", 10, same(black)),
            label("today date", "SFCompactDisplay-Bold", 10, same(QColor(0x18FEFE))),
            label("weekday", "SFCompactDisplay-Bold", 10, c1),
            label("today", "SFCompactDisplay-Bold", 10, bw),
            label("days", "SFCompactDisplay-Regular", 10, blackWhite(0.5)),
            background()};
    const Pair stroke{withAlpha(black, 0.4), withAlpha(black, 0.2)};
    t[7] = {opacity(),
            shape("buttons", same(white)),
            shape("header", Pair{withAlpha(black, 0.4), withAlpha(white, 0.2)}),
            shape("today background", Pair{withAlpha(black, 0.2), withAlpha(white, 0.2)}),
            bordered("month", "SF Compact Rounded Black", 24, same(white), same(withAlpha(black, 0.4))),
            bordered("weekday", "Rowdies-Bold", 14, same(white), stroke),
            bordered("days", "Rowdies-Bold", 14, same(white), stroke),
            background()};
    // This skin gives the month label no colour pair and has no entry for buttons or a today
    // background.
    t[8] = {opacity(),
            label("month", "Russo One", 16, std::nullopt),
            label("weekday", "SFProDisplay-Regular", 12, same(withAlpha(white, 0.5))),
            label("days", "SFProDisplay-Semibold", 12, same(white)),
            dimmedBackground()};
    return t;
}
} // namespace

const Table &table(int variant)
{
    static const QMap<int, Table> tables = makeTables();
    static const Table empty;
    // constFind() reaches the entry inside the map, so it can be returned by reference without a
    // copy. An unknown number gets the shared empty table. Both objects are static, so callers may
    // keep the reference while the program runs.
    auto it = tables.constFind(variant);
    return it == tables.constEnd() ? empty : *it;
}

// Each list has the same names in the same order as the skin's table; skin 4, for instance, has
// "days background" but neither "buttons" nor "month". An unknown number gives an empty list, to
// match the empty table.
QStringList sortTitles(int variant)
{
    switch (variant) {
    case 1: return {"opacity", "buttons", "today background", "month", "weekday", "today", "days", "background"};
    case 2: return {"opacity", "buttons", "month", "today weekday", "weekday", "today", "days", "background"};
    case 3: return {"opacity", "buttons", "today border", "month", "weekday", "days", "background"};
    case 4: return {"opacity", "days background", "weekday", "today", "days", "background"};
    case 5: return {"opacity", "background days", "buttons", "today background", "month", "weekday",
                    "weekday today", "today", "days", "background"};
    case 6: return {"opacity", "arrows", "month background", "today background", "gradient background", "month",
                    "today date", "weekday", "today", "days", "background"};
    case 7: return {"opacity", "buttons", "header", "today background", "month", "weekday", "days", "background"};
    case 8: return {"opacity", "month", "weekday", "days", "background"};
    default: return {};
    }
}

} // namespace CalendarLooks
