#pragma once

#include <QObject>

class AppWindowManager;
class SkinManager;

// The main window's view model: the skin manager and the window manager its
// tabs are made with, and whether the configuration offers the system plugin.
class SkinStoreViewModel : public QObject
{
    Q_OBJECT
public:
    SkinStoreViewModel(SkinManager *skinManager, AppWindowManager *windowManager, QObject *parent = nullptr)
        : QObject(parent)
        , m_skinManager(skinManager)
        , m_windowManager(windowManager)
    {
    }

    SkinManager *skinManager() const { return m_skinManager; }
    AppWindowManager *windowManager() const { return m_windowManager; }
    // The configuration asks for the plugin hint (the settings tab's picture
    // then points at the plugin's offer until that tab was opened once).
    bool needShowPluginView() const;

private:
    SkinManager *m_skinManager;
    AppWindowManager *m_windowManager;
};
