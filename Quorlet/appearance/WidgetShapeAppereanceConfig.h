#pragma once

#include "appearance/WidgetAppereanceElementInfo.h"
#include "appearance/WidgetElementAppereanceConfig.h"

// An element drawn in one colour (icon, line, shape). Tag "shape".
// isCharging only changes the row title (battery widgets).
class WidgetShapeAppereanceConfig final : public WidgetElementAppereanceConfig
{
public:
    explicit WidgetShapeAppereanceConfig(ColorPair fillColor, bool isCharging = false);
    static std::shared_ptr<WidgetShapeAppereanceConfig> make(ColorPair fillColor, bool isCharging = false);
    static std::shared_ptr<WidgetShapeAppereanceConfig> decode(const QJsonObject &object, QString *why = nullptr);

    ColorPair fillColor;
    bool isCharging = false;

    void apply(QWidget *view, bool isDark) const override;
    // Any colour goes to the fill of the look, whatever the key.
    void setValue(const QVariant &value, ElementKey key, bool isDark) override;
    QVariant value(ElementKey key, bool isDark) const override;
    std::optional<QString> titleForKey(ElementKey key) const override;
    QList<ElementKey> availableKeys() const override;
    void randomize(bool isDark) override;
    StorageType storageType() const override { return StorageType::shape; }
    QJsonObject encode() const override;
    std::shared_ptr<WidgetElementAppereanceConfig> clone() const override;
};

// A progress element (load bar, slider, graph): track, filled part and an
// optional border. Tag "progressShape".
class WidgetProgressShapeAppereanceConfig final : public WidgetElementAppereanceConfig
{
public:
    WidgetProgressShapeAppereanceConfig(ColorPair fillColor, ColorPair backgroundColor,
                                        std::optional<ColorPair> borderColor = std::nullopt);
    static std::shared_ptr<WidgetProgressShapeAppereanceConfig> make(ColorPair fillColor, ColorPair backgroundColor,
                                                                     std::optional<ColorPair> borderColor = std::nullopt);
    static std::shared_ptr<WidgetProgressShapeAppereanceConfig> decode(const QJsonObject &object, QString *why = nullptr);

    ColorPair backgroundColor;
    ColorPair fillColor;
    std::optional<ColorPair> borderColor;
    std::optional<QString> customFillColorTitle;
    std::optional<QString> customForegroundColorTitle;
    std::optional<QString> customStrokeColorTitle;
    bool invertAvailableKeys = false; // stroke row before the background row

    void apply(QWidget *view, bool isDark) const override;
    // foregroundColor edits the background (track) colour, fillColor the
    // filled part, strokeColor the border when there is one.
    void setValue(const QVariant &value, ElementKey key, bool isDark) override;
    QVariant value(ElementKey key, bool isDark) const override;
    std::optional<QString> titleForKey(ElementKey key) const override;
    QList<ElementKey> availableKeys() const override;
    void randomize(bool isDark) override;
    StorageType storageType() const override { return StorageType::progressShape; }
    QJsonObject encode() const override;
    std::shared_ptr<WidgetElementAppereanceConfig> clone() const override;
};
