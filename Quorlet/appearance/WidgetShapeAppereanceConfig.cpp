/*
 * Holds the colours of filled shapes in two forms: a shape with a single fill, and a progress
 * shape with a fill, a track behind it and an optional border. Both are read from JSON entry by
 * entry, edited by element key and painted through a cast to the view interface they suit. The
 * progress form can also paint a plain shape, using its fill alone. Its border is optional in the
 * same way as a label's colour: it is fixed when the config is built, and the keys, the stored
 * form and the setters all follow it.
 */
#include "appearance/WidgetShapeAppereanceConfig.h"

#include "appearance/AppearanceJson.h"
#include "appearance/ConfigSupport.h"
#include "appearance/RandomColor.h"
#include "uikit/AppearanceTargets.h"

#include <QWidget>

// ---- shape

WidgetShapeAppereanceConfig::WidgetShapeAppereanceConfig(ColorPair fill, bool charging)
    : fillColor(std::move(fill)), isCharging(charging)
{
}

std::shared_ptr<WidgetShapeAppereanceConfig> WidgetShapeAppereanceConfig::make(ColorPair fill, bool charging)
{
    return std::make_shared<WidgetShapeAppereanceConfig>(std::move(fill), charging);
}

std::shared_ptr<WidgetShapeAppereanceConfig> WidgetShapeAppereanceConfig::decode(const QJsonObject &object, QString *why)
{
    // All three entries are required. Nothing is built until the last has been read, so a failure
    // at any point just returns nullptr.
    auto fill = AppearanceJson::readColorPair(object, "fillColor", why);
    if (!fill)
        return nullptr;
    const auto title = AppearanceJson::readString(object, "title", why);
    if (!title)
        return nullptr;
    const auto charging = AppearanceJson::readBool(object, "isCharging", why);
    if (!charging)
        return nullptr;
    auto config = make(std::move(*fill), *charging);
    config->setTitle(*title);
    return config;
}

QJsonObject WidgetShapeAppereanceConfig::encode() const
{
    // The charging flag is stored because the constructor needs it and decode insists on it;
    // leaving it out would make deepCopy fall back on the member copy.
    return QJsonObject{{QStringLiteral("fillColor"), AppearanceJson::write(fillColor)},
                       {QStringLiteral("title"), m_title},
                       {QStringLiteral("isCharging"), isCharging}};
}

std::shared_ptr<WidgetElementAppereanceConfig> WidgetShapeAppereanceConfig::clone() const
{
    return std::make_shared<WidgetShapeAppereanceConfig>(*this);
}

void WidgetShapeAppereanceConfig::apply(QWidget *view, bool isDark) const
{
    // A null view or one without a shape colour fails the cast and is left alone.
    if (auto *shape = dynamic_cast<WidgetShapeColorView *>(view))
        shape->setShapeColor(fillColor.value(isDark).toQColor());
}

void WidgetShapeAppereanceConfig::setValue(const QVariant &value, ElementKey, bool isDark)
{
    // The key is ignored, so a colour sent under any key becomes the fill. Callers passing on
    // values from another config must therefore choose the keys themselves, as copyValues does by
    // walking the receiver's keys.
    if (value.typeId() == QMetaType::QColor)
        fillColor.setValue(Color::fromQColor(value.value<QColor>()), isDark);
}

QVariant WidgetShapeAppereanceConfig::value(ElementKey key, bool isDark) const
{
    // Only the fill key is answered, although setValue accepts a colour under any key.
    if (key == ElementKey::fillColor)
        return ConfigSupport::colorValue(fillColor.value(isDark));
    return {};
}

std::optional<QString> WidgetShapeAppereanceConfig::titleForKey(ElementKey) const
{
    // The charging flag affects just this row title; apply paints the fill the same way whether it
    // is set or not.
    return isCharging ? QStringLiteral("Charging") : QStringLiteral("Color");
}

QList<ElementKey> WidgetShapeAppereanceConfig::availableKeys() const { return {ElementKey::fillColor}; }

void WidgetShapeAppereanceConfig::randomize(bool isDark)
{
    // Writes to the pair directly, as there is no font or key to take care of. Only the requested
    // look changes, and the other keeps its colour.
    fillColor.setValue(Color::fromQColor(randomColor(!isDark)), isDark);
}

// ---- progress shape

WidgetProgressShapeAppereanceConfig::WidgetProgressShapeAppereanceConfig(ColorPair fill, ColorPair background,
                                                                         std::optional<ColorPair> border)
    : backgroundColor(std::move(background)), fillColor(std::move(fill)), borderColor(std::move(border))
{
}

std::shared_ptr<WidgetProgressShapeAppereanceConfig>
WidgetProgressShapeAppereanceConfig::make(ColorPair fill, ColorPair background, std::optional<ColorPair> border)
{
    // Fill comes before background here and in the constructor, although the members and decode
    // take the background first. Both have the same type, so a mix-up would compile and swap bar
    // and track.
    return std::make_shared<WidgetProgressShapeAppereanceConfig>(std::move(fill), std::move(background), std::move(border));
}

std::shared_ptr<WidgetProgressShapeAppereanceConfig> WidgetProgressShapeAppereanceConfig::decode(const QJsonObject &object,
                                                                                                 QString *why)
{
    auto background = AppearanceJson::readColorPair(object, "backgroundColor", why);
    if (!background)
        return nullptr;
    auto fill = AppearanceJson::readColorPair(object, "fillColor", why);
    if (!fill)
        return nullptr;
    std::optional<ColorPair> border;
    // No border at all is allowed, but a border that is present and unreadable fails the decode
    // instead of being silently dropped.
    if (!AppearanceJson::isAbsent(object, "borderColor")) {
        border = AppearanceJson::readColorPair(object, "borderColor", why);
        if (!border)
            return nullptr;
    }
    const auto title = AppearanceJson::readString(object, "title", why);
    if (!title)
        return nullptr;
    // These titles may be missing, so the readers report success separately and put the text into
    // the optional passed to them. The first one that fails stops the chain, and the whole decode
    // with it.
    std::optional<QString> fillTitle, foregroundTitle, strokeTitle;
    if (!AppearanceJson::readOptionalString(object, "customFillColorTitle", fillTitle, why)
        || !AppearanceJson::readOptionalString(object, "customForegroundColorTitle", foregroundTitle, why)
        || !AppearanceJson::readOptionalString(object, "customStrokeColorTitle", strokeTitle, why))
        return nullptr;
    const auto invert = AppearanceJson::readBool(object, "invertAvailableKeys", why);
    if (!invert)
        return nullptr;
    auto config = make(std::move(*fill), std::move(*background), std::move(border));
    // The constructor takes only the colours, so the titles and the row order are added
    // afterwards, before anyone else can see the config.
    config->setTitle(*title);
    config->customFillColorTitle = fillTitle;
    config->customForegroundColorTitle = foregroundTitle;
    config->customStrokeColorTitle = strokeTitle;
    config->invertAvailableKeys = *invert;
    return config;
}

QJsonObject WidgetProgressShapeAppereanceConfig::encode() const
{
    QJsonObject object{{QStringLiteral("backgroundColor"), AppearanceJson::write(backgroundColor)},
                       {QStringLiteral("fillColor"), AppearanceJson::write(fillColor)},
                       {QStringLiteral("title"), m_title},
                       {QStringLiteral("invertAvailableKeys"), invertAvailableKeys}};
    // Each optional member is written only when set. That way an unset custom title is still unset
    // after loading, and titleForKey goes on using its built-in text.
    if (borderColor)
        object.insert(QStringLiteral("borderColor"), AppearanceJson::write(*borderColor));
    if (customFillColorTitle)
        object.insert(QStringLiteral("customFillColorTitle"), *customFillColorTitle);
    if (customForegroundColorTitle)
        object.insert(QStringLiteral("customForegroundColorTitle"), *customForegroundColorTitle);
    if (customStrokeColorTitle)
        object.insert(QStringLiteral("customStrokeColorTitle"), *customStrokeColorTitle);
    return object;
}

std::shared_ptr<WidgetElementAppereanceConfig> WidgetProgressShapeAppereanceConfig::clone() const
{
    return std::make_shared<WidgetProgressShapeAppereanceConfig>(*this);
}

void WidgetProgressShapeAppereanceConfig::apply(QWidget *view, bool isDark) const
{
    // Progress views are tried first because they can show all the colours; the return keeps a
    // view that fits both interfaces from being painted a second time with the fill alone.
    if (auto *progress = dynamic_cast<WidgetProgressShapeColorView *>(view)) {
        std::optional<QColor> border;
        // The border stays empty if the config has none, and the view is told so through the
        // optional.
        if (borderColor)
            border = borderColor->value(isDark).toQColor();
        progress->setShapeColorWithBackground(backgroundColor.value(isDark).toQColor(),
                                              fillColor.value(isDark).toQColor(), border);
        return;
    }
    if (auto *shape = dynamic_cast<WidgetShapeColorView *>(view))
        shape->setShapeColor(fillColor.value(isDark).toQColor());
}

void WidgetProgressShapeAppereanceConfig::setValue(const QVariant &value, ElementKey key, bool isDark)
{
    // One check covers all three keys, since each of them holds a colour; any other kind of value
    // is ignored.
    if (value.typeId() != QMetaType::QColor)
        return;
    const Color color = Color::fromQColor(value.value<QColor>());
    switch (key) {
    // The foreground key stands for the track, which is the member called backgroundColor. value,
    // titleForKey and randomize rely on the same pairing, so a change here has to be made in value
    // as well, or an edit would come back under another key.
    case ElementKey::foregroundColor: backgroundColor.setValue(color, isDark); break;
    case ElementKey::fillColor: fillColor.setValue(color, isDark); break;
    case ElementKey::strokeColor:
        // A border colour for a shape without a border is dropped, so editing can never add one.
        if (borderColor)
            borderColor->setValue(color, isDark);
        break;
    default: break;
    }
}

QVariant WidgetProgressShapeAppereanceConfig::value(ElementKey key, bool isDark) const
{
    switch (key) {
    case ElementKey::foregroundColor: return ConfigSupport::colorValue(backgroundColor.value(isDark));
    case ElementKey::fillColor: return ConfigSupport::colorValue(fillColor.value(isDark));
    case ElementKey::strokeColor:
        // The invalid QVariant marks the border as missing, so a shape with a border and one
        // without compare as different.
        return borderColor ? ConfigSupport::colorValue(borderColor->value(isDark)) : QVariant();
    default: return {};
    }
}

std::optional<QString> WidgetProgressShapeAppereanceConfig::titleForKey(ElementKey key) const
{
    switch (key) {
    // A custom title replaces the built-in one for its key alone. The stroke title is answered
    // even without a border; it is availableKeys that keeps that row out of the editor.
    case ElementKey::foregroundColor: return customForegroundColorTitle.value_or(QStringLiteral("Background"));
    case ElementKey::fillColor: return customFillColorTitle.value_or(QStringLiteral("Fill color"));
    case ElementKey::strokeColor: return customStrokeColorTitle.value_or(QStringLiteral("Border"));
    default: return std::nullopt;
    }
}

QList<ElementKey> WidgetProgressShapeAppereanceConfig::availableKeys() const
{
    // Without a border there are two rows and invertAvailableKeys makes no difference. With one,
    // the flag only swaps the last two: fill, track, border normally, and fill, border, track when
    // it is set.
    if (!borderColor)
        return {ElementKey::fillColor, ElementKey::foregroundColor};
    if (invertAvailableKeys)
        return {ElementKey::fillColor, ElementKey::strokeColor, ElementKey::foregroundColor};
    return {ElementKey::fillColor, ElementKey::foregroundColor, ElementKey::strokeColor};
}

void WidgetProgressShapeAppereanceConfig::randomize(bool isDark)
{
    fillColor.setValue(Color::fromQColor(randomColor(!isDark)), isDark);
    // A second draw, so the track usually differs in colour from the fill even though both ask for
    // the same kind of colour.
    Color track = Color::fromQColor(randomColor(!isDark));
    // The low alpha keeps the track fainter than the bar drawn over it. It must be set before the
    // colour is stored below, because the border takes the same faded colour.
    track.alpha = 0.2;
    backgroundColor.setValue(track, isDark);
    if (borderColor)
        borderColor->setValue(track, isDark);
}
