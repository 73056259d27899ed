#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

// The app's built-in configuration, one plain object per area. Values are
// compiled in; each class can also be read from a JSON object whose keys are
// the property names (a key that is absent or of the wrong type keeps its
// built-in default).
class AppConfig
{
public:
    virtual ~AppConfig() = default;
    virtual void decode(const QJsonObject &json) = 0;
};

class WeatherConfig : public AppConfig
{
public:
    static std::unique_ptr<WeatherConfig> makeDefault() { return std::make_unique<WeatherConfig>(); }
    static std::unique_ptr<WeatherConfig> fromJson(const QJsonObject &json);
    void decode(const QJsonObject &json) override;

    qint64 updateRate = 3600; // seconds
    bool useAppleWeather = true;
};

class PluginConfig : public AppConfig
{
public:
    static std::unique_ptr<PluginConfig> makeDefault() { return std::make_unique<PluginConfig>(); }
    static std::unique_ptr<PluginConfig> fromJson(const QJsonObject &json);
    void decode(const QJsonObject &json) override;

    bool showAtSettings = false;
    bool showAtWindow = false;
};

class SkinsConfig : public AppConfig
{
public:
    SkinsConfig();
    static std::unique_ptr<SkinsConfig> makeDefault() { return std::make_unique<SkinsConfig>(); }
    static std::unique_ptr<SkinsConfig> fromJson(const QJsonObject &json);
    void decode(const QJsonObject &json) override;

    // The value under the decimal text of type; false when there is none.
    bool isAvailableWithType(quint64 type) const;

    QMap<QString, bool> availableSkins; // theme type ("0".."16") -> offered
};

class WidgetConfig : public AppConfig
{
public:
    WidgetConfig();
    static std::unique_ptr<WidgetConfig> makeDefault() { return std::make_unique<WidgetConfig>(); }
    // Keys a default configuration offers besides the ones it knows: the
    // widget kinds give theirs when they register (before main).
    static void offerByDefault(const QStringList &keys);
    static std::unique_ptr<WidgetConfig> fromJson(const QJsonObject &json);
    void decode(const QJsonObject &json) override;

    // The key of a widget type: "Clock" ... "NetworkSpeed", "Other" for any
    // number outside the table.
    static QString keyForType(int widgetType);
    bool isAvailableWithType(int widgetType) const;
    // Whether the kind with that key ("Clock" ... "NetworkSpeed") is offered.
    bool isAvailableWithKey(const QString &key) const { return availableWidgets.value(key, false); }

    QMap<QString, bool> availableWidgets;
};
