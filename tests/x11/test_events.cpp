// An events widget under a real X server at scale 1.5, reading a vdir folder:
// it lists today's items, an edited file shows at once, and the wheel
// scrolls its list. The parent test starts Xvfb and openbox and runs this
// program again as a child on that display.
#include "engine/BaseWidgetWindow.h"
#include "support/EngineTestSupport.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetRouter.h"
#include "platform/calendar/ICalendarFileStore.h"
#include "support/TestEnvironment.h"
#include "support/XSession.h"
#include "themes/SkinManager.h"
#include "uikit/QRLLabel.h"
#include "widgets/common/EventManager.h"
#include "widgets/events/EventsContentView.h"
#include "widgets/events/EventsWidgetKind.h"
#include "widgets/events/EventsWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

using XSession::runTool;
using XSession::spinUntil;

// One test binary plays two roles, told apart by this variable: the parent sets it for the child
// run, where the parent test skips itself and so cannot start a further session. Without it, the
// fixture's test skips instead.
bool isEventsChild() { return qEnvironmentVariableIsSet("QUORLET_X11_EVENTS_CHILD"); }

// Writes a calendar file of today's items by renaming a finished file over it,
// as editors and vdirsyncer do.
void writeToday(const QString &path, const QStringList &titles)
{
    // DTSTART below carries neither a Z nor a time zone, so it is floating local time and matches
    // the local date taken here.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Quorlet tests//EN\r\n";
    // Items start half an hour apart from 08:00: index 0 gives 080000, index 3 gives 093000, index
    // 9 gives 123000. List order is therefore time order, and the UID depends on the index alone,
    // so a changed title keeps its identity.
    for (int i = 0; i < titles.size(); ++i)
        text += QStringLiteral("BEGIN:VEVENT\r\nUID:x11-%1\r\nSUMMARY:%2\r\nDTSTART:%3T%4\r\nDURATION:PT30M\r\n"
                               "END:VEVENT\r\n")
                    .arg(i)
                    .arg(titles.at(i), day, QString::asprintf("%02d%02d00", 8 + i / 2, i % 2 ? 30 : 0))
                    .toUtf8();
    text += "END:VCALENDAR\r\n";
    // The partial file lies beside the target, so the rename stays on one file system and a reader
    // finds either the old calendar or the whole new one.
    QFile f(path + ".part");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    // std::rename replaces an existing target, which QFile::rename refuses to do; the second call
    // in the test needs that. A failed ASSERT here leaves only this helper, not the calling test.
    ASSERT_EQ(std::rename(qPrintable(path + ".part"), qPrintable(path)), 0);
}

} // namespace

TEST(X11Events, UnderXvfbAndOpenbox)
{
    if (isEventsChild())
        GTEST_SKIP() << "child run";
    XSession::Options options;
    options.tools = {QStringLiteral("xdotool")};
    // Must match the fixture's class name below, or the child run selects no test.
    options.childFilter = QStringLiteral("X11EventsChild.*");
    options.childEnvironment = {{QStringLiteral("QUORLET_X11_EVENTS_CHILD"), QStringLiteral("1")}};
    XSession::runChildTests(options);
}

class X11EventsChild : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here also keeps the test body from running, but TearDown is still called.
        if (!isEventsChild())
            GTEST_SKIP() << "runs inside the X session of X11Events";
        TestEnvironment::resetUserDefaults();
        registerEventsWidget();
    }
    void TearDown() override { WidgetFactory::unregisterKind(9); }
    // The manager in the test body holds pointers to both members; they outlive it because the
    // fixture is destroyed after the body ends.
    RecordingShell shell;
    SkinManager skins;
};

TEST_F(X11EventsChild, ListsTodayFollowsEditsAndScrollsWithTheWheel)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The store is given the root, while the calendar file lies one folder down; QFile would not
    // create that folder itself.
    QDir(root.path()).mkpath(QStringLiteral("personal"));
    const QString file = root.path() + QStringLiteral("/personal/today.ics");
    QStringList titles;
    for (int i = 0; i < 10; ++i)
        titles << QStringLiteral("Item %1").arg(i + 1);
    writeToday(file, titles);

    // Declared before the manager, so it is destroyed after it: the services carry only a raw
    // pointer.
    EventManager events(std::make_unique<ICalendarFileStore>(QStringList{root.path()}));
    WidgetManagerServices services;
    services.eventManager = &events;
    auto manager = std::make_unique<WidgetManager>(services, &shell);
    manager->crateFromInfos({}, &skins);
    manager->addWidget(9, QStringLiteral("EventsWindow3"), true, QRectF(300, 200, 280 * 1.5, 280 * 1.5), 1.5);
    ASSERT_EQ(manager->routers().size(), 1);
    auto *window = qobject_cast<EventsWindow *>(manager->routers().at(0)->widget());
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(spinUntil([window] { return window->widgetWindow()->windowHandle()->isExposed(); }));
    EventsContentView *content = window->eventsContentView();
    ASSERT_NE(content, nullptr);
    // The cells are fetched anew on each call, and an empty list gives an empty title, so polling
    // can begin before the items arrive.
    auto firstTitle = [content]() -> QString {
        const QList<EventCell *> cells = EventsContentView::cells(content->todayContentsScroll());
        return cells.isEmpty() ? QString() : cells.first()->nameLabel->text();
    };
    ASSERT_TRUE(spinUntil([&] { return firstTitle() == QLatin1String("Item 1"); }));
    EXPECT_EQ(content->todayEvents().size(), 10);
    // A condition that is never true keeps events running for the full 400 ms, so that drawing can
    // finish before the screenshot, whose result is not checked.
    spinUntil([] { return false; }, 400);
    runTool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                       QDir::tempPath() + QStringLiteral("/quorlet-events-x11.png")});

    // The wheel over the list scrolls it.
    const double scale = window->scale();
    QRLEventsContentScrollView *list = content->todayContentsScroll();
    const QPoint origin = window->widgetWindow()->geometry().topLeft();
    // The list's geometry is unscaled: at 1.5 a centre of (140, 150) lies (210, 225) pixels from
    // the window's corner.
    const QPoint overList = origin + (QPointF(list->geometry().center()) * scale).toPoint();
    // Button 5 is one wheel notch down in X, sent to whatever lies under the pointer, hence the
    // move first.
    ASSERT_TRUE(runTool(QStringLiteral("xdotool"),
                        {QStringLiteral("mousemove"), QString::number(overList.x()), QString::number(overList.y()),
                         QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
                         QStringLiteral("--repeat"), QStringLiteral("3"), QStringLiteral("5")}));
    EXPECT_TRUE(spinUntil([list] { return list->verticalScrollBar()->value() > 0; }));

    // An edit of the file shows within two seconds.
    QElapsedTimer edited;
    // Started before the write, so the limit covers writing as well as noticing the change.
    edited.start();
    titles[0] = QStringLiteral("Renamed first");
    writeToday(file, titles);
    EXPECT_TRUE(spinUntil([&] { return firstTitle() == QLatin1String("Renamed first"); }, 2000));
    EXPECT_LT(edited.elapsed(), 2000);
}
