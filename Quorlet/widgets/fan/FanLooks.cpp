/*
 * Defines which elements of each fan variant can be styled, with their starting fonts and colours,
 * and the order in which those elements are listed. The tables are built together on the first
 * call of table() and then shared by reference. Their keys are the strings that the content views
 * look up for their labels and widgets. Where sortTitles gives an order, it names the same keys as
 * the variant's table, so a new element has to be added in both places.
 */
#include "widgets/fan/FanLooks.h"

#include <QMap>

using namespace SystemLooks;

namespace FanLooks {

namespace {
const QColor black = Qt::black;
const QColor white = Qt::white;

QMap<int, Table> makeTables()
{
    QMap<int, Table> t;
    const Pair bw{black, white};
    t[1] = {opacity(),
            label("fan", "SF Pro Display Heavy", 16, bw),
            label("rpm", "SF Pro Display Heavy", 16, bw),
            background()};
    // Starts from the common background entry and replaces only its colours. This local also hides
    // the function SystemLooks::bordered, which is why variant 7 below calls it by its full name.
    Entry bordered = background();
    bordered.primary = same(QColor(Qt::transparent));
    bordered.secondary = hex(0x000000, 0xAAAAAA);
    t[2] = {opacity(),
            label("fan", "SFCompactDisplay-Bold", 10, hex(0x000000, 0xAAAAAA)),
            label("rpm", "SFCompactDisplay-Bold", 10, same(QColor::fromRgbF(0.66961116f, 0.36553937f, 0.0f))),
            bordered};
    t[4] = {opacity(),
            label("fan", "SFCompactDisplay-Bold", 18, bw),
            label("rpm", "SFCompactDisplay-Bold", 16, bw),
            progress("progress", blackWhite(0.1), blackWhite(0.1), std::nullopt, "Color"),
            background()};
    t[5] = {opacity(),
            label("title", "SourceCodePro-Black", 16, hex(0x000000, 0x13EC00)),
            label("fan", "SourceCodePro-Regular", 14, hex(0x000000, 0x13EC00)),
            label("rpm", "SourceCodePro-Regular", 14, hex(0x000000, 0x13EC00)),
            background()};
    t[6] = {opacity(),
            label("title", "SFCompactDisplay-Bold", 12, blackWhite(0.5)),
            label("value", "D-DINCondensed-Bold", 36, bw),
            label("percent", "D-DINCondensed-Bold", 14, bw),
            shape("progress background", blackWhite(0.3)),
            shape("progress", bw),
            shape("border", blackWhite(0.3)),
            background()};
    const Pair stroke{withAlpha(black, 0.4), withAlpha(black, 0.2)};
    t[7] = {opacity(),
            SystemLooks::bordered("title", "SF Compact Rounded Bold", 18, same(white), stroke),
            SystemLooks::bordered("value", "SF Compact Rounded Bold", 18, same(white), stroke),
            progress("progress", blackWhite(0.2), same(QColor(0xA9A9A9)), blackWhite(0.4), QString()),
            background()};
    return t;
}
} // namespace

const Table &table(int variant)
{
    static const QMap<int, Table> tables = makeTables();
    // The function returns a reference, so the result for an unknown variant has to outlive the
    // call as well.
    static const Table empty;
    // constFind leads to the stored table. value() or operator[] on a const map would return a
    // copy, and the returned reference would dangle.
    auto it = tables.constFind(variant);
    return it == tables.constEnd() ? empty : *it;
}

QStringList sortTitles(int variant)
{
    switch (variant) {
    case 4: return {"opacity", "progress", "fan", "rpm", "background"};
    case 5: return {"opacity", "title", "fan", "rpm", "background"};
    case 6: return {"opacity", "progress", "progress background", "border", "title", "value", "percent", "background"};
    case 7: return {"opacity", "progress", "title", "value", "background"};
    // Variants 1 and 2 end up here, as do unknown numbers.
    default: return {};
    }
}

} // namespace FanLooks
