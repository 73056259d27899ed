#pragma once

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class BaseSkin;
class QObject;
class KeyedArchiver;
class KeyedUnarchiver;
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
    // The widget's look (appearance JSON), when the item carries one.
    virtual std::optional<QJsonObject> savedAppereance() const { return std::nullopt; }
    // The design that offers this kind with this layout here; none otherwise.
    virtual std::shared_ptr<BaseSkin> baseSkin() const;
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
    std::optional<QJsonObject> savedAppereance() const override { return m_appereance; }
    void setSavedAppereance(std::optional<QJsonObject> look) { m_appereance = std::move(look); }
    // Settings read from a file are made into the kind's record on first use
    // (on the main thread, where the kinds register their classes).
    std::shared_ptr<WidgetSettings> settings() const;
    void setSettings(std::shared_ptr<WidgetSettings> settings)
    {
        m_settings = std::move(settings);
        m_storedSettings.reset();
    }
    void setFrame(const QRectF &frame) { m_frame = frame; }
    void setScale(double scale) { m_scale = scale; }

    // Keyed record: "type", "nibName", "isWhite", "frame", "scale" (single
    // precision), "appereance" (appearance JSON as data, only when it
    // encodes), "settings" (the kind's settings JSON as data, or the JSON
    // null when there are none).
    void encode(KeyedArchiver &out) const;
    // None when "nibName" is missing or not text, or a placement value is
    // missing, of the wrong type, not finite or out of range. The scale is
    // brought into the variant's bounds. Appearance and settings that do not
    // decode are left out; the item still reads. Safe on a worker thread.
    static std::shared_ptr<WidgetsSkinInfoItem> decode(const KeyedUnarchiver &in);

private:
    int m_type;
    QString m_nibName;
    bool m_isWhite;
    QRectF m_frame;
    double m_scale;
    std::optional<QJsonObject> m_appereance;
    mutable std::shared_ptr<WidgetSettings> m_settings;
    mutable std::optional<QJsonObject> m_storedSettings;
};

// A theme as the widget engine lays it out: its widgets in order and its
// wallpaper. The plain class stores both; built-in themes compute them.
class OmbrelSkin
{
public:
    explicit OmbrelSkin(QString name = QString(), QList<std::shared_ptr<WidgetsSkinInfos>> skinInfos = {})
        : m_name(std::move(name)), m_skinInfos(std::move(skinInfos))
    {
    }
    virtual ~OmbrelSkin() = default;

    // The title as shown (logs, lists).
    virtual QString name() const { return m_name; }
    virtual QList<std::shared_ptr<WidgetsSkinInfos>> skinInfos() const { return m_skinInfos; }
    virtual void setSkinInfos(const QList<std::shared_ptr<WidgetsSkinInfos>> &items) { m_skinInfos = items; }
    virtual QUrl wallpaperURL() const { return m_wallpaperURL; }
    virtual void setWallpaperURL(const QUrl &url) { m_wallpaperURL = url; }

private:
    QString m_name;
    QList<std::shared_ptr<WidgetsSkinInfos>> m_skinInfos;
    QUrl m_wallpaperURL;
};

// What theme lists show of a theme.
class OmbrelThemePreview
{
public:
    virtual ~OmbrelThemePreview() = default;
    virtual QString title() const = 0;
    virtual bool isNew() const = 0;
    virtual QList<QImage> promoImages() const = 0;
    virtual quint64 type() const = 0;
    virtual QImage previewImage() const = 0;
    // The preview without holding the caller while it is drawn: the picture
    // (null for none) when it is at hand, else nothing now and the picture
    // handed to done on a later turn of the event loop, unless context went
    // first. Main thread.
    virtual std::optional<QImage> previewImageLater(QObject * /*context*/,
                                                    std::function<void(const QImage &)> /*done*/) const
    {
        return previewImage();
    }
    virtual QStringList themesNames() const = 0;
};

// A theme as the skin manager keeps the current one: built-in and user themes.
class OMSkinItem : public OmbrelSkin, public OmbrelThemePreview
{
public:
    using OmbrelSkin::OmbrelSkin;
    QString name() const override { return title(); }
};
