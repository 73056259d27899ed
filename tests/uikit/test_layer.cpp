/*
 * Tests the layer behind a view, both through its stored values and through what it paints.
 * Rendering tests place a view in a host, draw it into an image and sample points whose alpha or
 * colour follows from the geometry; most of them run at two scales. Timing tests tell the value
 * that is set from the one presented during an animation, and check when completions run and which
 * of two requests wins. Sample points use the widget's y axis, which points down, while shadow
 * offsets, mask stops and anchors count y upwards.
 */
#include "RenderHelpers.h"
#include "support/TestEnvironment.h"

#include "uikit/ColorHex.h"
#include "uikit/QRLView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Runs the event loop until pred holds or the limit passes.
bool waitFor(const std::function<bool()> &pred, int limitMs = 2000)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before any event is handled, so one that already holds returns at
    // once. It is asked again at the end, so a change made in the last turn still counts.
    while (!pred() && t.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

void spin(int ms)
{
    // Runs for the full time whatever happens. It is meant for showing that something does not
    // occur, where waitFor would have nothing to wait for.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

TEST(QRLLayer, ReadsGiveDefaultsUntilTheLayerIsOn)
{
    QRLView v;
    // None of these reads may switch the layer on, or the mask check below would no longer start
    // from a view without one.
    EXPECT_FALSE(v.layer().wantsLayer());
    EXPECT_EQ(v.backgroundColor(), QColor(Qt::transparent));
    EXPECT_EQ(v.cornerRadius(), 0.0);
    EXPECT_FALSE(v.borderColor().has_value());
    EXPECT_EQ(v.borderWidth(), 0.0);
    // A mask needs a layer; without one it is ignored.
    v.layer().addGradientMask(Qt::white, {0, 1});
    EXPECT_FALSE(v.layer().mask().has_value());

    // Any one write is enough: setting the border width turns the layer on and is kept.
    v.setBorderWidth(3);
    EXPECT_TRUE(v.layer().wantsLayer());
    EXPECT_EQ(v.borderWidth(), 3.0);
}

class QRLViewRender : public ::testing::TestWithParam<double>
{
};

TEST_P(QRLViewRender, PaintsBackgroundCornerAndBorder)
{
    const double dpr = GetParam();
    QRLView v;
    v.resize(40, 30);
    v.setBackgroundColor(colorWithHexValue(0x3366CC));
    v.setCornerRadius(10);
    v.setBorderColor(QColor(Qt::red));
    v.setBorderWidth(2);
    const QImage img = renderView(&v, dpr);
    EXPECT_TRUE(near(pixelAt(img, 20, 15), QColor(0x33, 0x66, 0xCC)));
    EXPECT_TRUE(near(pixelAt(img, 20, 0.5), QColor(Qt::red), 40)); // border on the top edge
    // The corner's circle has its centre at (10, 10) and a radius of 10. This point is nearly 14
    // away from it, so it must stay clear.
    EXPECT_EQ(pixelAt(img, 0.2, 0.2).alpha(), 0);                   // rounded corner left clear
}

TEST_P(QRLViewRender, AlphaFadesTheViewAndItsChildren)
{
    const double dpr = GetParam();
    QWidget host;
    host.resize(40, 40);
    auto *v = new QRLView(&host);
    v->setGeometry(0, 0, 40, 40);
    v->setBackgroundColor(Qt::white);
    auto *child = new QRLView(v);
    child->setGeometry(20, 20, 20, 20);
    child->setBackgroundColor(Qt::black);
    v->setAlpha(0.5);
    const QImage img = renderView(&host, dpr);
    EXPECT_NEAR(pixelAt(img, 5, 5).alpha(), 128, 3);
    // Parent and child are joined first and then faded as one. If each were faded by itself, the
    // overlap would have an alpha of about 191 instead of 128.
    EXPECT_NEAR(pixelAt(img, 30, 30).alpha(), 128, 3);
}

TEST_P(QRLViewRender, ShadowDrawsOutsideTheViewAndOffsetIsYUp)
{
    const double dpr = GetParam();
    QWidget host;
    host.resize(80, 80);
    auto *v = new QRLView(&host);
    v->setGeometry(20, 20, 40, 40);
    v->setBackgroundColor(Qt::white);
    // The view covers y from 20 to 60, so its shadow covers about 30 to 70 plus the blur. A point
    // at y = 66 is in the shadow, and one at y = 12 is above both.
    v->addShadow(QColor(0, 0, 0, 255), 4, QSizeF(0, -10)); // ten points down
    const QImage img = renderView(&host, dpr);
    EXPECT_GT(pixelAt(img, 40, 66).alpha(), 100); // below the view: shadow
    EXPECT_EQ(pixelAt(img, 40, 12).alpha(), 0);   // above the view: nothing
    EXPECT_TRUE(near(pixelAt(img, 40, 40), QColor(Qt::white)));
}

TEST_P(QRLViewRender, GradientMaskFadesTowardsItsEnd)
{
    const double dpr = GetParam();
    QWidget host;
    host.resize(20, 100);
    auto *v = new QRLView(&host);
    v->setGeometry(0, 0, 20, 100);
    v->setBackgroundColor(Qt::black);
    v->layer().addGradientMask(Qt::white, {0, 1}); // full at y = 0 (bottom), a tenth at y = 1 (top)
    const QImage img = renderView(&host, dpr);
    EXPECT_GT(pixelAt(img, 10, 99).alpha(), 240);
    // A tenth of 255 is about 26, so the limit of 40 leaves a little room for the sample not being
    // exactly at the top.
    EXPECT_LT(pixelAt(img, 10, 0.5).alpha(), 40);
}

TEST_P(QRLViewRender, AViewWithEffectsRendersAsTheRootOfARender)
{
    // Previews and templates render a content view on its own.
    QRLView v;
    v.resize(40, 40);
    v.setBackgroundColor(Qt::white);
    v.setAlpha(0.5);
    const QImage img = renderView(&v, GetParam());
    EXPECT_NEAR(pixelAt(img, 20, 20).alpha(), 128, 3);
}

INSTANTIATE_TEST_SUITE_P(Scales, QRLViewRender, ::testing::Values(1.0, 2.0));

TEST(QRLLayer, ScaleDrawsAroundTheAnchor)
{
    QWidget host;
    host.resize(100, 100);
    auto *v = new QRLView(&host);
    v->setGeometry(0, 0, 100, 100);
    v->setBackgroundColor(Qt::black);
    // The picture shrinks to x from 0 to 50 and y from 50 to 100 in widget coordinates. Only the
    // first of the three samples falls inside.
    v->layer().setScale(0.5); // anchor (0, 0): the bottom-left corner stays
    const QImage img = renderView(&host);
    EXPECT_GT(pixelAt(img, 10, 90).alpha(), 240);
    EXPECT_EQ(pixelAt(img, 10, 10).alpha(), 0);
    EXPECT_EQ(pixelAt(img, 90, 90).alpha(), 0);

    // A new anchor alone would make the picture jump, because scaling is done around it. The call
    // must shift the position to make up for that, so the same three samples must give the same
    // results.
    v->layer().setAnchorPointWithAnchorPoint(QPointF(0.5, 0.5)); // keeps the picture where it is
    const QImage again = renderView(&host);
    EXPECT_GT(pixelAt(again, 10, 90).alpha(), 240);
    EXPECT_EQ(pixelAt(again, 10, 10).alpha(), 0);
    EXPECT_EQ(pixelAt(again, 90, 90).alpha(), 0);
}

TEST(QRLLayer, AnchorPointHelpers)
{
    QRLView v;
    v.resize(100, 50);
    v.layer().setAnchorPointWithoutMoving(QPointF(0.5, 0.5));
    // Half of 100 and half of 50. The position follows the anchor, so the view stays where it was.
    EXPECT_EQ(v.layer().position(), QPointF(50, 25));
    // The same point again does not move it a second time.
    v.layer().setAnchorPointWithoutMoving(QPointF(0.5, 0.5));
    EXPECT_EQ(v.layer().position(), QPointF(50, 25));

    QRLView r;
    r.resize(100, 50);
    // With a rotation the shift needed for a new anchor is no longer along the axes, so a
    // correction that ignored the transform would show up here.
    r.layer().setRotation(M_PI / 3);
    const QTransform before = r.layer().drawTransform();
    r.layer().setAnchorPointWithAnchorPoint(QPointF(0.3, 0.8));
    const QTransform after = r.layer().drawTransform();
    // The three points are not on one line, so if both transforms agree on them they agree
    // everywhere.
    for (const QPointF p : {QPointF(0, 0), QPointF(100, 50), QPointF(20, 40)}) {
        EXPECT_NEAR(before.map(p).x(), after.map(p).x(), 1e-9);
        EXPECT_NEAR(before.map(p).y(), after.map(p).y(), 1e-9);
    }
}

TEST(QRLLayer, ChangeScaleWidgetZeroOnlyTurnsTheLayerOn)
{
    QRLView v;
    bool called = false;
    // A scale of 0 starts no animation and never calls the completion, so callers must not wait
    // for it. The scale itself stays at 1.
    v.changeScaleWidget(0.0, [&] { called = true; });
    EXPECT_TRUE(v.layer().wantsLayer());
    EXPECT_FALSE(v.layer().isAnimating());
    spin(50);
    EXPECT_FALSE(called);
    EXPECT_EQ(v.layer().scale(), 1.0);
}

TEST(QRLLayer, ChangeScaleWidgetSetsTheModelAtOnceAndCompletes)
{
    QRLView v;
    v.resize(50, 50);
    int completions = 0;
    v.changeScaleWidget(1.5, [&] { ++completions; });
    EXPECT_EQ(v.layer().scale(), 1.5);
    EXPECT_TRUE(v.layer().isAnimating());
    // A newer request replaces the running one; the older completion still runs once.
    v.changeScaleWidget(1.0, [&] { ++completions; });
    // The first completion runs as soon as its animation is replaced, before the second one has
    // finished. Each request therefore gets exactly one call.
    EXPECT_EQ(completions, 1);
    // Already true while the animation is still running, because it looks at the value that was
    // set and not at the one on screen.
    EXPECT_TRUE(v.layer().isIdentityTransform());
    v.layer().finishAnimations();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(v.layer().presentedScale(), 1.0);
}

TEST(QRLLayer, NewerChangeScaleCancelsThePendingOne)
{
    QRLView v;
    v.resize(50, 50);
    // The change comes 0.05 s before the given duration ends. If the second request did not cancel
    // this one, 2.0 would arrive during the wait below and replace 1.5.
    v.changeScale(2.0, 0.4);  // would set 2.0 at 0.35 s
    v.changeScale(1.5, 0.06); // sets 1.5 at 0.01 s
    ASSERT_TRUE(waitFor([&] { return v.layer().scale() == 1.5; }));
    spin(500); // past the moment the first request would have fired
    EXPECT_EQ(v.layer().scale(), 1.5);
    EXPECT_EQ(v.layer().presentedScale(), 1.5);
}

TEST(QRLLayer, ChangeScaleWithATinyDurationSettlesOnTheNextTurn)
{
    QRLView v;
    v.changeScale(0.8, 0.01);
    // Even a duration shorter than that 0.05 s lead is not applied inside the call, so a caller
    // still reads the old scale right after it.
    EXPECT_EQ(v.layer().scale(), 1.0);
    ASSERT_TRUE(waitFor([&] { return v.layer().scale() == 0.8; }));
}

TEST(QRLView, PinSubviewFillsAndIgnoresNull)
{
    QRLView v;
    v.resize(60, 40);
    v.pinSubview(nullptr);
    auto *child = new QWidget;
    // The child is made without a parent, and pinning it is what hands it over to the view.
    v.pinSubview(child);
    EXPECT_EQ(child->parentWidget(), &v);
    v.show();
    // The resize comes after pinning, so the test shows that the child follows later changes too,
    // once events have been handled.
    v.resize(80, 30);
    QCoreApplication::processEvents();
    EXPECT_EQ(child->geometry(), QRect(0, 0, 80, 30));
}

TEST(QRLView, CustomizeBackgroundGivesATwoPointBorderOnce)
{
    QRLView v;
    v.customizeBackgroundWithColor(Qt::white, Qt::red, 8);
    EXPECT_EQ(v.borderWidth(), 2.0);
    EXPECT_EQ(v.cornerRadius(), 8.0);
    v.setBorderWidth(5);
    v.customizeBackgroundWithColor(Qt::white, Qt::blue, 8);
    // A width that is already set is kept, while the colour is replaced on each call.
    EXPECT_EQ(v.borderWidth(), 5.0);
    EXPECT_EQ(v.borderColor(), QColor(Qt::blue));
}

TEST(QRLLayer, SurvivesAnotherEffectReplacingItsOwn)
{
    auto *v = new QRLView;
    v->resize(20, 20);
    v->setAlpha(0.5);
    // Qt deletes the old effect when a new one is set, so a pointer kept by the layer would
    // dangle. The calls that follow would then touch freed memory.
    v->setGraphicsEffect(new QGraphicsOpacityEffect); // deletes the layer's effect
    v->setAlpha(0.25);                                // makes a new one
    v->addShadow(Qt::black, 2, QSizeF(1, 1));
    EXPECT_NE(v->graphicsEffect(), nullptr);
    (void)renderView(v);
    // Deleting the view by hand puts its teardown inside the test, after the effect has been
    // swapped.
    delete v;
}
