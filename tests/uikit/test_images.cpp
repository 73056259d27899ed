/*
 * Checks the image helpers on small bitmaps drawn in code, where the right answer can be worked
 * out by hand. Solid fills serve the colour and blur tests, while a centred disc on a clear ground
 * serves the tests where a shape must be kept or grown. Samples are taken at a few telling pixels:
 * the middle, just past an edge, and a far corner. The last test loads named pictures instead and
 * compares their light and dark forms. Null images are passed in along the way to fix what the
 * helpers return for them.
 */
#include "RenderHelpers.h"

#include "uikit/ImageHelpers.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {
QImage solid(int w, int h, const QColor &c)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(c);
    return img;
}

// A white disc on transparency, the usual icon shape.
QImage disc(int side)
{
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so it must be cleared before the disc is drawn on it.
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // The disc is half as wide as the image and centred. For a side of 24 it runs from 6 to 18, so
    // (12, 12) is inside it and (1, 1) is outside.
    p.drawEllipse(QRectF(side * 0.25, side * 0.25, side * 0.5, side * 0.5));
    return img;
}
} // namespace

TEST(ImageHelpers, AverageColourWithinOneStep)
{
    const QColor colours[] = {QColor(255, 0, 0), QColor(12, 200, 99), QColor(0, 0, 0), QColor(128, 128, 128)};
    for (const QColor &c : colours) {
        SCOPED_TRACE(c.name().toStdString());
        const auto avg = QRLImage::averageColor(solid(17, 9, c));
        ASSERT_TRUE(avg.has_value());
        EXPECT_TRUE(near(*avg, c, 1));
    }
    // Half black, half white averages to mid grey.
    QImage half = solid(10, 10, Qt::black);
    // The temporary painter is destroyed at the end of this statement, so the drawing is finished
    // before the average is taken. The exact mean is 127.5, hence the tolerance of one step.
    QPainter(&half).fillRect(0, 0, 5, 10, Qt::white);
    EXPECT_TRUE(near(*QRLImage::averageColor(half), QColor(128, 128, 128), 1));
    EXPECT_FALSE(QRLImage::averageColor(QImage()).has_value());
}

TEST(ImageHelpers, BlurPadsTheBitmapAndKeepsThePointSize)
{
    const auto blurred = QRLImage::blurryImage(solid(100, 50, Qt::red), 4);
    // A radius of 4 adds 8 pixels on each side: 100 + 16 = 116 and 50 + 16 = 66. The point size
    // stays at 100 by 50, so a caller can still place the picture by its unblurred size.
    EXPECT_EQ(blurred.bitmap.size(), QSize(116, 66));
    EXPECT_EQ(blurred.size, QSizeF(100, 50));
    // The blur spreads into the margin; the far corner stays clear.
    EXPECT_GT(qAlpha(blurred.bitmap.pixel(6, 33)), 0);
    // The picture itself starts at x = 8, so the sample at x = 6 lies two pixels outside it, while
    // this corner is too far away for the blur to reach.
    EXPECT_EQ(qAlpha(blurred.bitmap.pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(blurred.bitmap.pixel(58, 33)), 250);
}

TEST(ImageHelpers, ScaledSizesRoundHalfAwayFromZero)
{
    struct Case
    {
        QSizeF bounds;
        double scale;
        QSize expected;
    } cases[] = {
        {{20, 20}, 1.5, {30, 30}},
        {{13, 13}, 1.25, {16, 16}}, // 16.25
        {{15, 15}, 1.5, {23, 23}},  // 22.5
        {{18, 10}, 2.0, {36, 20}},
    };
    const QImage icon = disc(18);
    for (const auto &c : cases) {
        const QImage out = QRLImage::scaled(icon, c.bounds, c.scale);
        // 13 times 1.25 is 16.25 and goes down to 16; 15 times 1.5 is 22.5 and goes up to 23. The
        // size comes from the bounds and the scale, not from the 18-pixel source or its shape.
        EXPECT_EQ(out.size(), c.expected);
    }
    // Not above 0: the image itself.
    for (double s : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(QRLImage::scaled(icon, QSizeF(20, 20), s).cacheKey(), icon.cacheKey());
}

TEST(ImageHelpers, HelpersLeaveTheirArgumentAlone)
{
    const QImage original = disc(24);
    // QImage shares its pixels between copies. copy() forces separate ones, so the comparison at
    // the end is against data that no helper was given.
    const QImage copy = original.copy();
    (void)QRLImage::tintedImage(original, Qt::red);
    (void)QRLImage::imageWithTintColor(original, Qt::green);
    (void)QRLImage::outlinedImage(original, Qt::blue, QSize(30, 30));
    (void)QRLImage::resized(original, QSize(5, 9));
    (void)QRLImage::blurryImage(original, 3);
    EXPECT_EQ(original, copy);
    EXPECT_EQ(original.size(), QSize(24, 24));
}

TEST(ImageHelpers, TintKeepsTheShape)
{
    const QImage icon = disc(24);
    const QImage tinted = QRLImage::imageWithTintColor(icon, QColor(0, 0, 255));
    EXPECT_TRUE(near(tinted.pixelColor(12, 12), QColor(0, 0, 255)));
    EXPECT_EQ(tinted.pixelColor(1, 1).alpha(), 0);
    const QImage atop = QRLImage::tintedImage(icon, QColor(255, 0, 0));
    EXPECT_TRUE(near(atop.pixelColor(12, 12), QColor(255, 0, 0)));
    EXPECT_EQ(atop.pixelColor(1, 1).alpha(), 0);
    // An empty image comes back as it is.
    EXPECT_TRUE(QRLImage::imageWithTintColor(QImage(), Qt::red).isNull());
}

TEST(ImageHelpers, OutlineGrowsTheShapeInItsColour)
{
    const QImage icon = disc(20); // disc from 5 to 15
    // An outline of 3 adds 3 pixels on each side, which makes 26 by 26. The disc moves along with
    // it and now runs from 8 to 18, so the outline reaches from about 5 to 8 above it.
    const QImage out = QRLImage::outlinedImage(icon, Qt::white, QSize(), 3, Qt::black);
    EXPECT_EQ(out.size(), QSize(26, 26));
    EXPECT_TRUE(near(out.pixelColor(13, 13), Qt::white));            // centre: the tint
    EXPECT_TRUE(near(out.pixelColor(13, 6), QColor(0, 0, 0), 10));     // 2 px outside the disc: outline
    EXPECT_EQ(out.pixelColor(13, 1).alpha(), 0);                      // beyond the outline
    const QImage dilated = QRLImage::dilatedAlpha(icon, 2);
    // Growing by 2 adds 2 pixels on each side: 20 + 4 = 24.
    EXPECT_EQ(dilated.size(), QSize(24, 24));
}

TEST(ImageHelpers, ResizeStretchesToTheExactSize)
{
    EXPECT_EQ(QRLImage::resized(disc(20), QSize(50, 10)).size(), QSize(50, 10));
    EXPECT_TRUE(QRLImage::resized(QImage(), QSize(5, 5)).isNull());
}

TEST(ImageHelpers, NamedImagesLoadAndUnknownNamesDrawNothing)
{
    EXPECT_TRUE(QRLImage::named(QStringLiteral("no-such-picture"), QSize(10, 10)).isNull());
    // Stops the test if the picture is missing, since every later line would then fail for that
    // one reason.
    ASSERT_TRUE(QRLImage::hasNamed(QStringLiteral("refresh")));
    const QImage light = QRLImage::named(QStringLiteral("refresh"), QSize(24, 24), false, 2.0);
    EXPECT_EQ(light.size(), QSize(48, 48));
    EXPECT_GT(opaquePixelCount(light, 128), 50);
    // The dark form is drawn light, the light form dark: look at the top of the arc.
    const QImage light1 = QRLImage::named(QStringLiteral("refresh"), QSize(24, 24));
    const QImage dark = QRLImage::named(QStringLiteral("refresh"), QSize(24, 24), true);
    // Both forms are drawn at scale 1, so pixel (12, 5) is the same spot in each and the lightness
    // can be compared directly.
    EXPECT_LT(light1.pixelColor(12, 5).lightness(), 80);
    EXPECT_GT(dark.pixelColor(12, 5).lightness(), 180);
}
