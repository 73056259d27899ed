#pragma once

#include "engine/OmbrelSkin.h"
#include "engine/UserProfileService.h" // OMBWidgetInfo
#include "themes/ThemeLayouts.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class BaseSkin;

// The screen the built-in themes lay out on: the main window's screen when it
// is open, else the primary screen; y-up points, the zero rectangle without
// a screen.
namespace ThemeScreen {
QRectF currentFrame();
// The main window tells where it is (none while it is closed).
void setMainWindowScreen(std::function<std::optional<QRectF>()> frameOfMainWindowScreen);
} // namespace ThemeScreen

// One per-kind preview picture of a theme.
class WidgetPreview
{
public:
    WidgetPreview(QImage image, qint64 type, QString nibName = QString())
        : image(std::move(image)), type(type), nibName(std::move(nibName))
    {
    }
    QImage image;
    qint64 type;
    QString nibName;
};

// One built-in theme. The class itself is theme type 0; OmbrelThemeInfo2 ...
// OmbrelThemeInfo11 are the other built-in themes and OmbrelThemeInfoCustom
// the older form of a user theme. Everything is computed from the class, the
// light/dark choice, the drive count, the base skin and the current screen
// at the moment of the call; nothing is cached.
class OmbrelThemeInfo : public OMSkinItem
{
public:
    OmbrelThemeInfo() : OmbrelThemeInfo(0) {}
    explicit OmbrelThemeInfo(qint64 countDrivesInfo);

    // The type table: types 0 to 17; none above 17.
    static std::shared_ptr<OmbrelThemeInfo> themeWithType(quint64 type, qint64 countDrivesInfo);
    // The built-in types 0 ... 16.
    static QList<quint64> allThemes();

    // OmbrelThemePreview
    QString title() const override;
    bool isNew() const override { return m_isNew; }
    void setIsNew(bool on) { m_isNew = on; }
    QList<QImage> promoImages() const override;
    quint64 type() const override { return 0; }
    QImage previewImage() const override;
    // Drawn from the theme's widgets: a kept picture at once, else drawn a
    // widget at a time (see ThemePictures::drawPictureOf).
    std::optional<QImage> previewImageLater(QObject *context, std::function<void(const QImage &)> done) const override;
    QStringList themesNames() const override;
    // OmbrelSkin
    QList<std::shared_ptr<WidgetsSkinInfos>> skinInfos() const override;
    QUrl wallpaperURL() const override;

    virtual bool isDefaultWhite() const { return m_isDefaultWhite; }
    void setIsDefaultWhite(bool on) { m_isDefaultWhite = on; }
    virtual bool isAllowColorSwitch() const { return true; }
    qint64 countDrivesInfo() const { return m_countDrivesInfo; }
    void setCountDrivesInfo(qint64 count) { m_countDrivesInfo = count; }
    virtual std::shared_ptr<BaseSkin> baseSkin() const;
    QImage iconImage() const;

    // Image names (the pictures are looked up under these names).
    virtual QString previewImageName() const { return QStringLiteral("preview skin 1"); }
    virtual QString iconImageName() const { return QStringLiteral("logo1"); }
    virtual QString promoImageName() const;
    virtual QString wallpaperName() const;
    virtual QString titleKey() const { return QStringLiteral("Skin 1"); }

    virtual bool isWidgetAvailable(qint64 type) const;
    virtual bool isWidgetOnScreen(qint64 type) const;
    virtual bool isWhiteWidget(qint64 type) const;
    virtual QString nibName(qint64 type) const;
    virtual QSizeF originalSizeOfWidget(qint64 type) const;
    virtual double scaleOfWidget(qint64 type) const;
    virtual QRectF defaultPositionToWidget(qint64 type) const;
    QRectF themePostionToWidget(qint64 type) const { return defaultPositionToWidget(type); }

    // Per-kind preview pictures (the design's preview images).
    QList<WidgetPreview> widgetImages() const;
    QList<qint64> availableWidgetsTypes() const;
    std::optional<WidgetPreview> getPreviewForWidgetType(qint64 type) const;
    std::optional<WidgetPreview> getPreviewForWidgetWithIndex(qint64 type) const;

protected:
    // Which layout table and which kinds (bit per kind) the class places.
    virtual ThemeLayouts::Layout layout() const { return ThemeLayouts::Type0; }
    virtual unsigned onScreenKinds() const;
    // The number n of the per-kind preview names ("cpu_preview_s<n>").
    virtual int previewNumber() const { return 1; }
    // The snapping step of a kind: 8, or 8 x scale truncated in types 0 and 15.
    virtual int stepOf(qint64 type) const;
    // Every frame of the layout at once (the references computed once).
    ThemeLayouts::Frames frames() const;
    ThemeLayouts::Inputs layoutInputs() const;

private:
    bool m_isNew = false;
    bool m_isDefaultWhite = true;
    qint64 m_countDrivesInfo = 0;
    std::shared_ptr<BaseSkin> m_baseSkin;
};

// Type 1.
class OmbrelThemeInfo2 : public OmbrelThemeInfo
{
public:
    using OmbrelThemeInfo::OmbrelThemeInfo;
    quint64 type() const override { return 1; }
    bool isDefaultWhite() const override { return false; }
    bool isAllowColorSwitch() const override { return false; }
    QString titleKey() const override { return QStringLiteral("Skin 2"); }
    QString previewImageName() const override { return QStringLiteral("preview skin 2"); }
    QString iconImageName() const override { return QStringLiteral("logo2"); }
    QString promoImageName() const override { return QStringLiteral("promo skin2 dark"); }
    QString wallpaperName() const override { return QStringLiteral("BG_ss2"); }
    double scaleOfWidget(qint64) const override { return 1.0; }

protected:
    ThemeLayouts::Layout layout() const override { return ThemeLayouts::Type1; }
    unsigned onScreenKinds() const override;
    int stepOf(qint64) const override { return 8; }
};

// Type 2.
class OmbrelThemeInfo3 : public OmbrelThemeInfo
{
public:
    using OmbrelThemeInfo::OmbrelThemeInfo;
    quint64 type() const override { return 2; }
    bool isDefaultWhite() const override { return false; }
    bool isAllowColorSwitch() const override { return false; }
    QString titleKey() const override { return QStringLiteral("Skin 3"); }
    QString previewImageName() const override { return QStringLiteral("preview skin 3"); }
    QString iconImageName() const override { return QStringLiteral("logo3"); }
    QString promoImageName() const override;
    QString wallpaperName() const override { return QStringLiteral("BG_s3"); }
    double scaleOfWidget(qint64) const override { return 1.0; }

protected:
    ThemeLayouts::Layout layout() const override { return ThemeLayouts::Type2; }
    unsigned onScreenKinds() const override;
    int stepOf(qint64) const override { return 8; }
};

// Built on a base skin of its own, scale 1 and step 8: the base of the others.
class OmbrelThemeInfoPlain : public OmbrelThemeInfo
{
public:
    using OmbrelThemeInfo::OmbrelThemeInfo;
    double scaleOfWidget(qint64) const override { return 1.0; }
    std::shared_ptr<BaseSkin> baseSkin() const override;

protected:
    virtual int design() const = 0;
    int stepOf(qint64) const override { return 8; }
};

// Type 3.
class OmbrelThemeInfo4 : public OmbrelThemeInfoPlain
{
public:
    using OmbrelThemeInfoPlain::OmbrelThemeInfoPlain;
    quint64 type() const override { return 3; }
    QString titleKey() const override { return QStringLiteral("Skin 4"); }
    QString previewImageName() const override { return QStringLiteral("preview skin 4"); }
    QString iconImageName() const override { return QStringLiteral("logo4"); }
    QString promoImageName() const override;
    QString wallpaperName() const override;

protected:
    int design() const override { return 2; }
    ThemeLayouts::Layout layout() const override { return ThemeLayouts::Type3; }
    unsigned onScreenKinds() const override;
    int previewNumber() const override { return 2; }
};

// Type 4.
class OmbrelThemeInfo5 : public OmbrelThemeInfoPlain
{
public:
    using OmbrelThemeInfoPlain::OmbrelThemeInfoPlain;
    quint64 type() const override { return 4; }
    QString titleKey() const override { return QStringLiteral("Skin 5"); }
    QString previewImageName() const override { return QStringLiteral("preview skin 5"); }
    QString iconImageName() const override { return QStringLiteral("logo5"); }
    QString promoImageName() const override;
    QString wallpaperName() const override;
    std::optional<WidgetPreview> getPreviewForWidget(qint64 type) const;

protected:
    int design() const override { return 3; }
    ThemeLayouts::Layout layout() const override { return ThemeLayouts::Type4; }
    unsigned onScreenKinds() const override;
    int previewNumber() const override { return 3; }
};

// The four classes in a light and a dark form: the flag isDark YES gives the
// light form (isDefaultWhite answers it), and the reported type follows it.
class OmbrelThemeInfoTwoForms : public OmbrelThemeInfoPlain
{
public:
    OmbrelThemeInfoTwoForms(bool isDark, qint64 countDrives) : OmbrelThemeInfoPlain(countDrives), m_isDark(isDark) {}
    bool isDark() const { return m_isDark; }
    void setIsDark(bool on) { m_isDark = on; }
    bool isDefaultWhite() const override { return m_isDark; }

private:
    bool m_isDark;
};

// Types 5 (light, reports 6) and 6 (dark, reports 5).
class OmbrelThemeInfo6 : public OmbrelThemeInfoTwoForms
{
public:
    using OmbrelThemeInfoTwoForms::OmbrelThemeInfoTwoForms;
    quint64 type() const override { return isDark() ? 6 : 5; }
    QString titleKey() const override { return QStringLiteral("(L)Skin 6"); }
    QString previewImageName() const override;
    QString iconImageName() const override { return QStringLiteral("logo6"); }
    QString wallpaperName() const override;

protected:
    int design() const override { return 4; }
    ThemeLayouts::Layout layout() const override { return ThemeLayouts::Type5And6; }
    unsigned onScreenKinds() const override;
    int previewNumber() const override { return 4; }
};

// Types 7 (light, reports 8) and 8 (dark, reports 7).
class OmbrelThemeInfo7 : public OmbrelThemeInfoTwoForms
{
public:
    using OmbrelThemeInfoTwoForms::OmbrelThemeInfoTwoForms;
    quint64 type() const override { return isDark() ? 8 : 7; }
    QString titleKey() const override { return QStringLiteral("Base Skin 4"); }
    QString previewImageName() const override { return QStringLiteral("preview skin 8"); }
    QString iconImageName() const override { return QStringLiteral("logo6"); }
    QString promoImageName() const override;
    QString wallpaperName() const override;

protected:
    int design() const override { return 4; }
    ThemeLayouts::Layout layout() const override { return ThemeLayouts::Type7And8; }
    unsigned onScreenKinds() const override;
    int previewNumber() const override { return 4; }
};

// Types 11, 12, 13 (light, report 13) and 14 (dark).
class OmbrelThemeInfo8 : public OmbrelThemeInfoTwoForms
{
public:
    using OmbrelThemeInfoTwoForms::OmbrelThemeInfoTwoForms;
    quint64 type() const override { return isDark() ? 13 : 14; }
    QString titleKey() const override { return QStringLiteral("Base Skin 5"); }
    QString previewImageName() const override { return QStringLiteral("preview skin 10"); }
    QString iconImageName() const override { return QStringLiteral("logo8"); }
    QString promoImageName() const override;
    QString wallpaperName() const override;
    double scaleOfWidget(qint64 type) const override;

protected:
    int design() const override { return 5; }
    ThemeLayouts::Layout layout() const override { return ThemeLayouts::Type11To14; }
    unsigned onScreenKinds() const override;
    int previewNumber() const override { return 5; }
};

// Types 9 (light) and 10 (dark).
class OmbrelThemeInfo9 : public OmbrelThemeInfoTwoForms
{
public:
    using OmbrelThemeInfoTwoForms::OmbrelThemeInfoTwoForms;
    quint64 type() const override { return isDark() ? 9 : 10; }
    QString titleKey() const override { return QStringLiteral("Skin 12"); }
    QString previewImageName() const override { return QStringLiteral("preview skin 12"); }
    QString iconImageName() const override { return QStringLiteral("logo7"); }
    QString promoImageName() const override;
    QString wallpaperName() const override;

protected:
    int design() const override { return 6; }
    ThemeLayouts::Layout layout() const override { return ThemeLayouts::Type9And10; }
    unsigned onScreenKinds() const override;
    int previewNumber() const override { return 6; }
};

// Type 15.
class OmbrelThemeInfo10 : public OmbrelThemeInfoPlain
{
public:
    using OmbrelThemeInfoPlain::OmbrelThemeInfoPlain;
    quint64 type() const override { return 15; }
    QString titleKey() const override { return QStringLiteral("Skin 13"); }
    QString previewImageName() const override { return QStringLiteral("preview skin 13"); }
    QString iconImageName() const override { return QStringLiteral("logo9"); }
    QString promoImageName() const override;
    QString wallpaperName() const override;
    double scaleOfWidget(qint64 type) const override;

protected:
    int design() const override { return 7; }
    ThemeLayouts::Layout layout() const override { return ThemeLayouts::Type15; }
    unsigned onScreenKinds() const override;
    int previewNumber() const override { return 7; }
    int stepOf(qint64 type) const override;
};

// Type 16.
class OmbrelThemeInfo11 : public OmbrelThemeInfoPlain
{
public:
    using OmbrelThemeInfoPlain::OmbrelThemeInfoPlain;
    quint64 type() const override { return 16; }
    QString titleKey() const override { return QStringLiteral("Skin 14"); }
    QString previewImageName() const override { return QStringLiteral("preview skin 14"); }
    QString iconImageName() const override { return QStringLiteral("logo10"); }
    QString promoImageName() const override;
    QString wallpaperName() const override;

protected:
    int design() const override { return 8; }
    ThemeLayouts::Layout layout() const override { return ThemeLayouts::Type16; }
    unsigned onScreenKinds() const override;
    int previewNumber() const override { return 8; }
};

// The older form of a user theme (type 17): its answers come from stored
// widget records, with the stored frames unchanged.
class OmbrelThemeInfoCustom : public OmbrelThemeInfo
{
public:
    using OmbrelThemeInfo::OmbrelThemeInfo;
    OmbrelThemeInfoCustom(QList<OMBWidgetInfo> infos, QString name, QUrl wallpaperURL, QList<QImage> images);

    quint64 type() const override { return 17; }
    QString title() const override { return m_customName; }
    QList<QImage> promoImages() const override { return m_promoImages; }
    QImage previewImage() const override { return m_promoImages.isEmpty() ? QImage() : m_promoImages.first(); }
    // Its pictures are its own, never drawn.
    std::optional<QImage> previewImageLater(QObject *, std::function<void(const QImage &)>) const override
    {
        return previewImage();
    }
    QUrl wallpaperURL() const override { return m_currentWallpaperURL; }
    QStringList themesNames() const override { return m_skinsNames; }
    QString wallpaperName() const override;
    std::shared_ptr<BaseSkin> baseSkin() const override { return nullptr; }

    const QList<OMBWidgetInfo> &themeInfos() const { return m_themeInfos; }
    bool isNewTheme() const { return m_isNewTheme; }
    std::optional<OMBWidgetInfo> infoForType(qint64 type) const;
    bool isWidgetAvailable(qint64) const override { return true; }
    bool isWidgetOnScreen(qint64 type) const override;
    bool isWhiteWidget(qint64 type) const override;
    QString nibName(qint64 type) const override;
    double scaleOfWidget(qint64 type) const override;
    QSizeF originalSizeOfWidget(qint64 type) const override;
    QRectF defaultPositionToWidget(qint64 type) const override;
    QList<std::shared_ptr<WidgetsSkinInfos>> skinInfos() const override;
    // The designs of the records on screen, each name once, in record order.
    QList<std::shared_ptr<BaseSkin>> baseSkins() const;
    void updateSkinsNames();
    void updateName(const QString &name, const QList<QImage> &images);
    QString customWallpaperName() const { return m_customWallpaperName; }

    // Keyed record: "isNewTheme", "title", "infos" (the widget records),
    // "wallpaperData" (the picture's bytes), "wallpaperName", "promoImages".
    QByteArray archived() const;
    // Stores a theme's wallpaper bytes under a file name and answers its URL.
    using WallpaperStore = std::function<QUrl(const QByteArray &data, const QString &name)>;
    // None when the data is not such a record. Records out of range are left
    // out; the wallpaper name is reduced to a plain file name before it is
    // handed to the store; promo pictures come back 502 points high.
    static std::shared_ptr<OmbrelThemeInfoCustom> fromArchive(const QByteArray &data, const WallpaperStore &store);
    // A name made only of letters, digits, '.', '_' and '-', without leading
    // dots; empty when nothing of the name is left.
    static QString safeWallpaperName(const QString &name);

private:
    bool m_isNewTheme = false;
    QList<OMBWidgetInfo> m_themeInfos;
    QString m_customName;
    QUrl m_currentWallpaperURL;
    QString m_customWallpaperName;
    QList<QImage> m_promoImages;
    QStringList m_skinsNames;
};

// The light and the dark form of one built-in theme under one name.
class OmbrelThemeCollection
{
public:
    explicit OmbrelThemeCollection(QString name) : name(std::move(name)) {}
    std::shared_ptr<OmbrelThemeInfo> lightTheme;
    std::shared_ptr<OmbrelThemeInfo> darkTheme;
    QString name;
};
