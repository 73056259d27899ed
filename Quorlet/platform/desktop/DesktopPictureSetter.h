#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

// Puts a picture file on the desktop of every screen. One backend is chosen
// at run time: the desktop's own mechanism (by XDG_CURRENT_DESKTOP), else the
// root window of the X server. Commands run with argument lists, never a
// shell, and give up after 2 s; nothing here blocks the caller. Without a
// known desktop the wallpaper portal serves when it runs, else the root
// window on X11.
class DesktopPictureSetter
{
public:
    enum class Backend { GnomeSettings, CinnamonSettings, MateSettings, Plasma, Xfce, Portal, RootWindow, None };

    virtual ~DesktopPictureSetter() = default;
    virtual void setPicture(const QString &file) = 0;
    // The file the desktop shows now, when the backend can tell; else empty.
    virtual QString currentPicture() { return {}; }

    // Which backend serves this session: XDG_CURRENT_DESKTOP's names first,
    // else the portal when it runs, else the root window on X11.
    static Backend choose(const QString &currentDesktop, bool onX11, bool portalRuns = false);
    // A backend talking to the given bus (D-Bus backends; the others ignore it).
    static std::shared_ptr<DesktopPictureSetter> make(Backend backend, const QDBusConnection &bus);
    // The backend for the running session (made once).
    static DesktopPictureSetter &instance();
    // Tests put their own in place; nullptr brings back the session's.
    static void setInstance(std::shared_ptr<DesktopPictureSetter> setter);

    // The gsettings calls (program "gsettings") that set `file` for a settings
    // backend: each an argument list.
    static QList<QStringList> settingsCommands(Backend backend, const QString &file, bool hasDarkKey);
    // The plasmashell script that sets `file` on every desktop; the path
    // enters as a JSON string literal.
    static QString plasmaScript(const QString &file);
    // The root pixmap's picture: `picture` aspect-filled into each screen's
    // rectangle (root pixels) on a canvas of the root's size.
    static QImage composeRoot(const QImage &picture, const QList<QRect> &screens, const QSize &rootSize);
};
