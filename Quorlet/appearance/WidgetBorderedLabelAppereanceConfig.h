/*
 * Declares the outlined-text config, whose three pairs are public and can be changed directly as
 * well as by element key. The make overloads fill in whatever the caller leaves out, while decode
 * accepts no gaps.
 */
#pragma once

#include "appearance/WidgetAppereanceElementInfo.h"
#include "appearance/WidgetElementAppereanceConfig.h"

#include <QFont>

// Text drawn with an outline: font, text colour and outline colour per look.
// Tag "borderedLabel".
class WidgetBorderedLabelAppereanceConfig final : public WidgetElementAppereanceConfig
{
public:
    WidgetBorderedLabelAppereanceConfig(FontPair font, ColorPair textColor, ColorPair strokeColor);
    static std::shared_ptr<WidgetBorderedLabelAppereanceConfig> make(FontPair font, ColorPair textColor,
                                                                     ColorPair strokeColor);
    static std::shared_ptr<WidgetBorderedLabelAppereanceConfig> make(const QFont &font, ColorPair textColor,
                                                                     ColorPair strokeColor);
    // White text; black outline at 0.4 (dark) / 0.2 (light).
    static std::shared_ptr<WidgetBorderedLabelAppereanceConfig> make(FontPair font);
    static std::shared_ptr<WidgetBorderedLabelAppereanceConfig> make(const QFont &font);
    // Returns nullptr if the title, the font or either colour pair cannot be read; unlike the
    // plain label, a missing textColor is an error here.
    static std::shared_ptr<WidgetBorderedLabelAppereanceConfig> decode(const QJsonObject &object, QString *why = nullptr);

    // A direct write skips the kind check and the font handling of setValue, and every holder of
    // this shared config sees it.
    FontPair font;
    ColorPair textColor;
    ColorPair strokeColor;

    void apply(QWidget *view, bool isDark) const override;
    void setValue(const QVariant &value, ElementKey key, bool isDark) override;
    QVariant value(ElementKey key, bool isDark) const override;
    std::optional<QString> titleForKey(ElementKey key) const override;
    QList<ElementKey> availableKeys() const override;
    void randomize(bool isDark) override;
    // Must match the case in the storage record's decode that calls this class, or a saved config
    // would be read back as another class.
    StorageType storageType() const override { return StorageType::borderedLabel; }
    QJsonObject encode() const override;
    std::shared_ptr<WidgetElementAppereanceConfig> clone() const override;

protected:
    QVariant comparableValue(ElementKey key, bool isDark) const override;
};
