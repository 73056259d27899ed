#pragma once

#include "engine/OmbrelSkin.h"
#include "uikit/ActionReceiverWindow.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class OmbrelThemeCollection;
class OmbrelThemeInfo;
class QCheckBox;
class QLabel;
class QPushButton;
class QScreen;
class ThemeViewModel;

// The picture shown for a theme's wallpaper URL (a file or a bundle
// picture), fitted to size; null when it cannot be read.
QImage themeWallpaperImage(const QUrl &url, const QSize &size);
// The same read on the picture threads; done runs on the main thread while
// context lives.
void themeWallpaperImageAsync(const QUrl &url, const QSize &size, QObject *context,
                              std::function<void(const QImage &)> done);

// A full-screen preview of a theme: frameless, over the whole screen it is
// opened on and above other windows. Esc closes it, the arrows step (through
// the key receiver, and through the window's own key releases). Applying goes
// to the view model, which applies through the window manager.
class ThemePreviewWindowBase : public QWidget, public ButtonActionTarget
{
    Q_OBJECT
public:
    ~ThemePreviewWindowBase() override;

    void showOnScreen(QScreen *screen);
    std::shared_ptr<OMSkinItem> currentTheme() const { return m_currentTheme; }
    bool isWallpaperSave() const { return m_isWallpaperSave; }
    ActionReceiverWindowController *targetWindowController() const { return m_targetWindowController.get(); }
    QPushButton *applyButton() const { return m_applyButton; }
    QPushButton *prevButton() const { return m_prevButton; }
    QPushButton *nextButton() const { return m_nextButton; }
    QCheckBox *wallpaperButton() const { return m_wallpaperButton; }
    QLabel *titleLabel() const { return m_titleLabel; }

    // Esc: close; left and right arrows: step back and on.
    void didPress(unsigned key) override;
    // The apply button: asks first when the desktop changed since the last theme.
    void applyTheme();
    // Applies the theme shown, then closes.
    void applyCurrentTheme();
    void backgroundAction(bool on);
    void close();
    void needClose();
    virtual void stepForward() = 0;
    virtual void stepBack() = 0;

protected:
    ThemePreviewWindowBase(ThemeViewModel *delegate);
    void buildContent();
    void setBackgroundImage();
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showShownImage(const QImage &image);

    QPointer<ThemeViewModel> m_delegate;
    std::shared_ptr<OMSkinItem> m_currentTheme;
    std::unique_ptr<ActionReceiverWindowController> m_targetWindowController;
    bool m_isWallpaperSave = false;
    bool m_closed = false;
    QImage m_background;
    quint64 m_backgroundGeneration = 0;
    QSize m_requestedBackgroundSize;
    QImage m_shown;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_newField = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_prevButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_applyButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QPushButton *m_darkThemeButton = nullptr;
    QCheckBox *m_wallpaperButton = nullptr;
    QWidget *m_settingView = nullptr;
};

// The preview of a built-in theme: its promo pictures page by page, and its
// light and dark forms.
class NewFullScreenThemePreviewWindow : public ThemePreviewWindowBase
{
    Q_OBJECT
public:
    NewFullScreenThemePreviewWindow(std::shared_ptr<OmbrelThemeCollection> collection,
                                    std::shared_ptr<OmbrelThemeInfo> fallback, ThemeViewModel *delegate);

    int indexOfPreview() const { return m_indexOfPreview; }
    bool isLightTheme() const { return m_isLightTheme; }
    void setCurrentTheme(const std::shared_ptr<OmbrelThemeInfo> &theme);
    void nextImage();
    void prevImage();
    void setLightTheme();
    void stepForward() override { nextImage(); }
    void stepBack() override { prevImage(); }
    QPushButton *darkThemeButton() const { return m_darkThemeButton; }

private:
    void configurateTheme();
    void showPage();

    std::shared_ptr<OmbrelThemeCollection> m_collection;
    QList<QImage> m_promoImages;
    int m_indexOfPreview = 0;
    bool m_isLightTheme = true;
};

// The preview of the user's themes: steps through the whole list, wrapping
// around both ways.
class FullScreenThemePreviewWindow : public ThemePreviewWindowBase
{
    Q_OBJECT
public:
    FullScreenThemePreviewWindow(QList<std::shared_ptr<OMSkinItem>> allThemes, std::shared_ptr<OMSkinItem> current,
                                 ThemeViewModel *delegate);
    void setCurrentTheme(const std::shared_ptr<OMSkinItem> &theme);
    void rotateTheme(bool forward);
    void stepForward() override { rotateTheme(true); }
    void stepBack() override { rotateTheme(false); }

private:
    void configurateTheme();
    QList<std::shared_ptr<OMSkinItem>> m_allThemes;
};
