// The network-data widget under a real X server: a click on a bar opens the
// value pop-up at that bar and a click elsewhere in the widget closes it; the
// total button opens the total pop-up, a second click on it closes it, and
// the pop-up's refresh starts the total again. The parent test starts Xvfb
// and openbox and runs this program again as a child; the child also leaves
// a picture of all eight variants.
#include "engine/BaseWidgetWindow.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/networkdata/NetworkDataCharts.h"
#include "widgets/networkdata/NetworkDataPopupViews.h"
#include "widgets/networkdata/NetworkDataViewModel.h"
#include "widgets/networkdata/NetworkDataWindow.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include "support/XSession.h"

namespace {

using XSession::spinUntil;

// True only in the process that the parent test starts, because childEnvironment below sets this
// variable. Its presence alone counts, not its value. The parent test skips when it is set and the
// child tests skip when it is not, so one program can hold both.
bool isDataChild()
{
    return qEnvironmentVariableIsSet("QUORLET_X11_DATA_CHILD");
}

// Moves the real pointer to a global position and presses the left button there, with a 0.3 s rest
// between so that the window under it can notice the pointer first. The result is false when
// xdotool cannot be started or ends with an error.
bool click(QPoint global)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                        QString::number(global.y()), QStringLiteral("sleep"), QStringLiteral("0.3"),
                                        QStringLiteral("click"), QStringLiteral("1")});
    if (!p.waitForStarted(5000))
        return false;
    // The clicked widgets live in this process, so a blocking waitForFinished would keep them from
    // handling the click; polling the state lets events run meanwhile.
    spinUntil([&p] { return p.state() == QProcess::NotRunning; }, 20000);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Finds the first visible top-level window of type T, or null. A pop-up that still exists but is
// hidden counts as closed. The caller does not own the result and should not use it once the
// pop-up has closed.
template<class T>
T *shownPopup()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *w = qobject_cast<T *>(top); w && w->isVisible())
            return w;
    return nullptr;
}

// Builds a widget with its own settings and view model, so two open widgets share neither. The
// frame is y-up: its y is the bottom edge. Returns null when setUp fails, so callers assert the
// result before using it.
std::unique_ptr<NetworkDataWindow> openWidget(const QString &nib, const QRectF &frame, bool white = true)
{
    auto settings = std::make_shared<NetworkDataSettings>();
    auto window = std::make_unique<NetworkDataWindow>(
        nib, std::make_unique<NetworkDataViewModel>(settings, nullptr, nullptr, QDateTime::currentDateTime,
                                                    [] { return true; }),
        nullptr);
    if (!window->setUp())
        return nullptr;
    window->setIsWhite(white);
    window->setFrame(frame);
    window->showWindow();
    return window;
}

} // namespace

TEST(X11NetworkData, UnderXvfbAndOpenbox)
{
    if (isDataChild())
        GTEST_SKIP() << "child run";
    XSession::Options options;
    // The second child test lays out its rows for exactly this size; its limits 1260 and 780 are
    // the width and height less a 20 pixel margin.
    options.screen = QStringLiteral("1280x800x24");
    options.tools = {QStringLiteral("xdotool")};
    // A new child test must belong to this suite, or the parent will not run it.
    options.childFilter = QStringLiteral("X11NetworkDataChild.*");
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_DATA_CHILD"), QStringLiteral("1")}};
    options.timeoutMs = 120000;
    XSession::runChildTests(options);
}

TEST(X11NetworkDataChild, BarAndTotalPopupsOpenAndClose)
{
    if (!isDataChild())
        GTEST_SKIP() << "runs inside the X session of X11NetworkData";
    NetworkDataPopupViewFactory::install();
    auto window = openWidget(QStringLiteral("NetworkDataWindow"), QRectF(200, 300, 272, 96));
    ASSERT_TRUE(window);
    // windowHandle() stays null until the native window exists, and a click sent before the window
    // is exposed could miss it.
    ASSERT_TRUE(spinUntil([&] {
        return window->widgetWindow()->windowHandle() && window->widgetWindow()->windowHandle()->isExposed();
    }));
    XSession::settle(300);
    auto *content = static_cast<NetworkDataLoadContentView *>(window->networkDataContentView());
    NetworkDataLoad *load = content->networkDataLoad;
    ASSERT_TRUE(load);
    // Give the chart something to show (the model has no counter here).
    QList<double> values;
    for (int i = 0; i < 16; ++i)
        values << 1000.0 * (i + 1);
    load->updateValues(values, 16000);

    // The click goes to the middle of the bar's track, while the pop-up is measured against the
    // top of the bar itself, hence trackFrame here and barFrame below.
    const QRectF bar = load->trackFrame(12);
    ASSERT_TRUE(click(load->mapToGlobal(bar.center().toPoint())));
    NetworkDataInfoView *info = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (info = shownPopup<NetworkDataInfoView>()) != nullptr; }, 5000));
    EXPECT_EQ(load->activeIndex(), 12);
    const QPoint barTop = load->mapToGlobal(QPointF(bar.center().x(), load->barFrame(12).top())).toPoint();
    EXPECT_NEAR(info->geometry().center().x(), barTop.x(), 2);
    EXPECT_NEAR(info->geometry().top(), barTop.y(), 2);
    XSession::settle(300);
    // The union covers widget and pop-up, widened by 16 pixels on each side; grabbing window 0
    // takes the screen, so both windows appear in the picture.
    const QRect shot = window->widgetWindow()->frameGeometry().united(info->frameGeometry()).adjusted(-16, -16, 16, 16);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, shot.x(), shot.y(), shot.width(), shot.height())
        .save(XSession::screenshotDir() + QStringLiteral("/network_data_value_popup.png"));

    // A click elsewhere in the widget closes it.
    ASSERT_TRUE(click(content->totalDownloadTitleLabel->mapToGlobal(QPoint(4, 4))));
    ASSERT_TRUE(spinUntil([&] { return shownPopup<NetworkDataInfoView>() == nullptr; }, 5000));
    // -1 means that no bar is active.
    EXPECT_EQ(load->activeIndex(), -1);

    // So does a click in another widget's window.
    auto other = openWidget(QStringLiteral("NetworkDataWindow8"), QRectF(600, 300, 360, 96));
    ASSERT_TRUE(other);
    ASSERT_TRUE(spinUntil([&] { return other->widgetWindow()->isVisible(); }));
    XSession::settle(300);
    ASSERT_TRUE(click(load->mapToGlobal(bar.center().toPoint())));
    ASSERT_TRUE(spinUntil([&] { return shownPopup<NetworkDataInfoView>() != nullptr; }, 5000));
    ASSERT_TRUE(click(other->widgetWindow()->frameGeometry().center()));
    ASSERT_TRUE(spinUntil([&] { return shownPopup<NetworkDataInfoView>() == nullptr; }, 5000));
    EXPECT_EQ(load->activeIndex(), -1);

    // The total button opens the total pop-up above it; a second click closes it.
    QWidget *button = content->totalButton;
    ASSERT_TRUE(click(button->mapToGlobal(button->rect().center())));
    NetworkTotalDataWindow *total = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (total = shownPopup<NetworkTotalDataWindow>()) != nullptr; }, 5000));
    // QRect::bottom() is the last row inside the rectangle: top 100 with height 50 gives 149, so 1
    // is added to get the edge that should meet the button's top.
    EXPECT_NEAR(total->geometry().bottom() + 1, button->mapToGlobal(QPoint(0, 0)).y(), 2);
    EXPECT_TRUE(window->networkDataViewModel()->isTotalDataWindowShown());
    // No compositor in this session: the bubble's window takes its shape, so
    // its clear corners and the strip beside its pointer do not show black.
    const QRegion bubble = total->mask();
    // A widget without a mask returns an empty region, so this check also proves that a mask was
    // set.
    EXPECT_TRUE(bubble.contains(total->rect().center()));
    EXPECT_FALSE(bubble.contains(QPoint(0, 0)));
    EXPECT_FALSE(bubble.contains(QPoint(1, total->height() - 2)));
    XSession::settle(300);
    const QRect shot2 =
        window->widgetWindow()->frameGeometry().united(total->frameGeometry()).adjusted(-16, -16, 16, 16);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, shot2.x(), shot2.y(), shot2.width(), shot2.height())
        .save(XSession::screenshotDir() + QStringLiteral("/network_data_total_popup.png"));
    // Its refresh starts the total again.
    window->networkDataViewModel()->networkDataValues().setTotalData(5e6);
    // The total was just set to 5e6, so reaching 0 shows that the refresh took effect. The pop-up
    // must stay open through it.
    ASSERT_TRUE(click(total->refreshButton()->mapToGlobal(total->refreshButton()->rect().center())));
    ASSERT_TRUE(spinUntil([&] { return window->networkDataViewModel()->networkDataValues().totalData() == 0; }, 5000));
    EXPECT_TRUE(shownPopup<NetworkTotalDataWindow>());
    ASSERT_TRUE(click(button->mapToGlobal(button->rect().center())));
    ASSERT_TRUE(spinUntil([&] { return shownPopup<NetworkTotalDataWindow>() == nullptr; }, 5000));
    EXPECT_TRUE(spinUntil([&] { return !window->networkDataViewModel()->isTotalDataWindowShown(); }));
    // Looked up once more after the flag has cleared, to catch a pop-up that the same click opened
    // again.
    EXPECT_EQ(shownPopup<NetworkTotalDataWindow>(), nullptr);
}

TEST(X11NetworkDataChild, AllEightVariantsOnTheDesktop)
{
    if (!isDataChild())
        GTEST_SKIP() << "runs inside the X session of X11NetworkData";
    NetworkDataPopupViewFactory::install();
    std::vector<std::unique_ptr<NetworkDataWindow>> windows;
    // x and yTop mark the next widget's top left corner, y-up; rowH is the tallest height in the
    // current row.
    double x = 20, yTop = 780, rowH = 0;
    for (int v = 1; v <= 8; ++v) {
        const QSize size = NetworkDataLayouts::table().designSize(v);
        // Starts a new row below when the widget would cross the right margin: at x = 1000 a width
        // of 272 reaches 1272, so x returns to 20, and with rowH 96 yTop falls from 780 to 664.
        if (x + size.width() > 1260) {
            x = 20;
            yTop -= rowH + 20;
            rowH = 0;
        }
        // Variants count from 1 but names() from 0. Odd variants are white, even ones are not.
        auto w = openWidget(NetworkDataLayouts::table().names()[v - 1], QRectF(x, yTop - size.height(), size.width(),
                                                                       size.height()), v % 2 == 1);
        ASSERT_TRUE(w);
        w->networkDataContentView()->makePreviewData();
        // The vector keeps every window open until the picture is taken; w is empty after the
        // move.
        windows.push_back(std::move(w));
        x += size.width() + 20;
        rowH = std::max<double>(rowH, size.height());
    }
    // One 15 s limit covers all the windows together. A failure here does not end the test, so the
    // picture is still attempted.
    EXPECT_TRUE(spinUntil([&] {
        for (auto &w : windows)
            if (!w->widgetWindow()->windowHandle() || !w->widgetWindow()->windowHandle()->isExposed())
                return false;
        return true;
    }, 15000)) << "every variant shown";
    XSession::settle(300); // the last paints reach the screen
    QGuiApplication::primaryScreen()->grabWindow(0).save(XSession::screenshotDir()
                                                         + QStringLiteral("/network_data_variants.png"));
}
