#pragma once

#include "appearance/WidgetAppereanceElementInfo.h"
#include "appearance/WidgetElementAppereanceConfig.h"

// The panel behind a widget's content: fill, border colour and corner radius
// per look. Tag "background". Every view takes it.
class WidgetBackgroundAppereanceConfig final : public WidgetElementAppereanceConfig
{
public:
    // The default preset: transparent white fill and border, square corners.
    WidgetBackgroundAppereanceConfig();
    WidgetBackgroundAppereanceConfig(ColorPair fillColor, ColorPair strokeColor, IntPair cornerRadius);
    static std::shared_ptr<WidgetBackgroundAppereanceConfig> make(ColorPair fillColor, ColorPair strokeColor,
                                                                  IntPair cornerRadius);
    static std::shared_ptr<WidgetBackgroundAppereanceConfig> makeDefault();
    // Black at 0.75 (dark) / 0.25 (light), no border, corner radius 16.
    static std::shared_ptr<WidgetBackgroundAppereanceConfig> dimmed();
    // Clear fill, border 0x000000 (dark) / 0xAAAAAA (light), square corners.
    static std::shared_ptr<WidgetBackgroundAppereanceConfig> bordered();
    static std::shared_ptr<WidgetBackgroundAppereanceConfig> decode(const QJsonObject &object, QString *why = nullptr);

    ColorPair fillColor;
    ColorPair strokeColor;
    IntPair cornerRadius;

    void apply(QWidget *view, bool isDark) const override;
    void setValue(const QVariant &value, ElementKey key, bool isDark) override;
    QVariant value(ElementKey key, bool isDark) const override;
    std::optional<QString> titleForKey(ElementKey key) const override;
    QList<ElementKey> availableKeys() const override;
    void randomize(bool isDark) override;
    StorageType storageType() const override { return StorageType::background; }
    QJsonObject encode() const override;
    std::shared_ptr<WidgetElementAppereanceConfig> clone() const override;
};
