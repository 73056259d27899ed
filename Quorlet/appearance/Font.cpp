#include "appearance/Font.h"

#include "appearance/FontResolver.h"
#include "uikit/QRLFont.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <algorithm>
#include <cmath>

// Cap height in design points. Taken from the face's own metrics (QRawFont)
// rather than the hinted screen metrics, which round to whole pixels and would
// make the scaling below jump.
static double capHeightOf(const QFont &font)
{
    const double size = QRLFontSize::of(font);
    QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid()) {
        // Measured large, where whole-pixel rounding no longer matters.
        constexpr double reference = 1000.0;
        raw.setPixelSize(reference);
        if (raw.capHeight() > 0)
            return raw.capHeight() * size / reference;
    }
    return QFontMetricsF(font).capHeight();
}

Font Font::fromQFont(const QFont &font)
{
    return Font{FontResolver::postScriptName(font), QRLFontSize::of(font), capHeightOf(font)};
}

Font Font::fromQFont(const QFont &font, double size)
{
    const QFont sized = size > 0 ? QRLFontSize::withSize(font, size) : font;
    return Font{FontResolver::postScriptName(font), size, capHeightOf(sized)};
}

Font Font::ofFace(const QString &name, double size)
{
    Font font{name, size, std::nullopt};
    if (const std::optional<QFont> face = FontResolver::fontForName(name, size))
        font.targetCapHeight = capHeightOf(QRLFontSize::withSize(*face, size));
    return font;
}

static double drawable(double size)
{
    return std::clamp(size, 1.0, Font::drawableSizeLimit);
}

std::optional<QFont> Font::toQFont() const
{
    const double points = drawable(size);
    std::optional<QFont> font = FontResolver::fontForName(name, points);
    if (!font || !targetCapHeight)
        return font;
    const double capHeight = capHeightOf(*font);
    if (!(capHeight > 0) || !std::isfinite(capHeight) || !(*targetCapHeight > 0))
        return font;
    const double scaled = points * (*targetCapHeight / capHeight);
    if (std::isfinite(scaled) && scaled > 0)
        QRLFontSize::set(*font, drawable(scaled));
    return font;
}

QJsonObject Font::toJson() const
{
    QJsonObject object{{QStringLiteral("name"), name}, {QStringLiteral("size"), size}};
    if (targetCapHeight)
        object.insert(QStringLiteral("targetCapHeight"), *targetCapHeight);
    return object;
}

std::optional<Font> Font::fromJson(const QJsonValue &value, QString *why)
{
    auto fail = [why](const QString &text) -> std::optional<Font> {
        if (why)
            *why = text;
        return std::nullopt;
    };
    if (!value.isObject())
        return fail(QStringLiteral("font is not an object"));
    const QJsonObject object = value.toObject();
    const QJsonValue name = object.value(QLatin1String("name"));
    if (!name.isString())
        return fail(QStringLiteral("font \"name\" missing or not a string"));
    const QJsonValue size = object.value(QLatin1String("size"));
    if (!size.isDouble() || !std::isfinite(size.toDouble()))
        return fail(QStringLiteral("font \"size\" missing or not a number"));
    Font font{name.toString(), size.toDouble(), std::nullopt};
    const QJsonValue cap = object.value(QLatin1String("targetCapHeight"));
    if (!cap.isUndefined() && !cap.isNull()) {
        if (!cap.isDouble() || !std::isfinite(cap.toDouble()))
            return fail(QStringLiteral("font \"targetCapHeight\" is not a number"));
        font.targetCapHeight = cap.toDouble();
    }
    return font;
}
