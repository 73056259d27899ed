/*
 * Checks line, shape, gradient and image views in two ways: by reading the values they compute,
 * and by rendering them to an image and sampling pixels. Sample positions are given in view
 * coordinates, so the same numbers serve at both device pixel ratios. Thresholds are loose where
 * antialiasing, fading or blur makes exact values depend on the ratio. Setter order matters in
 * several cases, because some setters redraw, some replace earlier state and some wait for the
 * next paint.
 */
#include "RenderHelpers.h"

#include "uikit/ColorHex.h"
#include "uikit/GradientViews.h"
#include "uikit/ImageHelpers.h"
#include "uikit/ImageViews.h"
#include "uikit/ScaledControls.h"
#include "uikit/ShapeViews.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {
// Draws an antialiased disc over the middle 60% of a clear square. For side 20 it spans 4 to 16 on
// both axes, so the centre is opaque white and the corners stay transparent, which lets tinting be
// told apart from filling.
QImage whiteDisc(int side)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(side * 0.2, side * 0.2, side * 0.6, side * 0.6));
    return img;
}
} // namespace

TEST(LineViews, LineWidthFollowsTheScale)
{
    struct Case
    {
        // The expected width is 1 / scale but not below 1: 0.5 gives 2 and 0.25 gives 4, while 2.0
        // gives 1 instead of 0.5. A scale of 0 also gives 1, so it must not reach the division.
        double scale, luminous, separator;
    } cases[] = {{0.5, 2.0, 2.0}, {2.0, 1.0, 1.0}, {0.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, {0.25, 4.0, 4.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        LuminousHorizontalBorderLine line;
        line.setScale(c.scale);
        EXPECT_DOUBLE_EQ(line.borderStroke().lineWidth, c.luminous);
        MatrixLinesSeparator sep;
        sep.setScale(c.scale);
        EXPECT_DOUBLE_EQ(sep.separatorStroke().lineWidth, c.separator);
    }
}

TEST(LineViews, DashFlagsLastWrittenWinsAndCapsStay)
{
    MatrixLinesSeparator sep;
    EXPECT_TRUE(sep.separatorStroke().dashPattern.isEmpty()); // initial flags draw a solid line
    sep.setIsDots(true);
    sep.setIsSingleDots(true);
    // Both flags have been set to true by now, and the later one decides the pattern. The round
    // cap it brings survives the switch back to dots below.
    EXPECT_EQ(sep.separatorStroke().dashPattern, (QVector<double>{1, 4}));
    EXPECT_EQ(sep.separatorStroke().cap, Qt::RoundCap);
    sep.setIsDots(true);
    EXPECT_EQ(sep.separatorStroke().dashPattern, (QVector<double>{2, 2}));
    EXPECT_EQ(sep.separatorStroke().cap, Qt::RoundCap);
    sep.setIsDots(false); // false changes nothing
    EXPECT_EQ(sep.separatorStroke().dashPattern, (QVector<double>{2, 2}));
}

TEST(LineViews, PenDashesAreInPenWidths)
{
    // QPen measures dashes in multiples of its width, so lengths in points are divided by the
    // width: 2 / 2 = 1 and 4 / 0.5 = 8. QPen also needs an even number of entries, so a lone 3
    // becomes 3, 3.
    EXPECT_EQ(penDashPattern({2, 2}, 2.0), (QVector<qreal>{1, 1}));
    EXPECT_EQ(penDashPattern({1, 4}, 0.5), (QVector<qreal>{2, 8}));
    EXPECT_EQ(penDashPattern({3}, 1.0), (QVector<qreal>{3, 3}));
    QRLStroke s;
    s.color = Qt::red;
    s.lineWidth = 2;
    s.dashPattern = {2, 2};
    EXPECT_EQ(penFor(s).dashPattern(), (QVector<qreal>{1, 1}));
}

TEST(LineViews, HalfTransparentShapeColourFadesTheWholeLine)
{
    LuminousHorizontalBorderLine line;
    line.setShapeColor(QColor(255, 0, 0, 128));
    ASSERT_TRUE(line.borderStroke().color.has_value());
    // The colour's alpha of 128 / 255, about 0.5, moves into the stroke's opacity and the colour
    // itself turns opaque. Keeping it in both places would fade the line twice.
    EXPECT_EQ(line.borderStroke().color->alpha(), 255);
    EXPECT_NEAR(line.borderStroke().opacity, 0.5, 0.01);
    // The y values count upwards from the bottom edge: y 0 here is the long run that a rendered
    // line shows at the bottom. The last segment leans from x 98 out to the right edge.
    const auto pts = LuminousHorizontalBorderLine::pathPoints(QSizeF(100, 10));
    EXPECT_EQ(pts, (QList<QPointF>{{0, 0}, {98, 0}, {100, 10}}));
}

class ViewRender : public ::testing::TestWithParam<double>
{
};

TEST_P(ViewRender, SeparatorStrokesAcrossTheMiddle)
{
    const double dpr = GetParam();
    MatrixLinesSeparator sep;
    sep.resize(100, 10);
    sep.setShapeColor(Qt::black);
    QImage img = renderView(&sep, dpr);
    EXPECT_GT(pixelAt(img, 50, 5).alpha(), 100);
    EXPECT_EQ(pixelAt(img, 50, 1).alpha(), 0);

    // Dotted [2, 2]: along the line some pixels are clear and some painted.
    sep.setIsDots(true);
    img = renderView(&sep, dpr);
    int painted = 0, clear = 0;
    // Takes 80 samples at pixel centres. An even dash would split them about 40 to 40, so
    // requiring more than 20 of each leaves room for soft dash ends.
    for (int x = 10; x < 90; ++x)
        (pixelAt(img, x + 0.5, 5).alpha() > 100 ? painted : clear)++;
    EXPECT_GT(painted, 20);
    EXPECT_GT(clear, 20);
}

TEST_P(ViewRender, BorderLineRunsAlongTheBottomAndUpTheRight)
{
    const double dpr = GetParam();
    LuminousHorizontalBorderLine line;
    line.resize(100, 20);
    line.setShapeColor(Qt::red);
    line.setScale(0.5); // two points wide
    const QImage img = renderView(&line, dpr);
    EXPECT_GT(pixelAt(img, 50, 19.5).alpha(), 100);
    EXPECT_EQ(pixelAt(img, 50, 10).alpha(), 0);
    EXPECT_GT(pixelAt(img, 99, 1).alpha(), 50);
}

TEST_P(ViewRender, ShapeViewsTakeTheColour)
{
    const double dpr = GetParam();
    BackgroundShapeView bg;
    bg.resize(20, 20);
    bg.setShapeColor(QColor(0, 128, 0));
    EXPECT_TRUE(near(pixelAt(renderView(&bg, dpr), 10, 10), QColor(0, 128, 0)));

    NSBorderShapeView border;
    border.resize(20, 20);
    border.setBorderWidth(2);
    border.setShapeColor(Qt::blue);
    const QImage b = renderView(&border, dpr);
    // The border is 2 points wide, so y 0.5 falls inside it, while the centre must stay clear
    // because nothing fills the shape.
    EXPECT_TRUE(near(pixelAt(b, 10, 0.5), QColor(Qt::blue), 10));
    EXPECT_EQ(pixelAt(b, 10, 10).alpha(), 0);

    TintShapeImageView tint;
    tint.resize(20, 20);
    tint.setImage(whiteDisc(20));
    tint.setShapeColor(Qt::red);
    const QImage t = renderView(&tint, dpr);
    // The tint replaces the picture's colour but keeps its alpha: the white centre turns red and
    // the clear corner stays clear.
    EXPECT_TRUE(near(pixelAt(t, 10, 10), QColor(Qt::red), 10));
    EXPECT_EQ(pixelAt(t, 1, 1).alpha(), 0);
}

TEST_P(ViewRender, GradientFillDrawsOnlyOnceItHasColoursAndLocations)
{
    const double dpr = GetParam();
    QRGradientFillView fill;
    fill.resize(40, 40);
    fill.setShapeColor(Qt::red); // no locations yet: nothing drawn
    EXPECT_EQ(opaquePixelCount(renderView(&fill, dpr)), 0);
    fill.setGradientParametersWithoutColor({0, 1}, QPointF(0, 0), QPointF(1, 0), QRLGradient::Type::Axial);
    const QImage img = renderView(&fill, dpr);
    // The axis runs from x 0 to x 1 in unit coordinates, so the colour is nearly opaque at the
    // left edge and nearly gone at the right.
    EXPECT_GT(pixelAt(img, 1, 20).alpha(), 240);
    EXPECT_LT(pixelAt(img, 39, 20).alpha(), 30);
    // Redraws keep one gradient.
    fill.setShapeColor(Qt::blue);
    fill.setShapeColor(Qt::green);
    EXPECT_EQ(fill.layer().gradients().size(), 1);
}

TEST_P(ViewRender, BandIsSolidInTheMiddleAndFadesAtTheSides)
{
    const double dpr = GetParam();
    BacgroundGradient4 band;
    band.resize(100, 10);
    // The colour is set twice so that the second gradient has to replace the first; a leftover
    // black one would add to the count and could darken the blue.
    band.setShapeColor(Qt::black);
    band.setShapeColor(QColor(0, 0, 200));
    EXPECT_EQ(band.layer().gradients().size(), 1);
    const QImage img = renderView(&band, dpr);
    EXPECT_TRUE(near(pixelAt(img, 50, 5), QColor(0, 0, 200), 3));
    EXPECT_LT(pixelAt(img, 0.5, 5).alpha(), 10);
    // The side fade is about half done 14 points in, at an alpha near 128.
    EXPECT_NEAR(pixelAt(img, 14, 5).alpha(), 128, 15);
}

TEST_P(ViewRender, GradientViewFadesDownwards)
{
    const double dpr = GetParam();
    QWidget host;
    host.resize(20, 100);
    auto *v = new QRGradientView(&host);
    v->setGeometry(host.rect());
    v->setBackgroundColor(Qt::black);
    const QImage img = renderView(&host, dpr);
    EXPECT_GT(pixelAt(img, 10, 0.5).alpha(), 240);
    EXPECT_LT(pixelAt(img, 10, 99.5).alpha(), 40);
}

TEST_P(ViewRender, ScaledImageViewRedrawsAtTheScale)
{
    const double dpr = GetParam();
    ScaledImageView v;
    v.resize(20, 20);
    v.setImage(whiteDisc(18));
    v.setScale(1.5);
    // The redrawn size comes from the view, not the picture: 20 * 1.5 = 30, whereas the picture's
    // 18 would give 27.
    EXPECT_EQ(v.redrawnImage().size(), QSize(30, 30));
    EXPECT_EQ(v.image().size(), QSize(18, 18)); // the original
    v.setShapeColor(Qt::red);
    const QImage img = renderView(&v, dpr);
    EXPECT_TRUE(near(pixelAt(img, 10, 10), QColor(Qt::red), 10));
    v.setIsTemplate(false); // takes effect at the next redraw
    v.setScale(1.0);
    // Without template mode the picture keeps its own white, although the red shape colour is
    // still set.
    EXPECT_TRUE(near(pixelAt(renderView(&v, dpr), 10, 10), QColor(Qt::white), 10));
    v.setScale(0); // the original itself
    EXPECT_EQ(v.redrawnImage().size(), QSize(18, 18));
}

TEST_P(ViewRender, BorderScaledButtonOutlinesAndTakesAlphaFromTheColour)
{
    const double dpr = GetParam();
    BorderScaledButton b;
    b.resize(24, 24);
    b.setImage(whiteDisc(24));
    b.setShapeColor(QColor(255, 0, 0, 128));
    EXPECT_EQ(b.contentTintColor()->alpha(), 255);
    EXPECT_NEAR(b.alpha(), 0.5, 0.01);
    // Restores full opacity, since the half alpha taken from the colour would also halve the
    // sampled pixels.
    b.setAlphaValue(1.0);
    const QImage img = renderView(&b, dpr);
    EXPECT_GT(pixelAt(img, 12, 12).red(), 200);
    // The outline ring just outside the disc is dark.
    const QColor ring = pixelAt(img, 12, 4.6);
    EXPECT_GT(ring.alpha(), 100);
    EXPECT_LT(ring.red() + ring.green() + ring.blue(), 200);
}

TEST_P(ViewRender, BorderScaledImageViewOutlineDependsOnTheForm)
{
    EXPECT_NEAR(BorderScaledImageView::outlineColor(true).alphaF(), 0.4, 0.01);
    EXPECT_NEAR(BorderScaledImageView::outlineColor(false).alphaF(), 0.8, 0.01);
    EXPECT_NEAR(BorderScaledImageView::outlineColor(false).redF(), 0.102, 0.005);
    const double dpr = GetParam();
    BorderScaledImageView v;
    v.resize(40, 40);
    v.setImage(whiteDisc(40));
    v.setIsWhite(false);
    const QImage img = renderView(&v, dpr);
    EXPECT_GT(opaquePixelCount(img), 0);
    EXPECT_GT(pixelAt(img, 20, 20).red(), 200);
}

TEST_P(ViewRender, BorderScaleImageViewShowsAFrameWhileEmpty)
{
    BorderScaleImageView v;
    v.resize(30, 30);
    v.setScale(0.5);
    EXPECT_DOUBLE_EQ(v.borderWidth(), 4.0);
    v.setShapeColor(Qt::red);
    EXPECT_TRUE(near(pixelAt(renderView(&v, GetParam()), 15, 1), QColor(Qt::red), 10));
    v.setImage(whiteDisc(30));
    // A picture removes the frame and a null one brings it back at the width for the current
    // scale, so the width must follow the image on each change.
    EXPECT_DOUBLE_EQ(v.borderWidth(), 0.0);
    v.setImage(QImage());
    EXPECT_DOUBLE_EQ(v.borderWidth(), 4.0);
}

TEST_P(ViewRender, ImageViewsPlaceThePicture)
{
    const double dpr = GetParam();
    QImage wide(40, 10, QImage::Format_ARGB32_Premultiplied);
    wide.fill(Qt::blue);
    QRImageView fillView; // fills and crops
    fillView.resize(20, 20);
    fillView.setImage(wide);
    const QImage f = renderView(&fillView, dpr);
    // Filling scales 40x10 by 2 to 80x20 and crops the sides. Fitting would give 20x5 and leave
    // both of these corners clear.
    EXPECT_TRUE(near(pixelAt(f, 1, 1), QColor(Qt::blue)));
    EXPECT_TRUE(near(pixelAt(f, 19, 19), QColor(Qt::blue)));

    AspectFillImage bottom; // own size, bottom-centred
    bottom.resize(60, 40);
    bottom.setImage(wide);
    const QImage a = renderView(&bottom, dpr);
    // At its own size the picture covers x 10 to 50 and y 30 to 40, so the next two samples fall
    // above it and to its left.
    EXPECT_TRUE(near(pixelAt(a, 30, 35), QColor(Qt::blue)));
    EXPECT_EQ(pixelAt(a, 30, 20).alpha(), 0);
    EXPECT_EQ(pixelAt(a, 5, 35).alpha(), 0);

    QRLLayerImageView layerView;
    layerView.resize(20, 20);
    layerView.setImage(wide);
    // The getter stays null after setImage, so the picture can't be read back through it, yet it
    // is still drawn.
    EXPECT_TRUE(layerView.image().isNull());
    EXPECT_TRUE(near(pixelAt(renderView(&layerView, dpr), 10, 10), QColor(Qt::blue)));
}

TEST_P(ViewRender, BluryViewBlursASmallerRectangleOnce)
{
    BluryView v;
    v.resize(100, 60);
    v.layout();
    // The blurred rectangle is 8 points smaller each way, 100 - 8 and 60 - 8. Its bitmap adds 16
    // for the blur to spread into: 92 + 16 = 108 and 52 + 16 = 68.
    EXPECT_EQ(BluryView::blurredRectSize(v.size()), QSizeF(92, 52));
    EXPECT_EQ(v.blurred().size, QSizeF(92, 52));
    EXPECT_EQ(v.blurred().bitmap.size(), QSize(108, 68));
    // Later counts are compared with this baseline, so a repeated layout or an unchanged colour
    // must not add a render.
    const int renders = v.renderCount();
    v.layout();
    v.setColor(v.color());
    EXPECT_EQ(v.renderCount(), renders);
    v.setColor(Qt::red);
    v.resize(100, 60);
    EXPECT_EQ(v.renderCount(), renders); // nothing is rendered before the view is painted
    const QImage img = renderView(&v, GetParam());
    EXPECT_EQ(v.renderCount(), renders + 1);
    EXPECT_GT(pixelAt(img, 50, 30).alpha(), 200);
    EXPECT_LT(pixelAt(img, 0.5, 0.5).alpha(), 40);
}

// Runs each ViewRender case at device pixel ratios 1 and 2.
INSTANTIATE_TEST_SUITE_P(Scales, ViewRender, ::testing::Values(1.0, 2.0));
