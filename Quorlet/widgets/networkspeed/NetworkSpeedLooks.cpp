/*
 * Holds the default fonts and colours of each variant as a table of keyed entries. All tables are
 * made together on the first lookup and then shared read-only; build turns one of them into an
 * appearance object, and sortTitles lists the same keys in panel order. The keys are plain strings
 * repeated in the tables and in sortTitles, so renaming one means changing both.
 */
#include "widgets/networkspeed/NetworkSpeedLooks.h"

#include <QMap>

using namespace SystemLooks;

namespace NetworkSpeedLooks {

namespace {
const QColor black = Qt::black;
const QColor white = Qt::white;

QMap<int, Table> makeTables()
{
    QMap<int, Table> t;
    const Pair bw{black, white};
    // Only the second colour is half transparent; the first stays opaque black.
    const Pair bwHalf{black, withAlpha(white, 0.5)};
    t[1] = {opacity(),
            label("value", "SF Pro Display Heavy", 16, bw),
            progress("sent color", same(QColor(0x0063FF)), blackWhite(0.1), std::nullopt, QString()),
            progress("receive color", same(QColor(0x76A700)), blackWhite(0.1), std::nullopt, QString()),
            label("info", "SF Pro Display", 10, bw),
            background()};
    // Starts from the standard background entry so that everything except the two colour pairs set
    // below stays as background() gives it. From here on the local name hides the SystemLooks
    // function bordered.
    Entry bordered = background();
    bordered.primary = same(QColor(Qt::transparent));
    bordered.secondary = hex(0x000000, 0xAAAAAA);
    t[2] = {opacity(),
            label("receive value", "SFCompactDisplay-Bold", 16, same(QColor(0x994A00))),
            label("sent value", "SFCompactDisplay-Bold", 16, bwHalf),
            label("info", "SFCompactDisplay-Medium", 10, bwHalf),
            shape("receive color", same(QColor(0x994A00))),
            shape("sent color", bwHalf),
            shape("grid", blackWhite(0.1)),
            bordered};
    t[3] = {label("value", "SF Pro Display Heavy", 16, bw),
            label("info", "SF Pro Display", 10, bw),
            progress("receive color", hex(0x5AA000, 0x9DCE18), blackWhite(0.15), std::nullopt, "Color"),
            progress("sent color", same(QColor(0x0063FF)), blackWhite(0.15), std::nullopt, "Color"),
            background(),
            opacity()};
    t[4] = {opacity(),
            label("received value", "SFProDisplay-Bold", 16, hex(0x477D00, 0x90E920)),
            label("sent value", "SFProDisplay-Bold", 16, bw),
            shape("sent color", bw),
            shape("receive color", hex(0x477D00, 0x90E920)),
            label("info", "SFProDisplay-Regular", 10, bw),
            shape("graph background", blackWhite(0.1)),
            background()};
    const Pair P = hex(0x000000, 0x13EC00);
    // The two colours of P at a tenth of their opacity; a change to P has to be repeated here by
    // hand.
    const Pair faint{withAlpha(black, 0.1), withAlpha(QColor(0x13EC00), 0.1)};
    t[5] = {opacity(),
            label("title", "SourceCodePro-Black", 16, P),
            label("sent value", "SourceCodePro-Bold", 12, P),
            label("sent info", "SourceCodePro-Regular", 10, P),
            label("receive value", "SourceCodePro-Bold", 12, P),
            label("receive info", "SourceCodePro-Regular", 10, P),
            // The fill is the graph's line and the background its grid (as in
            // the processor widget's terminal design): a faint line under a
            // full-strength grid left the graphs looking empty.
            progress("sent color", P, faint, std::nullopt, "Color"),
            progress("receive color", P, faint, std::nullopt, "Color"),
            shape("separate", P),
            background()};
    const Pair info75{withAlpha(black, 0.75), withAlpha(white, 0.75)};
    t[6] = {label("receive value", "D-DINCondensed-Bold", 24, bw),
            label("receive info", "SFCompactDisplay-Regular", 10, info75),
            label("sent value", "D-DINCondensed-Bold", 24, bw),
            label("sent info", "SFCompactDisplay-Regular", 10, info75),
            shape("underLine", bw),
            shape("sent color", hex(0x000000, 0xFFB800)),
            shape("receive color", hex(0x000000, 0x18FEFE)),
            background(),
            opacity()};
    // S and F share their first colour and differ only in the second, where S stays black and F
    // turns to faint white.
    const Pair S{withAlpha(black, 0.4), withAlpha(black, 0.6)};
    const Pair F{withAlpha(black, 0.4), withAlpha(white, 0.2)};
    // The progress entries take the shared translucent pair first and the direction's own colour
    // second, the reverse of variants 1, 3 and 5. The bordered call needs its namespace because
    // the local Entry of variant 2 hides the function.
    t[7] = {opacity(),
            SystemLooks::bordered("value", "SF Compact Rounded Bold", 24, same(white), S),
            progress("sent color", F, same(QColor(0xF4BB40)), std::nullopt, "Color"),
            progress("receive color", F, same(QColor(0x19E2B2)), std::nullopt, "Color"),
            SystemLooks::bordered("info", "SF Compact Rounded Bold", 14, same(white), S),
            background()};
    // Has no entries for the received and sent colours, so this table styles just the texts,
    // background and opacity.
    t[8] = {label("value", "SF Compact Display Bold", 20, same(white)),
            label("info", "SF Pro Display Bold", 10, same(white)),
            dimmedBackground(),
            opacity()};
    return t;
}
} // namespace

// Returns a reference, so both the found table and the fallback must outlive the call; that is why
// the empty one is static too. A variant outside 1 to 8 gets the empty table.
const Table &table(int variant)
{
    static const QMap<int, Table> tables = makeTables();
    static const Table empty;
    // Looks up by iterator because operator[] on a const QMap returns a copy, and a reference to
    // that copy would dangle.
    auto it = tables.constFind(variant);
    return it == tables.constEnd() ? empty : *it;
}

std::shared_ptr<WidgetAppereanceInfo> build(int variant)
{
    return SystemLooks::build(table(variant));
}

// The order here is independent of the order in the table: variant 3 has opacity last in its table
// but first here. Variant 8 and unknown numbers fall to the default.
QStringList sortTitles(int variant)
{
    switch (variant) {
    case 1: return {"opacity", "receive color", "sent color", "value", "info", "background"};
    case 2: return {"opacity", "receive color", "sent color", "grid", "receive value", "sent value", "info",
                    "background"};
    case 3: return {"opacity", "receive color", "sent color", "value", "info", "background"};
    case 4: return {"opacity", "receive color", "sent color", "graph background", "info", "received value",
                    "sent value", "background"};
    case 5: return {"opacity", "separate", "receive color", "sent color", "title", "receive info", "receive value",
                    "sent info", "sent value", "background"};
    case 6: return {"opacity", "receive color", "sent color", "underLine", "receive value", "receive info",
                    "sent value", "sent info", "background"};
    case 7: return {"opacity", "receive color", "sent color", "value", "info", "background"};
    default: return {};
    }
}

} // namespace NetworkSpeedLooks
