// Movable windows under a real X server and window manager: xdotool drags a
// MovableWindow by its background and the window follows; a drag that starts
// on a NonMovableCollectionView in the same window leaves it where it is. The
// parent test starts Xvfb and openbox and runs this program again as a child
// on that display.
#include "mainwindow/ThemeView.h"
#include "themes/OmbrelThemeInfo.h"
#include "uikit/MovableWindows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringListModel>
#include <QThread>
#include <QWindow>
#include <gtest/gtest.h>
#include "support/XSession.h"

namespace {

using XSession::spinUntil;

bool isMovableChild()
{
    return qEnvironmentVariableIsSet("QUORLET_X11_MOVABLE_CHILD");
}

using XSession::settle;

bool xdotool(const QStringList &args) { return XSession::runTool(QStringLiteral("xdotool"), args); }

// Press at `from` (global), move by (dx, dy) in steps as a hand would, release.
bool drag(QPoint from, int dx, int dy)
{
    QStringList args{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                     QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousedown"), QStringLiteral("1"),
                     QStringLiteral("sleep"), QStringLiteral("0.3")};
    for (int step = 1; step <= 8; ++step)
        args << QStringLiteral("mousemove") << QString::number(from.x() + dx * step / 8)
             << QString::number(from.y() + dy * step / 8) << QStringLiteral("sleep") << QStringLiteral("0.08");
    args << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup") << QStringLiteral("1");
    return xdotool(args);
}

// A quick click as a touchpad sends it: press and release with no pause.
bool quickClick(QPoint at)
{
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousedown"), QStringLiteral("1"),
                    QStringLiteral("mouseup"), QStringLiteral("1")});
}

struct CardTarget : StoreCollectionCellViewTarget
{
    int opened = 0;
    void applyTheme(const std::shared_ptr<OMSkinItem> &) override { ++opened; }
    void deleteTheme(const std::shared_ptr<OMSkinItem> &) override {}
    void editTheme(const std::shared_ptr<OMSkinItem> &) override {}
    void shareTheme(const std::shared_ptr<OMSkinItem> &) override {}
};

} // namespace

TEST(X11MovableWindow, UnderXvfbAndOpenbox)
{
    if (isMovableChild())
        GTEST_SKIP() << "child run";
    XSession::Options options;
    options.screen = QStringLiteral("1280x800x24");
    options.tools = {QStringLiteral("xdotool")};
    options.childFilter = QStringLiteral("X11MovableChild.*");
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_MOVABLE_CHILD"), QStringLiteral("1")}};
    options.timeoutMs = 120000;
    XSession::runChildTests(options);
}

TEST(X11MovableChild, MovedByItsBackgroundNotByItsList)
{
    if (!isMovableChild())
        GTEST_SKIP() << "runs inside the X session of X11MovableWindow";
    MovableWindow window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(400, 300);
    window.move(200, 150);
    auto *list = new NonMovableCollectionView(&window);
    list->setGeometry(220, 20, 160, 260);
    QStringListModel model({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    list->setModel(&model);
    auto *handle = new WindowMovableView(list->viewport()); // a grip inside the list still moves
    handle->setGeometry(10, 200, 40, 40);
    window.show();
    ASSERT_TRUE(spinUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    settle(500);

    // The background: the window follows the pointer.
    const QPoint start = window.frameGeometry().topLeft();
    ASSERT_TRUE(drag(window.mapToGlobal(QPoint(100, 150)), 150, 100));
    ASSERT_TRUE(spinUntil([&] { return window.frameGeometry().topLeft() != start; }, 3000));
    spinUntil([&] { return window.frameGeometry().topLeft() == start + QPoint(150, 100); }, 5000);
    const QPoint afterBackground = window.frameGeometry().topLeft();
    EXPECT_NEAR(afterBackground.x() - start.x(), 150, 4);
    EXPECT_NEAR(afterBackground.y() - start.y(), 100, 4);
    EXPECT_EQ(window.movesStarted(), 1);

    // The list: the press stays with it, the window stays put.
    ASSERT_TRUE(drag(list->viewport()->mapToGlobal(QPoint(60, 100)), -120, 60));
    settle(600);
    EXPECT_EQ(window.frameGeometry().topLeft(), afterBackground);
    EXPECT_EQ(window.movesStarted(), 1);

    // A movable view inside the list moves the window again.
    ASSERT_TRUE(drag(handle->mapToGlobal(QPoint(20, 20)), -100, -50));
    ASSERT_TRUE(spinUntil([&] { return window.frameGeometry().topLeft() != afterBackground; }, 3000));
    spinUntil([&] { return window.frameGeometry().topLeft() == afterBackground + QPoint(-100, -50); }, 5000);
    EXPECT_NEAR(window.frameGeometry().x() - afterBackground.x(), -100, 4);
    EXPECT_NEAR(window.frameGeometry().y() - afterBackground.y(), -50, 4);
    EXPECT_EQ(window.movesStarted(), 2);
}

// A click on the background or on a theme card starts no move (the window
// manager would keep the window on the pointer and eat the next click); a drag
// from either moves the window by the pointer's travel. A click on the card
// opens its theme, a drag from it does not.
TEST(X11MovableChild, ClickVersusDragOnBackgroundAndThemeCard)
{
    if (!isMovableChild())
        GTEST_SKIP() << "runs inside the X session of X11MovableWindow";
    MovableWindow window(nullptr, Qt::Window);
    window.resize(600, 400);
    window.move(200, 150);
    CardTarget target;
    auto *card = new ThemePreviewCollectionItem(&window);
    card->setGeometry(300, 40, 260, 190);
    card->configurate(OmbrelThemeInfo::themeWithType(0, 1), &target);
    auto *button = new QPushButton(QStringLiteral("Apply"), &window);
    button->setGeometry(40, 320, 120, 40);
    int buttonClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++buttonClicks; });
    window.show();
    ASSERT_TRUE(spinUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    settle(500);

    struct Case
    {
        const char *name;
        bool onCard;
        bool drag;
    };
    const Case cases[] = {
        {"background click", false, false},
        {"card click", true, false},
        {"background drag", false, true},
        {"card drag", true, true},
    };
    int moves = 0;
    int opened = 0;
    int clicks = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint before = window.frameGeometry().topLeft();
        const QPoint at = c.onCard ? card->mapToGlobal(QPoint(130, 95)) : window.mapToGlobal(QPoint(100, 100));
        if (c.drag) {
            ASSERT_TRUE(drag(at, 60, 40));
            ASSERT_TRUE(spinUntil([&] { return window.frameGeometry().topLeft() != before; }, 3000));
            settle(300);
            EXPECT_NEAR(window.frameGeometry().x() - before.x(), 60, 4);
            EXPECT_NEAR(window.frameGeometry().y() - before.y(), 40, 4);
            ++moves;
        } else {
            ASSERT_TRUE(quickClick(at));
            if (c.onCard)
                ++opened;
            ASSERT_TRUE(spinUntil([&] { return target.opened == opened; }, 3000));
            // The window stays put, also when the pointer goes on.
            ASSERT_TRUE(xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("80"),
                                 QStringLiteral("60")}));
            settle(600);
            EXPECT_EQ(window.frameGeometry().topLeft(), before);
        }
        EXPECT_EQ(window.movesStarted(), moves);
        EXPECT_EQ(target.opened, opened);
        // The next click reaches its button.
        ASSERT_TRUE(quickClick(button->mapToGlobal(QPoint(60, 20))));
        ++clicks;
        EXPECT_TRUE(spinUntil([&] { return buttonClicks == clicks; }, 3000)) << buttonClicks;
        settle(300);
    }
}
