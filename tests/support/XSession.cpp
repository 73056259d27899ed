/*
 * Runs tests on a private X server and helps them watch what happens there. runChildTests starts
 * the server, a window manager and the optional extras, then launches this same test program again
 * with DISPLAY set to the new server, and judges the child by its exit code and output. The
 * helpers wait while events are handled, question X through external programs and save pictures.
 * Destructors stop the processes, so the order in which the objects are declared decides the order
 * of shutdown.
 */
#include "support/XSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace XSession {

QString screenshotDir()
{
    const QString dir = qEnvironmentVariable("QUORLET_SCREENSHOT_DIR",
                                             QStringLiteral(QUORLET_BINARY_DIR) + QStringLiteral("/screenshots"));
    QDir().mkpath(dir);
    return dir;
}

// done() is asked once more after the loop, so a condition that comes true in the last round still
// counts. It therefore runs at least twice even when it holds at once, and must bear repeated
// calls. The limit is approximate, since a round handles events and then sleeps.
bool spinUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return done();
}

// The condition never holds, so the whole time passes with events being handled.
void settle(int ms)
{
    spinUntil([] { return false; }, ms);
}

// Blocks for up to 10 seconds without turning the event loop, unlike runTool. The result is empty
// when xprop gives no output.
QString xprop(WId window, const QStringList &properties)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), QStringList{QStringLiteral("-id"), QString::number(window)} + properties);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// When the program does not start within 5 seconds the result is false and *output is left as it
// was.
bool runTool(const QString &program, const QStringList &args, QString *output)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(5000))
        return false;
    spinUntil([&p] { return p.state() == QProcess::NotRunning; }, 20000);
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Picks the window ids out of xprop's text by their 0x form and keeps their order, so the last one
// is the topmost. Without output from xprop the list is empty.
QList<WId> stackingOrder()
{
    QString out;
    runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")}, &out);
    QList<WId> ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out); it.hasNext();)
        ids << WId(it.next().captured(0).toULongLong(nullptr, 16));
    return ids;
}

// Reports no failure: without the import program there is no picture, and the test goes on.
void screenshot(const QString &name)
{
    QProcess grab;
    grab.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                          screenshotDir() + QLatin1Char('/') + name});
    if (grab.waitForStarted(5000))
        grab.waitForFinished(20000);
}

QString gradientWallpaper(const QString &dir, const QColor &from, const QColor &to)
{
    QImage wallpaper(1440, 900, QImage::Format_RGB32);
    {
        // The block ends the painter before the image is saved.
        QPainter p(&wallpaper);
        QLinearGradient g(0, 0, 1440, 900);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.fillRect(wallpaper.rect(), g);
    }
    const QString path = dir + QStringLiteral("/wall.png");
    wallpaper.save(path);
    return path;
}

namespace {

// Stops the session's programs in the reverse order of their start.
struct Programs
{
    // Holds pointers rather than processes, so what add() returned stays valid when the vector
    // grows.
    std::vector<std::unique_ptr<QProcess>> list;
    QProcess *add()
    {
        list.push_back(std::make_unique<QProcess>());
        return list.back().get();
    }
    ~Programs()
    {
        // Each program still running is asked to end and gets 5 seconds before it is killed.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if ((*it)->state() == QProcess::NotRunning)
                continue;
            (*it)->terminate();
            if (!(*it)->waitForFinished(5000))
                (*it)->kill();
        }
    }
};

} // namespace

// A Server that was moved from has a null process, and its destructor does nothing.
Server::~Server()
{
    if (process && process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
    }
}

// On failure display stays empty but the process is still handed over, so the caller's Server
// stops whatever did start.
Server startServer(const QString &screen)
{
    Server server;
    server.process = std::make_unique<QProcess>();
    // The server picks a free display and writes its number to standard output.
    server.process->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                   QStringLiteral("-screen"), QStringLiteral("0"), screen,
                                                   QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server.process->waitForStarted())
        return server;
    // The number can arrive in pieces, so the bytes are gathered until the newline shows it is
    // whole: "99\n" becomes ":99".
    QByteArray number;
    if (spinUntil(
            [&] {
                number += server.process->readAllStandardOutput();
                return number.contains('\n');
            },
            15000))
        server.display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    return server;
}

// The skip and the ASSERT checks return from this function only. A calling test continues after
// it, so it should not rely on the child having run.
void runChildTests(const Options &options)
{
    QStringList needed = {QStringLiteral("Xvfb"), QStringLiteral("openbox")};
    if (options.compositor)
        needed << QStringLiteral("xcompmgr");
    needed << options.tools;
    for (const QString &tool : needed)
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool.toStdString() << " missing";

    // The server goes last, after the programs on it.
    Server server = startServer(options.screen);
    ASSERT_FALSE(server.display.isEmpty()) << "Xvfb did not start";
    Programs programs;
    const QString display = server.display;

    // A copy for the programs started here; the parent's own environment keeps its DISPLAY.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    QProcess *wm = programs.add();
    wm->setProcessEnvironment(env);
    wm->start(QStringLiteral("openbox"), {});
    ASSERT_TRUE(wm->waitForStarted());
    if (options.compositor) {
        QProcess *compositor = programs.add();
        compositor->setProcessEnvironment(env);
        compositor->start(QStringLiteral("xcompmgr"), options.compositorArguments);
        ASSERT_TRUE(compositor->waitForStarted());
    }
    // feh is optional: when it is missing the session has no wallpaper, but the test is not
    // skipped.
    if (!options.wallpaper.isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("feh")).isEmpty()) {
        QProcess feh;
        feh.setProcessEnvironment(env);
        feh.start(QStringLiteral("feh"), {QStringLiteral("--no-fehbg"), QStringLiteral("--bg-fill"), options.wallpaper});
        feh.waitForFinished(20000);
    }
    // waitForStarted only tells that a process runs, so the window manager and compositor get a
    // second to take up their work.
    settle(1000);

    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QUORLET_SCREENSHOT_DIR"), screenshotDir());
    // Added last, so an option can replace any variable set above.
    for (auto it = options.childEnvironment.begin(); it != options.childEnvironment.end(); ++it)
        env.insert(it.key(), it.value());
    QProcess child;
    child.setProcessEnvironment(env);
    // Puts standard error into the same output, so a failure message shows both.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=") + options.childFilter});
    ASSERT_TRUE(child.waitForStarted());
    const bool finished = child.waitForFinished(options.timeoutMs);
    // Read before the kill below, so a timeout still shows how far the child got.
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (!finished) {
        child.kill();
        child.waitForFinished(5000);
    }
    EXPECT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The child tests ran rather than skipped.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ]"))) << output.toStdString();
    // gtest also exits with 0 when tests skip, so a single skipped test must fail the parent here.
    EXPECT_FALSE(output.contains(QStringLiteral("[  SKIPPED ]"))) << output.toStdString();
}

} // namespace XSession
