/*
 * Turns rows of plain look data into an appearance record. The helpers at the top each fill an
 * Entry with its key, kind and colours. build() first checks the fonts of the whole table, then
 * makes one config per row according to its kind and collects them in a map by key. Colours stay
 * Pair values, dark first, until colors() converts them.
 */
#include "widgets/common/SystemLookTable.h"

namespace SystemLooks {

QColor withAlpha(const QColor &c, double alpha)
{
    QColor out = c;
    out.setAlphaF(float(alpha));
    return out;
}

Pair same(const QColor &c) { return {c, c}; }
// One alpha serves both sides: blackWhite(0.5) is half-opaque black for dark and half-opaque white
// for light.
Pair blackWhite(double alpha) { return {withAlpha(Qt::black, alpha), withAlpha(Qt::white, alpha)}; }
// fromRgb() ignores the top byte of the number and gives opaque colours; translucent ones have to
// go through withAlpha().
Pair hex(quint32 dark, quint32 light) { return {QColor::fromRgb(dark), QColor::fromRgb(light)}; }

Entry opacity()
{
    Entry e;
    e.key = QStringLiteral("opacity");
    e.kind = Kind::Opacity;
    return e;
}

Entry background()
{
    Entry e;
    e.key = QStringLiteral("background");
    e.kind = Kind::Background;
    // White at alpha 0 is as invisible as Qt::transparent, but its colour components stay white
    // instead of black.
    e.primary = same(withAlpha(Qt::white, 0));
    e.secondary = same(withAlpha(Qt::white, 0));
    return e;
}

Entry dimmedBackground()
{
    Entry e;
    // The key is the same as in background(), and find() returns the first match, so a second
    // background row in one table would go unseen there.
    e.key = QStringLiteral("background");
    e.kind = Kind::Background;
    e.primary = Pair{withAlpha(Qt::black, 0.75), withAlpha(Qt::black, 0.25)};
    e.secondary = same(QColor(Qt::transparent));
    e.cornerRadius = 16;
    return e;
}

Entry label(const QString &key, const QString &font, double size, std::optional<Pair> text)
{
    Entry e;
    e.key = key;
    e.kind = Kind::Label;
    e.fontName = font;
    e.fontSize = size;
    e.primary = text;
    return e;
}

Entry bordered(const QString &key, const QString &font, double size, Pair text, Pair stroke)
{
    // The label row is reused and its kind replaced; unlike label(), the text colour is always
    // present here.
    Entry e = label(key, font, size, text);
    e.kind = Kind::BorderedLabel;
    e.secondary = stroke;
    return e;
}

Entry shape(const QString &key, Pair fill)
{
    Entry e;
    e.key = key;
    e.kind = Kind::Shape;
    e.primary = fill;
    return e;
}

Entry progress(const QString &key, Pair fill, Pair back, std::optional<Pair> border, const QString &fillTitle)
{
    Entry e;
    e.key = key;
    e.kind = Kind::ProgressShape;
    e.primary = fill;
    e.secondary = back;
    e.border = border;
    e.fillTitle = fillTitle;
    return e;
}

QStringList fontNames(const Table &table)
{
    QStringList names;
    // Lists each face once, in order of first use, and skips rows without a font: rows with A,
    // none, B and A give A, B.
    for (const Entry &e : table)
        if (!e.fontName.isEmpty() && !names.contains(e.fontName))
            names << e.fontName;
    return names;
}

// The pointer leads into the caller's table, so it holds only while that table lives and is not
// resized. A key that is not found gives null.
const Entry *find(const Table &table, const QString &key)
{
    for (const Entry &e : table)
        if (e.key == key)
            return &e;
    return nullptr;
}

} // namespace SystemLooks

#include "appearance/FontResolver.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetBackgroundAppereanceConfig.h"
#include "appearance/WidgetBorderedLabelAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "appearance/WidgetOpacityAppereanceConfig.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"

namespace SystemLooks {

namespace {
ColorPair colors(const Pair &p)
{
    return ColorPair::withColors(p.dark, p.light);
}
std::optional<ColorPair> colors(const std::optional<Pair> &p)
{
    if (!p)
        return std::nullopt;
    // Dereferencing selects the plain Pair overload, so this is no recursion; an absent colour
    // stays absent instead of becoming transparent.
    return colors(*p);
}
} // namespace

std::shared_ptr<WidgetAppereanceInfo> build(const Table &table)
{
    // The check runs before any config is made, so a missing font gives null and not a record with
    // some elements left out.
    for (const QString &name : fontNames(table)) {
        if (!FontResolver::isAvailable(name)) {
            qInfo() << "[APPEARANCE] default look unavailable, missing font" << name;
            return nullptr;
        }
    }
    WidgetAppereanceInfoImplementation::ConfigMap map;
    for (const Entry &e : table) {
        std::shared_ptr<WidgetElementAppereanceConfig> config;
        // Stands in where a row leaves out a colour that its config needs: the part is then drawn
        // invisible.
        const Pair none = same(QColor(Qt::transparent));
        switch (e.kind) {
        case Kind::Opacity:
            config = WidgetOpacityAppereanceConfig::make();
            break;
        case Kind::Background:
            config = WidgetBackgroundAppereanceConfig::make(colors(e.primary.value_or(none)),
                                                           colors(e.secondary.value_or(none)),
                                                           IntPair(qint64(e.cornerRadius)));
            break;
        case Kind::Label:
            // The text colour is passed on as an optional. Falling back to transparent here, as
            // other kinds do, would make the label vanish instead of keeping its own colour.
            config = WidgetLabelAppereanceConfig::make(FontPair::withFace(e.fontName, e.fontSize),
                                                      colors(e.primary));
            break;
        case Kind::BorderedLabel:
            config = WidgetBorderedLabelAppereanceConfig::make(FontPair::withFace(e.fontName, e.fontSize),
                                                              colors(e.primary.value_or(none)),
                                                              colors(e.secondary.value_or(none)));
            break;
        case Kind::Shape:
            config = WidgetShapeAppereanceConfig::make(colors(e.primary.value_or(none)));
            break;
        case Kind::ProgressShape: {
            // The border also stays optional. The pointer keeps its concrete type until the two
            // extra members are set, and only then goes into the base pointer.
            auto p = WidgetProgressShapeAppereanceConfig::make(colors(e.primary.value_or(none)),
                                                               colors(e.secondary.value_or(none)), colors(e.border));
            // An empty title leaves whatever title make() set.
            if (!e.fillTitle.isEmpty())
                p->customFillColorTitle = e.fillTitle;
            p->invertAvailableKeys = e.invertAvailableKeys;
            config = p;
            break;
        }
        case Kind::PriceChange:
            config = WidgetStockPriceChangeAppereanceConfig::make(std::nullopt, colors(e.primary.value_or(none)),
                                                                 colors(e.secondary.value_or(none)));
            break;
        }
        // Each Kind has a case above that sets config; a new Kind added without one would put a
        // null pointer into the map.
        map.insert(e.key, config);
    }
    return WidgetAppereanceInfoImplementation::make(map);
}

} // namespace SystemLooks
