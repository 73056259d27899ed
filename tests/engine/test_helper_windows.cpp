/*
 * Checks the helper windows and the controllers behind desktop widgets by feeding them synthetic
 * Qt events and reading back frames, masks, colours, menu titles and timer state. The fixtures
 * build on each other: the base one resets user defaults and installs one 1440 by 900 screen, and
 * the derived one adds a registered widget kind and a manager. Window frames and reported points
 * are y-up, while the mouse events carry Qt's y-down global positions, so expected values are
 * often the result of a flip against the height of 900. The long-press test uses neither fixture
 * and drives a bare controller.
 */
#include "support/EngineTestSupport.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/BluryWindow.h"
#include "engine/DemoWidget.h"
#include "engine/DragIndicatorWindow.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetRouter.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "themes/SkinManager.h"
#include "uikit/ImageViews.h"

#include <QAction>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Flattens the delegate calls into one ordered list, so a single comparison checks both order and
// coordinates. Calls that report a point add two entries, the exit adds one.
class Recorder : public DragIndicatorWindowDelegate
{
public:
    void mouseEnteredToDragIndicatorWindowAtPoint(const QPointF &p) override { log << "entered" << point(p); }
    void mouseDownInDragIndicatorWindowAtPoint(const QPointF &p) override { log << "down" << point(p); }
    void mouseDraggedInDragIndicatorWindowAtPoint(const QPointF &p) override { log << "dragged" << point(p); }
    void mouseUpInDragIndicatorWindowAtPoint(const QPointF &p) override { log << "up" << point(p); }
    void mouseExitedFromDragIndicatorWindowAtPoint(const QPointF &) override { log << "exited"; }
    static QString point(const QPointF &p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }
    QStringList log;
};

// The local position is fixed at (5, 5); only the global one varies. Delivery is synchronous, so
// the event can live on the stack and its effects are visible as soon as this returns.
void send(QWidget *target, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPointF qtGlobal)
{
    QMouseEvent e(type, QPointF(5, 5), QPointF(5, 5), qtGlobal, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &e);
}

class HelperWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        useScreens({QRectF(0, 0, 1440, 900)});
    }
    // The screen provider is global state, so it is cleared to keep the fake screen out of later
    // tests.
    void TearDown() override { ScreenGeometry::setProvider(nullptr); }
};

} // namespace

TEST_F(HelperWindows, BlurViewFillsItsWindowAndBorderlessMasksStay)
{
    BluryWindow blur;
    // The second frame hangs 40 points off the left edge and touches the top (850 + 50 = 900); it
    // must be kept as given, and the blur view stays at its window's own origin.
    for (const QRectF &frame : {QRectF(300, 200, 100, 50), QRectF(-40, 850, 100, 50)}) {
        blur.setFrame(frame);
        EXPECT_EQ(blur.frame(), frame);
        EXPECT_EQ(blur.bluryView()->geometry(), QRect(0, 0, 100, 50));
    }
    blur.setStyleMask(1 | 8);
    EXPECT_EQ(blur.styleMask(), 0u);
    DragIndicatorWindow frame;
    frame.setStyleMask(1 | 8);
    EXPECT_EQ(frame.styleMask(), 0u);
    DragIndicatorWindow titled;
    // With bit 1 in the initial mask a later mask is accepted, but without bit 8: 1 | 2 | 8 = 11
    // comes back as 3. The windows above, given no initial mask, stay at 0.
    titled.setInitialStyleMask(1);
    titled.setStyleMask(1 | 2 | 8);
    EXPECT_EQ(titled.styleMask(), 3u);
}

TEST_F(HelperWindows, EditingFrameReportsScreenPointsOnce)
{
    DragIndicatorWindow window;
    Recorder recorder;
    window.setDragDelegate(&recorder);
    int rightPresses = 0;
    QObject::connect(&window, &DragIndicatorWindow::rightMouseDown, [&rightPresses] { ++rightPresses; });
    // Qt (10, 100) on a 900-point-high primary screen is y-up (10, 800).
    const QPointF qt(10, 100);
    // Two enters in a row must give one "entered" entry, since the window remembers that the
    // pointer is already inside.
    for (int i = 0; i < 2; ++i) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), qt);
        QCoreApplication::sendEvent(&window, &enter);
    }
    EXPECT_TRUE(window.isEntered());
    send(&window, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, qt);
    // The drag point flips to 900 - 110 = 790.
    send(&window, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPointF(20, 110));
    send(&window, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, QPointF(25, 110)); // hover: no drag
    send(&window, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(20, 110));
    // A right press goes out through the signal alone and leaves no entry in the delegate's log.
    send(&window, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, qt);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&window, &leave);
    EXPECT_EQ(recorder.log, (QStringList{"entered", "10,800", "down", "10,800", "dragged", "20,790", "up", "20,790",
                                         "exited"}));
    EXPECT_EQ(rightPresses, 1);
    EXPECT_FALSE(window.isEntered());
    // With no delegate the reports go nowhere.
    window.setDragDelegate(nullptr);
    send(&window, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, qt);
    // Still the nine entries from before: four reports of two entries each, plus "exited".
    EXPECT_EQ(recorder.log.size(), 9);
}

namespace {

// A kind that starts a long-press timer at a plain press.
class LongPressController : public DemoWindowController
{
public:
    using DemoWindowController::DemoWindowController;
    // The interval of ten seconds is far longer than the test, so a timer that is gone was stopped
    // by the controller and did not run out. The controller is its parent.
    void startCheckLongPress(const QPointF &) override
    {
        ++presses;
        auto *timer = new QTimer(this);
        timer->start(10000);
        setLongPressTimer(timer);
    }
    void mouseExitedFromWorkingLocation() override { ++exits; }
    int presses = 0;
    int exits = 0;
};

class Controllers : public HelperWindows
{
protected:
    void SetUp() override
    {
        // The screen and defaults must be in place before the manager exists, and the kind must be
        // registered before place() asks for it.
        HelperWindows::SetUp();
        DemoWidget::registerKind(8);
        manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
    }
    void TearDown() override
    {
        // The manager goes first, while the shell it points to is alive. Objects it left to
        // deleteLater() are then flushed by hand, as no event loop runs here to do so, and only
        // after that is the kind unregistered.
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WidgetFactory::unregisterKind(8);
        HelperWindows::TearDown();
    }
    BaseWindowController *place(const QRectF &frame)
    {
        manager->addWidget(8, QStringLiteral("CPUWindow"), true, frame);
        // Relies on the manager appending the new router at the end of its list.
        return manager->routers().last()->widget();
    }
    RecordingShell shell;
    std::unique_ptr<WidgetManager> manager;
};

} // namespace

TEST_F(Controllers, LockedWidgetStandsOnItsTintedBackingOutsideEditingMode)
{
    BaseWindowController *cpu = place(QRectF(100, 100, 264, 40));
    EXPECT_EQ(cpu->blurWindow(), nullptr) << "an unlocked widget has no backing window";

    cpu->menuItem(BaseWindowController::TagLock)->trigger(); // outside editing mode: asks for it first
    EXPECT_EQ(shell.editingStarts, 1);
    manager->setIsEditingMode(true);
    // While editing, the backing may be either not yet created or fully transparent; both are
    // accepted.
    EXPECT_TRUE(!cpu->blurWindow() || cpu->blurWindow()->alphaValue() == 0.0);
    manager->setIsEditingMode(false);
    BluryWindow *blur = cpu->blurWindow();
    ASSERT_TRUE(blur);
    EXPECT_DOUBLE_EQ(blur->alphaValue(), 1.0);
    EXPECT_TRUE(blur->isVisible());
    EXPECT_EQ(cpu->widgetWindow()->level(), WindowLevels::Level::AboveNormal);
    // The backing extends 14 points on each side: 100 - 14 = 86, 264 + 28 = 292, 40 + 28 = 68.
    EXPECT_EQ(blur->frame(), QRectF(86, 86, 292, 68));
    // The tint contrasts with the widget's own colour: black behind a white one, white otherwise,
    // at alpha 51 of 255, or 20%.
    EXPECT_EQ(blur->color(), QColor(0, 0, 0, 51));
    cpu->setIsWhite(false);
    EXPECT_EQ(blur->color(), QColor(255, 255, 255, 51));
    // Near the top edge 14 points would leave the screen: 8 then.
    cpu->setFrame(QRectF(100, 850, 264, 40));
    // Pending events are run before the backing's new frame is read. A margin of 14 would reach
    // 850 + 40 + 14 = 904, past 900, whereas 8 ends at 898.
    QCoreApplication::processEvents();
    EXPECT_EQ(blur->frame(), QRectF(92, 842, 280, 56));
    cpu->close();
    EXPECT_FALSE(blur->isVisible());
}

TEST_F(Controllers, MenuTitlesComeFromTheStringTable)
{
    BaseWindowController *cpu = place(QRectF(100, 100, 264, 40));
    cpu->setIsWhite(false);
    cpu->prepareMenuForOpening();
    QStringList titles;
    for (QAction *a : cpu->widgetControlMenu()->actions())
        if (!a->isSeparator())
            titles << a->text();
    EXPECT_EQ(titles, (QStringList{"Remove the widget from desktop", "Remove all widgets from desktop", "Lock",
                                   "Restore defaults", "Light", "Size", "Widget templates", "Customize widget",
                                   "Start Editing"}));
    QStringList sizes;
    for (QAction *a : cpu->widgetScaleSubmenu()->actions())
        sizes << a->text();
    EXPECT_EQ(sizes, (QStringList{"Small", "Normal", "Large"}));
}

TEST(LongPress, TimerStopsAtReleaseExitAndEditingToggles)
{
    TestEnvironment::resetUserDefaults();
    // Declared before the controller so that it is destroyed after it.
    NullScreenDelegate nobody;
    LongPressController controller(8, QStringLiteral("CPUWindow"), &nobody);
    ASSERT_TRUE(controller.setUp());
    // Mouse buttons are sent to the viewport, but the leave event further down goes to the window
    // itself.
    QWidget *viewport = controller.widgetWindow()->viewport();
    auto press = [&] { send(viewport, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPointF(5, 5)); };

    press();
    ASSERT_EQ(controller.presses, 1);
    ASSERT_TRUE(controller.longPressTimer());
    send(viewport, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, QPointF(5, 5));
    EXPECT_FALSE(controller.longPressTimer());

    press();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(controller.widgetWindow(), &leave);
    EXPECT_FALSE(controller.longPressTimer());
    EXPECT_EQ(controller.exits, 1);

    press();
    controller.changeEditingMode();
    EXPECT_FALSE(controller.longPressTimer());

    // In editing mode a press moves the widget; no long press starts.
    controller.setIsInEditingMode(true);
    press();
    // Three presses came before editing mode; the fourth must not reach startCheckLongPress().
    EXPECT_EQ(controller.presses, 3);
}
