/*
 * Declares an element look that can be loaded from JSON, edited by key, applied to a view and
 * copied. Each colour and the font is a pair, so reads and edits name the half they mean through
 * isDark.
 */
#pragma once

#include "appearance/WidgetAppereanceElementInfo.h"
#include "appearance/WidgetElementAppereanceConfig.h"

// Red for a falling, green for a rising value, and optionally a font.
// Tag "stockChange".
class WidgetStockPriceChangeAppereanceConfig final : public WidgetElementAppereanceConfig
{
public:
    WidgetStockPriceChangeAppereanceConfig(std::optional<FontPair> font, ColorPair redColor, ColorPair greenColor);
    static std::shared_ptr<WidgetStockPriceChangeAppereanceConfig> make(std::optional<FontPair> font, ColorPair redColor,
                                                                        ColorPair greenColor);
    // Returns null when a required field is missing or a present one cannot be read.
    static std::shared_ptr<WidgetStockPriceChangeAppereanceConfig> decode(const QJsonObject &object,
                                                                          QString *why = nullptr);

    // Unset titles fall back to "Negative" for red and "Positive" for green.
    std::optional<QString> customStockRedTitle;
    std::optional<QString> customStockGreenTitle;
    std::optional<QString> customFontTitle;
    // Also decides whether availableKeys offers the font key; setValue changes an existing font
    // but never creates one.
    std::optional<FontPair> font;
    ColorPair redColor;
    ColorPair greenColor;

    void apply(QWidget *view, bool isDark) const override;
    void setValue(const QVariant &value, ElementKey key, bool isDark) override;
    QVariant value(ElementKey key, bool isDark) const override;
    std::optional<QString> titleForKey(ElementKey key) const override;
    QList<ElementKey> availableKeys() const override;
    void randomize(bool isDark) override;
    StorageType storageType() const override { return StorageType::stockChange; }
    QJsonObject encode() const override;
    std::shared_ptr<WidgetElementAppereanceConfig> clone() const override;

protected:
    QVariant comparableValue(ElementKey key, bool isDark) const override;
};
