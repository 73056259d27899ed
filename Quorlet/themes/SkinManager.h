#pragma once

#include "core/ConfigService.h"
#include "engine/OmbrelSkin.h"
#include "engine/ThemeDefaults.h"
#include "engine/WidgetManager.h"
#include "measurement/SystemInfoManager.h"
#include "themes/BaseSkin.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

class OmbrelThemeCollection;
class OmbrelThemeInfo;
class OmbrelUsersSkins;
class SystemInfoManager;
class UsersSkinManager;
class WallpaperDownloadService;
class WallpaperServiceInterface;
class WidgetManager;

// The theme model: the built-in themes allowed by the skins configuration
// (newly added ones marked), their light and dark forms paired by title, the
// user's saved themes, and the current theme, remembered across launches.
// It answers the widget engine's questions about the current theme, saves
// the desktop as a user theme and draws the desktop's widget layer.
// Main thread.
class SkinManager : public QObject, public ThemeDefaults
{
    Q_OBJECT
public:
    static constexpr const char *kSelectedThemeTypeKey = "k_selected_theme_type";
    // The file of the user theme applied last (type 17 alone does not say which).
    static constexpr const char *kSelectedUserThemeKey = "k_selected_user_theme_file";
    static constexpr const char *kNewPresetTypesKey = "qrl_new_preset_types";
    static constexpr const char *kLastPresetsCountKey = "k_qrl_last_presetsCount";
    static constexpr const char *kNeedShowNewPresetKey = "qrl_need_show_new_presset";
    static constexpr const char *kFirstLaunchDateKey = "qrl_first_launch_date";

    // Any argument may be null (tests): no wallpaper is applied, the built-in
    // configuration is used, no drives are counted. usersFolder: where user
    // themes live (empty: the standard folder).
    explicit SkinManager(WallpaperServiceInterface *wallpaperService = nullptr, ConfigService *configService = nullptr,
                         WallpaperDownloadService *wallpaperDownloadService = nullptr,
                         SystemInfoManager *systemInfoManager = nullptr, const QString &usersFolder = QString(),
                         QObject *parent = nullptr);
    ~SkinManager() override;

    WallpaperServiceInterface *wallpaperService() const { return m_wallpaperService; }
    WallpaperDownloadService *wallpaperDownloadService() const { return m_wallpaperDownloadService; }
    WidgetManager *widgetManager() const { return m_widgetManager; }
    void setWidgetManager(WidgetManager *manager) { m_widgetManager = manager; }
    UsersSkinManager *userSkinManager() const { return m_userSkinManager.get(); }

    void updateStandartThemes();
    // Highest type first.
    const QList<std::shared_ptr<OmbrelThemeInfo>> &standartThemes() const { return m_standartThemes; }
    const QList<std::shared_ptr<OmbrelThemeCollection>> &collectionThemes() const { return m_collectionThemes; }
    // One entry per light/dark pair: types 0, 1, 2, 3, 4, 5, 7, 9, 13, 15, 16.
    QList<std::shared_ptr<OmbrelThemeInfo>> skinStoreThemes() const;
    // The user's themes, newest first.
    QList<std::shared_ptr<OmbrelUsersSkins>> customThemes() const;
    // Built-in, then the user's.
    QList<std::shared_ptr<OMSkinItem>> allSkin() const;

    std::shared_ptr<OmbrelSkin> currentTheme() const { return m_currentTheme; }
    // Makes the theme current and remembers it.
    void setCurrentTheme(std::shared_ptr<OmbrelSkin> theme);
    void updateCurrentSkin(std::shared_ptr<OmbrelSkin> theme) { setCurrentTheme(std::move(theme)); }

    std::shared_ptr<OmbrelThemeInfo> themeForName(const QString &name) const;
    QString nibNameWidget(int type) const override;
    // The frame of the current theme's first item of the kind (y-up points);
    // the zero rectangle when it has none.
    QRectF defaultPositionToWidget(int type) const override;
    // The scale of that item; 1.0 when there is none.
    double scaleOfWidget(int type) const override;
    QSizeF originalSizeOfWidget(const QString &nibName) const;
    bool isWidgetAvailable(int type, const QString &nibName) const;
    QList<std::shared_ptr<OmbrelThemeInfo>> skinsWithWidget(int type, const QString &nibName) const;

    // Saves the desktop's items as a new user theme with that name and the
    // first of the pictures (pictures 2300 points wide or more shrink to 3/4).
    // The theme keeps its own copies: a network-data widget's traffic record
    // is not named in the theme, and the live widgets stay as they are.
    std::shared_ptr<OmbrelUsersSkins> saveAsCurrentTheme(const QList<std::shared_ptr<WidgetsSkinInfoItem>> &items,
                                                         const QString &name, const QList<QImage> &promoImages);
    void updateCustomTheme(const std::shared_ptr<OMSkinItem> &theme);
    void removeTheme(const std::shared_ptr<OMSkinItem> &theme);

    // The widgets of one screen drawn at their places on a transparent canvas
    // the size of that screen: each widget's content rendered, no screen grab.
    QImage currentDesktopThemeImage() const;

    void updateWallpaper(const QUrl &url);
    void setBatteryAvailable(bool on);
    void setFanAvailable(bool on);
    QList<std::shared_ptr<OmbrelThemeInfo>> newThemeInfos() const;

Q_SIGNALS:
    // The user's themes were read (the current theme may have changed).
    void userThemesDidLoad();

private:
    qint64 drives() const;
    std::shared_ptr<const WidgetsSkinInfos> firstItem(int type) const;
    void restoreUserTheme();

    WallpaperServiceInterface *m_wallpaperService;
    ConfigService *m_configService;
    ConfigService m_defaultConfig;
    WallpaperDownloadService *m_wallpaperDownloadService;
    QPointer<SystemInfoManager> m_systemInfoManager;
    QPointer<WidgetManager> m_widgetManager;
    QList<std::shared_ptr<OmbrelThemeInfo>> m_standartThemes;
    QList<std::shared_ptr<OmbrelThemeCollection>> m_collectionThemes;
    std::shared_ptr<OmbrelSkin> m_currentTheme;
    std::unique_ptr<UsersSkinManager> m_userSkinManager;
};
