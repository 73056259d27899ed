#include "appearance/Font.h"

#include "appearance/FontResolver.h"
#include "uikit/QRLFont.h"

#include <QFontMetricsF>
#include <QRawFont>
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

std::optional<QFont> Font::toQFont() const
{
    std::optional<QFont> font = FontResolver::fontForName(name, size);
    if (!font || !targetCapHeight)
        return font;
    const double capHeight = capHeightOf(*font);
    if (!(capHeight > 0) || !std::isfinite(capHeight) || !(*targetCapHeight > 0))
        return font;
    const double scaled = size * (*targetCapHeight / capHeight);
    if (std::isfinite(scaled) && scaled > 0)
        QRLFontSize::set(*font, scaled);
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
    if (!name.isString() || name.toString().isEmpty())
        return fail(QStringLiteral("font \"name\" missing"));
    const QJsonValue size = object.value(QLatin1String("size"));
    const double points = size.toDouble();
    if (!size.isDouble() || !std::isfinite(points) || points < 1.0 || points > 512.0)
        return fail(QStringLiteral("font \"size\" missing or outside 1...512"));
    Font font{name.toString(), points, std::nullopt};
    const QJsonValue cap = object.value(QLatin1String("targetCapHeight"));
    if (!cap.isUndefined() && !cap.isNull()) {
        const double height = cap.toDouble();
        if (!cap.isDouble() || !std::isfinite(height) || height <= 0.0)
            return fail(QStringLiteral("font \"targetCapHeight\" is not a positive number"));
        font.targetCapHeight = height;
    }
    return font;
}
