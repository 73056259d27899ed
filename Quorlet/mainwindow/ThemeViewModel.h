#pragma once

#include "engine/OmbrelSkin.h"
#include "mainwindow/ThemePreviewWindow.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class AppWindowManager;
class QScreen;
class SkinManager;
class ThemePreviewWindowBase;

// What the themes tab hears from its model: a list changed (a save, an
// update or a deletion).
class SkinStoreViewModelDelegate
{
public:
    virtual ~SkinStoreViewModelDelegate() = default;
    virtual void didUpdateThemes() = 0;
};

// The model behind the themes tab: the list it shows (the built-in store
// themes or the user's own), the full-screen preview it opens and the
// saving, renaming and deleting of user themes. Main thread.
class ThemeViewModel : public QObject
{
    Q_OBJECT
public:
    ThemeViewModel(SkinManager *skinManager, AppWindowManager *windowManager, QObject *parent = nullptr);
    ~ThemeViewModel() override;

    bool isStoreTheme() const { return m_isStoreTheme; }
    void setIsStoreTheme(bool on) { m_isStoreTheme = on; }
    void setDelegate(SkinStoreViewModelDelegate *delegate) { m_delegate = delegate; }
    SkinManager *skinManager() const { return m_skinManager; }
    ThemePreviewWindowBase *previewWindow() const { return m_previewWindow; }

    // Store: the store themes with the first theme of type 0 in front; user:
    // the user's themes, newest first. A new list on every read.
    QList<std::shared_ptr<OMSkinItem>> skinsArray() const;
    int countOFThemeOnPage() const { return int(skinsArray().size()); }
    // The entry at index, or an empty built-in theme (type 0) past the end.
    std::shared_ptr<OMSkinItem> themeForIndex(int index) const;

    // Opens the full-screen preview of the theme (closing an open one), on
    // the screen given (the main screen when none).
    void openTheme(const std::shared_ptr<OMSkinItem> &theme, QScreen *screen);
    void fullScreenDidClose();
    // Applies the theme through the window manager (current theme, wallpaper
    // unless keepOwnWallpaper, widgets) and logs it.
    void applyTheme(const std::shared_ptr<OMSkinItem> &theme, QScreen *screen, bool keepOwnWallpaper = false);

    void saveThemeWithName(const QString &name, const QList<QImage> &promoImages);
    // Only for a user theme and a non-empty picture list.
    void updateTheme(const std::shared_ptr<OMSkinItem> &theme, const QString &name, const QList<QImage> &promoImages);
    void deleteTheme(const std::shared_ptr<OMSkinItem> &theme);
    // The desktop's widgets on a transparent canvas (the first picture of a new theme).
    QImage getWallpaper() const;
    void shareTheme(const std::shared_ptr<OMSkinItem> &) {}

private:
    SkinManager *m_skinManager;
    QPointer<AppWindowManager> m_windowManager;
    SkinStoreViewModelDelegate *m_delegate = nullptr;
    QPointer<ThemePreviewWindowBase> m_previewWindow;
    bool m_isStoreTheme = true;
};
