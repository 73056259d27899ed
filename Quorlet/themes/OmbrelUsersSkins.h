#pragma once

#include "engine/OmbrelSkin.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <utility>

class KeyedArchiver;
class KeyedUnarchiver;
class OmbrelThemeInfoCustom;

// One item of a user theme with the frame of the display it lay on when the
// theme was saved, so that the theme can be laid out again on other displays.
class UserSkinWidgetsSkinInfos
{
public:
    // The display frame is the first display (in screen order) that the
    // item's frame meets, else the primary display, else the empty rectangle.
    explicit UserSkinWidgetsSkinInfos(std::shared_ptr<WidgetsSkinInfos> item);
    UserSkinWidgetsSkinInfos(std::shared_ptr<WidgetsSkinInfos> item, const QRectF &screenFrame)
        : m_baseInfo(std::move(item)), m_screenFrame(screenFrame)
    {
    }

    std::shared_ptr<WidgetsSkinInfos> baseInfo() const { return m_baseInfo; }
    QRectF screenFrame() const { return m_screenFrame; }

    // The item to lay out on the displays attached now: unchanged when its
    // display is still there (or none was known), else moved onto the primary
    // display keeping its centre at the same fraction and scaled by the
    // smaller of the two size ratios.
    std::shared_ptr<WidgetsSkinInfos> adaptedInfo() const;
    // The item's frame moved and scaled onto a display, with the factor.
    std::pair<QRectF, double> convertedFrameForScreen(const QRectF &target) const;

    // "baseInfo" (the item's record), "screenFrame" (rectangle dictionary).
    void encode(KeyedArchiver &out) const;
    static std::optional<UserSkinWidgetsSkinInfos> decode(const KeyedUnarchiver &in);

private:
    std::shared_ptr<WidgetsSkinInfos> m_baseInfo;
    QRectF m_screenFrame;
};

// A theme the user saved: the content of one user theme file.
class OmbrelUsersSkins : public OMSkinItem
{
public:
    OmbrelUsersSkins(const QString &title, const QList<std::shared_ptr<WidgetsSkinInfos>> &items,
                     const QUrl &wallpaper, const QImage &promo);

    // OmbrelThemePreview
    QString title() const override { return m_title; }
    bool isNew() const override { return false; }
    QList<QImage> promoImages() const override { return {m_previewImage}; }
    quint64 type() const override { return 17; }
    QImage previewImage() const override { return m_previewImage; }
    // Worked out on first use when the record was read from a file.
    QStringList themesNames() const override;
    // OmbrelSkin
    QList<std::shared_ptr<WidgetsSkinInfos>> skinInfos() const override;
    void setSkinInfos(const QList<std::shared_ptr<WidgetsSkinInfos>> &items) override;
    QUrl wallpaperURL() const override { return m_wallpaperURL; }
    void setWallpaperURL(const QUrl &url) override { m_wallpaperURL = url; }

    void updateWithTitle(const QString &title, const QImage &promo);
    void updateThemesNames();
    const QList<UserSkinWidgetsSkinInfos> &skinIfnosWithScreenInfo() const { return m_withScreenInfo; }
    const QList<std::shared_ptr<WidgetsSkinInfos>> &storedItems() const { return m_storedItems; }

    // The older user themes as records of this class (items stored as they were).
    static QList<std::shared_ptr<OmbrelUsersSkins>> convertFrom(const QList<std::shared_ptr<OmbrelThemeInfoCustom>> &old);

    // "wallpaperURL" (path text), "title", "previewImage" (PNG), then
    // "skinInfosSize" (the screen-aware list) or, for records of the older
    // item form, "skinInfos".
    QByteArray archived() const;
    // None when the data is not such a record. Items that do not read are
    // left out; a record whose lists are both unreadable fails. Safe on a
    // worker thread (nothing here asks the screens or the designs).
    static std::shared_ptr<OmbrelUsersSkins> fromArchive(const QByteArray &data);

private:
    OmbrelUsersSkins() = default;
    QUrl m_wallpaperURL;
    QString m_title;
    QImage m_previewImage;
    mutable QStringList m_themesNames;
    mutable bool m_themesNamesKnown = false;
    QList<std::shared_ptr<WidgetsSkinInfos>> m_storedItems;
    QList<UserSkinWidgetsSkinInfos> m_withScreenInfo;
};
