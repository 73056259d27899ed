#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGui/qwindowdefs.h>
#include <functional>
#include <memory>

class QColor;
class QProcess;

// Tests that need a real X server run in two halves: the parent test starts a
// private X session and runs the same test program again on it as a child,
// whose tests do the work (and skip themselves when run any other way).
namespace XSession {

struct Options
{
    QString screen = QStringLiteral("1440x900x24");
    bool compositor = false; // xcompmgr beside openbox
    QStringList compositorArguments; // xcompmgr's options: "-c" draws shadows
    QString wallpaper;       // a picture set with feh --bg-fill, when feh is there
    QStringList tools;       // further programs the child needs (xdotool, xprop...)
    QString childFilter;     // gtest filter of the child tests
    QMap<QString, QString> childEnvironment; // the marks that let the child tests run
    int timeoutMs = 240000;
};

// Starts Xvfb on a display it picks itself, openbox and what the options ask
// for, runs the child tests there and expects them to have run and passed.
// The calling test is skipped when a program is missing.
void runChildTests(const Options &options);

// An X server on a display it picks itself (parallel tests never race for
// one); display is empty when it did not start. The server stops with the
// process object.
struct Server
{
    Server() = default;
    Server(Server &&) = default;
    ~Server();
    std::unique_ptr<QProcess> process;
    QString display; // ":N"
};
Server startServer(const QString &screen = QStringLiteral("1440x900x24"));

// Where screenshots go: $QUORLET_SCREENSHOT_DIR, else <build>/screenshots.
QString screenshotDir();
// Spins the event loop until done() holds or the limit passes.
bool spinUntil(const std::function<bool()> &done, int limitMs = 5000);
void settle(int ms = 300);
// The output of xprop for one window and the given properties.
QString xprop(WId window, const QStringList &properties);
// Runs a program while the event loop keeps turning (the app must answer the
// X events it causes, xdotool's above all); true when it exits with 0. Its
// standard output goes to *output when asked for.
bool runTool(const QString &program, const QStringList &args, QString *output = nullptr);
// Bottom-to-top stacking order of the managed windows.
QList<WId> stackingOrder();
// A picture of the whole screen, saved as screenshotDir()/name.
void screenshot(const QString &name);
// A 1440x900 diagonal gradient saved as dir/wall.png, for Options::wallpaper.
QString gradientWallpaper(const QString &dir, const QColor &from, const QColor &to);

} // namespace XSession
