/*
 * Clicks and sets the switch-like controls and checks their state, the placing of their parts and
 * how many signals they send. Mouse events are delivered synchronously, so state and counters can
 * be read right after a click, while sliding parts need the event loop to run before their
 * geometry is final. Counters are never reset within a test, so each expected count is a running
 * total. Throughout, clicks are told apart from changes made by code, which must stay silent.
 */
#include "RenderHelpers.h"

#include "uikit/ColorHex.h"
#include "uikit/EditingBackgroundViewSwitcher.h"
#include "uikit/Switches.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <memory>
#include <gtest/gtest.h>

namespace {
// Counts emissions of a signal (the tests do not link Qt Test).
template<class Obj, class Sig>
std::shared_ptr<int> countSignal(Obj *obj, Sig sig)
{
    // The lambda holds its own reference to the counter, so it stays valid for as long as the
    // connection does. Passing obj as context too ends the connection with the sender.
    auto n = std::make_shared<int>(0);
    QObject::connect(obj, sig, obj, [n] { ++*n; });
    return n;
}

void clickAt(QWidget *w, QPointF at)
{
    // The press lists the left button as held and the release lists none, as Qt does for a real
    // click; a control that acts on either half is therefore served.
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

// Lets the 0.3 s slides run to their end.
void finishAnimations()
{
    QElapsedTimer t;
    t.start();
    // The animations advance on timers, so events must be processed while waiting; 450 ms leaves
    // half as much again as a slide takes.
    while (t.elapsed() < 450)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

TEST(QRSwitch, KnobPlacesAndClicks)
{
    QRSwitch s;
    s.resize(51, 22);
    const auto actions = countSignal(&s, &QRSwitch::activated);
    EXPECT_FALSE(s.isOn());
    // One point of margin all round leaves a 20-point circle in the 22-point height. Switched on,
    // it sits at 51 - 1 - 20 = 30.
    EXPECT_EQ(s.circleView()->geometry(), QRect(1, 1, 20, 20));
    // The false argument skips the slide, which is why the geometry can be checked at once.
    s.setIsOn(true, false);
    EXPECT_EQ(s.circleView()->geometry(), QRect(30, 1, 20, 20));
    EXPECT_EQ(s.backgroundColor(), s.palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_EQ(*actions, 0); // code changes send nothing

    clickAt(&s, QPointF(10, 10));
    EXPECT_FALSE(s.isOn());
    EXPECT_EQ(*actions, 1);
    finishAnimations();
    EXPECT_EQ(s.circleView()->geometry(), QRect(1, 1, 20, 20));
    EXPECT_EQ(s.backgroundColor(), QColor(0, 0, 0, 13));
    // An animation may be gone or merely stopped. The emptiness test comes first so that state()
    // is not called on a null pointer.
    EXPECT_TRUE(s.findChildren<QAbstractAnimation *>().isEmpty() ||
                s.findChild<QAbstractAnimation *>()->state() == QAbstractAnimation::Stopped);

    s.setEnabled(false);
    // Qt does not pass mouse events on to a disabled widget's handlers, so neither state nor count
    // may move.
    clickAt(&s, QPointF(10, 10));
    EXPECT_FALSE(s.isOn());
    EXPECT_EQ(*actions, 1);
}

TEST(QRSegmentControll, ClicksPickTheSegmentUnderThePointer)
{
    QRSegmentControll c;
    c.resize(300, 40);
    const auto actions = countSignal(&c, &QRSegmentControll::activated);
    // Without titles a click has no segment to pick (and must not divide by zero).
    clickAt(&c, QPointF(150, 20));
    EXPECT_EQ(*actions, 0);
    c.setSelectedSegment(2);
    EXPECT_EQ(c.selectedSegment(), 0);

    c.configurateWithTitles({QStringLiteral("All"), QStringLiteral("Mine"), QStringLiteral("New")});
    ASSERT_EQ(c.labels().size(), 3);
    struct Case { double x; int segment; };
    // Segments are 100 wide and own their left edge: 99.9 is still segment 0, 100 is already 1.
    // Each case lands on another segment than the one before, giving five actions.
    for (const Case k : {Case{150, 1}, Case{0, 0}, Case{99.9, 0}, Case{299.9, 2}, Case{100, 1}}) {
        clickAt(&c, QPointF(k.x, 20));
        EXPECT_EQ(c.selectedSegment(), k.segment) << k.x;
    }
    EXPECT_EQ(*actions, 5);
    clickAt(&c, QPointF(150, 20));
    finishAnimations();
    EXPECT_EQ(c.activeView()->geometry(), QRect(100, 0, 100, 40));
    EXPECT_EQ(c.labels().at(1)->textColor(), QColor(Qt::black));
    EXPECT_EQ(c.labels().at(0)->textColor(), QColor(Qt::white));
    EXPECT_EQ(c.labels().at(2)->textColor(), QColor(Qt::white));
    // Label i is centred in segment i.
    EXPECT_NEAR(c.labels().at(2)->geometry().center().x(), 250, 1);

    c.setSelectedSegment(7); // clamped to the last segment
    EXPECT_EQ(c.selectedSegment(), 2);
    c.setSelectedSegment(-1);
    EXPECT_EQ(c.selectedSegment(), 0);
    // The repeated click on segment 1 adds the sixth action although nothing changed; the two
    // settings from code add none.
    EXPECT_EQ(*actions, 6);
}

TEST(QRLSettingsSegment, HalvesAndActionOnlyOnChange)
{
    QRLSettingsSegment s;
    s.resize(200, 30);
    s.show();
    const auto actions = countSignal(&s, &QRLSettingsSegment::activated);
    struct Case { double x; int selected; int actions; };
    // The halves meet at 100, which belongs to the right one. Unlike the segment control above, a
    // click on the half already chosen is silent: 10 after 99.5 leaves the count at 2.
    for (const Case k : {Case{100, 1, 1}, Case{99.5, 0, 2}, Case{10, 0, 2}, Case{150, 1, 3}, Case{199, 1, 3}}) {
        clickAt(&s, QPointF(k.x, 15));
        EXPECT_EQ(s.selectedSegment(), k.selected) << k.x;
        EXPECT_EQ(*actions, k.actions) << k.x;
    }
    EXPECT_EQ(s.fillRect(), QRectF(100, 0, 100, 30));
    EXPECT_EQ(s.secondLabel()->textColor(), QColor(Qt::black));
    EXPECT_EQ(s.firstLabel()->textColor(), QColor(Qt::white));
    EXPECT_NEAR(s.firstLabel()->geometry().center().x(), 50, 1);
    EXPECT_NEAR(s.secondLabel()->geometry().center().x(), 150, 1);
    s.setFirstTitle(QStringLiteral("Celsius"));
    EXPECT_EQ(s.firstLabel()->text(), QStringLiteral("Celsius"));
}

TEST(WidgetLightSwitcher, ImagesFollowTheStateAndAClickFlipsIt)
{
    WidgetLightSwitcher w;
    w.resize(70, 34);
    const auto clicks = countSignal(&w, &QAbstractButton::clicked);
    EXPECT_EQ(w.lightImageName(), QStringLiteral("Sun"));
    EXPECT_EQ(w.darkImageName(), QStringLiteral("Moon Enabled"));
    w.setIsLight(true);
    EXPECT_EQ(w.lightImageName(), QStringLiteral("Sun Enabled"));
    EXPECT_EQ(w.darkImageName(), QStringLiteral("Moon"));
    EXPECT_EQ(*clicks, 0);
    // An 18-point picture is centred in the height, (34 - 18) / 2 = 8, and keeps the same 8 from
    // the right edge: 70 - 8 - 18 = 44.
    EXPECT_EQ(w.darkImageFrame(), QRectF(44, 8, 18, 18));
    clickAt(&w, QPointF(35, 17));
    EXPECT_FALSE(w.isLight());
    EXPECT_EQ(*clicks, 1);
    // Both pictures are drawn: the enabled moon in its yellow.
    const QImage img = renderView(&w, 2.0);
    // Coordinates are in widget points although the image has twice the pixels. The picture's
    // centre is (53, 17) and the sample is taken 3 points left of and below it.
    const QColor moon = pixelAt(img, 44 + 9 - 3, 8 + 9 + 3);
    EXPECT_GT(moon.red(), 200);
    EXPECT_GT(moon.green(), 140);
    EXPECT_LT(moon.blue(), 80);
}

TEST(EditingBackgroundViewSwitcher, RowPlacesItsSwitchAndFlipsOnAPress)
{
    EditingBackgroundViewSwitcher row(QStringLiteral("Snap"));
    row.resize(200, 40);
    row.show();
    const auto toggles = countSignal(&row, &QAbstractButton::toggled);
    EXPECT_TRUE(row.isOn());
    // The 22 x 12 switch is centred in the height, (40 - 12) / 2 = 14, and ends 16 points before
    // the right edge. The label takes what lies between its left inset of 8 and the switch at 162,
    // hence 154.
    EXPECT_EQ(row.switcher()->geometry(), QRect(162, 14, 22, 12));
    EXPECT_EQ(row.switcher()->switcherView()->geometry(), QRect(11, 1, 10, 10));
    EXPECT_EQ(row.label()->geometry().left(), 8);
    EXPECT_EQ(row.label()->geometry().width(), 154);

    // The press lands on the label, not on the switch: the whole row is the target. The knob is
    // checked without running the event loop, so it must jump rather than slide.
    clickAt(&row, QPointF(20, 20));
    EXPECT_FALSE(row.isOn());
    EXPECT_EQ(*toggles, 1);
    EXPECT_EQ(row.switcher()->switcherView()->geometry(), QRect(1, 1, 10, 10));

    row.setIsOn(true); // from code: no signal
    EXPECT_EQ(*toggles, 1);
    EXPECT_TRUE(row.switcher()->isOn());
    EXPECT_EQ(row.switcher()->switcherView()->geometry(), QRect(11, 1, 10, 10));
}
