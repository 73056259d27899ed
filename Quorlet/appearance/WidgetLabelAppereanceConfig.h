#pragma once

#include "appearance/WidgetAppereanceElementInfo.h"
#include "appearance/WidgetElementAppereanceConfig.h"

// Text: a font per look and, unless the content view colours the text
// itself, a text colour per look. Also tints one-colour views with the text
// colour. Tag "label".
class WidgetLabelAppereanceConfig final : public WidgetElementAppereanceConfig
{
public:
    WidgetLabelAppereanceConfig(FontPair font, std::optional<ColorPair> textColor);
    static std::shared_ptr<WidgetLabelAppereanceConfig> make(FontPair font, std::optional<ColorPair> textColor);
    static std::shared_ptr<WidgetLabelAppereanceConfig> decode(const QJsonObject &object, QString *why = nullptr);

    FontPair font;
    std::optional<ColorPair> textColor; // absent at construction stays absent

    void apply(QWidget *view, bool isDark) const override;
    void setValue(const QVariant &value, ElementKey key, bool isDark) override;
    QVariant value(ElementKey key, bool isDark) const override;
    std::optional<QString> titleForKey(ElementKey key) const override;
    QList<ElementKey> availableKeys() const override;
    void randomize(bool isDark) override;
    StorageType storageType() const override { return StorageType::label; }
    QJsonObject encode() const override;
    std::shared_ptr<WidgetElementAppereanceConfig> clone() const override;

protected:
    QVariant comparableValue(ElementKey key, bool isDark) const override;
};
