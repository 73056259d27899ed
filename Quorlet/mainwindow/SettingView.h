#pragma once

#include "mainwindow/AppWindowManager.h"
#include "mainwindow/FeedbackWindowController.h"
#include "mainwindow/StoreView.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class AppWindowManager;
class FeedbackWindowController;
class QComboBox;
class QLabel;
class QPushButton;
class QRSwitch;
class SkinManager;

// The settings tab's model: the four switches go straight through to the
// window manager facade, which stores them.
class SettingViewModel : public QObject
{
    Q_OBJECT
public:
    SettingViewModel(SkinManager *skinManager, AppWindowManager *windowManager, QObject *parent = nullptr);

    bool isAutostartap() const;
    // Empty, or why launch at login could not be changed.
    QString setIsAutostartap(bool on);
    bool isWidgetsOnAllScreens() const;
    void setIsWidgetsOnAllScreens(bool on);
    bool isGridOff() const;
    void setIsGridOff(bool off);
    bool isOverlayOff() const;
    void setIsOverlayOff(bool off);
    bool needShowPluginView() const;

    // Opens the feedback window, or brings the open one to the front.
    void showFeedbackWindow();
    FeedbackWindowController *feedbackWindow() const { return m_feedbackWindow; }
    void closeApp();
    // What Quit does (tests replace it).
    static void setQuitHandlerForTesting(std::function<void()> handler);

private:
    SkinManager *m_skinManager;
    QPointer<AppWindowManager> m_appWindowManager;
    QPointer<FeedbackWindowController> m_feedbackWindow;
};

// The settings tab: launch at login, widgets on all desktops, snapping grid,
// editing overlay, the 12/24-hour clock, the product's links, the update
// check, feedback, the plugin offer and Quit.
class SettingView : public StoreView
{
    Q_OBJECT
public:
    explicit SettingView(QWidget *parent = nullptr);
    ~SettingView() override;

    SettingViewModel *viewModel() const { return m_viewModel.get(); }
    void setViewModel(std::unique_ptr<SettingViewModel> model);

    QRSwitch *startapSwitcher() const { return m_startapSwitcher; }
    QRSwitch *onAllDesktopSwitcher() const { return m_onAllDesktopSwitcher; }
    QRSwitch *gridSwitcher() const { return m_gridSwitcher; }
    QRSwitch *overlaySwithcer() const { return m_overlaySwithcer; }
    QComboBox *timeFormatButton() const { return m_timeFormatButton; }
    QWidget *pluginView() const { return m_pluginView; }
    QList<QPushButton *> linkButtons() const { return m_links; }
    QPushButton *feedbackButton() const { return m_feedbackButton; }
    QPushButton *updatesButton() const { return m_updatesButton; }
    QLabel *updatesNote() const { return m_updatesNote; }
    // Says why launch at login could not be changed; hidden otherwise.
    QLabel *loginNote() const { return m_loginNote; }

    void configurateSettings();
    void didChangeSwitcher(QRSwitch *sender);
    void didChangeTimeFormat();
    void checkUpdattes();

private:
    void hidePluginView();
    QPushButton *addLink(const QString &key, const QUrl &url, const QString &event);

    std::unique_ptr<SettingViewModel> m_viewModel;
    QRSwitch *m_startapSwitcher = nullptr;
    QRSwitch *m_onAllDesktopSwitcher = nullptr;
    QRSwitch *m_gridSwitcher = nullptr;
    QRSwitch *m_overlaySwithcer = nullptr;
    QComboBox *m_timeFormatButton = nullptr;
    QWidget *m_pluginView = nullptr;
    QWidget *m_linksRow = nullptr;
    QList<QPushButton *> m_links;
    QPushButton *m_feedbackButton = nullptr;
    QPushButton *m_updatesButton = nullptr;
    QLabel *m_updatesNote = nullptr;
    QLabel *m_loginNote = nullptr;
};
