#pragma once

#include "mainwindow/StartInfoWindow.h"
#include "mainwindow/StoreView.h"
#include "uikit/MovableWindows.h"

#include <QAbstractAnimation>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>
#include <memory>

class QAbstractButton;
class QPropertyAnimation;
class SkinStoreViewModel;
class StartInfoWindow;
class StoreView;
class StoreWindowController;

// The main window. Its first close ever shrinks it toward the tray icon,
// then shows the start hint and turns launch at login on; every close resets
// the tab and lets the window go (see StoreWindowController).
class StoreWindow : public MovableWindow
{
    Q_OBJECT
public:
    static inline const QString kFirstCloseKey = QStringLiteral("is_was_first_start");
    // The size it opens at where the screen has room, and the least it
    // shrinks to on a screen that has it.
    static constexpr int kWidth = 880;
    static constexpr int kHeight = 680;
    static constexpr QSize kMinimumSize{600, 480};

    explicit StoreWindow(StoreWindowController *controller);

    // Running the first-close animation now.
    bool isClosingAnimated() const { return m_animating; }
    // Where the window shrinks to, in Qt coordinates: the tray icon, or
    // nothing (the window fades where it is).
    static QRect shrinkTarget(const QRect &trayIcon);
    // Where the window opens on a screen whose free area (without panels and
    // docks) is `available`, the window manager's frame adding `frame` around
    // it; all in Qt's coordinates, the result without the frame. Its full size
    // centred in the area, or `previous` (where it stood when it last closed)
    // kept inside it; either no larger than the area leaves room for.
    static QRect placement(const QRect &available, const QMargins &frame, const QRect &previous = QRect());
    // Opens where placement() says on the screen that holds `previous`, or on
    // the screen under the pointer; the least size follows the room there.
    void place(const QRect &previous);
    // A close the user asked for (Ctrl+W, a close control); the window
    // manager's close button counts as well. Other closes (the app quitting)
    // never run the first-close sequence.
    void userClose();
    // The window is asked for while its first close runs: the close is
    // called off and the window stays where it was, whole.
    void cancelFirstClose();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Keeps the window manager's frame around the window for the next place().
    void noteFrame();
    void runFirstClose();
    void finishFirstClose(const QRect &frame);

    QPointer<StoreWindowController> m_controller;
    QPointer<QAbstractAnimation> m_closeAnimation;
    QRect m_closeFrame;
    bool m_animating = false;
    bool m_closingForGood = false;
    bool m_userClose = false;
    bool m_watchingVisibility = false;
};

// Owns the main window, its tab buttons and the tab view shown. Made once by
// the router and kept. A closed window goes with everything it holds (its
// tab, its pixels and the X server's copies of them, some 15 MB); the tray or
// another launch makes it again where it was, on the tab it showed.
class StoreWindowController : public QObject
{
    Q_OBJECT
public:
    explicit StoreWindowController(SkinStoreViewModel *viewModel, QObject *parent = nullptr);
    ~StoreWindowController() override;

    // None while the window is closed.
    StoreWindow *window() const { return m_window.get(); }
    SkinStoreViewModel *viewModel() const { return m_viewModel; }
    int currentTab() const { return m_currentTab; }
    StoreView *storeView() const { return m_storeView; }
    QAbstractButton *tabButton(int tab) const;

    // Shows the window on its tab, raised and active.
    void showWindow();
    void changeView(int tab);
    // The window became visible (shown, restored, mapped) or stopped being
    // so: a window that comes up before any tab was shown gets its start tab.
    void windowDidChangeOcclusionState(bool visible);

    // The picture of a tab button: "<tab>_on" for the tab shown, else
    // "<tab>_off"; the settings button points at the system plugin's offer
    // ("settings_off_plugin") while the plugin is not running, the
    // configuration asks for the hint and the settings tab was never opened.
    static QString tabImageName(int tab, int currentTab, bool pluginRunning, bool needShowPluginView,
                                bool settingOpened);
    void close();

    // The tray icon's place (Qt coordinates; empty when unknown) and whether
    // a tray exists: where the first close goes and what the hint says.
    void setTrayIconGeometry(std::function<QRect()> geometry) { m_trayIconGeometry = std::move(geometry); }
    QRect trayIconGeometry() const { return m_trayIconGeometry ? m_trayIconGeometry() : QRect(); }
    void setHasTray(std::function<bool()> hasTray) { m_hasTray = std::move(hasTray); }
    bool hasTray() const { return m_hasTray ? m_hasTray() : false; }
    StartInfoWindow *startInfoWindow() const { return m_startInfo; }

    // After every close: the tab view and its model go; the tab number stays.
    void resetCurrentTab();
    // The window was closed (and not shown again since): its tab and the
    // window itself go.
    void windowDidClose();
    // After the first close.
    void showStartInfo();
    void closeAllMenus();

private:
    void makeWindow();
    void addView(StoreView *view);
    void showStartTab();
    void updateTabButtons();

    SkinStoreViewModel *m_viewModel;
    std::unique_ptr<StoreWindow> m_window;
    // Where the window stood when it closed: a new one comes up there. A
    // new run opens it centred, wherever the window manager would put it.
    QRect m_frame;
    QWidget *m_mainView = nullptr;
    QList<QAbstractButton *> m_tabButtons;
    int m_currentTab = -1;
    QPointer<StoreView> m_storeView;
    std::function<QRect()> m_trayIconGeometry;
    std::function<bool()> m_hasTray;
    QPointer<StartInfoWindow> m_startInfo;
    // The widgets tab's mode outlives the tab: it shows again as it was left.
    bool m_widgetsDefaultMode = true;
};
