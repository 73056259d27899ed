// The calendar widget under a real X server at scale 1.5: the next button
// pages the month, a double click on the month label returns to the current
// month, and a double click elsewhere still reaches the widget engine (it
// starts editing mode). The parent test starts Xvfb and openbox and runs this
// program again as a child on that display.
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "support/EngineTestSupport.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetRouter.h"
#include "support/TestEnvironment.h"
#include "support/XSession.h"
#include "themes/SkinManager.h"
#include "uikit/QRLLabel.h"
#include "widgets/calendar/CWCalendarView.h"
#include "widgets/calendar/CalendarContentView.h"
#include "widgets/calendar/CalendarWidgetKind.h"
#include "widgets/calendar/CalendarWindow.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

using XSession::runTool;
using XSession::settle;
using XSession::spinUntil;

// Decides which role this run of the program plays: with the variable unset the parent test works
// and the child tests skip, with it set the reverse. Only its presence counts, so the "1" the
// parent passes has no meaning of its own.
bool isCalendarChild() { return qEnvironmentVariableIsSet("QUORLET_X11_CALENDAR_CHILD"); }

} // namespace

TEST(X11Calendar, UnderXvfbAndOpenbox)
{
    if (isCalendarChild())
        GTEST_SKIP() << "child run";
    XSession::Options options;
    options.tools = {QStringLiteral("xdotool")};
    options.childFilter = QStringLiteral("X11CalendarChild.*");
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_CALENDAR_CHILD"), QStringLiteral("1")}};
    XSession::runChildTests(options);
}

class X11CalendarChild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!isCalendarChild())
            GTEST_SKIP() << "runs inside the X session of X11Calendar";
        TestEnvironment::resetUserDefaults();
        registerCalendarWidget();
    }
    // GoogleTest calls this after a skipped SetUp too, so it also runs in the parent process,
    // where no kind was registered. The 1 is the type number the test passes to addWidget.
    void TearDown() override { WidgetFactory::unregisterKind(1); }
    // The manager in the test body holds pointers to this shell and to the skins. As fixture
    // members they outlive it.
    RecordingShell shell;
    SkinManager skins;
};

TEST_F(X11CalendarChild, PagesReturnsAndLeavesOtherClicksToTheEngine)
{
    auto manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
    manager->crateFromInfos({}, &skins);
    // The frame is already scaled: the 232 x 248 design at 1.5 gives 348 x 372 pixels.
    manager->addWidget(1, QStringLiteral("CalendarWindow"), true, QRectF(300, 300, 232 * 1.5, 248 * 1.5), 1.5);
    ASSERT_EQ(manager->routers().size(), 1);
    auto *calendar = qobject_cast<CalendarWindow *>(manager->routers().at(0)->widget());
    ASSERT_NE(calendar, nullptr);
    // Clicks go through the X server, so the window must be on screen before the first one.
    ASSERT_TRUE(spinUntil([calendar] { return calendar->widgetWindow()->windowHandle()->isExposed(); }));
    settle(500);
    CalendarContentView *content = calendar->widgetValueContentView();
    ASSERT_NE(content, nullptr);
    const double scale = calendar->scale();
    ASSERT_DOUBLE_EQ(scale, 1.5);
    const QPoint origin = calendar->widgetWindow()->geometry().topLeft();
    // Turns a rectangle in design units into the screen point at its middle: a centre of (100, 20)
    // becomes (150, 30) from the window's corner. No parent offset is added, so the view's parent
    // must start at that corner.
    auto onScreen = [&](const QRectF &designRect) {
        const QPointF c = designRect.center() * scale;
        return origin + c.toPoint();
    };
    // One xdotool call moves, waits 0.2 s and then clicks button 1. With a count of 2 the presses
    // come 80 ms apart, well within Qt's usual double click interval.
    auto click = [](const QPoint &p, int count) {
        return runTool(QStringLiteral("xdotool"),
                       {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
                        QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
                        QStringLiteral("--repeat"), QString::number(count), QStringLiteral("--delay"),
                        QStringLiteral("80"), QStringLiteral("1")});
    };
    auto *flipping = static_cast<CalendarContentWithFlippingView *>(content);
    const QString current = content->monthLabel->text();
    const qint64 month = calendar->viewModel()->selectedMonth();

    ASSERT_TRUE(click(onScreen(flipping->nextButton->geometry()), 1));
    EXPECT_TRUE(spinUntil([&] { return calendar->viewModel()->offsetInMonths() == 1; }));
    EXPECT_NE(content->monthLabel->text(), current);
    // The remainder wraps the year: June (6) gives 7, December (12) gives 1.
    EXPECT_EQ(content->calendarView->month().month, month % 12 + 1);

    ASSERT_TRUE(click(onScreen(content->monthLabel->geometry()), 2));
    EXPECT_TRUE(spinUntil([&] { return calendar->viewModel()->offsetInMonths() == 0; }));
    EXPECT_EQ(content->monthLabel->text(), current);
    EXPECT_EQ(shell.editingStarts, 0) << "the month label's double click is the calendar's own";

    // A double click on the grid is the engine's: it starts editing mode.
    settle(600);
    ASSERT_TRUE(click(onScreen(content->calendarView->geometry()), 2));
    // Either sign will do: a start recorded by the shell, or the widget already in editing mode.
    EXPECT_TRUE(spinUntil([&] { return shell.editingStarts > 0 || calendar->isInEditingMode(); }));
    EXPECT_EQ(calendar->viewModel()->offsetInMonths(), 0);
}
