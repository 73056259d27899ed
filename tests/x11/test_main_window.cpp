// The main window under a real X server and window manager, driven from the
// outside as a user would: the app (the real Quorlet program, fresh home)
// opens it at first start; closed, a second launch brings it back and leaves; a
// click on a card places nothing; dragging the CPU card onto the desktop
// places a live widget, which is stored, starts editing mode and keeps below
// the main window.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include "support/XSession.h"

namespace {

bool spinUntil(const std::function<bool()> &done, int limitMs)
{
    // The answer is asked once per turn and that answer returned: asking
    // again could run a probe with side effects twice.
    QElapsedTimer t;
    t.start();
    bool ok = done();
    while (!ok && t.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
        ok = done();
    }
    return ok;
}

QString run(const QProcessEnvironment &env, const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(30000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

struct AppOutput
{
    QProcess *process;
    QString text;
    void read() { text += QString::fromLocal8Bit(process->readAll()); }
    int count(const QString &needle)
    {
        read();
        return int(text.count(needle));
    }
};

} // namespace

TEST(X11MainWindow, OpensRaisesAndDragsACardOntoTheDesktop)
{
    for (const char *tool : {"Xvfb", "openbox", "xdotool"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " missing";
    const QString buildDir = qEnvironmentVariable("QUORLET_BUILD_DIR", QStringLiteral(QUORLET_BINARY_DIR));
    const QString app = buildDir + QStringLiteral("/Quorlet");
    if (!QFile::exists(app))
        GTEST_SKIP() << "the Quorlet program is not built";

    const XSession::Server server = XSession::startServer();
    ASSERT_FALSE(server.display.isEmpty()) << "Xvfb did not start";
    const QString name = server.display;

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name);
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    QDir().mkpath(home.filePath(QStringLiteral("run")));
    QFile::setPermissions(home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("QUORLET_OFFLINE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QProcess wm;
    wm.setProcessEnvironment(env);
    wm.start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(wm.waitForStarted());
    spinUntil([] { return false; }, 800);

    QProcess quorlet;
    quorlet.setProcessEnvironment(env);
    quorlet.setProcessChannelMode(QProcess::MergedChannels);
    quorlet.start(app, {});
    ASSERT_TRUE(quorlet.waitForStarted());
    AppOutput out{&quorlet, QString()};
    auto cleanup = qScopeGuard([&]() {
        quorlet.terminate();
        if (!quorlet.waitForFinished(5000))
            quorlet.kill();
        wm.terminate();
        wm.waitForFinished(5000);
        // The server stops with its object.
    });

    // First start: the main window opens by itself.
    QString windowId;
    ASSERT_TRUE(spinUntil(
        [&] {
            windowId = run(env, QStringLiteral("xdotool"),
                           {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                            QStringLiteral("^Quorlet$")})
                           .section(QLatin1Char('\n'), 0, 0)
                           .trimmed();
            return !windowId.isEmpty();
        },
        30000)) << out.text.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("skinStore.show {\"source\":\"first start\"}")), 1) << out.text.toStdString();

    // Every shown window of the app's name: besides the main window, the
    // "keeps running" hint that the first close leaves (a tool window with no
    // title of its own), until the main window's return closes it.
    auto visibleWindows = [&]() {
        return run(env, QStringLiteral("xdotool"),
                   {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                    QStringLiteral("^Quorlet$")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    // Closed (Ctrl+W), it goes; a second launch hands over to the first,
    // leaves, and the window is back.
    spinUntil([] { return false; }, 1000);
    run(env, QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowId});
    run(env, QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+w")});
    ASSERT_TRUE(spinUntil([&] { return !visibleWindows().contains(windowId); }, 10000)) << out.text.toStdString();
    int secondExit = -1;
    run(env, app, {}, &secondExit);
    EXPECT_EQ(secondExit, 0);
    ASSERT_TRUE(spinUntil([&] { return out.count(QStringLiteral("open_app_twice")) == 1; }, 10000))
        << out.text.toStdString();
    // The window comes back (as a new X window: a closed top-level gives its
    // native window up) and the hint goes.
    auto mainWindowShown = [&]() {
        const QStringList shown = visibleWindows();
        if (shown.size() != 1)
            return QString();
        const QString shell = run(env, QStringLiteral("xdotool"),
                                  {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), shown.first()});
        const int width = QRegularExpression(QStringLiteral("WIDTH=(\\d+)")).match(shell).captured(1).toInt();
        return width >= 600 ? shown.first() : QString();
    };
    ASSERT_TRUE(spinUntil([&] { return !(windowId = mainWindowShown()).isEmpty(); }, 10000))
        << visibleWindows().join(QLatin1Char(' ')).toStdString() << "\n" << out.text.toStdString();

    // Where the window is: the third card of the first row (cards 255 x 306
    // with 16 between, 32 from the left). Which kind stands there depends on
    // the kinds this build registers.
    spinUntil([] { return false; }, 1500); // previews drawn, window settled
    // The window to the right edge, so that the left half of the screen is
    // free desktop for the widget, whatever its size.
    QString shell = run(env, QStringLiteral("xdotool"),
                        {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId});
    {
        const int width = QRegularExpression(QStringLiteral("WIDTH=(\\d+)")).match(shell).captured(1).toInt();
        run(env, QStringLiteral("xdotool"),
            {QStringLiteral("windowmove"), QStringLiteral("--sync"), windowId, QString::number(1440 - width - 8),
             QStringLiteral("y")});
        spinUntil([] { return false; }, 500);
        shell = run(env, QStringLiteral("xdotool"),
                    {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), windowId});
    }
    const int wx = QRegularExpression(QStringLiteral("X=(\\d+)")).match(shell).captured(1).toInt();
    const int wy = QRegularExpression(QStringLiteral("Y=(\\d+)")).match(shell).captured(1).toInt();
    const int ww = QRegularExpression(QStringLiteral("WIDTH=(\\d+)")).match(shell).captured(1).toInt();
    ASSERT_GT(ww, 0) << shell.toStdString() << "\n" << out.text.toStdString();
    auto xdo = [&](const QStringList &args) { return run(env, QStringLiteral("xdotool"), args); };
    // The window opens on the themes; the widgets tab is the second button of the tab bar.
    // (The first click may only give the window the focus.) xwininfo tells
    // where the window's inside is (xdotool's place counts the frame twice).
    const QString info = run(env, QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId});
    const int cx = QRegularExpression(QStringLiteral("Absolute upper-left X:\\s+(-?\\d+)")).match(info).captured(1).toInt();
    const int cy = QRegularExpression(QStringLiteral("Absolute upper-left Y:\\s+(-?\\d+)")).match(info).captured(1).toInt();
    xdo({QStringLiteral("mousemove"), QString::number(cx + 176), QString::number(cy + 31), QStringLiteral("sleep"),
         QStringLiteral("0.3"), QStringLiteral("click"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.5"),
         QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(spinUntil([&] { return out.count(QStringLiteral("widgetlist.open")) >= 1; }, 5000))
        << info.toStdString() << out.text.toStdString();
    spinUntil([] { return false; }, 1500); // previews drawn
    const int cardX = wx + 32 + 2 * (255 + 16) + 127;
    const int cardY = wy + 56 + 420;

    // A click places nothing.
    xdo({QStringLiteral("mousemove"), QString::number(cardX), QString::number(cardY), QStringLiteral("sleep"),
         QStringLiteral("0.3"), QStringLiteral("click"), QStringLiteral("1")});
    spinUntil([] { return false; }, 1500);
    EXPECT_EQ(out.count(QStringLiteral("add_widget")), 0) << out.text.toStdString();

    // A drag to free desktop space places a live widget and starts editing.
    const int targetX = wx / 2;
    const int targetY = 450;
    QStringList drag{QStringLiteral("mousemove"), QString::number(cardX), QString::number(cardY),
                     QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousedown"), QStringLiteral("1"),
                     QStringLiteral("sleep"), QStringLiteral("0.2")};
    for (int step = 1; step <= 10; ++step)
        drag << QStringLiteral("mousemove") << QString::number(cardX + (targetX - cardX) * step / 10)
             << QString::number(cardY + (targetY - cardY) * step / 10) << QStringLiteral("sleep")
             << QStringLiteral("0.05");
    drag << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    xdo(drag);
    ASSERT_TRUE(spinUntil([&] { return out.count(QStringLiteral("add_widget")) == 1; }, 10000))
        << out.text.toStdString();
    const QString kind = QRegularExpression(QStringLiteral("add_widget \\{[^}]*\"widget\":\"([^\"]+)\""))
                             .match(out.text)
                             .captured(1);
    ASSERT_FALSE(kind.isEmpty()) << out.text.toStdString();
    const QByteArray family = QString(kind).remove(QLatin1Char(' ')).toLatin1() + "Window";
    EXPECT_TRUE(spinUntil([&] { return out.count(QStringLiteral("editmode.start")) >= 1; }, 5000));
    // The placed widget, its editing frame and panel keep below the main
    // window, also after a click on the widget (which the window manager
    // answers by raising what was clicked).
    auto belowWindowsOverMain = [&]() {
        const QStringList order = run(env, QStringLiteral("xprop"),
                                      {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")})
                                      .section(QLatin1Char('#'), 1)
                                      .split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList wrong;
        int below = 0;
        bool mainSeen = false;
        for (const QString &entry : order) {
            const QString id = entry.trimmed();
            if (id.toULongLong(nullptr, 16) == windowId.toULongLong()) {
                mainSeen = true;
                continue;
            }
            if (!run(env, QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_STATE")})
                     .contains(QStringLiteral("_NET_WM_STATE_BELOW")))
                continue;
            ++below;
            if (mainSeen)
                wrong << id;
        }
        EXPECT_TRUE(mainSeen) << order.join(QLatin1Char(' ')).toStdString();
        EXPECT_GE(below, 1) << "the placed widget";
        return wrong.join(QLatin1Char(' ')).toStdString();
    };
    spinUntil([] { return false; }, 800);
    EXPECT_EQ(belowWindowsOverMain(), "") << "placed";
    xdo({QStringLiteral("mousemove"), QString::number(targetX), QString::number(targetY), QStringLiteral("click"),
         QStringLiteral("1")});
    spinUntil([] { return false; }, 800);
    EXPECT_EQ(belowWindowsOverMain(), "") << "clicked";

    // The widget is stored with the layout, so it comes back after a restart.
    const QString conf = home.filePath(QStringLiteral("config/Quorlet/Quorlet.conf"));
    EXPECT_TRUE(spinUntil(
        [&] {
            QFile f(conf);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains(family);
        },
        5000));
}
