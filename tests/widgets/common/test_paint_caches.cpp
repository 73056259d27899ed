// Cached pictures of labels and gauges: a repaint must show what the view
// holds now, at the resolution it is drawn at — never a stale picture.
#include "support/CpuTestFonts.h"

#include "support/EventLoop.h"
#include "widgets/common/ArcGauges.h"
#include "widgets/common/CPULoadGraphic.h"
#include "widgets/common/LoadMath.h"
#include "widgets/common/PaintCache.h"
#include "widgets/common/ValueLabel.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage renderAt(QWidget &view, double scale)
{
    QImage image(QSize(int(std::ceil(view.width() * scale)), int(std::ceil(view.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(scale, scale);
    view.render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    p.end();
    return image;
}

int pixelsNear(const QImage &image, const QColor &colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 240 && std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12
                && std::abs(c.blue() - colour.blue()) < 12)
                ++n;
        }
    return n;
}

} // namespace

// Taller than one band of the copy, at scales that land pixel for pixel and
// at one that does not, with the view away from the window's origin.
TEST(PaintCache, SamePictureAsDrawingDirectlyAtEveryScale)
{
    const QSizeF size(60, 150);
    const auto paint = [](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 40));
        p.drawEllipse(QRectF(4, 4, 40, 140));
    };
    for (const double scale : {0.75, 1.0, 1.5, 2.0}) {
        QImage direct(int(std::ceil((size.width() + 10) * scale)), int(std::ceil((size.height() + 10) * scale)),
                      QImage::Format_ARGB32_Premultiplied);
        QImage cached = direct;
        direct.fill(Qt::transparent);
        {
            QPainter p(&direct);
            p.scale(scale, scale);
            p.translate(4, 8);
            paint(p);
        }
        PaintCache cache;
        for (int round = 0; round < 2; ++round) { // the second round comes from the cache
            cached.fill(Qt::transparent);
            QPainter p(&cached);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            p.translate(4, 8);
            cache.draw(p, size, paint);
        }
        EXPECT_TRUE(cache.isValid());
        int differing = 0;
        for (int y = 0; y < direct.height(); ++y)
            for (int x = 0; x < direct.width(); ++x)
                differing += std::abs(qRed(direct.pixel(x, y)) - qRed(cached.pixel(x, y))) > 8;
        // A copy that is scaled on its way may soften the odd edge pixel.
        EXPECT_LE(differing, scale == 0.75 ? direct.height() : 0) << "scale " << scale;
    }
}

// A ring, as a clock's dial: the picture keeps the ring, not its clear middle
// and corners, and still copies back exactly what a direct drawing shows.
TEST(PaintCache, RingKeepsNotItsClearMiddle)
{
    const QSizeF size(300, 300);
    const auto paint = [](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 200, 40), 6));
        p.drawEllipse(QPointF(150, 150), 140, 140);
    };
    QImage direct(310, 310, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::transparent);
    {
        QPainter p(&direct);
        p.translate(3, 5);
        paint(p);
    }
    QImage cached(direct.size(), QImage::Format_ARGB32_Premultiplied);
    PaintCache cache;
    for (int round = 0; round < 2; ++round) {
        cached.fill(Qt::transparent);
        QPainter p(&cached);
        p.translate(3, 5);
        cache.draw(p, size, paint);
    }
    ASSERT_TRUE(cache.isValid());
    EXPECT_EQ(cached, direct);
    const qsizetype box = qsizetype(287) * 287 * 4; // the ring's bounding square
    EXPECT_LT(cache.keptBytes(), box * 3 / 4);
    EXPECT_GT(cache.keptBytes(), 0);
}

TEST(PaintCache, RotatedPaintersAreDrawnToDirectly)
{
    int paints = 0;
    PaintCache cache;
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.rotate(30);
    cache.draw(p, QSizeF(20, 20), [&](QPainter &) { ++paints; });
    cache.draw(p, QSizeF(20, 20), [&](QPainter &) { ++paints; });
    EXPECT_EQ(paints, 2);
    EXPECT_FALSE(cache.isValid());
}

// A part that changes as often as it is repainted (a label whose text changes
// every second) is drawn, not pictured: the picture is made on the second
// repaint of the same part, and never costs the painter its state.
TEST(PaintCache, PictureIsMadeOnTheSecondRepaintOfTheSamePart)
{
    int paints = 0;
    const auto paint = [&](QPainter &q) {
        ++paints;
        q.translate(5, 5);
        q.setPen(QPen(Qt::red, 3));
        q.fillRect(QRectF(0, 0, 10, 10), Qt::blue);
    };
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QPen pen(Qt::green, 2);
    p.setPen(pen);
    PaintCache cache;
    struct Step
    {
        bool invalidateFirst;
        int paintsAfter;
        bool pictured;
    };
    // Drawn, pictured, copied; after a change drawn again, then pictured.
    for (const Step &step : {Step{false, 1, false}, Step{false, 2, true}, Step{false, 2, true}, Step{true, 3, false},
                             Step{false, 4, true}}) {
        if (step.invalidateFirst)
            cache.invalidate();
        cache.draw(p, QSizeF(30, 30), paint);
        EXPECT_EQ(paints, step.paintsAfter);
        EXPECT_EQ(cache.isValid(), step.pictured);
        EXPECT_EQ(p.transform(), QTransform());
        EXPECT_EQ(p.pen(), pen);
    }
    EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::blue));

    // Moving by half a pixel at each repaint (a dot at a scale of 1.5), the part
    // is drawn every time and never pictured.
    PaintCache moving;
    paints = 0;
    for (int step = 0; step < 4; ++step) {
        p.save();
        p.translate(step % 2 ? 0.5 : 0.0, 0);
        moving.draw(p, QSizeF(30, 30), paint);
        p.restore();
        EXPECT_EQ(paints, step + 1);
        EXPECT_FALSE(moving.isValid());
    }

    // Dimmed, the part is pictured at once: dimming each shape alone would
    // show where they overlap.
    PaintCache dimmed;
    p.setOpacity(0.5);
    dimmed.draw(p, QSizeF(30, 30), paint);
    EXPECT_TRUE(dimmed.isValid());
}

TEST(OutlinedValueLabel, RepaintsFollowTextColourAndScale)
{
    CpuTestFonts::install();
    ValueLabel label;
    // Large enough that the kit's outline (4 % of the size outside the
    // glyphs) covers whole pixels.
    label.resize(160, 64);
    QFont font;
    font.setPixelSize(50);
    label.setFont(font);
    label.setAlignment(Qt::AlignCenter);
    label.setTextColor(QColor(255, 255, 255));
    label.setStrokeColor(QColor(0, 0, 0));
    label.setText(QStringLiteral("18"));
    const QImage first = renderAt(label, 1.0);
    EXPECT_GT(pixelsNear(first, Qt::white), 20);
    EXPECT_GT(pixelsNear(first, Qt::black), 20); // the outline

    label.setText(QStringLiteral("88"));
    const QImage eights = renderAt(label, 1.0);
    EXPECT_NE(first, eights);
    label.setText(QStringLiteral("18"));
    EXPECT_EQ(renderAt(label, 1.0), first);

    label.setTextColor(QColor(255, 0, 0));
    const QImage red = renderAt(label, 1.0);
    EXPECT_EQ(pixelsNear(red, Qt::white), 0);
    EXPECT_GT(pixelsNear(red, QColor(255, 0, 0)), 20);

    // At 1.5 the picture is drawn anew at that resolution, not stretched.
    const QImage large = renderAt(label, 1.5);
    EXPECT_GT(pixelsNear(large, QColor(255, 0, 0)), pixelsNear(red, QColor(255, 0, 0)) * 3 / 2);

    label.setStrokeColor(QColor()); // no outline any more
    EXPECT_EQ(pixelsNear(renderAt(label, 1.0), Qt::black), 0);
}

TEST(GaugeArcs, LoadArcFollowsThePercentWhileTheNeedleMoves)
{
    CPULoadLine7 gauge;
    gauge.resize(120, 120);
    gauge.setFillColor(QColor(0, 200, 0));
    gauge.setZero();
    gauge.setPercent(0.1f);
    const int low = pixelsNear(renderAt(gauge, 1.0), QColor(0, 200, 0));
    gauge.setPercent(0.9f);
    const int high = pixelsNear(renderAt(gauge, 1.0), QColor(0, 200, 0));
    EXPECT_GT(high, low * 4);
    gauge.setFillColor(QColor(0, 0, 220));
    EXPECT_EQ(pixelsNear(renderAt(gauge, 1.0), QColor(0, 200, 0)), 0);
    EXPECT_GT(pixelsNear(renderAt(gauge, 1.0), QColor(0, 0, 220)), high / 2);
}

// The needle lands exactly on the new load; a move across the middle goes
// through straight up; a 0.1 s move is a handful of repaints, not dozens.
TEST(GaugeNeedle, LandsOnTheLoadInAFewFrames)
{
    class Counting : public CPULoadLine7
    {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent *e) override
        {
            ++paints;
            CPULoadLine7::paintEvent(e);
        }
    } gauge;
    gauge.resize(120, 120);
    gauge.show();
    gauge.setZero();
    TestEventLoop::spin(50);
    gauge.paints = 0;

    gauge.setPercent(1.0f); // far left to far right: two stages
    EXPECT_TRUE(gauge.isAnimating());
    bool passedUp = false;
    ASSERT_TRUE(TestEventLoop::waitUntil([&] {
        passedUp = passedUp || std::abs(gauge.needleRotation()) < 1e-9;
        return !gauge.isAnimating();
    }, 2000));
    EXPECT_TRUE(passedUp);
    EXPECT_DOUBLE_EQ(gauge.needleRotation(), LoadMath::needleAngle(1.0));
    TestEventLoop::spin(50);
    EXPECT_GE(gauge.paints, 2);
    EXPECT_LE(gauge.paints, 12);

    gauge.setPercent(0.4f);
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return !gauge.isAnimating(); }, 2000));
    EXPECT_NEAR(gauge.needleRotation(), LoadMath::needleAngle(0.4), 1e-6);

    // The same load again leaves the needle at rest: nothing moves or repaints.
    TestEventLoop::spin(50);
    gauge.paints = 0;
    for (int i = 0; i < 3; ++i)
        gauge.setPercent(0.4f);
    EXPECT_FALSE(gauge.isAnimating());
    TestEventLoop::spin(50);
    EXPECT_EQ(gauge.paints, 0);
}

TEST(GraphGrid, FollowsColourSpacingAndLineWidth)
{
    CPULoadGraphic graph;
    graph.resize(100, 40);
    graph.setBackground(QColor(0, 0, 255));
    graph.setStepHorizontal(4);
    const int four = pixelsNear(renderAt(graph, 1.0), QColor(0, 0, 255));
    EXPECT_GT(four, 0);
    graph.setStepHorizontal(8);
    const int eight = pixelsNear(renderAt(graph, 1.0), QColor(0, 0, 255));
    EXPECT_GT(eight, four * 3 / 2);
    graph.setLineWidth(3);
    EXPECT_GT(pixelsNear(renderAt(graph, 1.0), QColor(0, 0, 255)), eight * 2);
    graph.setBackground(QColor(255, 0, 0));
    EXPECT_EQ(pixelsNear(renderAt(graph, 1.0), QColor(0, 0, 255)), 0);
    EXPECT_GT(pixelsNear(renderAt(graph, 1.0), QColor(255, 0, 0)), 0);
}
