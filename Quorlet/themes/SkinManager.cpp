/*
 * Builds the list of built-in themes the configuration allows, pairs their dark and light forms,
 * and keeps the current theme in step with the stored choice. The constructor and the
 * configuration notification both run updateStandartThemes, which makes fresh theme objects and
 * replaces both theme lists at its end. User themes come from a separate store that reports when
 * its files are read, and only then can a user theme be restored by file name. Queries about nib,
 * frame and scale are answered from the current theme, while availability and store lists look at
 * the built-in ones. Choices and "new" marks pass between launches through UserDefaults.
 */
#include "themes/SkinManager.h"

#include "engine/BaseWindowController.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "engine/WidgetSettings.h"
#include "measurement/SystemInfoManager.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/OmbrelUsersSkins.h"
#include "themes/UsersSkinManager.h"
#include "themes/WallpaperServiceInterface.h"

#include <QDateTime>
#include <QDebug>
#include <QPainter>
#include <cmath>

namespace {
// Compared with the picture's width in saveAsCurrentTheme. The reduction is done once, so a width
// of 2300 becomes 1725 but 4000 becomes 3000 and stays above the limit.
constexpr double kWidePicture = 2300;

QString key(const char *name) { return QString::fromLatin1(name); }

// A stored value that is not a list gives an empty result, and entries that do not convert to an
// integer are dropped, so callers need no checks of their own.
QList<qint64> storedTypes(const char *name)
{
    QList<qint64> types;
    for (const QVariant &v : UserDefaults::standard().objectForKey(key(name)).toList()) {
        bool ok = false;
        const qint64 t = v.toLongLong(&ok);
        if (ok)
            types.append(t);
    }
    return types;
}

// A theme's own copy of an item, its settings as the kind's record has a
// theme keep them (a network-data item names no traffic record).
std::shared_ptr<WidgetsSkinInfoItem> withoutTrafficRecord(const WidgetsSkinInfoItem &item)
{
    auto copy = std::make_shared<WidgetsSkinInfoItem>(item);
    const WidgetKindRecord *record = WidgetKinds::record(item.type());
    // Kinds without a record or without a settings filter, and items that have no settings, go
    // into the theme as plain copies.
    if (!record || !record->settingsKeptInTheme || !item.settings())
        return copy;
    // The filter works on the JSON form, and the result is decoded into the copy alone, so the
    // live item keeps its full settings.
    copy->setSettings(WidgetSettings::decode(item.type(), record->settingsKeptInTheme(item.settings()->toJson())));
    return copy;
}
} // namespace

// The order in the body matters: availability data first, then the built-in themes, then the user
// theme store, and the stored choice last because it searches both kinds. With no configuration
// service, only the address of m_defaultConfig is taken in the initialiser list; that member is
// constructed later but before the body uses it.
SkinManager::SkinManager(WallpaperServiceInterface *wallpaperService, ConfigService *configService,
                         WallpaperDownloadService *wallpaperDownloadService, SystemInfoManager *systemInfoManager,
                         const QString &usersFolder, QObject *parent)
    : QObject(parent)
    , m_wallpaperService(wallpaperService)
    , m_configService(configService ? configService : &m_defaultConfig)
    , m_wallpaperDownloadService(wallpaperDownloadService)
    , m_systemInfoManager(systemInfoManager)
{
    BaseSkinAvailability &availability = BaseSkinAvailability::shaerd();
    availability.setSystemInfoManager(systemInfoManager);
    availability.updateLastCountDrivesInfo();
    updateStandartThemes();
    // Has to exist before allSkin() is called below, since customThemes() dereferences it without
    // a test.
    m_userSkinManager = std::make_unique<UsersSkinManager>(usersFolder);
    // The theme is restored before the signal goes out, so listeners already see the right current
    // theme.
    connect(m_userSkinManager.get(), &UsersSkinManager::themesDidLoad, this, [this] {
        restoreUserTheme();
        Q_EMIT userThemesDidLoad();
    });
    // Type 0 is the fallback, made directly and so present even when the configuration does not
    // allow it in the lists.
    m_currentTheme = OmbrelThemeInfo::themeWithType(0, drives());
    UserDefaults &defaults = UserDefaults::standard();
    // User themes all have type 17, so a stored 17 can only match the first one loaded by now;
    // restoreUserTheme later chooses by file.
    if (const auto stored = defaults.optionalInteger(key(kSelectedThemeTypeKey))) {
        for (const auto &theme : allSkin())
            if (qint64(theme->type()) == *stored) {
                m_currentTheme = theme;
                break;
            }
    }
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("app_did_update_config"), this, [this](const Notification &) { updateStandartThemes(); },
        NotificationCenter::Delivery::MainThread);
    // The drive count comes from the volume scan's worker a moment after the
    // start: the themes made before it learn it then (with two drives or more
    // a layout places the disk widget elsewhere).
    if (systemInfoManager)
        connect(systemInfoManager, &SystemInfoManager::systemDrivesCountChanged, this, [this] {
            const qint64 count = drives();
            for (const auto &theme : std::as_const(m_standartThemes))
                theme->setCountDrivesInfo(count);
            // The light forms made for single-form types live only in the collections, so going
            // through m_standartThemes alone would leave them with the old count.
            for (const auto &collection : std::as_const(m_collectionThemes))
                for (const auto &theme : {collection->darkTheme, collection->lightTheme})
                    if (theme)
                        theme->setCountDrivesInfo(count);
            // The current theme may be in neither list: it can be the type 0 fallback or an object
            // from before the last rebuild.
            if (auto current = std::dynamic_pointer_cast<OmbrelThemeInfo>(m_currentTheme))
                current->setCountDrivesInfo(count);
        });
}

// Defined here because the unique_ptr needs the complete UsersSkinManager to delete it, and the
// header only declares that class.
SkinManager::~SkinManager() = default;

// The manager is held by a QPointer, so the count also falls back to 0 once the manager has been
// destroyed.
qint64 SkinManager::drives() const { return m_systemInfoManager ? m_systemInfoManager->countOfSystemDrives() : 0; }

void SkinManager::restoreUserTheme()
{
    // A user theme applied last comes back once the files are read, found by
    // its file rather than as whichever user theme is newest.
    UserDefaults &defaults = UserDefaults::standard();
    if (defaults.optionalInteger(key(kSelectedThemeTypeKey)).value_or(-1) != 17)
        return;
    // When no record has that file name, the current theme stays as it was. The member is set
    // directly, so the stored keys are not rewritten.
    if (auto record = m_userSkinManager->recordForFileName(defaults.stringForKey(key(kSelectedUserThemeKey))))
        m_currentTheme = record;
}

// Works on local lists in the order of allThemes() and stores them in the members at the end. The
// current theme is not replaced, so it may go on pointing at an object from an earlier build.
void SkinManager::updateStandartThemes()
{
    BaseSkinAvailability::shaerd().setConfig(m_configService->widgetConfig());
    UserDefaults &defaults = UserDefaults::standard();
    // Read before the stored list can be overwritten below. Types from an earlier growth thus stay
    // marked as new until a later growth replaces them.
    const QList<qint64> newTypes = storedTypes(kNewPresetTypesKey);
    const auto skins = m_configService->skinConfig();
    const qint64 count = drives();
    QList<std::shared_ptr<OmbrelThemeInfo>> list;
    for (quint64 type : OmbrelThemeInfo::allThemes()) {
        if (!skins || !skins->isAvailableWithType(type))
            continue;
        if (auto theme = OmbrelThemeInfo::themeWithType(type, count)) {
            theme->setIsNew(newTypes.contains(qint64(type)));
            list.append(theme);
        }
    }
    // The argument is a null pointer that only carries the class to look for; it is never
    // dereferenced.
    auto markClass = [&list](auto *tag) {
        using Class = std::remove_pointer_t<decltype(tag)>;
        for (const auto &theme : list)
            if (dynamic_cast<Class *>(theme.get()))
                theme->setIsNew(true);
    };
    // The number of allowed themes picks which class is marked: with 12 themes it is
    // OmbrelThemeInfo10, with 10 none. This happens on each rebuild, whatever the stored list
    // says.
    switch (list.size()) {
    case 9: markClass(static_cast<OmbrelThemeInfo9 *>(nullptr)); break;
    case 11: markClass(static_cast<OmbrelThemeInfo8 *>(nullptr)); break;
    case 12: markClass(static_cast<OmbrelThemeInfo10 *>(nullptr)); break;
    case 13: markClass(static_cast<OmbrelThemeInfo11 *>(nullptr)); break;
    default: break;
    }

    // A count of 0 means nothing was recorded yet, so the present size becomes the baseline and
    // nothing counts as added.
    qint64 seen = defaults.integerForKey(key(kLastPresetsCountKey));
    if (seen == 0) {
        seen = list.size();
        defaults.setInteger(key(kLastPresetsCountKey), seen);
    }
    // Additions are found by position, which is why the list must not be reversed yet. With 9 seen
    // and 11 present, entries 9 and 10 are marked, their types are stored and the count becomes
    // 11. A shorter list leaves the count alone, so themes that come back are not marked again.
    if (seen < list.size()) {
        QVariantList added;
        for (qint64 i = seen; i < list.size(); ++i) {
            list.at(i)->setIsNew(true);
            added.append(qint64(list.at(i)->type()));
        }
        const QDateTime first = defaults.dateForKey(key(kFirstLaunchDateKey));
        // Within a minute of the first launch the themes are marked but not announced, so a
        // configuration arriving during a first run does not present them as additions. The
        // absolute difference also covers a clock that was set back.
        if (first.isValid() && std::llabs(first.secsTo(QDateTime::currentDateTimeUtc())) > 60)
            defaults.setBool(key(kNeedShowNewPresetKey), true);
        defaults.setObject(key(kNewPresetTypesKey), added);
        defaults.setInteger(key(kLastPresetsCountKey), list.size());
    }

    // Light and dark forms share one collection, matched by title (exactly,
    // ignoring case).
    QList<std::shared_ptr<OmbrelThemeCollection>> collections;
    for (const auto &theme : list) {
        std::shared_ptr<OmbrelThemeCollection> match;
        for (const auto &c : collections)
            if (c->name.compare(theme->title(), Qt::CaseInsensitive) == 0) {
                match = c;
                break;
            }
        // The theme joins the collection its counterpart opened, and isDefaultWhite() alone
        // decides the slot: true goes to darkTheme, false to lightTheme.
        if (match) {
            (theme->isDefaultWhite() ? match->darkTheme : match->lightTheme) = theme;
            continue;
        }
        auto collection = std::make_shared<OmbrelThemeCollection>(theme->title());
        // These types have no second type for their other form, so a second object of the same
        // type is made with the white flag off. It is held by the collection only and does not
        // appear in m_standartThemes.
        static const QList<quint64> singleForm{0, 1, 2, 3, 4, 15, 16};
        if (singleForm.contains(theme->type())) {
            auto other = OmbrelThemeInfo::themeWithType(theme->type(), count);
            other->setIsNew(theme->isNew());
            other->setIsDefaultWhite(false);
            collection->darkTheme = theme;
            collection->lightTheme = other;
        } else if (theme->isDefaultWhite()) {
            collection->darkTheme = theme;
        } else {
            collection->lightTheme = theme;
        }
        collections.append(collection);
    }
    // Reversed only now, after the marking by position and the pairing, which both ran in the
    // order of allThemes().
    std::reverse(collections.begin(), collections.end());
    std::reverse(list.begin(), list.end());
    m_collectionThemes = collections;
    m_standartThemes = list;
}

QList<std::shared_ptr<OmbrelThemeInfo>> SkinManager::skinStoreThemes() const
{
    static const QList<quint64> shown{0, 1, 2, 3, 4, 5, 7, 9, 13, 15, 16};
    QList<std::shared_ptr<OmbrelThemeInfo>> out;
    for (const auto &theme : m_standartThemes)
        if (shown.contains(theme->type()))
            out.append(theme);
    return out;
}

QList<std::shared_ptr<OmbrelUsersSkins>> SkinManager::customThemes() const { return m_userSkinManager->userThemes(); }

QList<std::shared_ptr<OMSkinItem>> SkinManager::allSkin() const
{
    QList<std::shared_ptr<OMSkinItem>> all;
    for (const auto &t : m_standartThemes)
        all.append(t);
    for (const auto &t : customThemes())
        all.append(t);
    return all;
}

// Records the choice only; no widgets or wallpaper are changed here. A null theme is ignored and
// leaves the stored choice intact.
void SkinManager::setCurrentTheme(std::shared_ptr<OmbrelSkin> theme)
{
    if (!theme)
        return;
    m_currentTheme = theme;
    UserDefaults &defaults = UserDefaults::standard();
    if (const auto *preview = dynamic_cast<const OmbrelThemePreview *>(theme.get()))
        defaults.setInteger(key(kSelectedThemeTypeKey), qint64(preview->type()));
    const auto user = std::dynamic_pointer_cast<OmbrelUsersSkins>(theme);
    // The file name is empty for a built-in theme or a user theme without a file. The key is then
    // removed, so going from a user theme to type 3 leaves no old file name behind.
    const QString file = user ? m_userSkinManager->fileNameOf(user) : QString();
    if (file.isEmpty())
        defaults.removeObject(key(kSelectedUserThemeKey));
    else
        defaults.setString(key(kSelectedUserThemeKey), file);
}

std::shared_ptr<OmbrelThemeInfo> SkinManager::themeForName(const QString &name) const
{
    // Compares the name of the base skin, not the title; themes without a base skin are passed
    // over.
    for (const auto &theme : m_standartThemes)
        if (const auto skin = theme->baseSkin(); skin && skin->name() == name)
            return theme;
    return nullptr;
}

QString SkinManager::nibNameWidget(int type) const
{
    // Only built-in themes can name a nib by kind, so with a user theme current the answer is an
    // empty string.
    if (const auto *theme = dynamic_cast<const OmbrelThemeInfo *>(m_currentTheme.get()))
        return theme->nibName(type);
    return QString();
}

// Shared by the position and scale queries, so both describe the same item when a theme holds
// several of one kind.
std::shared_ptr<const WidgetsSkinInfos> SkinManager::firstItem(int type) const
{
    if (!m_currentTheme)
        return nullptr;
    for (const auto &item : m_currentTheme->skinInfos())
        if (item && item->type() == type)
            return item;
    return nullptr;
}

QRectF SkinManager::defaultPositionToWidget(int type) const
{
    const auto item = firstItem(type);
    return item ? item->frame() : QRectF();
}

double SkinManager::scaleOfWidget(int type) const
{
    const auto item = firstItem(type);
    return item ? item->scale() : 1.0;
}

QSizeF SkinManager::originalSizeOfWidget(const QString &nibName) const
{
    if (m_currentTheme)
        for (const auto &item : m_currentTheme->skinInfos())
            if (item && item->nibName() == nibName)
                return item->frame().size();
    return QSizeF();
}

// One built-in theme that uses this nib and reports the kind as unavailable is enough for false. A
// nib that no built-in theme uses counts as available, and user themes are not consulted.
bool SkinManager::isWidgetAvailable(int type, const QString &nibName) const
{
    for (const auto &theme : m_standartThemes)
        if (theme->nibName(type) == nibName && !theme->isWidgetAvailable(type))
            return false;
    return true;
}

QList<std::shared_ptr<OmbrelThemeInfo>> SkinManager::skinsWithWidget(int type, const QString &nibName) const
{
    QList<std::shared_ptr<OmbrelThemeInfo>> out;
    for (const auto &theme : m_standartThemes)
        if (theme->nibName(type) == nibName)
            out.append(theme);
    return out;
}

// The new record is stored and returned but not made current here; that takes a call to
// setCurrentTheme. Null pictures and null items are left out, and without a usable picture the
// theme gets a null preview.
std::shared_ptr<OmbrelUsersSkins> SkinManager::saveAsCurrentTheme(const QList<std::shared_ptr<WidgetsSkinInfoItem>> &items,
                                                                  const QString &name,
                                                                  const QList<QImage> &promoImages)
{
    QList<QImage> pictures;
    for (const QImage &image : promoImages) {
        if (image.isNull())
            continue;
        if (image.width() < kWidePicture) {
            pictures.append(image);
            continue;
        }
        // Both sides are multiplied by 0.75 beforehand, so ignoring the aspect ratio does not
        // distort: 2560 by 1440 gives 1920 by 1080.
        const QImage smaller = image.scaled(QSize(int(std::lround(image.width() * 0.75)),
                                                  int(std::lround(image.height() * 0.75))),
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!smaller.isNull())
            pictures.append(smaller);
    }
    QList<std::shared_ptr<WidgetsSkinInfos>> own;
    for (const auto &item : items)
        if (item)
            own.append(withoutTrafficRecord(*item));
    const QUrl wallpaper = m_wallpaperService ? m_wallpaperService->currentWallpaperURL() : QUrl();
    auto record = std::make_shared<OmbrelUsersSkins>(name, own, wallpaper,
                                                     pictures.isEmpty() ? QImage() : pictures.first());
    m_userSkinManager->saveCustomTheme(record);
    WidgetManager::setHasChanges(false);
    return record;
}

// Built-in themes fail the cast, so passing one does nothing, here and in removeTheme.
void SkinManager::updateCustomTheme(const std::shared_ptr<OMSkinItem> &theme)
{
    if (auto user = std::dynamic_pointer_cast<OmbrelUsersSkins>(theme))
        m_userSkinManager->updateSkin(user);
}

void SkinManager::removeTheme(const std::shared_ptr<OMSkinItem> &theme)
{
    if (auto user = std::dynamic_pointer_cast<OmbrelUsersSkins>(theme))
        m_userSkinManager->removeSkin(user);
}

// Works in two passes: the first collects the drawable widgets and settles on a screen, the second
// paints those that meet it. Two passes are needed because the canvas size depends on the screen
// chosen.
QImage SkinManager::currentDesktopThemeImage() const
{
    // Stays in force when no widget lies on a known screen.
    QRectF screen = ThemeScreen::currentFrame();
    struct Placed
    {
        WidgetContentView *view;
        QRectF frame;
        double scale;
    };
    QList<Placed> placed;
    const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
    bool decided = false;
    if (m_widgetManager) {
        for (WidgetRouter *router : m_widgetManager->routers()) {
            const auto state = m_widgetManager->stateOf(router);
            BaseWindowController *controller = router->widget();
            if (!state || !controller || !controller->widgetContentView())
                continue;
            placed.append({controller->widgetContentView(), state->frame(), state->scale()});
            // The first widget found on a screen decides; later ones are still collected but no
            // longer change the choice.
            if (decided)
                continue;
            const int index = ScreenGeometry::screenIndexFor(state->frame(), screens);
            if (index >= 0) {
                screen = screens.at(index).frame;
                decided = true;
            }
        }
    }
    if (screen.width() <= 0 || screen.height() <= 0)
        return QImage();
    QImage canvas(screen.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, so it must be cleared before anything is blended onto
    // it.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (const Placed &p : placed) {
        // Widgets wholly on other screens are skipped; one that straddles the edge is drawn and
        // cut off by the canvas.
        if (!p.frame.intersects(screen))
            continue;
        const QImage image = p.view->renderImage(p.scale);
        // Frames count y upwards from the bottom, the canvas downwards from the top. On a 1440 by
        // 900 screen at the origin, a widget at y 700 with height 150 gets its top at 900 - 700 -
        // 150 = 50.
        const QPointF at(p.frame.x() - screen.x(), screen.y() + screen.height() - p.frame.y() - p.frame.height());
        // Drawing into a rectangle fits the rendered image to the frame, whatever pixel size the
        // rendering has.
        painter.drawImage(QRectF(at, p.frame.size()), image);
    }
    // The painter must let go of the image before it is returned.
    painter.end();
    return canvas;
}

void SkinManager::updateWallpaper(const QUrl &url)
{
    if (m_wallpaperService)
        m_wallpaperService->updateWallpaper(url);
}

// The flag goes to the shared availability object; the theme lists are not rebuilt here, nor by
// setFanAvailable.
void SkinManager::setBatteryAvailable(bool on) { BaseSkinAvailability::shaerd().setIsBatteryAvailable(on); }

void SkinManager::setFanAvailable(bool on) { BaseSkinAvailability::shaerd().setIsFanAvailable(on); }

// Returns newly made objects, not those in m_standartThemes, and leaves the flag set, so repeated
// calls go on answering until it is cleared elsewhere.
QList<std::shared_ptr<OmbrelThemeInfo>> SkinManager::newThemeInfos() const
{
    if (!UserDefaults::standard().boolForKey(key(kNeedShowNewPresetKey)))
        return {};
    QList<std::shared_ptr<OmbrelThemeInfo>> out;
    for (qint64 type : storedTypes(kNewPresetTypesKey))
        if (type >= 0)
            if (auto theme = OmbrelThemeInfo::themeWithType(quint64(type), drives()))
                out.append(theme);
    return out;
}
