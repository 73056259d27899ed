#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;
class AppRouter;

// The tray icon: a click opens the main window (until it exists, switches
// the editing mode), the context menu quits. The picture follows the system
// plugin's state and the light or dark desktop. Without a tray the app logs
// it and stays usable through its windows.
class StatusItemController : public QObject
{
    Q_OBJECT
public:
    explicit StatusItemController(AppRouter *router, QObject *parent = nullptr);
    ~StatusItemController() override;

    // Creates the tray icon; false when the desktop has no tray.
    bool createTrayAppButton();
    void updateTrayAppButtonIcon();
    void updateSystemAppereance();

    // The image name for a state (without folder and extension).
    static QString iconName(bool showPlugin, bool dark);
    static bool needShowPlugin(bool pluginRunning, bool showAtSettings, bool settingOpened);
    bool needShowPlugin() const;
    QString currentIconName() const { return m_iconName; }

    QSystemTrayIcon *trayIcon() const { return m_tray.get(); }
    QMenu *menu() const { return m_menu.get(); }
    // Where the icon sits on screen, for the start hint (empty when unknown).
    QRect iconGeometry() const;

    // A plain click.
    void displayAppMenu();
    // The quit item.
    void closeApp();
    // Pops the menu up at a screen position.
    void displayTrayMenuAt(const QPoint &globalPosition);

    // Says a problem the user must know of (settings that cannot be saved):
    // as a tray message, or in a small window of its own when there is no tray.
    static void tellUser(StatusItemController *item, const QString &title, const QString &message);

    // Tests replace quitting the application.
    void setQuitHandler(std::function<void()> handler) { m_quit = std::move(handler); }

private:
    void buildMenu();
    void setIcon(const QString &name);

    QPointer<AppRouter> m_router;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_menu;
    QString m_iconName;
    std::function<void()> m_quit;
};
