#pragma once

#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

class WidgetSettings;

// What every theme item answers: one widget of a theme.
class WidgetsSkinInfos
{
public:
    virtual ~WidgetsSkinInfos() = default;
    virtual int type() const = 0;
    virtual QString nibName() const = 0;
    virtual bool isWhite() const = 0;
    // y-up global points; a frame with minimum x below -5000 is not placed.
    virtual QRectF frame() const = 0;
    virtual double scale() const = 0;
};

// The theme item class: besides the placement, the widget's look (appearance
// JSON) and its settings record. Items are values: whoever builds one from a
// placed widget hands it copies, never the widget's own objects.
class WidgetsSkinInfoItem : public WidgetsSkinInfos
{
public:
    WidgetsSkinInfoItem(int type, const QString &nibName, bool isWhite, const QRectF &frame, double scale,
                        std::optional<QJsonObject> appereance = std::nullopt,
                        std::shared_ptr<WidgetSettings> settings = nullptr);

    int type() const override { return m_type; }
    QString nibName() const override { return m_nibName; }
    bool isWhite() const override { return m_isWhite; }
    QRectF frame() const override { return m_frame; }
    double scale() const override { return m_scale; }
    const std::optional<QJsonObject> &savedAppereance() const { return m_appereance; }
    std::shared_ptr<WidgetSettings> settings() const { return m_settings; }

private:
    int m_type;
    QString m_nibName;
    bool m_isWhite;
    QRectF m_frame;
    double m_scale;
    std::optional<QJsonObject> m_appereance;
    std::shared_ptr<WidgetSettings> m_settings;
};

// A theme: a name and its widgets in order.
class OmbrelSkin
{
public:
    explicit OmbrelSkin(QString name = QString(), QList<std::shared_ptr<WidgetsSkinInfos>> skinInfos = {})
        : m_name(std::move(name)), m_skinInfos(std::move(skinInfos))
    {
    }
    virtual ~OmbrelSkin() = default;

    QString name() const { return m_name; }
    const QList<std::shared_ptr<WidgetsSkinInfos>> &skinInfos() const { return m_skinInfos; }

private:
    QString m_name;
    QList<std::shared_ptr<WidgetsSkinInfos>> m_skinInfos;
};
