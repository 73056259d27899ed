/*
 * Computes the disk widget's texts, percentages, volume order and window frames from plain values,
 * with no widget or state involved. For a row, rowTexts scales the sizes to one unit, fetches
 * translated patterns, checks them against their English keys and fills them in through
 * formatWith. The geometry functions take frames whose y axis points up, so QRectF's top() is the
 * lower screen edge there and bottom() the upper one.
 */
#include "widgets/disk/DiskFigures.h"

#include "uikit/Formatters.h"

#include <QByteArray>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace DiskFigures {

namespace {

QStringList conversions(const QString &format)
{
    // Only the final letter of a conversion is kept, so %.1f and %.0f count as equal and a
    // translation may choose its own precision. A positional form such as %1$@ does not match, so
    // a pattern using it differs from its key. A literal percent sign has to be doubled: in "75%
    // free" the "% f" would be read as a conversion with a space flag.
    static const QRegularExpression re(QStringLiteral("%(?:%|[-+ #0]*\\d*(?:\\.\\d+)?(?:l|ll)?[a-zA-Z@])"));
    QStringList out;
    auto it = re.globalMatch(format);
    while (it.hasNext()) {
        QString c = it.next().captured(0);
        if (c != QLatin1String("%%"))
            out << c.right(1);
    }
    return out;
}

// Formats a localised pattern whose conversions are %@ (text), %ld (integer)
// and %.Nf (float) by walking it; nothing is handed to a C varargs function.
struct Arg
{
    enum Kind { Text, Int, Real } kind;
    QString text;
    qint64 integer = 0;
    double real = 0;
};

// Arguments are used up in order, and the conversion in the pattern, not the argument's kind,
// decides which field is read. "(%ld%%) %.1f gb" with 75 and 123.4 becomes "(75%) 123.4 gb".
// Inserted text is not scanned again, so a percent sign in a volume name stays as it is.
QString formatWith(const QString &pattern, const std::vector<Arg> &args)
{
    static const QRegularExpression re(QStringLiteral("%(%|\\.(\\d)f|ld|@)"));
    QString out;
    qsizetype pos = 0;
    size_t next = 0;
    auto it = re.globalMatch(pattern);
    while (it.hasNext()) {
        const auto m = it.next();
        out += pattern.mid(pos, m.capturedStart() - pos);
        pos = m.capturedEnd();
        const QString spec = m.captured(1);
        if (spec == QLatin1String("%")) {
            out += QLatin1Char('%');
            continue;
        }
        // A conversion with no argument left is dropped from the output instead of reading past
        // the list.
        if (next >= args.size())
            continue;
        const Arg &a = args[next++];
        if (spec == QLatin1String("@"))
            out += a.text;
        else if (spec == QLatin1String("ld"))
            out += QString::number(a.integer);
        else
            out += fixedPointText(m.captured(2).toInt(), a.real);
    }
    out += pattern.mid(pos);
    return out;
}

QString localizedFormat(const QString &key, const Localize &localize)
{
    const QString value = localize ? localize(key) : key;
    // The arguments are matched by position, so a translation that reorders or omits conversions
    // would show the wrong values; the English key is used instead.
    if (value.isEmpty() || !sameConversions(key, value))
        return key;
    return value;
}

} // namespace

bool sameConversions(const QString &a, const QString &b)
{
    return conversions(a) == conversions(b);
}

RowTexts rowTexts(const RowInput &in, const Localize &localize)
{
    RowTexts t;
    t.name = in.storageName;
    t.usedPercent = wholePercent(in.percentLoad);
    // Taken from the rounded used percent so that the two add up to 100: a load of 0.742 shows as
    // 75 used and 25 free.
    const int freePercent = 100 - t.usedPercent;

    float f = in.freeGB;
    float total = in.totalGB;
    float used = in.usedGB.value_or(total - f);
    t.unit = QStringLiteral("gb");
    // Free and total must both pass the limit, as one unit serves the whole row. 0.05 free of 0.08
    // becomes 50 of 80 mb, and 1500 of 2000 becomes 1.5 of 2.0 tb, but 900 of 2000 stays in gb.
    if (f < 0.099f && total < 0.099f) {
        f *= 1000;
        total *= 1000;
        used *= 1000;
        t.unit = QStringLiteral("mb");
    } else if (f > 1000 && total > 1000) {
        f /= 1000;
        total /= 1000;
        used /= 1000;
        t.unit = QStringLiteral("tb");
    }
    const double F = f, T = total, U = used;

    auto tr = [&](const QString &key) { return localize ? localize(key) : key; };
    const QString of = tr(QStringLiteral("of"));
    const QString freeWord = tr(QStringLiteral("free"));

    t.totalOf = formatWith(QStringLiteral("%@ %.0f gb"), {{Arg::Text, of}, {Arg::Real, {}, 0, T}});
    t.usedOf = formatWith(QStringLiteral("%.0f gb"), {{Arg::Real, {}, 0, U}});
    t.free = formatWith(QStringLiteral("%@=%.1fgb"), {{Arg::Text, in.shortName}, {Arg::Real, {}, 0, F}});
    t.total = formatWith(QStringLiteral("%.1fgb"), {{Arg::Real, {}, 0, T}});
    t.info = formatWith(localizedFormat(QStringLiteral("(%ld%%) %.1f gb of %.1f gb free"), localize),
                        {{Arg::Int, {}, t.usedPercent}, {Arg::Real, {}, 0, F}, {Arg::Real, {}, 0, T}});
    // The string table names its language as "en" or a regional form ("en_US").
    const QString language = tr(QStringLiteral("locale_key"));
    if (language == QLatin1String("en") || language.startsWith(QLatin1String("en_"))) {
        t.info3 = formatWith(localizedFormat(QStringLiteral("%.1f gb %@ %.1f gb\n(%ld%%) free"), localize),
                             {{Arg::Real, {}, 0, F}, {Arg::Text, of}, {Arg::Real, {}, 0, T},
                              {Arg::Int, {}, freePercent}});
    } else {
        t.info3 = t.info;
    }
    t.info6 = formatWith(localizedFormat(QStringLiteral("%.1f gb of %.1f gb free"), localize),
                         {{Arg::Real, {}, 0, F}, {Arg::Real, {}, 0, T}});
    t.info7 = formatWith(localizedFormat(QStringLiteral("%.1f gb free"), localize), {{Arg::Real, {}, 0, F}});
    t.info8 = formatWith(localizedFormat(QStringLiteral("(%.0f gb of %.0f gb free)"), localize),
                         {{Arg::Real, {}, 0, F}, {Arg::Real, {}, 0, T}});

    // The patterns spell the unit as gb and the finished texts are corrected here. The replacement
    // is case-sensitive, so a translation must keep the lower-case gb to get mb or tb.
    if (t.unit != QLatin1String("gb")) {
        for (QString *s : {&t.totalOf, &t.usedOf, &t.free, &t.total, &t.info, &t.info3, &t.info6,
                           &t.info7, &t.info8})
            s->replace(QLatin1String("gb"), t.unit);
    }
    // Has to follow the unit replacement, because it copies the finished free text and is not in
    // the list above.
    t.free2 = t.free + QLatin1Char(' ') + freeWord;
    t.percent = QString::number(t.usedPercent) + QLatin1Char('%');
    return t;
}

QString shortName(const QString &storageName, bool removable, const Localize &localize)
{
    if (storageName.size() <= 9)
        return storageName;
    const QString key = removable ? QStringLiteral("USB") : QStringLiteral("HDD");
    return localize ? localize(key) : key;
}

float percentLoad(double usedSpace, double freeSpace)
{
    const double all = usedSpace + freeSpace;
    // Written as a negation so that NaN is caught along with zero and negative sums.
    if (!(all > 0) || !std::isfinite(all))
        return 0.0f;
    return static_cast<float>(usedSpace / all);
}

int wholePercent(double fraction)
{
    // Converting NaN or infinity to int is undefined; the clamp below keeps finite values within
    // range too.
    if (!std::isfinite(fraction))
        return 0;
    // df rounds a used share up to the next whole percent. The fraction comes
    // as a float: an excess below its precision is not a share of its own.
    const double p = std::ceil(std::clamp(fraction, -1e4, 1e4) * 100.0 - 1e-4);
    // 0.07 stored as a float is slightly above 0.07 and would round up to 8 without the small
    // deduction; with it the result is 7, while 0.7501 still gives 76.
    return static_cast<int>(p);
}

std::vector<int> displayOrder(const std::vector<OrderKey> &keys)
{
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices, not keys, so each result entry points back into the input. A removable 64, a
    // fixed 500 and a fixed 1000 give 2, 1, 0.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const OrderKey &x = keys[size_t(a)], &y = keys[size_t(b)];
        if (x.removable != y.removable)
            return !x.removable;
        return x.totalSpace > y.totalSpace;
    });
    return order;
}

double contentSizeForCount(qint64 n, double item, const LayoutValues &v)
{
    const qint64 m = std::min(n, v.countOfVisible);
    // Five rows with three visible, item 56, gap 8 and 16 before the first give 16 + 168 + 16 =
    // 200.
    return v.spaceBeforeFirstDisk + item * double(m) + v.spaceBetweenHDD * double(m - 1);
}

std::optional<QRectF> frameForHeight(const QRectF &frame, double height, double scale)
{
    const double s = scale == 0 ? 1.0 : scale;
    // The wanted height is unscaled while the frame is scaled. With y 100, height 200, scale 2 and
    // a wanted 130, d is 30: the height becomes 260 and y 40, so the upper edge stays at 300.
    const double d = height - frame.height() / s;
    if (d == 0 || !std::isfinite(d))
        return std::nullopt;
    QRectF f = frame;
    f.setHeight(frame.height() + scale * d);
    f.moveTop(frame.y() - scale * d); // y-up: origin is the bottom edge
    return f;
}

std::optional<QRectF> frameForWidth(const QRectF &frame, double width, double scale)
{
    const double s = scale == 0 ? 1.0 : scale;
    const double d = width - frame.width() / s;
    if (d == 0 || !std::isfinite(d))
        return std::nullopt;
    QRectF f = frame;
    f.setWidth(frame.width() + scale * d);
    // Half of the growth goes to the left, which keeps the centre: x 100 and width 200 at scale 2
    // with a wanted 120 become x 80 and width 240, both centred on 200.
    f.moveLeft(frame.x() - 0.5 * scale * d);
    return f;
}

QRectF keptOnScreen(const QRectF &frame, const QRectF &screen)
{
    if (screen.isEmpty())
        return frame;
    QRectF f = frame;
    // y-up: y() is the bottom edge, bottom() the top edge.
    if (f.right() > screen.right())
        f.moveLeft(screen.right() - f.width());
    // The order of the checks matters, because the later one wins when the frame is too large. On
    // a screen from 0 to 100, a frame 120 wide at 30 first moves to -20 and then to 0. Vertically
    // the upper edge is checked last for the same reason.
    if (f.left() < screen.left())
        f.moveLeft(screen.left());
    if (f.top() < screen.top())
        f.moveTop(screen.top());
    if (f.bottom() > screen.bottom())
        f.moveTop(screen.bottom() - f.height());
    return f;
}

} // namespace DiskFigures
