/*
 * Takes a WidgetManager through start, edits and restarts over a settings store that is reset
 * between tests, and checks the routers it makes, the JSON list it stores and the copies it keeps
 * aside. A test first puts bytes under the layout key or into the settings file, then calls
 * start(), because the manager reads the layout in crateFromInfos. Destroying the manager, running
 * its deferred deletions and starting again plays a restart. Pointing the store at its own folder
 * again makes it read the file anew, so saves must be waited for before that.
 */
#include "support/EngineTestSupport.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/DemoWidget.h"
#include "engine/NoDataView.h"
#include "engine/UserProfileService.h"
#include "engine/WidgetDesigns.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "themes/SkinManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMenu>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// The layout is a JSON array with one record per widget, stored as bytes under this key.
const QString kKey = QStringLiteral("widgets_saved_states");
// Layout bytes that could not be read in full are kept under this key. When another bad layout
// follows, the earlier copy moves to the same key with ".1" added.
const QString kBackup = QStringLiteral("widgets_saved_states_undecoded");

// Two records that the tests address by position. Record 0 is a 264 x 40 widget at (24, 836) with
// scale 1, and has a second frame for a two-screen arrangement. Record 1 is locked and stands at
// (300, 600) with scale 1.5.
QByteArray fixture()
{
    QFile f(TestEnvironment::fixturePath(QStringLiteral("engine/widgets_saved_states.json")));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Reads the list back from the store and not from the manager, so it shows what has been saved. A
// missing key and bytes that do not parse both give an empty array; tests that must tell them
// apart look at the key itself.
QJsonArray storedList()
{
    return QJsonDocument::fromJson(UserDefaults::standard().dataForKey(kKey)).array();
}

// Gives a test one screen, two registered kinds and a shell that counts what the manager asks of
// it. The manager is not made here, so that a test can fill the store before it calls start().
class Manager : public ::testing::Test
{
protected:
    // Only types 7 and 8 get a widget class. Tests that use another type, such as 5, rely on it
    // having none. The single 1440 x 900 screen also decides which of a record's stored frames
    // applies.
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        useScreens({QRectF(0, 0, 1440, 900)});
        DemoWidget::registerKind(7);
        DemoWidget::registerKind(8);
    }
    void TearDown() override
    {
        // The manager goes first, then whatever was handed to deleteLater is deleted at once, as
        // no event loop is running to do it. Only then do the kinds and the screen provider go, so
        // no widget outlives what it was built from.
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WidgetFactory::unregisterKind(7);
        WidgetFactory::unregisterKind(8);
        ScreenGeometry::setProvider(nullptr);
    }
    // The infos stand for the older profile, which is used when no readable layout is stored. The
    // assignment builds the new manager before it destroys the old one, so a test that plays a
    // restart calls manager.reset() itself beforehand.
    void start(const QList<OMBWidgetInfo> &infos = {})
    {
        manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
        manager->crateFromInfos(infos, &skins);
    }
    // An older profile's widget, at a position that no record of the fixture uses. A router at
    // (500, 500) therefore shows that the profile was taken and not the stored layout.
    static OMBWidgetInfo placedRam()
    {
        OMBWidgetInfo info;
        info.widgetOnScreen = true;
        info.widgetType = 7;
        info.nibName = QStringLiteral("RAMWindow");
        info.widgetPosition = QRectF(500, 500, 264, 40);
        return info;
    }

    // The manager is given pointers to the shell and the skins. It is declared after them, so it
    // would be destroyed before them even without the reset in TearDown.
    RecordingShell shell;
    SkinManager skins;
    std::unique_ptr<WidgetManager> manager;
};

} // namespace

// A profile whose widget is not on screen counts as nothing to place. The key must stay absent: an
// empty list written here would be taken at the next start for a layout that was saved empty.
TEST_F(Manager, NothingStoredShowsTheMenuAndWritesNothing)
{
    OMBWidgetInfo notPlaced = placedRam();
    notPlaced.widgetOnScreen = false;
    start({notPlaced});
    EXPECT_EQ(shell.appMenuShown, 1);
    EXPECT_TRUE(manager->routers().isEmpty());
    EXPECT_FALSE(UserDefaults::standard().contains(kKey));
}

// An empty list is a valid layout, saved after the last widget was removed. It must win over the
// older profile, or removed widgets would come back at the next start.
TEST_F(Manager, StoredEmptyListPlacesNothingAndSkipsTheOlderProfile)
{
    UserDefaults::standard().setData(kKey, "[]");
    start({placedRam()});
    EXPECT_EQ(shell.appMenuShown, 1);
    EXPECT_TRUE(manager->routers().isEmpty());
}

TEST_F(Manager, UndecodableDataIsKeptAsideAndTheOlderProfileIsPlaced)
{
    // The text breaks off inside its first record, so no whole record can be saved from it and the
    // manager falls back to the older profile.
    const QByteArray garbage("[{\"type\": 8, \"nibName\": ");
    UserDefaults::standard().setData(kKey, garbage);
    start({placedRam()});
    EXPECT_EQ(shell.appMenuShown, 0);
    ASSERT_EQ(manager->routers().size(), 1);
    EXPECT_EQ(UserDefaults::standard().dataForKey(kBackup), garbage);
    EXPECT_EQ(storedList().size(), 1);
    // The placed widget has the older profile's frame and the variant's size.
    EXPECT_EQ(manager->stateOf(manager->routers().first())->frame(), QRectF(500, 500, 264, 40));
}

TEST_F(Manager, OneBadRecordAmongGoodOnesLosesNothing)
{
    QJsonArray list = QJsonDocument::fromJson(fixture()).array();
    // The list parses as JSON but its middle record cannot be used. Two of the three records are
    // shown, the older profile is not mixed in, and the backup holds all three as they were
    // stored.
    list.insert(1, QJsonObject{{"type", 8}, {"isLocked", false}}); // no nibName
    const QByteArray stored = QJsonDocument(list).toJson(QJsonDocument::Compact);
    UserDefaults::standard().setData(kKey, stored);
    start({placedRam()});
    ASSERT_EQ(manager->routers().size(), 2);
    EXPECT_EQ(UserDefaults::standard().dataForKey(kBackup), stored);
    EXPECT_EQ(storedList().size(), 2);
    // A second start with new bad data keeps the first backup as well.
    UserDefaults::standard().setData(kKey, "not json");
    // The old manager must be gone before the next one reads the store, as in a real restart. This
    // start gets no older profile, so "not json" leaves nothing to place.
    manager.reset();
    start();
    EXPECT_EQ(UserDefaults::standard().dataForKey(kBackup), QByteArray("not json"));
    // The newest bad bytes take the plain key and the three-record list moves on to ".1", so a
    // second failure does not overwrite the first backup.
    EXPECT_EQ(UserDefaults::standard().dataForKey(kBackup + QStringLiteral(".1")), stored);
}

// A list that does not parse as a whole still shows every whole record, and
// the stored bytes are kept aside as they were.
TEST_F(Manager, ListThatDoesNotParseShowsItsWholeRecords)
{
    const QJsonArray good = QJsonDocument::fromJson(fixture()).array();
    ASSERT_EQ(good.size(), 2);
    // Writing a one-element array and cutting off its two brackets leaves the bare text of a
    // record, which can then be joined into lists that QJsonDocument would not write.
    const QByteArray first = QJsonDocument(QJsonArray{good[0]}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    const QByteArray second = QJsonDocument(QJsonArray{good[1]}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    QByteArray withNaN = first;
    // NaN is not a JSON value, so this one record makes the parser refuse the whole array.
    withNaN.replace("\"type\"", "\"scale\":NaN,\"type\"");
    struct Case
    {
        const char *what;
        QByteArray stored;
        int shown;
    };
    // Each text holds two whole records and one broken piece, so 2 is expected throughout. In the
    // last case the piece is bad because of the bare x, and its string contains a bracket, a
    // brace, commas and an escaped quote. A search for record ends that ignored strings would
    // split it in the wrong place.
    const Case cases[] = {
        {"a NaN record among good ones", "[" + first + "," + withNaN + ",\n " + second + "]", 2},
        {"a cut-off tail", "[" + first + "," + second + "," + first.left(first.size() / 2), 2},
        {"a string holding brackets and commas", "[" + first + ",{\"type\":\"],{,\\\"\",x}," + second + "]", 2},
    };
    for (const Case &c : cases) {
        // The cases share one fixture object, so the store is emptied each time. A backup left by
        // the case before would otherwise be found under the same key.
        TestEnvironment::resetUserDefaults();
        UserDefaults::standard().setData(kKey, c.stored);
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        start({placedRam()});
        EXPECT_EQ(manager->routers().size(), c.shown) << c.what;
        EXPECT_EQ(UserDefaults::standard().dataForKey(kBackup), c.stored) << c.what;
        // What is kept aside survives the file, byte for byte.
        ASSERT_TRUE(UserDefaults::standard().waitForSaved());
        // Naming the folder the store already uses makes it drop what it holds in memory and read
        // the file. The comparison below then tests the bytes on disk.
        UserDefaults::setStorageRootForTesting(QFileInfo(UserDefaults::standard().fileName()).absolutePath());
        EXPECT_EQ(UserDefaults::standard().dataForKey(kBackup), c.stored) << c.what;
    }
}

// The settings file itself cut short (its last bytes lost): the layout's value
// loses its end, and every record that is whole in what remains comes back;
// the file as it was is kept beside it.
TEST_F(Manager, SettingsFileCutShortOnDiskShowsItsWholeRecords)
{
    // The two fixture records alternate, so the last of the fourteen, at index 13, is a copy of
    // record 1. The length check further down measures that one.
    const QJsonArray good = QJsonDocument::fromJson(fixture()).array();
    QJsonArray fourteen;
    for (int i = 0; i < 14; ++i)
        fourteen.append(good[i % 2]);
    const QByteArray stored = QJsonDocument(fourteen).toJson(QJsonDocument::Compact);
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setData(kKey, stored);
    ASSERT_TRUE(defaults.waitForSaved());
    const QString path = defaults.fileName();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // The cut falls inside the last record.
    const QByteArray last = QJsonDocument(QJsonArray{good[1]}).toJson(QJsonDocument::Compact);
    // The cut takes 400 bytes off the end of the file. The last record has to be longer than that,
    // with some room for the characters that close the value, or the cut would reach the
    // thirteenth record and the expected 13 would be wrong.
    ASSERT_GT(last.size(), 420);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(whole.left(whole.size() - 400));
    file.close();

    UserDefaults::setStorageRootForTesting(QFileInfo(path).absolutePath()); // the next start
    start({placedRam()});
    EXPECT_EQ(manager->routers().size(), 13);
    EXPECT_EQ(storedList().size(), 13);
    // The copy of the damaged file is looked for after the save has finished, so the test does not
    // depend on how fast the store writes.
    ASSERT_TRUE(defaults.waitForSaved());
    const QStringList copies = QFileInfo(path).dir().entryList({QStringLiteral("Quorlet.conf.unreadable-*")});
    ASSERT_EQ(copies.size(), 1);
    QFile copy(QFileInfo(path).dir().filePath(copies.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), whole.left(whole.size() - 400));
    // What was read back is kept, and comes back after another start.
    UserDefaults::setStorageRootForTesting(QFileInfo(path).absolutePath());
    EXPECT_EQ(storedList().size(), 13);
    // The backup is compared as a beginning of the original value, because the lost end cannot be
    // known. It must hold no byte that was not there before.
    EXPECT_TRUE(stored.startsWith(defaults.dataForKey(kBackup)));
}

// The second frame is the 264 x 40 design size times 1.5, which gives 396 x 60, so frame and scale
// must come back together. The two records also differ in window level, which shows that levels
// are read per record.
TEST_F(Manager, StoredLayoutComesBackAtItsFramesAndScales)
{
    UserDefaults::standard().setData(kKey, fixture());
    start();
    ASSERT_EQ(manager->routers().size(), 2);
    const QList<WidgetRouter *> routers = manager->routers();
    EXPECT_EQ(routers[0]->widget()->frame(), QRectF(24, 836, 264, 40));
    EXPECT_DOUBLE_EQ(routers[0]->widget()->scale(), 1.0);
    EXPECT_EQ(routers[1]->widget()->frame(), QRectF(300, 600, 396, 60));
    EXPECT_DOUBLE_EQ(routers[1]->widget()->scale(), 1.5);
    EXPECT_TRUE(routers[1]->widget()->locked());
    EXPECT_EQ(routers[1]->widget()->widgetWindow()->level(), WindowLevels::Level::AboveNormal);
    EXPECT_EQ(routers[0]->widget()->widgetWindow()->level(), WindowLevels::Level::BelowNormal);
    // The look of the second widget survives the save at start.
    EXPECT_TRUE(storedList().at(1).toObject().contains(QStringLiteral("appereance")));
}

// While the layout is restored, nothing shorter than the whole list is ever
// written: a crash half-way through must not leave a layout with fewer widgets.
TEST_F(Manager, RestoreWritesTheWholeListOnce)
{
    // A key the records no longer carry: the restore writes the list again.
    QJsonArray list = QJsonDocument::fromJson(fixture()).array();
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject record = list.at(i).toObject();
        // The extra key makes the stored text differ from what the manager would write, so there
        // is a reason to save during the restore.
        record[QStringLiteral("retired")] = 1;
        list[i] = record;
    }
    UserDefaults::standard().setData(kKey, QJsonDocument(list).toJson(QJsonDocument::Compact));
    // The two steps of start() are done by hand here, because the signal has to be connected after
    // the manager exists and before crateFromInfos restores the list.
    manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
    QList<int> written;
    // The list length is read from the store at the moment of each save. A save after every
    // restored widget would record 1 and then 2, where one save of the whole list records just 2.
    QObject::connect(manager.get(), &WidgetManager::layoutSaved, [&] { written.append(storedList().size()); });
    manager->crateFromInfos({}, &skins);
    EXPECT_EQ(written, QList<int>{2});
    // Changes after the restore are saved at once again.
    manager->routers().first()->widget()->menuItem(BaseWindowController::TagLock)->trigger();
    EXPECT_EQ(written.size(), 2);
}

// A record whose type has no registered kind still gets a router, with a null widget. Code that
// walks the routers has to allow for that. Dropping the router would lose the record at the next
// save.
TEST_F(Manager, TypesWithoutAKindMakeNoWidgetButKeepTheirState)
{
    QJsonArray list = QJsonDocument::fromJson(fixture()).array();
    QJsonObject processes = list.at(0).toObject();
    processes["type"] = 5;
    processes["nibName"] = QStringLiteral("ProcessesWindow");
    list.append(processes);
    UserDefaults::standard().setData(kKey, QJsonDocument(list).toJson(QJsonDocument::Compact));
    start();
    ASSERT_EQ(manager->routers().size(), 3);
    EXPECT_EQ(manager->routers().at(2)->widget(), nullptr);
    EXPECT_EQ(storedList().at(2).toObject().value(QStringLiteral("type")).toInt(), 5);
}

TEST_F(Manager, SkinChangeFlagOnlyForTheUsersChanges)
{
    UserDefaults::standard().setData(kKey, fixture());
    start();
    // Restoring a layout may write to the store, yet it must not count as a change. The flag is
    // expected to turn true after the lock below.
    EXPECT_FALSE(WidgetManager::hasChanges());
    // Lock from the context menu: saved at once, and it is the user's change.
    BaseWindowController *cpu = manager->routers().first()->widget();
    manager->setIsEditingMode(true);
    cpu->menuItem(BaseWindowController::TagLock)->trigger();
    EXPECT_TRUE(WidgetManager::hasChanges());
    EXPECT_TRUE(storedList().at(0).toObject().value(QStringLiteral("isLocked")).toBool());
}

TEST_F(Manager, ContextMenuChangesSurviveARestart)
{
    UserDefaults::standard().setData(kKey, fixture());
    start();
    manager->setIsEditingMode(true);
    BaseWindowController *cpu = manager->routers().first()->widget();
    QMenu *menu = cpu->widgetControlMenu();
    // The menu is brought up to date before its texts are read. The widget is light at this point,
    // so the entry that switches its look offers "Dark".
    cpu->prepareMenuForOpening();
    EXPECT_EQ(cpu->menuItem(BaseWindowController::TagChangeUI)->text(), QStringLiteral("Dark"));
    QStringList titles;
    // Separators are left out, so the comparison covers the wording and order of the entries but
    // not how they are grouped.
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            titles << a->text();
    EXPECT_EQ(titles, (QStringList{"Remove the widget from desktop", "Remove all widgets from desktop", "Lock",
                                   "Restore defaults", "Dark", "Size", "Widget templates", "Customize widget",
                                   "Stop Editing"}));
    cpu->menuItem(BaseWindowController::TagLock)->trigger();
    cpu->menuItem(BaseWindowController::TagChangeUI)->trigger();
    // The third size sets the scale to 1.5. After the restart the frame is 264 x 1.5 = 396 by 40 x
    // 1.5 = 60, with its corner still at (24, 836).
    cpu->widgetScaleSubmenu()->actions().at(2)->trigger(); // Large
    cpu->widgetWindow()->setBlockChangePosition(false);

    manager.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    start();
    BaseWindowController *again = manager->routers().first()->widget();
    EXPECT_TRUE(again->locked());
    EXPECT_FALSE(again->isWhite());
    EXPECT_DOUBLE_EQ(again->scale(), 1.5);
    EXPECT_EQ(again->frame(), QRectF(24, 836, 396, 60));
}

TEST_F(Manager, WidgetPlacedInEditingModeJoinsAtTheNextSwitch)
{
    start();
    manager->setIsEditingMode(true);
    // The mode is already on when this widget is added, and adding it does not pass the mode on.
    // The widget joins when the mode is set again.
    manager->addWidget(8, QStringLiteral("CPUWindow"), true, QRectF(100, 100, 264, 40));
    ASSERT_EQ(manager->routers().size(), 1);
    BaseWindowController *placed = manager->routers().first()->widget();
    EXPECT_FALSE(placed->isInEditingMode());
    EXPECT_EQ(shell.editingStarts, 0);
    // The switch is handed on also when it already holds that value.
    manager->setIsEditingMode(true);
    EXPECT_TRUE(placed->isInEditingMode());
}

TEST_F(Manager, StoredFrameOnNoScreenIsShownOnTheNearestAndKeptUntilMoved)
{
    // The CPU widget's entry for the one 1440 x 900 screen lies left of it.
    QJsonArray list = QJsonDocument::fromJson(fixture()).array();
    QJsonObject cpu = list.at(0).toObject();
    QJsonArray frames = cpu.value(QStringLiteral("framesArray")).toArray();
    QJsonObject entry = frames.at(0).toObject();
    // This frame covers x from -900 to -636, wholly left of the screen. Showing it moves x to 0,
    // the nearest position that fits, and leaves y at 300. The state and the stored record keep
    // -900, so the place is not forgotten while its screen is away.
    entry[QStringLiteral("widgetFrame")] = QJsonArray{QJsonArray{-900, 300}, QJsonArray{264, 40}};
    frames[0] = entry;
    cpu[QStringLiteral("framesArray")] = frames;
    list[0] = cpu;
    UserDefaults::standard().setData(kKey, QJsonDocument(list).toJson(QJsonDocument::Compact));
    start();
    WidgetRouter *router = manager->routers().first();
    EXPECT_EQ(router->widget()->frame(), QRectF(0, 300, 264, 40));
    EXPECT_EQ(manager->stateOf(router)->frame(), QRectF(-900, 300, 264, 40));
    EXPECT_EQ(storedList().at(0).toObject().value(QStringLiteral("frame")).toArray(),
              (QJsonArray{QJsonArray{-900, 300}, QJsonArray{264, 40}}));

    // A screen change that leaves the frame on no screen again.
    useScreens({QRectF(0, 0, 1440, 900), QRectF(-1920, 0, 1920, 1080)});
    // With a screen on the left the stored frame would be visible. Taking that screen away again
    // must lead to the same shown frame as at the start, without drifting.
    manager->screenParametersDidChange();
    useScreens({QRectF(0, 0, 1440, 900)});
    manager->screenParametersDidChange();
    EXPECT_EQ(router->widget()->frame(), QRectF(0, 300, 264, 40));

    // The user's move stores the frame it is shown at.
    manager->updateFrameWithRouter(router, router->widget()->frame());
    EXPECT_EQ(storedList().at(0).toObject().value(QStringLiteral("frame")).toArray(),
              (QJsonArray{QJsonArray{0, 300}, QJsonArray{264, 40}}));
}

TEST_F(Manager, ADragClosesTheNoDataPopupAndHoldsItBackUntilRelease)
{
    start();
    manager->addWidget(8, QStringLiteral("CPUWindow"), true, QRectF(100, 100, 264, 40));
    BaseWindowController *widget = manager->routers().first()->widget();
    auto *placeholder = new NoDataView(widget->widgetContentView());
    widget->setPopoverHandler(placeholder);
    int closes = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("close_required_window"), &context,
                                                    [&](const Notification &) { ++closes; });
    manager->setIsEditingMode(true);
    // The point lies inside the widget, which covers x from 100 to 364 and y from 100 to 140. The
    // press asks once for popups to close and blocks the placeholder's popup until the button is
    // released.
    widget->mouseDownAtGlobalPosition(QPointF(110, 110));
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(placeholder->deniedShowPopup());
    widget->mouseUpInWorkingLocation();
    EXPECT_FALSE(placeholder->deniedShowPopup());
    // It follows the widget's scale and form.
    widget->setScale(1.5);
    EXPECT_DOUBLE_EQ(placeholder->scale(), 1.5);
}

TEST_F(Manager, ThePlaceholderOfTheContentViewIsFoundWhenTheWindowIsBuilt)
{
    // Puts the placeholder into the content view and tells nobody. The test never calls
    // setPopoverHandler, so a handler found later must have been discovered while the window was
    // built.
    struct WithPlaceholder : DemoWindowController
    {
        using DemoWindowController::DemoWindowController;
        WidgetContentView *makeContentView() override
        {
            WidgetContentView *view = DemoWindowController::makeContentView();
            new NoDataView(view);
            return view;
        }
    };
    // Takes the place of the demo kind that SetUp registered for type 8. It has to happen before
    // addWidget, which creates the widget through the factory; TearDown removes it again.
    WidgetFactory::registerKind(8, [](const WidgetCreationContext &context) -> std::unique_ptr<BaseWindowController> {
        return std::make_unique<WithPlaceholder>(context.type, context.nibName, context.screenDelegate);
    });
    start();
    manager->addWidget(8, QStringLiteral("CPUWindow"), true, QRectF(100, 100, 264, 40));
    BaseWindowController *widget = manager->routers().first()->widget();
    ASSERT_NE(widget->popoverHandler(), nullptr);
    EXPECT_EQ(widget->popoverHandler()->parentWidget(), widget->widgetContentView());
}

TEST_F(Manager, PlaceCheck)
{
    useScreens({QRectF(0, 0, 1440, 900), QRectF(1440, 0, 1920, 1080)});
    start();
    manager->addWidget(8, QStringLiteral("CPUWindow"), true, QRectF(100, 100, 264, 40));
    WidgetRouter *placed = manager->routers().first();
    // A kind with no widget class here: stored, no window.
    manager->addWidget(5, QStringLiteral("ProcessesWindow"), true, QRectF(900, 500, 264, 144));
    ASSERT_EQ(manager->routers().at(1)->widget(), nullptr);
    // The top edge of the first screen is at 900. A frame from 800.05 ends at 900.05 and passes,
    // one from 800.2 ends at 900.2 and does not, so the tolerance lies between 0.05 and 0.2 point.
    // The router names the widget being moved, which must not collide with itself. The last frame
    // runs from x 1300 to 1564, across both screens, and passes because overlap is allowed.
    const struct { QRectF frame; WidgetRouter *router; bool overlay; bool allowed; const char *what; } cases[] = {
        {QRectF(950, 550, 100, 50), nullptr, false, true, "over a stored widget that has no window"},
        {QRectF(600, 600, 200, 100), nullptr, false, true, "inside one screen, clear of widgets"},
        {QRectF(600, 800.05, 200, 100), nullptr, false, true, "0.05 point over the top edge"},
        {QRectF(600, 800.2, 200, 100), nullptr, false, false, "0.2 point over the top edge"},
        {QRectF(1400, 600, 200, 100), nullptr, false, false, "across two screens"},
        {QRectF(-5000, -5000, 200, 100), nullptr, false, false, "on no screen"},
        {QRectF(150, 110, 200, 100), nullptr, false, false, "over a placed widget"},
        {QRectF(100, 100, 264, 40), placed, false, true, "a widget at its own frame"},
        {QRectF(1300, 100, 264, 40), nullptr, true, true, "overlap allowed: half off and anywhere"},
    };
    for (const auto &c : cases) {
        // Set on every turn, since the manager keeps the value and the overlay case would
        // otherwise affect any case added after it.
        manager->setIsOverlay(c.overlay);
        EXPECT_EQ(manager->canWithRouterMoveWidgetToPosition(c.router, c.frame), c.allowed) << c.what;
    }
}

TEST_F(Manager, UnscaledSizeAndScaleChangeKeepTheLowerLeftCorner)
{
    start();
    manager->addWidget(8, QStringLiteral("CPUWindow"), true, QRectF(100, 100, 264, 40));
    WidgetRouter *router = manager->routers().first();
    EXPECT_EQ(manager->unscaledSizeWithRouter(router), QSizeF(264, 40));
    // The request goes through the router, so the state and the window must both change. At scale
    // 2 the size becomes 528 x 80 while the origin stays at (100, 100), and dividing by the scale
    // gives 264 x 40 again.
    router->widgetRequestsChangeScale(router->widget(), 2.0);
    EXPECT_EQ(manager->stateOf(router)->frame(), QRectF(100, 100, 528, 80));
    EXPECT_EQ(router->widget()->frame(), QRectF(100, 100, 528, 80));
    EXPECT_EQ(manager->unscaledSizeWithRouter(router), QSizeF(264, 40));
}

TEST_F(Manager, ScreenChangeMovesWindowsWithoutTouchingStates)
{
    UserDefaults::standard().setData(kKey, fixture());
    start();
    // Taken after the start, so that a save made while restoring does not count as a change caused
    // by the screens.
    const QByteArray before = UserDefaults::standard().dataForKey(kKey);
    useScreens({QRectF(0, 0, 1440, 900), QRectF(1440, -180, 1920, 1080)});
    manager->screenParametersDidChange();
    BaseWindowController *cpu = manager->routers().first()->widget();
    // Frame and scale both come from the record's entry for this pair of screens. The widget moves
    // from (24, 836) at scale 1 to (2000, 500) at 1.5, and the stored bytes stay the same because
    // both entries were already in them.
    EXPECT_EQ(cpu->frame(), QRectF(2000, 500, 396, 60));
    EXPECT_DOUBLE_EQ(cpu->scale(), 1.5);
    EXPECT_EQ(UserDefaults::standard().dataForKey(kKey), before);
}

namespace {

// A file that cannot be opened gives empty bytes, so a comparison with expected content fails
// instead of stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fatal assertions need a function that returns void, and they leave only this helper: the
// calling test records the failure and goes on. The file is closed on return, so the bytes are
// there for the next reader.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// n records of the fixture, one after the other.
QByteArray layoutOf(int n)
{
    // Records 0 and 1 alternate, so layoutOf(3) is record 0, record 1 and record 0 again. Repeats
    // are meant: several widgets may share a name and a frame.
    const QJsonArray good = QJsonDocument::fromJson(fixture()).array();
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(good[i % 2]);
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// The settings file's line for a stored layout, as the store writes it.
QByteArray layoutLine(const QByteArray &layout)
{
    // Lets the store do the escaping, so tests need not copy its file format. As a side effect
    // this replaces the stored layout and rewrites the settings file, so all lines must be fetched
    // before a test writes its own file.
    UserDefaults &d = UserDefaults::standard();
    d.setData(kKey, layout);
    EXPECT_TRUE(d.waitForSaved());
    for (const QByteArray &line : fileBytes(d.fileName()).split('\n'))
        if (line.startsWith(kKey.toLatin1() + "="))
            return line;
    // A non-fatal failure is used because this function returns a value, which the fatal form does
    // not allow.
    ADD_FAILURE() << "no layout line";
    return QByteArray();
}

QString settingsFolder() { return QFileInfo(UserDefaults::standard().fileName()).absolutePath(); }

// Lists the copies the store made of settings files it could not read cleanly. The tests expect
// exactly one per damaged file, so a second copy is a failure too.
QStringList copiesAside()
{
    return QDir(settingsFolder()).entryList({QStringLiteral("Quorlet.conf.unreadable-*")});
}

} // namespace

// A settings file that gives the layout twice (a second [General] of a hand
// edit or a merge), either way round: the value with more widgets is shown and
// stored, the other is kept aside, the file is copied aside and the user hears
// of it.
TEST_F(Manager, LayoutGivenTwiceShowsTheFullerOne)
{
    // Both orders are tried, because a reader that simply took the first or the last value would
    // pass one of them by luck.
    for (const bool fullerFirst : {true, false}) {
        TestEnvironment::resetUserDefaults();
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QByteArray fourteen = layoutLine(layoutOf(14));
        const QByteArray three = layoutLine(layoutOf(3));
        const QByteArray first = fullerFirst ? fourteen : three;
        const QByteArray second = fullerFirst ? three : fourteen;
        const QByteArray bytes = "[General]\n" + first + "\nqrl_widget_grid=true\n\n[General]\n" + second + "\n";
        writeFile(UserDefaults::standard().fileName(), bytes);
        QStringList told;
        // The handler refers to the local list, so it is removed before the list goes out of scope
        // at the end of the turn.
        UserDefaults::setWriteFailureHandler([&](const QString &text) { told << text; });
        UserDefaults::setStorageRootForTesting(settingsFolder()); // the next start

        start();
        EXPECT_EQ(manager->routers().size(), 14) << fullerFirst;
        EXPECT_EQ(storedList().size(), 14) << fullerFirst;
        EXPECT_EQ(UserDefaults::standard().dataForKey(kBackup), layoutOf(3)) << fullerFirst;
        ASSERT_TRUE(UserDefaults::standard().waitForSaved());
        ASSERT_EQ(copiesAside().size(), 1) << fullerFirst;
        EXPECT_EQ(fileBytes(QDir(settingsFolder()).filePath(copiesAside().first())), bytes) << fullerFirst;
        // The message reaches the handler through the event loop, not during start(), so the test
        // lets the loop run until it arrives.
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !told.isEmpty(); })) << fullerFirst;
        UserDefaults::setWriteFailureHandler(nullptr);

        UserDefaults::setStorageRootForTesting(settingsFolder());
        // The file written after the repair has to read without error, or the user would be told
        // about the same damage at every start.
        EXPECT_FALSE(UserDefaults::standard().hadReadError()) << fullerFirst;
        EXPECT_EQ(storedList().size(), 14) << fullerFirst;
    }
}

// One stray byte or NUL in the settings file costs the record it stands in,
// never the rest: the other widgets come back, the layout as it was and the
// file are kept aside.
TEST_F(Manager, StrayByteInTheFileCostsOnlyItsRecord)
{
    struct Case
    {
        const char *what;
        QByteArray inserted; // after the fifth "CPUWindow", or in another setting
        bool inLayout;
        int shown;
        bool layoutKeptAside; // the layout no longer parses as a whole
    };
    // The lone byte makes the whole list unparseable, so records are recovered one by one and 14 -
    // 1 = 13 remain. The NUL leaves the list readable, and the bytes in the other setting do not
    // touch it, so both cases show all 14 and need no layout backup.
    const Case cases[] = {
        {"a byte that is no UTF-8 in a nibName", "\xc3", true, 13, true},
        // JSON takes a NUL inside a text: the record reads, with the byte in its nibName.
        {"a NUL in a record", QByteArray(1, '\0'), true, 14, false},
        {"no UTF-8 in another setting", "\xff\xfe", false, 14, false},
    };
    for (const Case &c : cases) {
        TestEnvironment::resetUserDefaults();
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QByteArray line = layoutLine(layoutOf(14));
        QByteArray id = "qrl_analytics_distinct_id=4F2A";
        qsizetype at = -1;
        // Starting from -1, the first search begins at 0, and each later one begins just past the
        // previous hit. Five rounds end at the fifth name, which has whole records on both sides,
        // so the test shows that reading goes on after the damage.
        for (int n = 0; n < 5; ++n)
            at = line.indexOf("CPUWindow", at + 1);
        ASSERT_GT(at, 0);
        // The name has nine characters, so at + 9 puts the bytes directly behind it, inside the
        // JSON string.
        if (c.inLayout)
            line.insert(at + 9, c.inserted);
        else
            id += c.inserted;
        const QByteArray bytes = "[General]\n" + id + "\n" + line + "\nqrl_widget_grid=true\n";
        writeFile(UserDefaults::standard().fileName(), bytes);
        UserDefaults::setStorageRootForTesting(settingsFolder());

        start();
        EXPECT_EQ(manager->routers().size(), c.shown) << c.what;
        // This setting stands after the damaged line, so it also shows that the rest of the file
        // is still read.
        EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("qrl_widget_grid"))) << c.what;
        ASSERT_TRUE(UserDefaults::standard().waitForSaved());
        if (c.layoutKeptAside) {
            EXPECT_TRUE(UserDefaults::standard().dataForKey(kBackup).contains("CPUWindow" + c.inserted)) << c.what;
        }
        // The file as it was is kept once anything is saved.
        UserDefaults::standard().setBool(QStringLiteral("changed"), true);
        ASSERT_TRUE(UserDefaults::standard().waitForSaved());
        ASSERT_EQ(copiesAside().size(), 1) << c.what;
        EXPECT_EQ(fileBytes(QDir(settingsFolder()).filePath(copiesAside().first())), bytes) << c.what;
        UserDefaults::setStorageRootForTesting(settingsFolder());
        EXPECT_EQ(storedList().size(), c.shown) << c.what;
    }
}

// A file cut inside the layout's value, before any whole widget: nothing can
// be shown, so the main window opens as at a first start, the value is kept
// aside and goes, and the next start is a clean one.
TEST_F(Manager, LayoutCutBeforeItsFirstWidgetStartsAsAtAFirstStart)
{
    struct Case
    {
        const char *what;
        int keep; // bytes of the layout's line that are left
    };
    // The key, the equals sign, the quote and "@ByteArray(" take 20 + 1 + 1 + 11 = 33 bytes.
    // Keeping 28 leaves the marker as "@ByteA"; keeping 120 leaves 87 bytes of the list, which end
    // inside its first record. The check on the line's start guards these numbers.
    const Case cases[] = {{"cut inside @ByteArray(", 28}, {"cut inside the first record", 120}};
    for (const Case &c : cases) {
        TestEnvironment::resetUserDefaults();
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QByteArray line = layoutLine(layoutOf(14));
        ASSERT_TRUE(line.startsWith("widgets_saved_states=\"@ByteArray(")) << line.left(40).toStdString();
        // The layout's line comes last and has no line end, so the file stops in the middle of the
        // value as a cut file would.
        const QByteArray bytes = "[General]\nqrl_widget_grid=true\n" + line.left(c.keep);
        writeFile(UserDefaults::standard().fileName(), bytes);
        QStringList told;
        UserDefaults::setWriteFailureHandler([&](const QString &text) { told << text; });
        UserDefaults::setStorageRootForTesting(settingsFolder());

        // The shell counts over the life of the fixture. Assigning a fresh one sets its counts
        // back to zero and keeps its address, so each expected count of 1 belongs to a single
        // start.
        shell = RecordingShell();
        start();
        EXPECT_TRUE(manager->routers().isEmpty()) << c.what;
        EXPECT_EQ(shell.appMenuShown, 1) << c.what;
        EXPECT_FALSE(UserDefaults::standard().contains(kKey)) << c.what;
        ASSERT_TRUE(UserDefaults::standard().waitForSaved());
        ASSERT_EQ(copiesAside().size(), 1) << c.what;
        EXPECT_EQ(fileBytes(QDir(settingsFolder()).filePath(copiesAside().first())), bytes) << c.what;
        // The INI format doubles an @ at the start of a text. Finding "@@" would mean that the
        // remains of the cut value had been written back as ordinary text.
        EXPECT_FALSE(fileBytes(UserDefaults::standard().fileName()).contains("@@")) << c.what;
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !told.isEmpty(); })) << c.what;

        // The next start: nothing stored, nothing to say, the main window again.
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        UserDefaults::setStorageRootForTesting(settingsFolder());
        told.clear();
        shell = RecordingShell();
        start();
        EXPECT_FALSE(UserDefaults::standard().hadReadError()) << c.what;
        EXPECT_EQ(shell.appMenuShown, 1) << c.what;
        EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("qrl_widget_grid"))) << c.what;
        // The absence of a message cannot be waited for, so the loop runs for a while to give a
        // late one the chance to arrive.
        TestEventLoop::spin(100);
        EXPECT_TRUE(told.isEmpty()) << c.what;
        UserDefaults::setWriteFailureHandler(nullptr);
    }
}

// A start and a quit without a change by the user leave every stored byte as
// it was, a disk widget whose stored height is its variant's but for the last
// bit of the arithmetic included.
TEST_F(Manager, StartAndQuitLeaveTheFileAsItWas)
{
    const auto size = WidgetDesigns::installed().variantSize(4, QStringLiteral("HDDWindow"));
    ASSERT_TRUE(size.has_value());
    const double k = 0.6;
    // The next double above the product, so the stored height differs from height times scale in
    // its last bit. Replacing it with a freshly computed value would change the file even though
    // nobody changed the widget.
    const double height = std::nextafter(size->height() * k, 1e9);
    QJsonArray list = QJsonDocument::fromJson(fixture()).array();
    QJsonObject disk = list.at(0).toObject();
    const QJsonArray frame{QJsonArray{500, 498}, QJsonArray{size->width() * k, height}};
    disk["type"] = 4;
    disk["nibName"] = QStringLiteral("HDDWindow");
    disk["scale"] = k;
    disk["scaleArray"] =
        QJsonArray{QJsonObject{{"scale", k}, {"screenSize", QJsonArray{1440, 900}}, {"allScreensSize", "0.0-1440.0 && 0.0-900.0"}}};
    disk["frame"] = frame;
    disk["framesArray"] = QJsonArray{QJsonObject{{"widgetFrame", frame},
                                                 {"allScreensSize", "0.0-1440.0 && 0.0-900.0"},
                                                 {"widgetScreenFrame", QJsonArray{QJsonArray{0, 0}, QJsonArray{1440, 900}}}}};
    list.append(disk);
    UserDefaults &d = UserDefaults::standard();
    d.setData(kKey, QJsonDocument(list).toJson(QJsonDocument::Compact));
    d.setBool(QStringLiteral("qrl_widget_grid"), true);
    ASSERT_TRUE(d.waitForSaved());
    // The reference is what the store itself wrote and not the JSON built above, so the comparison
    // is not upset by formatting.
    const QByteArray bytes = fileBytes(d.fileName());
    UserDefaults::setStorageRootForTesting(settingsFolder());

    start();
    ASSERT_EQ(manager->routers().size(), 3);
    // The manager is destroyed before the final save, as at a quit, so anything it might still
    // store on its way out would show in the comparison.
    manager.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(UserDefaults::saveAllBeforeQuit(), QString());
    EXPECT_EQ(fileBytes(d.fileName()), bytes);
}

// A stored frame no screen can ever show (a hand-edited 1e308) is placed on
// the nearest screen, and stored so.
TEST_F(Manager, FrameNoScreenCanShowIsPlacedOnAScreen)
{
    QJsonArray list = QJsonDocument::fromJson(fixture()).array();
    QJsonObject cpu = list.at(0).toObject();
    QJsonArray frames = cpu.value(QStringLiteral("framesArray")).toArray();
    QJsonObject entry = frames.at(0).toObject();
    // Unlike the frame at -900, which is kept for a screen that may return, this position is given
    // up: the state and the stored record both take the corrected frame.
    entry[QStringLiteral("widgetFrame")] = QJsonArray{QJsonArray{1e308, 300}, QJsonArray{264, 40}};
    frames[0] = entry;
    cpu[QStringLiteral("framesArray")] = frames;
    list[0] = cpu;
    UserDefaults::standard().setData(kKey, QJsonDocument(list).toJson(QJsonDocument::Compact));
    start();
    WidgetRouter *router = manager->routers().first();
    // The frame is moved to the right edge, which is nearest to the huge x: 1440 - 264 = 1176. The
    // y of 300 already fits and stays.
    const QRectF placed(1440 - 264, 300, 264, 40);
    EXPECT_EQ(router->widget()->frame(), placed);
    EXPECT_EQ(manager->stateOf(router)->frame(), placed);
    EXPECT_EQ(storedList().at(0).toObject().value(QStringLiteral("frame")).toArray(),
              (QJsonArray{QJsonArray{1176, 300}, QJsonArray{264, 40}}));
}
