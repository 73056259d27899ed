/*
 * Holds the default fonts, colours and shapes of the eight events skins, and the order in which
 * their elements are listed. makeTables builds the looks of all skins in one go, and table hands
 * out one of them by its number, 1 to 8. sortTitles gives the element names for the same numbers.
 * The two are linked by nothing but those strings, so an element added, renamed or dropped in one
 * has to be changed in the other as well.
 */
#include "widgets/events/EventsLooks.h"

#include <QMap>

using namespace SystemLooks;

namespace EventsLooks {

namespace {
const QColor black = Qt::black;
const QColor white = Qt::white;

QMap<int, Table> makeTables()
{
    QMap<int, Table> t;
    // The plain pair that several skins share. The order of its two colours matters: swapping them
    // would swap the two variants of each label that uses it.
    const Pair bw{black, white};
    t[1] = {opacity(),
            label("title", "Rubik Bold", 16, bw),
            label("event title", "SF Compact Display", 14, bw),
            label("event info", "SF Compact Display", 14, bw),
            background()};
    // One pair serves the borders and the two bold labels of skin 2; its event info takes the same
    // two colours at half opacity.
    const Pair a = hex(0x000000, 0xAAAAAA);
    t[2] = {opacity(),
            shape("title border", a),
            shape("event border", a),
            label("title", "SFCompactDisplay-Bold", 10, a),
            label("event title", "SFCompactDisplay-Bold", 10, a),
            label("event info", "SFCompactDisplay-Regular", 10, Pair{withAlpha(black, 0.5), withAlpha(QColor(0xAAAAAA), 0.5)}),
            background()};
    t[3] = {opacity(),
            label("title", "RobotoSlab-Bold", 16, bw),
            label("event title", "SFCompactDisplay-Regular", 12, bw),
            label("event info", "SFCompactDisplay-Regular", 12, bw),
            background()};
    // Runs the other way round from bw, white first and black second, at a tenth of full opacity.
    // It tints two shapes of skin 4 and its panel alike.
    const Pair faint{withAlpha(white, 0.1), withAlpha(black, 0.1)};
    // Starts from the common background entry so that whatever is not overwritten below keeps its
    // default; the secondary colour becomes fully transparent.
    Entry panel = background();
    panel.primary = faint;
    panel.secondary = same(QColor(0, 0, 0, 0));
    panel.cornerRadius = 8;
    // The event title is given no colour pair here, unlike the other labels of this skin; the
    // title of skin 8 is declared the same way.
    t[4] = {opacity(),
            shape("top color", Pair{withAlpha(black, 0.2), withAlpha(white, 0.2)}),
            shape("date background color", faint),
            shape("events background", faint),
            label("title", "SFCompactDisplay-Medium", 12, bw),
            label("date", "SFCompactDisplay-Medium", 12, bw),
            label("event title", "SFCompactDisplay-Medium", 12, std::nullopt),
            label("event info", "SFProDisplay-Semibold", 10, Pair{withAlpha(black, 0.75), withAlpha(white, 0.75)}),
            panel};
    // The event background repeats these two colours at a tenth of their opacity, so a change of
    // the green has to be made in both places.
    const Pair g = hex(0x000000, 0x13EC00);
    t[5] = {opacity(),
            shape("event background", Pair{withAlpha(black, 0.1), withAlpha(QColor(0x13EC00), 0.1)}),
            label("title", "SourceCodePro-Black", 16, g),
            label("today", "SourceCodePro-Bold", 16, g),
            label("event title", "SourceCodePro-Regular", 14, g),
            label("event info", "SourceCodePro-Regular", 12, g),
            background()};
    t[6] = {opacity(),
            shape("buttons", same(black)),
            shape("title background", Pair{QColor(0x18FEFE), withAlpha(QColor(0x18FEFE), 0.5)}),
            shape("event background", Pair{withAlpha(QColor(0x00FFFF), 0.38), withAlpha(QColor(0x00FFFF), 0.05)}),
            label("title", "SFCompactDisplay-Bold", 10, same(black)),
            label("event title", "SFCompactDisplay-Bold", 12, bw),
            label("event info", "SFCompactDisplay-Medium", 10, bw),
            background()};
    // The shapes and labels here use same(), so this skin's own colours do not differ between the
    // two sides of a pair.
    t[7] = {opacity(),
            shape("title background", same(black)),
            shape("cell background", same(QColor(0xFBE696))),
            label("title", "SF Compact Rounded Black", 24, same(white)),
            label("event title", "SF Compact Rounded Black", 18, same(black)),
            label("event info", "SF Compact Rounded Bold", 14, same(black)),
            background()};
    t[8] = {opacity(),
            shape("event background", same(withAlpha(white, 0.05))),
            label("title", "Russo One", 16, std::nullopt),
            label("event title", "SF Pro Display Semibold", 16, same(white)),
            label("event info", "SF Pro Display Regular", 12, same(withAlpha(white, 0.5))),
            dimmedBackground()};
    return t;
}
} // namespace

const Table &table(int variant)
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // returned reference. A number without a skin, such as 0 or 9, gets the shared empty table
    // rather than a new entry in the map.
    static const QMap<int, Table> tables = makeTables();
    static const Table empty;
    auto it = tables.constFind(variant);
    return it == tables.constEnd() ? empty : *it;
}

QStringList sortTitles(int variant)
{
    // Skins 1 and 3 differ in fonts but have the same elements, so they share a list. An unknown
    // number yields an empty list, in line with the empty table above.
    switch (variant) {
    case 1: case 3: return {"opacity", "title", "event title", "event info", "background"};
    case 2: return {"opacity", "title border", "event border", "title", "event title", "event info", "background"};
    case 4: return {"opacity", "top color", "date background color", "events background", "title", "date",
                    "event title", "event info", "background"};
    case 5: return {"opacity", "event background", "title", "today", "event title", "event info", "background"};
    case 6: return {"opacity", "buttons", "title background", "event background", "title", "event title",
                    "event info", "background"};
    case 7: return {"opacity", "title background", "cell background", "title", "event title", "event info",
                    "background"};
    case 8: return {"opacity", "event background", "title", "event title", "event info", "background"};
    default: return {};
    }
}

} // namespace EventsLooks
