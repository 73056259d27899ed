#pragma once

#include <QObject>

class AppWindowManager;
class SkinManager;

// The main window's view model. The main window itself comes later; the
// model already holds what it will be built on.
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

private:
    SkinManager *m_skinManager;
    AppWindowManager *m_windowManager;
};
