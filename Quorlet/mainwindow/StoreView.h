#pragma once

#include <QPointer>
#include <QWidget>

class AppWindowManager;
class SkinManager;
class StoreWindowController;

// The base of the main window's tab views. Each tab view owns its view model
// (made for it by the tab factory) and is made anew each time its tab is shown.
class StoreView : public QWidget
{
    Q_OBJECT
public:
    enum Tab { Themes = 0, Widgets = 1, Settings = 2, Wallpapers = 3 };

    explicit StoreView(QWidget *parent = nullptr);

    // The tab factory: the tab's view with a new view model, or null for a tab
    // this build does not have.
    static StoreView *make(int type, SkinManager *skinManager, AppWindowManager *windowManager);

    StoreWindowController *delegate() const { return m_delegate; }
    void setDelegate(StoreWindowController *delegate) { m_delegate = delegate; }

    // Back to the tab's initial state (every close of the main window).
    virtual void resetContent() {}
    // Hides any open pop-up list.
    virtual void closeAllMenus() {}

protected:
    // The main window's colours.
    static QString styleSheet();

private:
    StoreWindowController *m_delegate = nullptr; // owns the window holding this view
};
