/*
 * Checks how packed hex numbers become colours, how two colours are blended, and how gradients
 * given in unit coordinates land on a Qt image. Hex results are compared by channel or as whole
 * colours. Gradients are painted into small images and judged by single pixels with some slack,
 * since a pixel's centre never lies exactly on a gradient's end.
 */
#include "uikit/ColorHex.h"
#include "uikit/Gradient.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
struct HexCase
{
    quint32 value;
    int r, g, b;
    float alpha;
};

QColor c8(int r, int g, int b, int a = 255) { return QColor(r, g, b, a); }
} // namespace

TEST(ColorHex, ReadsRgbOrRgbaByValue)
{
    const HexCase cases[] = {
        {0xFF0000, 255, 0, 0, 1.0f},           // opaque red
        {0x12ABEF, 0x12, 0xAB, 0xEF, 1.0f},
        {0x000000, 0, 0, 0, 1.0f},
        {0xFFFFFF, 255, 255, 255, 1.0f},
        {0x11223380, 0x11, 0x22, 0x33, 128.0f / 255.0f}, // above 0xFFFFFF: RRGGBBAA
        {0x01000000, 1, 0, 0, 0.0f},           // smallest RGBA value
        {0x00FF0080, 0xFF, 0x00, 0x80, 1.0f},  // red byte 0: read as RRGGBB whatever the lowest byte
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(c.value, 16).toStdString());
        // The format is chosen by size alone: up to 0xFFFFFF the number is RRGGBB and opaque,
        // above that the lowest byte is alpha. 0x11223380 thus gives red 0x11 and alpha 128 / 255.
        const QColor col = colorWithHexValue(c.value);
        EXPECT_EQ(col.red(), c.r);
        EXPECT_EQ(col.green(), c.g);
        EXPECT_EQ(col.blue(), c.b);
        EXPECT_NEAR(col.alphaF(), c.alpha, 1e-6);
    }
}

TEST(ColorHex, ExplicitEntryPointsReadWhatTheySay)
{
    // The RGBA form reaches colours whose red byte is 0.
    EXPECT_EQ(colorWithHexRGBA(0x00FF0080), c8(0, 255, 0, 128));
    // Alpha 0 leaves the colour channels alone: red is still 255.
    EXPECT_EQ(colorWithHexRGBA(0xFF000000), c8(255, 0, 0, 0));
    EXPECT_EQ(colorWithHexRGB(0x11223344), c8(0x22, 0x33, 0x44)); // higher byte ignored
}

TEST(ColorBetween, InterpolatesAndClampsTheDistance)
{
    const QColor a = c8(0, 0, 0, 0);
    const QColor b = c8(255, 255, 255, 255);
    struct Case
    {
        float distance;
        int expected;
    } cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {-2.0f, 0}, {7.0f, 255}, {std::nanf(""), 0}};
    // Distances outside 0 to 1 take the nearer end and NaN counts as 0. Halfway is 127.5, hence
    // the tolerance of 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.distance);
        const QColor m = colorBetween(a, b, c.distance);
        EXPECT_NEAR(m.red(), c.expected, 1);
        EXPECT_NEAR(m.alpha(), c.expected, 1);
    }
    // A quarter of the way from red to blue leaves 0.75 of the red and brings 0.25 of the blue.
    const QColor mid = colorBetween(c8(255, 0, 0), c8(0, 0, 255), 0.25f);
    EXPECT_NEAR(mid.redF(), 0.75, 1e-3);
    EXPECT_NEAR(mid.blueF(), 0.25, 1e-3);
}

TEST(Gradient, UnitPointsAreYUp)
{
    // From (0, 0) red to (0, 1) blue: red at the bottom of the Qt rectangle.
    QRLGradient g;
    g.colors = {Qt::red, Qt::blue};
    g.startPoint = QPointF(0, 0);
    g.endPoint = QPointF(0, 1);
    QImage img(10, 100, QImage::Format_ARGB32);
    QPainter p(&img);
    // Image rows count downwards, so the brush has to flip the y axis: row 98 lies near unit y 0
    // and is red, row 1 near unit y 1 and is blue.
    p.fillRect(img.rect(), g.brushFor(img.rect()));
    p.end();
    EXPECT_GT(img.pixelColor(5, 98).red(), 240);
    EXPECT_GT(img.pixelColor(5, 1).blue(), 240);
}

TEST(Gradient, RadialAndConicFillTheRectangle)
{
    for (auto type : {QRLGradient::Type::Radial, QRLGradient::Type::Conic}) {
        QRLGradient g;
        g.type = type;
        g.colors = {Qt::white, Qt::black};
        g.startPoint = QPointF(0.5, 0.5);
        // For the radial type the distance between the points is the radius: half of 40 pixels is
        // 20. Pixel 39 has its centre about 19.5 from the middle, so it is almost black.
        g.endPoint = QPointF(1, 0.5);
        QImage img(40, 40, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.fillRect(img.rect(), g.brushFor(img.rect()));
        p.end();
        // The image began transparent, so an opaque centre proves that the brush painted there,
        // which is the only check made of the conic type.
        EXPECT_EQ(img.pixelColor(20, 20).alpha(), 255);
        if (type == QRLGradient::Type::Radial) {
            EXPECT_GT(img.pixelColor(20, 20).red(), 230); // centre white
            EXPECT_LT(img.pixelColor(39, 20).red(), 30);  // edge black
        }
    }
}
