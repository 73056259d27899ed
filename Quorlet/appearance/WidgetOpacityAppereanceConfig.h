#pragma once

#include "appearance/WidgetAppereanceElementInfo.h"
#include "appearance/WidgetElementAppereanceConfig.h"

// How opaque a widget's content is, per look, in per cent. Tag "opacity".
// Content views answer themselves for the element "opacity".
class WidgetOpacityAppereanceConfig final : public WidgetElementAppereanceConfig
{
public:
    WidgetOpacityAppereanceConfig(); // 100 in both looks
    static std::shared_ptr<WidgetOpacityAppereanceConfig> make();
    // "opacityValue" must hold whole numbers in 0...100.
    static std::shared_ptr<WidgetOpacityAppereanceConfig> decode(const QJsonObject &object, QString *why = nullptr);

    IntPair opacityValue;

    // alpha = per cent / 100, unclamped.
    void apply(QWidget *view, bool isDark) const override;
    // An integer becomes the per cent of the look, whatever the key.
    void setValue(const QVariant &value, ElementKey key, bool isDark) override;
    QVariant value(ElementKey key, bool isDark) const override;
    std::optional<QString> titleForKey(ElementKey key) const override;
    QList<ElementKey> availableKeys() const override;
    void randomize(bool isDark) override; // never randomised
    StorageType storageType() const override { return StorageType::opacity; }
    QJsonObject encode() const override;
    std::shared_ptr<WidgetElementAppereanceConfig> clone() const override;
};
