/*
 * Turns the themes tab's requests into calls on SkinManager and AppWindowManager, and holds no
 * list of its own. The store/user switch decides both which list skinsArray builds and which
 * preview window openTheme creates. Saving, updating, deleting and applying go to a manager first
 * and notify the delegate last, so that its reload reads the changed state.
 */
#include "mainwindow/ThemeViewModel.h"

#include "core/RateUs.h"
#include "core/UsageEvents.h"
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/ThemePreviewWindow.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/OmbrelUsersSkins.h"
#include "themes/SkinManager.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

ThemeViewModel::ThemeViewModel(SkinManager *skinManager, AppWindowManager *windowManager, QObject *parent)
    : QObject(parent)
    , m_skinManager(skinManager)
    , m_windowManager(windowManager)
{
}

ThemeViewModel::~ThemeViewModel()
{
    // The preview was given this object. Closing it here, in the destructor body, means the
    // members still exist if it calls back into fullScreenDidClose.
    if (m_previewWindow)
        m_previewWindow->needClose();
}

QList<std::shared_ptr<OMSkinItem>> ThemeViewModel::skinsArray() const
{
    QList<std::shared_ptr<OMSkinItem>> list;
    if (!m_skinManager)
        return list;
    if (m_isStoreTheme) {
        const auto store = m_skinManager->skinStoreThemes();
        for (const auto &theme : store)
            list << theme;
        // Only the first match moves and the rest keep their order: types 2, 0, 1, 0 become 0, 2,
        // 1, 0.
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i)->type() == 0) {
                list.move(i, 0);
                break;
            }
        }
    } else {
        const auto custom = m_skinManager->customThemes();
        for (const auto &theme : custom)
            list << theme;
    }
    return list;
}

std::shared_ptr<OMSkinItem> ThemeViewModel::themeForIndex(int index) const
{
    // Read once, because a second call would build another list and the bounds check might not
    // hold for it. A negative index also gets the fallback.
    const auto list = skinsArray();
    if (index >= 0 && index < list.size())
        return list.at(index);
    return std::make_shared<OmbrelThemeInfo>();
}

void ThemeViewModel::openTheme(const std::shared_ptr<OMSkinItem> &theme, QScreen *screen)
{
    if (!theme)
        return;
    if (m_previewWindow)
        m_previewWindow->needClose();
    ThemePreviewWindowBase *window = nullptr;
    if (m_isStoreTheme) {
        // The collection whose name is the theme's title (the light and dark forms).
        std::shared_ptr<OmbrelThemeCollection> collection;
        if (m_skinManager) {
            for (const auto &candidate : m_skinManager->collectionThemes()) {
                if (candidate && candidate->name == theme->title()) {
                    collection = candidate;
                    break;
                }
            }
        }
        // The collection stays null when no name equals the title, and the cast gives null for a
        // theme of another class; the window is created either way.
        auto *preview = new NewFullScreenThemePreviewWindow(collection, std::dynamic_pointer_cast<OmbrelThemeInfo>(theme), this);
        window = preview;
    } else {
        window = new FullScreenThemePreviewWindow(skinsArray(), theme, this);
    }
    QScreen *target = screen ? screen : QGuiApplication::primaryScreen();
    window->showOnScreen(target);
    m_previewWindow = window;
}

void ThemeViewModel::fullScreenDidClose()
{
    m_previewWindow = nullptr;
}

void ThemeViewModel::applyTheme(const std::shared_ptr<OMSkinItem> &theme, QScreen *screen, bool keepOwnWallpaper)
{
    if (!theme)
        return;
    // The last argument is the inverse: keepOwnWallpaper false passes true, so the wallpaper
    // changes too.
    if (m_windowManager)
        m_windowManager->applyTheme(theme, screen, !keepOwnWallpaper);
    // An OmbrelThemeInfoCustom is logged as "Custom", any other theme under its own title.
    const bool older = std::dynamic_pointer_cast<OmbrelThemeInfoCustom>(theme) != nullptr;
    UsageEvents::log(QStringLiteral("skinStore.applyTheme"),
                     {{QStringLiteral("themeName"), older ? QStringLiteral("Custom") : theme->title()}});
    RateUs::showWithSoruce(RateUsSource::ApplyTheme);
    // The new current theme (and a theme's state) shows in the list.
    if (m_delegate)
        m_delegate->didUpdateThemes();
}

void ThemeViewModel::saveThemeWithName(const QString &name, const QList<QImage> &promoImages)
{
    if (m_skinManager) {
        // Without a window manager the theme is saved with an empty widget list.
        const auto items = m_windowManager ? m_windowManager->skinItems() : QList<std::shared_ptr<WidgetsSkinInfoItem>>();
        m_skinManager->saveAsCurrentTheme(items, name, promoImages);
    }
    if (m_delegate)
        m_delegate->didUpdateThemes();
}

void ThemeViewModel::updateTheme(const std::shared_ptr<OMSkinItem> &theme, const QString &name,
                                 const QList<QImage> &promoImages)
{
    auto user = std::dynamic_pointer_cast<OmbrelUsersSkins>(theme);
    if (!user || promoImages.isEmpty())
        return;
    // Changes the shared theme object in place, before the manager receives it. Only the first
    // picture is used.
    user->updateWithTitle(name, promoImages.first());
    if (m_skinManager)
        m_skinManager->updateCustomTheme(theme);
    if (m_delegate)
        m_delegate->didUpdateThemes();
}

void ThemeViewModel::deleteTheme(const std::shared_ptr<OMSkinItem> &theme)
{
    if (m_skinManager && theme)
        m_skinManager->removeTheme(theme);
    // Runs even when nothing was removed, so the delegate must accept a reload with an unchanged
    // list.
    if (m_delegate)
        m_delegate->didUpdateThemes();
}

QImage ThemeViewModel::getWallpaper() const
{
    return m_skinManager ? m_skinManager->currentDesktopThemeImage() : QImage();
}
