// Widget windows over a desktop picture, under a real X server with openbox,
// once without a compositing manager (the window paints the root window's
// background pixmap behind itself) and once with xcompmgr (the window is
// translucent). The parent tests start the session and run this program again
// as a child on that display; the child tests do the work.
#include "appearance/ElementKey.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetElementAppereanceConfig.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "support/EngineTestSupport.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetRouter.h"
#include "engine/DragIndicatorWindow.h"
#include "engine/editing/EditingBackgroundWindow.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "mainwindow/WidgetsView.h"
#include "measurement/CPUService.h"
#include "measurement/HDDService.h"
#include "measurement/RAMService.h"
#include "measurement/SystemInfoManager.h"
#include "shell/FontRegistry.h"
#include "support/TestEnvironment.h"
#include "support/XSession.h"
#include "themes/SkinManager.h"
#include "widgets/SystemWidgets.h"
#include "widgets/cpu/CPUWindow.h"
#include "widgets/disk/HDDWindow.h"
#include "widgets/memory/RAMWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

using XSession::screenshotDir;
using XSession::spinUntil;
using XSession::settle;

bool isChild() { return qEnvironmentVariableIsSet("QUORLET_X11_BACKDROP_CHILD"); }
bool compositorRuns() { return qEnvironmentVariable("QUORLET_X11_BACKDROP_CHILD") == QLatin1String("composited"); }

// Runs a session: Xvfb, openbox, with xcompmgr when asked, and the child
// tests of `filter` on it.
void runSession(bool composited, const QString &filter)
{
    XSession::Options options;
    options.screen = QStringLiteral("1920x1200x24");
    options.compositor = composited;
    options.childFilter = filter;
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_BACKDROP_CHILD"),
                                 composited ? QStringLiteral("composited") : QStringLiteral("plain")}};
    XSession::runChildTests(options);
}

} // namespace

// --- parents: the X sessions ------------------------------------------------------

TEST(X11DesktopBackdrop, OpenboxWithoutACompositor)
{
    if (isChild())
        GTEST_SKIP() << "child run";
    runSession(false, QStringLiteral("X11BackdropChild.*"));
}

TEST(X11DesktopBackdrop, OpenboxWithXcompmgr)
{
    if (isChild())
        GTEST_SKIP() << "child run";
    // The session that starts and stops a compositor itself runs on the plain one.
    runSession(true, QStringLiteral("X11BackdropChild.*:-X11BackdropChild.ACompositorStoppedAndStartedUnderARunningWidget"));
}

// --- child: runs on the X display ---------------------------------------------------

namespace {

// Publishes a picture as the desktop's, as wallpaper setters do: a pixmap of
// the root window, named by one of the two properties, and the root's own
// background. The pixmap lives as long as this program's connection.
class RootPicture
{
public:
    RootPicture()
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        m_c = x11->connection();
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data;
        m_root = screen->root;
        m_depth = screen->root_depth;
    }

    void set(const QImage &picture, const char *property)
    {
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        const xcb_pixmap_t pixmap = xcb_generate_id(m_c);
        xcb_create_pixmap(m_c, m_depth, pixmap, m_root, uint16_t(image.width()), uint16_t(image.height()));
        const xcb_gcontext_t gc = xcb_generate_id(m_c);
        xcb_create_gc(m_c, gc, pixmap, 0, nullptr);
        // Bands small enough for a server without big requests.
        const int rows = std::max(1, int(200000 / image.bytesPerLine()));
        for (int y = 0; y < image.height(); y += rows) {
            const int n = std::min(rows, image.height() - y);
            xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, uint16_t(image.width()), uint16_t(n), 0,
                          int16_t(y), 0, m_depth, uint32_t(image.bytesPerLine() * n), image.constScanLine(y));
        }
        xcb_free_gc(m_c, gc);
        remove();
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, atom(property), XCB_ATOM_PIXMAP, 32, 1, &pixmap);
        xcb_change_window_attributes(m_c, m_root, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_clear_area(m_c, 0, m_root, 0, 0, 0, 0);
        xcb_flush(m_c);
        if (m_pixmap != XCB_NONE)
            xcb_free_pixmap(m_c, m_pixmap);
        m_pixmap = pixmap;
    }

    void remove()
    {
        xcb_delete_property(m_c, m_root, atom("_XROOTPMAP_ID"));
        xcb_delete_property(m_c, m_root, atom("ESETROOT_PMAP_ID"));
        xcb_flush(m_c);
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : XCB_NONE;
        free(reply);
        return a;
    }

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_NONE;
    uint8_t m_depth = 24;
    xcb_pixmap_t m_pixmap = XCB_NONE;
};

// A picture whose every pixel says where it is: red across, green down,
// with a blue checker, so a copy from the wrong place shows.
QImage locatorPicture(const QSize &size, int blue)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), ((x / 16 + y / 16) % 2) ? blue : 0);
    }
    return image;
}

// Transparent but for a solid square in the middle.
class SquareView : public WidgetContentView
{
public:
    SquareView()
    {
        setAttribute(Qt::WA_TranslucentBackground);
        resize(200, 120);
    }
    static QRect square() { return QRect(80, 40, 40, 40); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(square(), QColor(0xD0, 0x20, 0xC0));
    }
};

QImage screenImage()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(QRgb a, QRgb b, int tolerance = 6)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Counts the points of the window's transparent part that show `picture`
// at the same screen place.
int matchingPoints(const QImage &screen, const QImage &picture, const QRect &window)
{
    int matches = 0;
    for (int y = window.top() + 4; y < window.bottom() - 4; y += 7) {
        for (int x = window.left() + 4; x < window.right() - 4; x += 7) {
            if (SquareView::square().translated(window.topLeft()).adjusted(-3, -3, 3, 3).contains(x, y))
                continue;
            matches += near(screen.pixel(x, y), picture.pixel(x, y)) ? 1 : 0;
        }
    }
    return matches;
}

int pointCount(const QRect &window)
{
    int n = 0;
    for (int y = window.top() + 4; y < window.bottom() - 4; y += 7)
        for (int x = window.left() + 4; x < window.right() - 4; x += 7)
            n += SquareView::square().translated(window.topLeft()).adjusted(-3, -3, 3, 3).contains(x, y) ? 0 : 1;
    return n;
}

// The window shows its square where it lies, and the picture around it.
bool showsSquareOver(const QWidget &window, const QImage &picture)
{
    const QRect at(window.mapToGlobal(QPoint(0, 0)), window.size());
    const QImage shot = screenImage();
    return near(shot.pixel(SquareView::square().center() + at.topLeft()), qRgb(0xD0, 0x20, 0xC0))
        && matchingPoints(shot, picture, at) >= pointCount(at) * 95 / 100;
}

class X11BackdropChild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!isChild())
            GTEST_SKIP() << "runs inside the X sessions of X11DesktopBackdrop";
        TestEnvironment::resetUserDefaults();
        ASSERT_EQ(BaseWidgetWindow::translucencyAvailable(), compositorRuns());
        static bool fonts = false;
        if (!fonts) {
            // As the app does at start: the looks name these faces.
            fonts = true;
            FontRegistry::registerShippedFonts();
            FontRegistry::installResolverHooks();
        }
    }
};

} // namespace

TEST_F(X11BackdropChild, TheDesktopPictureShowsBehindAWidgetAndFollowsItsChanges)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    RootPicture root;
    const QImage first = locatorPicture(screen, 200);
    root.set(first, "_XROOTPMAP_ID");
    settle();

    BaseWidgetWindow window;
    window.setIsWhite(true);
    auto *view = new SquareView;
    window.setContentView(view);
    window.resize(view->size());
    window.show();
    ASSERT_TRUE(spinUntil([&] { return window.windowHandle()->isExposed(); }));
    window.move(300, 260);
    // Wait, with a bound, for the window to show the picture where it lies (the
    // move and the repaint reach the server on later turns, later still on a
    // busy machine); the assertions below say what was wrong if it never does.
    // The desktop alone matches the picture, so the square must be there too.
    const auto arrived = [&] { return showsSquareOver(window, first); };
    spinUntil(arrived, 15000);
    const QRect placed(window.mapToGlobal(QPoint(0, 0)), window.size());

    QImage shot = screenImage();
    const QPoint centre = SquareView::square().center() + placed.topLeft();
    EXPECT_TRUE(near(shot.pixel(centre), qRgb(0xD0, 0x20, 0xC0)));
    EXPECT_GE(matchingPoints(shot, first, placed), pointCount(placed) * 95 / 100);

    // Moved elsewhere, it shows what lies there now.
    window.move(900, 600);
    // Qt has the new place at once, the server a little later: the square
    // drawn there says the window has arrived.
    spinUntil(arrived, 15000);
    const QRect moved(window.mapToGlobal(QPoint(0, 0)), window.size());
    shot = screenImage();
    EXPECT_GE(matchingPoints(shot, first, moved), pointCount(moved) * 95 / 100);

    // A setter of the older property replaces the picture: the window follows.
    // (A compositing manager paints the desktop itself and reads only the
    // newer property.)
    const QImage second = locatorPicture(screen, 60).mirrored(true, false);
    root.remove();
    root.set(second, compositorRuns() ? "_XROOTPMAP_ID" : "ESETROOT_PMAP_ID");
    EXPECT_TRUE(spinUntil([&] { return matchingPoints(screenImage(), second, moved) >= pointCount(moved) * 95 / 100; }));
    screenImage().copy(moved.adjusted(-20, -20, 20, 20))
        .save(screenshotDir() + QStringLiteral("/x11-backdrop-%1.png").arg(compositorRuns() ? "xcompmgr" : "openbox"));

    if (!compositorRuns()) {
        // No picture at all: a flat colour that light text reads on.
        root.remove();
        EXPECT_TRUE(spinUntil([&] {
            const QImage s = screenImage();
            return near(s.pixel(moved.topLeft() + QPoint(5, 5)), QColor(0x2b, 0x2b, 0x2b).rgb());
        }));
        EXPECT_EQ(window.flatBackdropColor(), QColor(0x2b, 0x2b, 0x2b));
        window.setIsWhite(false);
        EXPECT_TRUE(spinUntil([&] {
            const QImage s = screenImage();
            return qGray(s.pixel(moved.topLeft() + QPoint(5, 5))) > 180;
        }));
    }
}

// Every CPU, memory and disk design in both forms at the look's opacity 50 %
// over a wallpaper, as a person sees them: one screenshot per kind and
// session, for judging by eye. Every window must be on screen.
TEST_F(X11BackdropChild, EveryDesignAtHalfOpacityOverAWallpaper)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QString wallpaper = QStringLiteral(QUORLET_SOURCE_DIR "/tests/fixtures/x11/wallpaper.jpg");
    const QString feh = QStandardPaths::findExecutable(QStringLiteral("feh"));
    RootPicture root;
    if (!feh.isEmpty() && QFile::exists(wallpaper)) {
        QProcess setter;
        setter.start(feh, {QStringLiteral("--no-fehbg"), QStringLiteral("--bg-fill"), wallpaper});
        ASSERT_TRUE(setter.waitForFinished(20000));
    } else {
        QImage picture(screen, QImage::Format_RGB32);
        QPainter p(&picture);
        QLinearGradient g(0, 0, screen.width(), screen.height());
        g.setColorAt(0, QColor(0x1d, 0x35, 0x57));
        g.setColorAt(0.5, QColor(0xe6, 0x9f, 0x66));
        g.setColorAt(1, QColor(0xf1, 0xfa, 0xee));
        p.fillRect(picture.rect(), g);
        p.end();
        root.set(picture, "_XROOTPMAP_ID");
    }
    settle();

    auto cpu = std::make_shared<CPUService>();
    auto ram = std::make_shared<RAMService>();
    auto hdd = std::make_shared<HDDService>();
    SystemInfoManager facade(cpu, ram, hdd, nullptr, nullptr);
    WidgetManagerServices services;
    services.systemInfoManager = &facade;
    registerSystemWidgets();
    SkinManager skins;
    RecordingShell shell;

    struct Kind { int type; QStringList layouts; const char *name; };
    const Kind kinds[] = {{8, CPUWindow::layoutNames(), "cpu"},
                          {7, RAMWindow::layoutNames(), "ram"},
                          {4, HDDWindow::layoutNames(), "hdd"}};
    for (const Kind &kind : kinds) {
        TestEnvironment::resetUserDefaults(); // no layout saved by the kind before
        WidgetManager manager(services, &shell);
        manager.crateFromInfos({}, &skins);
        for (bool isWhite : {true, false}) {
            for (const QString &layout : kind.layouts) {
                manager.addWidget(kind.type, layout, isWhite, QRectF(400, 400, 100, 100), 1.0);
                BaseWindowController *w = manager.routers().last()->widget();
                std::shared_ptr<WidgetAppereanceInfo> look = w->widgetContentView()->defaultAppereance();
                ASSERT_TRUE(look) << layout.toStdString();
                if (auto opacity = look->config(QStringLiteral("opacity"))) {
                    opacity->setValue(50, ElementKey::opacity, true);
                    opacity->setValue(50, ElementKey::opacity, false);
                }
                w->setWidgetAppereance(look);
                w->updateAppereance();
            }
        }
        settle(500);
        // Light ink over the darker upper half of the wallpaper, dark ink over
        // the lighter lower half, once every window has taken its own size.
        int i = 0;
        for (bool isWhite : {true, false}) {
            const double left = 24;
            const double right = screen.width() - 24;
            double x = left;
            double top = isWhite ? screen.height() - 24 : screen.height() / 2 - 24;
            double rowHeight = 0;
            for (int n = 0; n < kind.layouts.size(); ++n, ++i) {
                BaseWindowController *w = manager.routers().at(i)->widget();
                const QSizeF size = w->frame().size();
                if (x + size.width() > right) {
                    x = left;
                    top -= rowHeight + 16;
                    rowHeight = 0;
                }
                w->setFrame(QRectF(x, top - size.height(), size.width(), size.height()));
                x += size.width() + 16;
                rowHeight = std::max(rowHeight, size.height());
            }
        }
        for (WidgetRouter *r : manager.routers())
            EXPECT_TRUE(spinUntil([r] { return r->widget()->widgetWindow()->windowHandle()->isExposed(); }));
        settle(1500);
        for (WidgetRouter *r : manager.routers()) {
            const QRect g = r->widget()->widgetWindow()->geometry();
            EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(g))
                << r->widget()->nibName().toStdString() << " at " << g.x() << "," << g.y() << " " << g.width() << "x"
                << g.height();
        }
        QProcess grab;
        grab.start(QStringLiteral("import"),
                   {QStringLiteral("-window"), QStringLiteral("root"),
                    screenshotDir() + QStringLiteral("/x11-%1-opacity50-%2.png")
                                          .arg(QString::fromLatin1(kind.name), compositorRuns() ? "xcompmgr" : "openbox")});
        if (grab.waitForStarted(5000))
            grab.waitForFinished(30000);
        for (WidgetRouter *r : manager.routers())
            r->widget()->close();
        settle();
    }
}

// The editing-mode backdrop dims the desktop picture: without a compositing
// manager it copies the picture under itself (a translucent window would show
// black), with one it is blended over it.
TEST_F(X11BackdropChild, EditingBackdropDimsTheDesktopPicture)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    RootPicture root;
    const QImage picture = locatorPicture(screen, 200);
    root.set(picture, "_XROOTPMAP_ID");
    settle();

    EditingBackgroundWindow backdrop(nullptr);
    backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
    backdrop.show();
    ASSERT_TRUE(spinUntil([&] { return backdrop.windowHandle()->isExposed(); }));
    // Sample away from the hint and switches in the lower middle.
    const auto dimmedShare = [&] {
        const QImage shot = screenImage();
        int dimmed = 0, points = 0;
        for (int y = 20; y < screen.height() / 2; y += 37)
            for (int x = 20; x < screen.width() - 20; x += 41) {
                ++points;
                const QRgb want = picture.pixel(x, y);
                const QRgb got = shot.pixel(x, y);
                // About 73 % of the picture (black at alpha 70 over it).
                const QRgb expected =
                    qRgb(qRed(want) * 185 / 255, qGreen(want) * 185 / 255, qBlue(want) * 185 / 255);
                dimmed += near(got, expected, 12);
            }
        return dimmed * 100 / points;
    };
    spinUntil([&] { return dimmedShare() >= 90; }, 15000);
    EXPECT_GE(dimmedShare(), 90);
}

// A compositing manager that stops under a running widget, and one that starts
// again: the widget shows the desktop picture behind it every time, never a
// black rectangle (a window with an alpha channel that nothing blends shows
// black where it is clear).
TEST_F(X11BackdropChild, ACompositorStoppedAndStartedUnderARunningWidget)
{
    if (compositorRuns())
        GTEST_SKIP() << "the plain session starts and stops its own compositor";
    const QString xcompmgr = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    if (xcompmgr.isEmpty())
        GTEST_SKIP() << "xcompmgr missing";
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    RootPicture root;
    const QImage picture = locatorPicture(screen, 200);
    root.set(picture, "_XROOTPMAP_ID");
    settle();

    auto compositor = std::make_unique<QProcess>();
    compositor->start(xcompmgr, {});
    ASSERT_TRUE(compositor->waitForStarted());
    ASSERT_TRUE(spinUntil([] { return BaseWidgetWindow::translucencyAvailable(); }, 20000));

    BaseWidgetWindow window;
    auto *view = new SquareView;
    window.setContentView(view);
    window.resize(view->size());
    window.show();
    ASSERT_TRUE(spinUntil([&] { return window.windowHandle()->isExposed(); }));
    window.move(300, 260);
    const auto showsThePicture = [&] { return showsSquareOver(window, picture); };
    EXPECT_TRUE(spinUntil(showsThePicture, 20000)) << "blended by the compositor";

    compositor->terminate();
    ASSERT_TRUE(compositor->waitForFinished(20000));
    EXPECT_TRUE(spinUntil([] { return !BaseWidgetWindow::translucencyAvailable(); }, 20000));
    EXPECT_TRUE(spinUntil(showsThePicture, 20000)) << "after the compositor stopped";
    screenImage().copy(QRect(window.mapToGlobal(QPoint(0, 0)), window.size()).adjusted(-20, -20, 20, 20))
        .save(screenshotDir() + QStringLiteral("/x11-backdrop-compositor-stopped.png"));

    EXPECT_FALSE(window.backdrop().isNull()) << "painted the desktop picture itself";

    compositor->start(xcompmgr, {});
    ASSERT_TRUE(compositor->waitForStarted());
    EXPECT_TRUE(spinUntil([] { return BaseWidgetWindow::translucencyAvailable(); }, 20000));
    EXPECT_TRUE(spinUntil(showsThePicture, 20000)) << "after it started again";
    // Blended again: the copy of the picture under the window is not kept.
    EXPECT_TRUE(window.backdrop().isNull());
    compositor->terminate();
    compositor->waitForFinished(20000);
    EXPECT_TRUE(spinUntil([] { return !BaseWidgetWindow::translucencyAvailable(); }, 20000));
}

namespace {

// Transparent but for a thin line along its left edge, under the editing
// frame's ring: the text a widget draws near its edges.
class EdgeLineView : public WidgetContentView
{
public:
    EdgeLineView()
    {
        setAttribute(Qt::WA_TranslucentBackground);
        resize(220, 120);
    }
    static QRect line() { return QRect(2, 30, 3, 60); }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(line(), QColor(0xD0, 0x20, 0xC0)); }
};

class EdgeLineWidget : public BaseWindowController
{
public:
    EdgeLineWidget() : BaseWindowController(QStringLiteral("EdgeLineWindow"), nullptr) {}

protected:
    WidgetContentView *makeContentView() override { return new EdgeLineView; }
};

// `tint` laid over `under`, as a compositor blends it.
QRgb tinted(QRgb under, const QColor &tint)
{
    const double a = tint.alphaF();
    return qRgb(int(qRed(under) * (1 - a) + tint.red() * a + 0.5), int(qGreen(under) * (1 - a) + tint.green() * a + 0.5),
                int(qBlue(under) * (1 - a) + tint.blue() * a + 0.5));
}

} // namespace

// In editing mode the frame lies over the widget: without a compositor it is a
// ring over the widget's edges that draws, tinted, what lies under it (the
// widget's own edge and the desktop picture), never a black band; with one
// the manager blends its tint. Both show the same.
TEST_F(X11BackdropChild, TheEditingFrameShowsTheWidgetAndTheDesktopUnderItsRing)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    RootPicture root;
    const QImage picture = locatorPicture(screen, 200);
    root.set(picture, "_XROOTPMAP_ID");
    settle();

    EdgeLineWidget widget;
    ASSERT_TRUE(widget.setUp());
    widget.setIsWhite(true);
    // Away from the pointer (the screen's middle): no hover, no handles.
    widget.setFrame(QRectF(300, 500, 220, 120));
    widget.showWindow();
    BaseWidgetWindow *window = widget.widgetWindow();
    ASSERT_TRUE(spinUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    widget.setIsInEditingMode(true);
    DragIndicatorWindow *frame = widget.editingWindowController()->window();
    ASSERT_TRUE(spinUntil([&] { return frame->isVisible() && frame->windowHandle()->isExposed(); }));
    const QColor tint = EditingModeBackWindowController::formColor(true);

    // Points 3 pixels inside each edge, all round (inside the ring).
    const auto ringPoints = [&] {
        const QRect at(window->mapToGlobal(QPoint(0, 0)), window->size());
        QList<QPoint> points;
        for (int x = 12; x < at.width() - 12; x += 9) {
            points << at.topLeft() + QPoint(x, 3) << at.topLeft() + QPoint(x, at.height() - 4);
        }
        for (int y = 12; y < at.height() - 12; y += 9) {
            if (!EdgeLineView::line().adjusted(-2, -2, 2, 2).contains(3, y))
                points << at.topLeft() + QPoint(3, y);
            points << at.topLeft() + QPoint(at.width() - 4, y);
        }
        return points;
    };
    const auto lineShows = [&](const QImage &shot) {
        const QPoint at = window->mapToGlobal(EdgeLineView::line().center());
        return near(shot.pixel(at), tinted(qRgb(0xD0, 0x20, 0xC0), tint), 10);
    };
    const auto desktopShare = [&](const QImage &shot) {
        const QList<QPoint> points = ringPoints();
        int matches = 0;
        for (const QPoint &p : points)
            matches += near(shot.pixel(p), tinted(picture.pixel(p), tint), 10) ? 1 : 0;
        return matches * 100 / int(points.size());
    };
    const auto frameShows = [&] {
        const QImage shot = screenImage();
        return lineShows(shot) && desktopShare(shot) >= 95;
    };
    spinUntil(frameShows, 15000);
    const QImage shot = screenImage();
    EXPECT_TRUE(lineShows(shot)) << "the widget's edge under the ring, tinted";
    EXPECT_GE(desktopShare(shot), 95) << "the desktop under the ring, tinted";
    shot.copy(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()).adjusted(-20, -20, 20, 20))
        .save(screenshotDir() + QStringLiteral("/x11-editing-frame-%1.png").arg(compositorRuns() ? "xcompmgr" : "openbox"));

    // The widget repaints under the ring: the ring follows.
    auto *view = static_cast<EdgeLineView *>(widget.widgetContentView());
    view->hide();
    EXPECT_TRUE(spinUntil([&] {
        const QImage s = screenImage();
        const QPoint at = window->mapToGlobal(EdgeLineView::line().center());
        return near(s.pixel(at), tinted(picture.pixel(at), tint), 10);
    }, 15000));
    widget.setIsInEditingMode(false);
    widget.close();
}

// The window that follows the pointer while a card is dragged from the
// Widgets tab: clear around the widget's picture, showing the desktop under
// it wherever it goes, with or without a compositor (never a black box).
TEST_F(X11BackdropChild, TheDragPreviewShowsTheDesktopAroundTheWidget)
{
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    RootPicture root;
    const QImage picture = locatorPicture(screen, 200);
    root.set(picture, "_XROOTPMAP_ID");
    settle();

    QImage card(200, 120, QImage::Format_ARGB32_Premultiplied);
    card.fill(Qt::transparent);
    QPainter(&card).fillRect(SquareView::square(), QColor(0xD0, 0x20, 0xC0));
    WidgetStorePreviewWindowController preview;
    preview.setImage(card);
    preview.resize(card.size());
    preview.move(700, 300);
    preview.show();
    ASSERT_TRUE(spinUntil([&] { return preview.windowHandle()->isExposed(); }));
    // The faint wash that says the widget may be dropped here.
    const QColor wash = QColor::fromRgbF(1, 1, 1, 0.06f);
    const auto showsTheDesktop = [&] {
        const QRect at(preview.mapToGlobal(QPoint(0, 0)), preview.size());
        const QImage shot = screenImage();
        // The picture lies over the wash.
        if (!near(shot.pixel(at.topLeft() + SquareView::square().center()), qRgb(0xD0, 0x20, 0xC0), 10))
            return false;
        int matches = 0, points = 0;
        for (int y = 4; y < at.height() - 4; y += 7)
            for (int x = 4; x < at.width() - 4; x += 7) {
                if (SquareView::square().adjusted(-3, -3, 3, 3).contains(x, y))
                    continue;
                const QPoint p = at.topLeft() + QPoint(x, y);
                ++points;
                matches += near(shot.pixel(p), tinted(picture.pixel(p), wash), 10) ? 1 : 0;
            }
        return matches >= points * 95 / 100;
    };
    EXPECT_TRUE(spinUntil(showsTheDesktop, 15000));
    screenImage().copy(QRect(preview.mapToGlobal(QPoint(0, 0)), preview.size()).adjusted(-20, -20, 20, 20))
        .save(screenshotDir() + QStringLiteral("/x11-drag-preview-%1.png").arg(compositorRuns() ? "xcompmgr" : "openbox"));
    // Dragged on: what lies under its new place.
    preview.move(1100, 700);
    EXPECT_TRUE(spinUntil(showsTheDesktop, 15000));
}
