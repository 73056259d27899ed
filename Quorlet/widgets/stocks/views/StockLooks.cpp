/*
 * Holds the default look of each stock layout as a table in code and turns it into a
 * WidgetAppereanceInfo. lookFor picks the table by layout name and fills it through Builder, which
 * collects the keyed element configs and, on the side, the names of the fonts they use. build
 * gives out a look only when all those fonts are available, while keys and fontNames read the same
 * tables without that check. No table is cached: each call builds its look anew.
 */
#include "widgets/stocks/views/StockLooks.h"

#include "appearance/FontResolver.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetBackgroundAppereanceConfig.h"
#include "appearance/WidgetBorderedLabelAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "appearance/WidgetOpacityAppereanceConfig.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"
#include "widgets/stocks/views/StockWidgetContentView.h"

#include <QApplication>
#include <QDebug>

namespace StockLooks {

namespace {

using Config = std::shared_ptr<WidgetElementAppereanceConfig>;

// The elements stay in the order in which the builder added them, which is also the order keys
// returns. fonts holds each name once, in order of first use.
struct Look
{
    QList<QPair<QString, Config>> elements;
    QStringList fonts;
};

ColorPair bw() { return ColorPair::blackWhite(); }
ColorPair hex(quint32 c) { return ColorPair::withHex(c); }
ColorPair hex(quint32 dark, quint32 light) { return ColorPair::withHex(dark, light); }
ColorPair rgb(double r, double g, double b, double a = 1.0) { return ColorPair(Color{r, g, b, a}); }
// fromRgb ignores any alpha bits in the number and makes the colour opaque, so the opacity has to
// come separately, from 0 to 1. rgba(0xFF390E, 0.1) is that red at a tenth of full opacity.
ColorPair rgba(quint32 c, double a)
{
    QColor q = QColor::fromRgb(c);
    q.setAlphaF(float(a));
    return ColorPair::withColor(q);
}
ColorPair rgbaPair(quint32 dark, double darkAlpha, quint32 light, double lightAlpha)
{
    QColor d = QColor::fromRgb(dark), l = QColor::fromRgb(light);
    d.setAlphaF(float(darkAlpha));
    l.setAlphaF(float(lightAlpha));
    return ColorPair::withColors(d, l);
}

// Each method appends one element and returns the builder, so a layout reads as one chain; the
// result is then taken from look. Keys are stored exactly as written, and their capitals differ
// between layouts: StockWindow has "price Change", StockWindow2 has "price change".
class Builder
{
public:
    Builder &opacity()
    {
        look.elements.append({QStringLiteral("opacity"), WidgetOpacityAppereanceConfig::make()});
        return *this;
    }
    Builder &background(Config c = WidgetBackgroundAppereanceConfig::makeDefault())
    {
        look.elements.append({QStringLiteral("background"), std::move(c)});
        return *this;
    }
    Builder &label(const char *key, const char *font, double size, std::optional<ColorPair> text)
    {
        look.elements.append({QString::fromLatin1(key), WidgetLabelAppereanceConfig::make(face(font, size), text)});
        return *this;
    }
    // Starts from a copy of the application font and does not go through face, so the font is not
    // recorded in fonts and build does not test for it. The application object must exist by then.
    Builder &systemLabel(const char *key, double size, ColorPair text)
    {
        QFont f = QApplication::font();
        f.setPointSizeF(size);
        look.elements.append({QString::fromLatin1(key), WidgetLabelAppereanceConfig::make(FontPair::withFont(f), text)});
        return *this;
    }
    Builder &bordered(const char *key, const char *font, double size)
    {
        look.elements.append({QString::fromLatin1(key),
                              WidgetBorderedLabelAppereanceConfig::make(face(font, size))});
        return *this;
    }
    Builder &change(const char *key, const char *font, double size, ColorPair red, ColorPair green)
    {
        // A null font name leaves the font unset and the size unused. Elements that are only a
        // coloured area or icon, such as "Graph Color" in StockWindow3, are added this way with
        // size 0.
        std::optional<FontPair> f;
        if (font)
            f = face(font, size);
        look.elements.append({QString::fromLatin1(key), WidgetStockPriceChangeAppereanceConfig::make(f, red, green)});
        return *this;
    }
    Builder &shape(const char *key, ColorPair fill)
    {
        look.elements.append({QString::fromLatin1(key), WidgetShapeAppereanceConfig::make(fill)});
        return *this;
    }
    Builder &progress(const char *key, ColorPair fill, ColorPair back)
    {
        look.elements.append(
            {QString::fromLatin1(key), WidgetProgressShapeAppereanceConfig::make(fill, back, std::nullopt)});
        return *this;
    }
    Look look;

private:
    // Every font given by name has to pass through here, or build could not notice that it is
    // missing. StockWindow uses "SF Pro Display Heavy" for both the price and its change, yet the
    // name is listed once.
    FontPair face(const char *name, double size)
    {
        const QString n = QString::fromLatin1(name);
        if (!look.fonts.contains(n))
            look.fonts.append(n);
        return FontPair::withFontName(n, size);
    }
};

// Names are compared whole and with case, so "StockWindow2" does not catch "StockWindow2_1" and
// the order of the branches does not matter. An unknown name falls through them all and returns an
// empty look.
Look lookFor(const QString &layout, const StockWidgetContentviewDataSource *datasource)
{
    Builder b;
    if (layout == QLatin1String("StockWindow")) {
        b.opacity()
            .shape("Graph Color", bw())
            .label("Ticker", "SF Pro Display Semibold", 12, bw())
            .systemLabel("name", 12, bw())
            .label("price", "SF Pro Display Heavy", 24, bw())
            .change("price Change", "SF Pro Display Heavy", 12, hex(0xFF390E), hex(0x76A700))
            .background();
    } else if (layout == QLatin1String("StockWindow2")) {
        b.opacity()
            .label("ticker", "SFCompactDisplay-Bold", 16, bw())
            .label("name", "SFCompactDisplay-Regular", 12, hex(0x000000, 0xAAAAAA))
            .label("price", "RobotoCondensed-Bold", 16, bw())
            .change("price change", "RobotoCondensed-Bold", 10, rgb(1.0, 0.3199213, 0.04551294),
                    rgb(0.5308634, 0.6995609, 0.0))
            .background(WidgetBackgroundAppereanceConfig::bordered());
    } else if (layout == QLatin1String("StockWindow2_1")) {
        // Has the same keys, sizes and background as StockWindow2; only fonts and the two price
        // change colours differ.
        b.opacity()
            .label("ticker", "SFCompactDisplay-Bold", 16, bw())
            .label("name", "SFCompactDisplay-Bold", 12, hex(0x000000, 0xAAAAAA))
            .label("price", "SFCompactDisplay-Bold", 16, bw())
            .change("price change", "SFCompactDisplay-Bold", 10, rgb(1.0, 0.2235294, 0.05490196),
                    hex(0x477D00, 0x90E920))
            .background(WidgetBackgroundAppereanceConfig::bordered());
    } else if (layout == QLatin1String("StockWindow3")) {
        // "Graph Color" is a change element here, with a red and a green pair, whereas StockWindow
        // has a shape with a single fill under the same key. Code that reads the element by its
        // key has to allow for both kinds.
        b.opacity()
            .change("Graph Color", nullptr, 0, hex(0xFF390E), hex(0x5AA000, 0x76A700))
            .shape("Graph background", ColorPair::blackWhite(0.15, 0.15))
            .label("Ticker", "SFCompactDisplay-Bold", 12, bw())
            .label("name", "SFCompactDisplay-Regular", 12, bw())
            .label("price", "RobotoSlab-Bold", 24, bw())
            .change("price Change", "SFCompactDisplay-Bold", 12, hex(0xFF390E), hex(0x76A700))
            .background();
    } else if (layout == QLatin1String("StockWindow4")) {
        b.opacity()
            .label("ticker", "SFCompactDisplay-Bold", 18, bw())
            .label("name", "SFCompactDisplay-Bold", 12, ColorPair::blackWhite(0.5, 0.5))
            .label("price", "SFCompactDisplay-Bold", 18, bw())
            .change("price Change", "SFCompactDisplay-Bold", 18, ColorPair::withColor(Qt::red), hex(0x477D00, 0x90E920))
            .background(WidgetBackgroundAppereanceConfig::make(ColorPair::blackWhite(0.1, 0.1),
                                                               ColorPair::blackWhite(0, 0), IntPair(qint64(8))));
    } else if (layout == QLatin1String("StockWindow4_1")) {
        // The one place where the data source matters. Its red is read once, while the look is
        // built, so a later change of that colour needs a new build; without a data source plain
        // red is used.
        const QColor red = datasource ? datasource->redColor() : QColor(Qt::red);
        b.opacity()
            .progress("graph color", bw(), ColorPair::blackWhite(0.15, 0.15))
            .label("ticker", "SFProDisplay-Heavy", 16, bw())
            .label("name", "SFCompactDisplay-Regular", 12, bw())
            .label("price", "SFProDisplay-Heavy", 16, bw())
            .change("price Change", "SFProDisplay-Heavy", 16, ColorPair::withColor(red), hex(0x477D00, 0x90E920))
            .background();
    } else if (layout == QLatin1String("StockWindow5")) {
        // The pairs are shared so that graph, title, name, price and "ticker background" change
        // colour together. The ticker text has its own pair, since with r and g it would have the
        // same colours as "ticker background". "stock background" repeats the second red and both
        // greens at an opacity of 0.1, so these numbers have to be changed along with r and g.
        const ColorPair r = hex(0xEB4D2B, 0xFF390E), g = hex(0x000000, 0x13EC00);
        b.opacity()
            .change("graph color", nullptr, 0, r, g)
            .change("title", "SourceCodePro-Black", 16, r, g)
            .change("ticker", "SourceCodePro-Black", 16, ColorPair::black(), ColorPair::whiteBlack())
            .change("name", "SourceCodePro-Bold", 12, r, g)
            .change("price", "SourceCodePro-Bold", 18, r, g)
            .change("ticker background", nullptr, 0, r, g)
            .change("stock background", nullptr, 0, rgba(0xFF390E, 0.1), rgbaPair(0x000000, 0.1, 0x13EC00, 0.1))
            .background();
    } else if (layout == QLatin1String("StockWindow5_1")) {
        // "stocks background" and "title" are a shape and a label, which take one colour pair and
        // no red, so they are given the green values whatever the price does.
        const ColorPair r = hex(0xFF390E), g = hex(0x000000, 0x13EC00);
        b.opacity()
            .change("name", "SourceCodePro-Bold", 16, r, g)
            .change("price", "SourceCodePro-Regular", 14, r, g)
            .change("price Change", "SourceCodePro-Regular", 14, r, g)
            .shape("stocks background", rgbaPair(0x000000, 0.1, 0x13EC00, 0.1))
            .label("title", "SourceCodePro-Black", 16, g)
            .background();
    } else if (layout == QLatin1String("StockWindow6")) {
        // "graph background" repeats the values of r and g at an opacity of 0.2; a new red or
        // green has to be entered in both places.
        const ColorPair r = hex(0xD80000), g = hex(0x2F7A00, 0x34BB49);
        b.opacity()
            .change("graph color", nullptr, 0, r, g)
            .label("ticker", "SFCompactDisplay-Bold", 10, bw())
            .label("price", "D-DINCondensed-Bold", 24, bw())
            .change("price change", "D-DINCondensed-Bold", 24, r, g)
            .change("icon", nullptr, 0, r, g)
            .change("graph background", nullptr, 0, rgba(0xD80000, 0.2), rgbaPair(0x2F7A00, 0.2, 0x34BB49, 0.2))
            .background();
    } else if (layout == QLatin1String("StockWindow7")) {
        // The bordered labels are given a font but no colour. In the rgb arguments the divisors
        // must stay floating point: 226 / 255.0 is about 0.886, while 226 / 255 in integers would
        // be 0.
        b.opacity()
            .shape("Graph Color", ColorPair::white())
            .bordered("Ticker", "SF Compact Rounded Black", 18)
            .bordered("price", "SF Compact Rounded Bold", 14)
            .bordered("price Change", "SF Compact Rounded Black", 18)
            .change("Change color", nullptr, 0, rgb(226 / 255.0, 1 / 9.0, 25 / 255.0),
                    rgb(25 / 255.0, 226 / 255.0, 176 / 255.0))
            .background();
    } else if (layout == QLatin1String("StockWindow8")) {
        // No element here has a red and green pair, and the ticker is the only label in these
        // tables that is passed no text colour.
        b.opacity()
            .shape("Graph Color", hex(0xFFC559))
            .label("Ticker", "Russo One", 16, std::nullopt)
            .label("price", "SF Compact Display Medium", 16, ColorPair::white())
            .shape("knob", ColorPair::white())
            .background(WidgetBackgroundAppereanceConfig::dimmed());
    }
    return b.look;
}

} // namespace

std::shared_ptr<WidgetAppereanceInfo> build(const QString &layoutName, const StockWidgetContentviewDataSource *datasource)
{
    const Look look = lookFor(layoutName, datasource);
    // Each known layout has at least its opacity element, so an empty list means that the name is
    // unknown. The caller gets null for this as well as for a missing font, but only the missing
    // font is logged.
    if (look.elements.isEmpty())
        return nullptr;
    // One missing font rejects the whole look instead of mixing in a substitute. The loop stops at
    // the first one, so the log may name fewer fonts than are missing.
    for (const QString &font : look.fonts) {
        if (!FontResolver::isAvailable(font)) {
            qInfo().noquote() << "[APPEARANCE] no default stock look for" << layoutName << "- missing font" << font;
            return nullptr;
        }
    }
    WidgetAppereanceInfoImplementation::ConfigMap map;
    for (const auto &[key, config] : look.elements)
        map.insert(key, config);
    return WidgetAppereanceInfoImplementation::make(map);
}

QStringList keys(const QString &layoutName)
{
    QStringList out;
    // Passing no data source is fine, since it affects only one colour and no key. The loop runs
    // over a member of the returned temporary, which keeps that temporary alive until the loop
    // ends. The keys are listed even when build would return null for want of a font.
    for (const auto &element : lookFor(layoutName, nullptr).elements)
        out << element.first;
    return out;
}

// Gives the names build tests, in order of first use and without duplicates; an unknown layout
// gives an empty list. The application font behind systemLabel is not among them.
QStringList fontNames(const QString &layoutName)
{
    return lookFor(layoutName, nullptr).fonts;
}

} // namespace StockLooks
