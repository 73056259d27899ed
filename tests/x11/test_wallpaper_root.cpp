// Our own root-window wallpaper setter under a real X server with openbox: the
// picture becomes the root window's background pixmap, published as
// _XROOTPMAP_ID and ESETROOT_PMAP_ID, and what the screen shows is that picture.
#include "platform/desktop/DesktopPictureSetter.h"
#include "support/XSession.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the root-window picture from outside Qt: the child test sets a picture, then reads the
// result back through separate X clients, xprop for the published properties and import for the
// pixels. The parent test only prepares the session and starts this program again with an
// environment variable set, and that variable decides which of the two tests runs and which is
// skipped. The child sets two pictures in turn, so replacement is covered as well as the first
// setting.
bool isChild() { return qEnvironmentVariableIsSet("QUORLET_X11_WALLPAPER_CHILD"); }

QString rootProperty(const char *name)
{
    QProcess p;
    p.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QString::fromLatin1(name)});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QImage grabRoot(const QString &path)
{
    QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), path});
    return QImage(path);
}

} // namespace

TEST(X11WallpaperRoot, Openbox)
{
    if (isChild())
        GTEST_SKIP() << "child run";
    XSession::Options options;
    options.screen = QStringLiteral("1280x800x24");
    options.tools = {QStringLiteral("xprop"), QStringLiteral("import")};
    options.childFilter = QStringLiteral("X11WallpaperRootChild.*");
    // The desktop name is overridden along with the child marker, because the child hands it to
    // choose() and requires the RootWindow back end.
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_WALLPAPER_CHILD"), QStringLiteral("1")},
                                {QStringLiteral("XDG_CURRENT_DESKTOP"), QString()}};
    XSession::runChildTests(options);
}

TEST(X11WallpaperRootChild, PicturePublishedAndShown)
{
    if (!isChild())
        GTEST_SKIP() << "runs inside the X session";
    // Fatal on purpose: with another back end chosen, the property and pixel checks below would
    // say nothing about the root-window setter.
    ASSERT_EQ(DesktopPictureSetter::choose(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), true),
              DesktopPictureSetter::Backend::RootWindow);
    QTemporaryDir dir;
    // 16:10 like the screen: left half orange, right half teal.
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(240, 120, 20));
    for (int y = 0; y < 400; ++y)
        for (int x = 320; x < 640; ++x)
            picture.setPixelColor(x, y, QColor(20, 160, 150));
    const QString file = dir.filePath(QStringLiteral("pic.png"));
    ASSERT_TRUE(picture.save(file));

    DesktopPictureSetter::setInstance(nullptr);
    DesktopPictureSetter::instance().setPicture(file);
    const QString first = rootProperty("_XROOTPMAP_ID");
    ASSERT_TRUE(first.contains(QStringLiteral("pixmap id # 0x"))) << first.toStdString();
    // The two outputs start with different property names, so only the part after '#', the pixmap
    // id, is compared.
    EXPECT_EQ(rootProperty("ESETROOT_PMAP_ID").section(QLatin1Char('#'), 1), first.section(QLatin1Char('#'), 1));

    const QImage shown = grabRoot(XSession::screenshotDir() + QStringLiteral("/wallpaper-root.png"));
    ASSERT_FALSE(shown.isNull());
    // Each channel may differ by up to 11, which leaves room for scaling: a red of 229 still
    // matches 240, 228 does not.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 && std::abs(a.blue() - b.blue()) < 12;
    };
    // The picture doubles from 640x400 to 1280x800, so the colour seam at x = 320 lands at 640; x
    // = 100 and x = 1180 lie well inside the two halves.
    EXPECT_TRUE(near(shown.pixelColor(100, 400), QColor(240, 120, 20))) << shown.pixelColor(100, 400).name().toStdString();
    EXPECT_TRUE(near(shown.pixelColor(1180, 400), QColor(20, 160, 150))) << shown.pixelColor(1180, 400).name().toStdString();

    // A second picture replaces the first pixmap.
    picture.fill(QColor(30, 40, 200));
    ASSERT_TRUE(picture.save(file));
    // The path is the same as before and only the file's content has changed, so a setter that
    // skipped a known path would fail the checks below.
    DesktopPictureSetter::instance().setPicture(file);
    const QString second = rootProperty("_XROOTPMAP_ID");
    EXPECT_NE(second, first);
    const QImage again = grabRoot(XSession::screenshotDir() + QStringLiteral("/wallpaper-root-2.png"));
    EXPECT_TRUE(near(again.pixelColor(640, 400), QColor(30, 40, 200)));
    DesktopPictureSetter::setInstance(nullptr);
}
