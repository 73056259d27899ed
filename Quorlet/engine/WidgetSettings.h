#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Name of the notification after which the widget manager saves the layout.
inline constexpr const char *kNeedUpdateWidgetsNotification = "need_update_widgets";

// Base of the per-kind settings records carried by a widget state. A plain
// record holds nothing and writes an empty JSON object. Which subclass a state
// holds follows from the widget kind alone: kinds register their class here
// (default maker + decoder); the JSON carries no type tag.
class WidgetSettings
{
public:
    WidgetSettings() = default;
    virtual ~WidgetSettings() = default;

    virtual QJsonObject toJson() const { return {}; }
    // The record handed to a theme item or built from one. The base (and every
    // kind that does not replace it) returns the very same record.
    virtual std::shared_ptr<WidgetSettings> duplicate(const std::shared_ptr<WidgetSettings> &self) const
    {
        return self;
    }

    // Subclasses call this after any change of a persisted field.
    static void postNeedUpdateWidgets();

    // Registry of the kinds' classes.
    using Maker = std::function<std::shared_ptr<WidgetSettings>()>;
    // Returns null when the JSON does not decode.
    using Decoder = std::function<std::shared_ptr<WidgetSettings>(const QJsonValue &)>;
    static void registerKind(int type, Maker maker, Decoder decoder);
    static void unregisterKind(int type);
    // Whether the kind's record says its states carry settings.
    static bool kindHasSettings(int type);
    // A new default record of the kind: the registered class, or a record that
    // keeps whatever JSON it is given when no class is registered yet.
    static std::shared_ptr<WidgetSettings> makeDefault(int type);
    // Decodes the "settings" value of a state of this kind. A kind whose class
    // is not registered keeps the JSON object as it is, so nothing is lost.
    static std::shared_ptr<WidgetSettings> decode(int type, const QJsonValue &value);
};

// Settings of a kind whose class is not linked into this program: the stored
// object is kept and written back unchanged.
class RawWidgetSettings : public WidgetSettings
{
public:
    explicit RawWidgetSettings(QJsonObject json = {}) : m_json(std::move(json)) {}
    QJsonObject toJson() const override { return m_json; }
    const QJsonObject &json() const { return m_json; }

private:
    QJsonObject m_json;
};
