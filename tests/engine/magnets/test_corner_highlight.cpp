/*
 * Checks how a controller lays a highlight view over its window, updates it and takes it away, and
 * which pixels that view paints. A fake controller stands in for a placed widget: it supplies a
 * bare window, a tone flag and a switch for having a host. The painting tests render the view into
 * a transparent image and read alpha and red at chosen points, so they depend on the window's
 * fixed size.
 */
#include "engine/magnets/CornerHighlightView.h"
#include "engine/magnets/HighlightedCornerWindowController.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using C = WidgetMagnitHighlightCorner;

namespace {

class FakeController : public HighlightedCornerWindowController
{
public:
    // The size fixes the sample points used below: columns 0 and 199 are the outermost ones, and
    // (100, 50) is the middle.
    FakeController() { window.resize(200, 100); }
    bool isWhite() const override { return white; }
    QWidget *highlightWindow() const override { return const_cast<QWidget *>(&window); }
    // With withHost off the window still exists but offers nothing to lay the view on, so
    // brightening can be tested apart from drawing.
    QWidget *highlightHost() const override { return withHost ? highlightWindow() : nullptr; }

    QWidget window;
    bool white = true;
    bool withHost = true;
};

QImage render(CornerHighlightView *view)
{
    // QImage leaves new pixels uninitialised, so without the fill the tests for alpha 0 would read
    // garbage.
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise cover the unlit
    // pixels.
    view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(CornerHighlight, MadeUpdatedAndRemoved)
{
    FakeController c;
    c.window.setWindowOpacity(0.5);
    c.highlightCorners(noHighlightCorners(), false);
    EXPECT_EQ(c.cornerHighlightView(), nullptr);
    EXPECT_NEAR(c.window.windowOpacity(), 0.5, 0.01) << "clearing nothing leaves a dimmed window dimmed";

    c.highlightCorners({C::left}, false);
    c.window.setWindowOpacity(0.5);
    // The second call replaces the set instead of adding to it: left is gone afterwards, and no
    // second view is stacked on the window.
    c.highlightCorners({C::top, C::horizontal}, true);
    EXPECT_DOUBLE_EQ(c.window.windowOpacity(), 1.0) << "a lit window is never dimmed";
    EXPECT_EQ(c.window.findChildren<CornerHighlightView *>().size(), 1);
    CornerHighlightView *view = c.cornerHighlightView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->corners(), (WidgetMagnitHighlightCorners{C::top, C::horizontal}));
    EXPECT_TRUE(view->isAditional());
    EXPECT_TRUE(view->isWhtie());
    EXPECT_TRUE(view->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Qt holds back the resize event of a hidden widget until it is shown, so the window has to be
    // visible before it is resized.
    c.window.show();
    c.window.resize(300, 150);
    EXPECT_EQ(view->size(), QSize(300, 150)) << "the view follows its window";

    c.white = false;
    c.highlightCorners({C::bottom}, false);
    EXPECT_FALSE(c.cornerHighlightView()->isWhtie());

    c.highlightCorners({}, false);
    EXPECT_EQ(c.cornerHighlightView(), nullptr);
}

TEST(CornerHighlight, WindowWithoutContentStillBrightens)
{
    FakeController c;
    c.withHost = false;
    c.window.setWindowOpacity(0.5);
    c.highlightCorners({C::left}, false);
    EXPECT_EQ(c.window.findChild<CornerHighlightView *>(), nullptr);
    EXPECT_DOUBLE_EQ(c.window.windowOpacity(), 1.0);
}

// The own highlight lights the side facing the line (left lights the right
// edge); the additional one lights the named edge. Tone by the widget's form.
TEST(CornerHighlight, LitEdgesAndTone)
{
    const struct { C corner; bool additional; bool white; bool rightLit; } cases[] = {
        {C::left, false, true, true},  {C::right, false, true, false}, {C::left, true, true, false},
        {C::right, true, false, true}, {C::left, false, false, true},
    };
    for (const auto &c : cases) {
        FakeController controller;
        controller.white = c.white;
        controller.highlightCorners({c.corner}, c.additional);
        const QImage image = render(controller.cornerHighlightView());
        const QColor left = image.pixelColor(0, 50);
        const QColor right = image.pixelColor(199, 50);
        const QColor lit = c.rightLit ? right : left;
        const QColor dark = c.rightLit ? left : right;
        EXPECT_GT(lit.alpha(), 60) << int(c.corner) << c.additional;
        EXPECT_EQ(dark.alpha(), 0) << int(c.corner) << c.additional;
        // pixelColor undoes the premultiplication, so a half transparent white still reads as a
        // high red and the tone can be told apart from the opacity.
        EXPECT_EQ(lit.red() > 128, c.white) << int(c.corner) << c.additional;
        EXPECT_EQ(image.pixelColor(100, 50).alpha(), 0) << "the middle stays clear";
    }
}

TEST(CornerHighlight, OwnHighlightShowsOneCentreLine)
{
    FakeController c;
    c.highlightCorners({C::horizontal, C::vertical}, false);
    QImage image = render(c.cornerHighlightView());
    // Centre lines show near the ends: horizontal at the left end, vertical at the top end.
    EXPECT_GT(image.pixelColor(3, 50).alpha(), 0);
    EXPECT_EQ(image.pixelColor(100, 3).alpha(), 0);
    // The same two corners as an additional highlight paint both lines, so the flag and not the
    // set decides whether the vertical one is left out.
    c.highlightCorners({C::horizontal, C::vertical}, true);
    image = render(c.cornerHighlightView());
    EXPECT_GT(image.pixelColor(3, 50).alpha(), 0);
    EXPECT_GT(image.pixelColor(100, 3).alpha(), 0);
}

} // namespace
