/*
 * Tests the bars, charts and graph strips that show network traffic: the size of a level, its
 * colours, the placing of bars, hit testing, selection and repainting. A chart gets its size,
 * makes its bars in createLines() and takes figures through updateValues(); a click is then
 * matched against the bar frames, marks the bar and tells the delegate. The tests follow the same
 * order, because a click position is taken from the frame of a bar that must already be laid out.
 * Recorder keeps what the delegate is told, and PaintCounter keeps which bars were painted.
 */
#include "widgets/common/NetworkSpeedLine.h"
#include "widgets/networkdata/NetworkDataCharts.h"
#include "widgets/networkdata/NetworkDataLines.h"
#include "widgets/networkdata/NetworkDataPopups.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Keeps the selected indexes in the order they arrive, so a test can check the whole sequence; the
// sender and the point are left out.
struct Recorder : NetworkDataLoadDelegate
{
    QList<int> selected;
    int deselected = 0;
    void didSelectLine(QObject *, int index, std::optional<QPointF>) override { selected << index; }
    void didDeselectLine() override { ++deselected; }
};

// Sends a press without a release, so selection has to react to the press. sendEvent() delivers at
// once, and the result can be checked on the next line.
void click(QWidget *w, const QPointF &local)
{
    QMouseEvent press(QEvent::MouseButtonPress, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Gives n distinct values above zero: ramp(3) is 1000, 2000, 3000. The largest is 1000 x n, which
// callers use to choose a maximum.
QList<double> ramp(int n)
{
    QList<double> v;
    for (int i = 0; i < n; ++i)
        v << 1000.0 * (i + 1);
    return v;
}

// Counts the paint events each watched widget receives.
struct PaintCounter : QObject
{
    QMap<QObject *, int> paints;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints[o];
        // Returning false passes the event on, so the watched bar still paints as usual while it
        // is counted.
        return false;
    }
};

void flushPaints()
{
    // Handling one event can post another, such as an update request that leads to a paint, so a
    // single round might stop too early.
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

} // namespace

TEST(NetworkDataLines, LevelOfEveryBarKind)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *what;
        // A factory and not a finished bar, so each row starts with a fresh object that has no
        // value from an earlier row.
        std::function<NetworkDataBarView *()> make;
        QSizeF size;
        double fraction;
        QRectF level; // y down
    };
    const auto plain = [] { return new NetworkDataLine; };
    const auto two = [] { return new NetworkDataLine2; };
    const auto six = [] { return new NetworkDataLine6; };
    const auto eight = [] { return new NetworkDataLine8; };
    // Levels grow upwards while y runs down, so the top is the bottom minus the height. Plain
    // half: 63 x 0.5 + 1 = 32.5 high, top at 64 - 32.5 = 31.5. Variant 2 half: 92 x 0.5 = 46 high,
    // top at 96 - 46 = 50. Variant 8 half: 16 x 0.5 + 1 = 9 high, top at 30 - 9 = 21.
    const Case cases[] = {
        // 4 points wide, centred; (height - 1) x fraction + 1 from the bottom.
        {"plain at 0 keeps 1 point", plain, {8, 64}, 0, {2, 63, 4, 1}},
        {"plain half", plain, {8, 64}, 0.5, {2, 31.5, 4, 32.5}},
        {"plain full", plain, {8, 64}, 1, {2, 0, 4, 64}},
        {"plain above the maximum clamps", plain, {8, 64}, 3, {2, 0, 4, 64}},
        {"plain below 0 clamps", plain, {8, 64}, -2, {2, 63, 4, 1}},
        {"plain not a number", plain, {8, 64}, nan, {2, 63, 4, 1}},
        // Inside a 4-point margin, from the bottom.
        {"variant 2 half", two, {34, 100}, 0.5, {4, 50, 26, 46}},
        {"variant 2 full", two, {34, 100}, 1, {4, 4, 26, 92}},
        // A 2-point line, height x fraction + 1, never taller than the bar.
        {"variant 6 at 0", six, {10, 100}, 0, {4, 99, 2, 1}},
        {"variant 6 full", six, {10, 100}, 1, {4, 0, 2, 100}},
        // 16 x fraction + 1 points whatever the height, 4 above the bottom.
        {"variant 8 at 0", eight, {12, 34}, 0, {5, 29, 2, 1}},
        {"variant 8 half", eight, {12, 34}, 0.5, {5, 21, 2, 9}},
        {"variant 8 full in a tall bar", eight, {12, 100}, 1, {5, 79, 2, 17}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<NetworkDataBarView> bar(c.make());
        bar->setFrame(QRectF(QPointF(0, 0), c.size));
        QRectF level;
        // Variants 2 and 6 derive from NetworkDataLine and take this branch. Should neither cast
        // fit, the level stays an empty rectangle and the size checks fail.
        if (auto *line = qobject_cast<NetworkDataLine *>(bar.get())) {
            line->setValue(c.fraction);
            level = line->lineFrame();
        } else if (auto *line8 = qobject_cast<NetworkDataLine8 *>(bar.get())) {
            line8->setValue(c.fraction);
            level = line8->lineFrame();
        }
        EXPECT_NEAR(level.x(), c.level.x(), 1e-9);
        EXPECT_NEAR(level.y(), c.level.y(), 1e-9);
        EXPECT_NEAR(level.width(), c.level.width(), 1e-9);
        EXPECT_NEAR(level.height(), c.level.height(), 1e-9);
    }

    // The level follows a new size with the value it has.
    NetworkDataLine line;
    line.setFrame(QRectF(0, 0, 8, 64));
    line.setValue(0.5);
    line.setFrame(QRectF(10, 0, 8, 33));
    // 32 x 0.5 + 1 = 17 high, top at 33 - 17 = 16. The bar itself moved to x = 10, yet the level
    // still starts at 2, because its frame is in the bar's own coordinates.
    EXPECT_EQ(line.lineFrame(), QRectF(2, 16, 4, 17));
    EXPECT_EQ(line.backgroundFrame(), QRectF(2, 0, 4, 33));
    // A bar without a value shows its track alone.
    line.clearValue();
    // No value differs from a value of 0, which would still show a level of one point.
    EXPECT_TRUE(line.lineFrame().isEmpty());
    EXPECT_FALSE(line.hasValue());

    NetworkDataLine2 two100;
    two100.setFrame(QRectF(0, 0, 34, 100));
    // Three lines cut the height of 100 into four equal parts; a step count of 1 leaves a single
    // line in the middle.
    EXPECT_EQ(two100.gridLines(), (QList<double>{25, 50, 75}));
    two100.setStepHorizontal(1);
    EXPECT_EQ(two100.gridLines(), QList<double>{50});
}

TEST(NetworkDataLines, ColoursFollowTheSelection)
{
    struct Case
    {
        const char *what;
        std::function<NetworkDataLine *()> make;
        QColor active;
        QColor track; // as painted while a track colour is set
    };
    const QColor faint(255, 255, 255, 26);
    const Case cases[] = {
        {"plain", [] { return new NetworkDataLine; }, QColor(0xFFB800), faint},
        {"variant 2 has no track fill", [] { return new NetworkDataLine2; }, QColor(0x994A00), Qt::transparent},
        {"variant 6", [] { return new NetworkDataLine6; }, QColor(0x18FEFE), faint},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<NetworkDataLine> line(c.make());
        line->setFrame(QRectF(0, 0, 8, 40));
        // Red is the active colour of none of these bars, so the checks can tell the normal state
        // from the selected one.
        line->setColor(Qt::red);
        line->setColorBackground(faint);
        line->setValue(0.5);
        EXPECT_EQ(line->lineColor(), QColor(Qt::red));
        EXPECT_EQ(line->trackColor(), c.track);
        // The flag alone redraws nothing; the colour refresh shows it.
        line->setIsActive(true);
        EXPECT_EQ(line->lineColor(), QColor(Qt::red));
        line->updateColors();
        EXPECT_EQ(line->lineColor(), c.active);
        line->setIsActive(false);
        line->updateColors();
        EXPECT_EQ(line->lineColor(), QColor(Qt::red));
    }

    // The appearance's colours: variant 2 takes its selected fill from the
    // shape colour, the grid from the background, the frame from the border;
    // variant 6 drops its track.
    NetworkDataLine2 two;
    two.setShapeColor(Qt::green);
    // Yellow becomes the normal fill, and this call must leave the green selected fill set just
    // before untouched.
    two.setShapeColorWithBackground(Qt::blue, Qt::yellow, QColor(Qt::cyan));
    EXPECT_EQ(two.color(), QColor(Qt::yellow));
    EXPECT_EQ(two.gridLineColor(), QColor(Qt::blue));
    EXPECT_EQ(two.borderColor(), QColor(Qt::cyan));
    two.setIsActive(true);
    two.updateColors();
    EXPECT_EQ(two.lineColor(), QColor(Qt::green));
    // Passing no border colour takes the border away; the cyan of the earlier call must not
    // survive.
    two.setShapeColorWithBackground(Qt::blue, Qt::yellow, std::nullopt);
    EXPECT_FALSE(two.borderColor().isValid());

    NetworkDataLine6 six;
    six.setShapeColor(Qt::magenta);
    EXPECT_EQ(six.color(), QColor(Qt::magenta));
    EXPECT_EQ(six.colorBackground().alpha(), 0);
}

TEST(NetworkDataLines, ChartsMakeAndPlaceTheirBars)
{
    struct Case
    {
        const char *what;
        std::function<NetworkDataLoad *()> make;
        QSize size;
        int count;
        int index;
        QRectF frame;
        const char *barClass;
    };
    // Plain: 16 bars of 8 need 128 points but have 120, so the gap is negative, -8 / 15, and the
    // bars overlap slightly; the last one starts at 120 - 8 = 112 and ends flush. A single bar is
    // centred at (100 - 8) / 2 = 46. Variant 2 loses 12 points at the top and 12 at the bottom, 82
    // - 24 = 58. Variant 6 puts its last bar at 29 x 8 = 232 and does not stretch to the width.
    const Case cases[] = {
        {"plain, gap (120 - 128) / 15", [] { return new NetworkDataLoad; }, {120, 64}, 16, 15, {112, 0, 8, 64},
         "NetworkDataLine"},
        {"plain, one bar centred", [] { return new NetworkDataLoad; }, {100, 64}, 1, 0, {46, 0, 8, 64},
         "NetworkDataLine"},
        {"variant 2, captions above and below", [] { return new NetworkDataLoad2; }, {304, 82}, 8, 7,
         {270, 12, 34, 58}, "NetworkDataLine2"},
        {"variant 6, pitch 8 from the left", [] { return new NetworkDataLoad6; }, {278, 92}, 30, 29,
         {232, 0, 5, 92}, "NetworkDataLine6"},
        {"variant 7, gap (300 - 180) / 14", [] { return new NetworkDataLoad7; }, {300, 42}, 15, 14,
         {288, 0, 12, 42}, "NetworkSpeedLine"},
        {"variant 7, second bar", [] { return new NetworkDataLoad7; }, {300, 42}, 15, 1,
         {12 + 120.0 / 14, 0, 12, 42}, "NetworkSpeedLine"},
        {"variant 8, adjacent", [] { return new NetworkDataLoad8; }, {312, 34}, 26, 25, {300, 0, 12, 34},
         "NetworkDataLine8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<NetworkDataLoad> chart(c.make());
        chart->resize(c.size);
        chart->createLines(c.count);
        // The count is asserted because the next line indexes the list.
        ASSERT_EQ(chart->lines().size(), c.count);
        QWidget *bar = chart->lines()[c.index];
        EXPECT_STREQ(bar->metaObject()->className(), c.barClass);
        EXPECT_EQ(bar->parentWidget(), chart.get());
        // Speed bars are not NetworkDataBarView objects, so for them just the whole-point geometry
        // below is compared.
        if (auto *view = qobject_cast<NetworkDataBarView *>(bar)) {
            EXPECT_NEAR(view->frame().x(), c.frame.x(), 1e-9);
            EXPECT_EQ(view->frame().size(), c.frame.size());
        }
        // A bar view covers its frame with whole points; a speed bar keeps
        // its size at the nearest whole place.
        const auto placed = [&](const QRectF &f) {
            return qobject_cast<NetworkDataBarView *>(bar)
                       ? f.toAlignedRect()
                       : QRect(qRound(f.x()), qRound(f.y()), qRound(f.width()), qRound(f.height()));
        };
        EXPECT_EQ(bar->geometry(), placed(c.frame));
        // Fewer bars drop the last ones; a resize places them again.
        chart->createLines(c.count - 1);
        EXPECT_EQ(chart->lines().size(), c.count - 1);
        chart->resize(c.size * 2);
        // Qt holds back the resize event of a hidden widget until it is shown, so the bars are
        // placed for the new size during show().
        chart->show();
        // The chart with a single bar has none left after the reduction, so there is nothing to
        // index.
        if (c.count > 1) {
            // The pointer is fetched again, since the earlier one may belong to the last bar,
            // which was just dropped.
            bar = chart->lines()[1];
            EXPECT_EQ(bar->geometry(), placed(chart->trackFrame(1)));
        }
    }
}

TEST(NetworkDataLines, HitTestGoesThroughTheBarFrames)
{
    NetworkDataLoad7 seven;
    seven.resize(300, 42);
    seven.createLines(15);
    NetworkDataLoad8 eight;
    eight.resize(330, 34);
    eight.createLines(26);
    struct Case
    {
        NetworkDataLoad *chart;
        QPointF at;
        int index;
    };
    // In variant 7 bar 0 covers 0 to 12, edge included, and bar 1 starts at 20.57, so 15 falls
    // between them. Variant 8 has no gaps: 12.5 is already in bar 1, and its 26 bars end at 312,
    // so 320 hits nothing although the chart is 330 wide. A miss gives -1.
    const Case cases[] = {
        {&seven, {0, 20}, 0},     {&seven, {12, 20}, 0},    {&seven, {15, 20}, -1}, // in the gap
        {&seven, {26, 20}, 1},    {&seven, {299, 41}, 14},  {&seven, {150, -1}, -1}, // above the chart
        {&eight, {11.9, 5}, 0},   {&eight, {12.5, 5}, 1},   {&eight, {311, 5}, 25},
        {&eight, {320, 5}, -1}, // beyond the last bar
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.chart->isLineUnderCursor(c.at), c.index) << c.at.x() << "," << c.at.y();
}

TEST(NetworkDataLines, Variant7MarksTheSelectedBarByItsBorder)
{
    NetworkDataLoad7 chart;
    chart.resize(300, 42);
    Recorder rec;
    chart.setDelegate(&rec);
    chart.createLines(15);
    chart.setShapeColorWithBackground(QColor(1, 2, 3), QColor(0x19E2B2), QColor(10, 20, 30, 40));
    chart.updateValues({0, 50, 100, 25, 75, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100}, 100);
    // The cast result is used unchecked, which holds as long as this chart builds its bars as
    // NetworkSpeedLine.
    auto bar = [&](int i) { return qobject_cast<NetworkSpeedLine *>(chart.lines()[i]); };
    // Collects the marked bars and checks on the way that border colour and active flag agree, so
    // a bar with one but not the other fails even when its index is right.
    auto marked = [&] {
        QList<int> out;
        for (int i = 0; i < chart.lines().size(); ++i) {
            if (bar(i)->borderColor() == NetworkDataLoad7::activeBorderColor()) {
                EXPECT_TRUE(bar(i)->isActive());
                out << i;
            } else {
                EXPECT_EQ(bar(i)->borderColor(), QColor(10, 20, 30, 40));
                EXPECT_FALSE(bar(i)->isActive());
            }
        }
        return out;
    };
    // The look's colours reach every bar; the inner line is 8 points wide.
    EXPECT_EQ(bar(3)->color(), QColor(0x19E2B2));
    EXPECT_EQ(bar(3)->backgroundFillColor(), QColor(1, 2, 3));
    EXPECT_EQ(bar(2)->barFrame().width(), 8);
    // Bar 2 holds the maximum, 100 of 100, so it fills the height of 42 less 4; bar 0 holds 0 and
    // gets no height at all.
    EXPECT_EQ(bar(2)->barFrame().height(), 42 - 4);
    EXPECT_EQ(bar(0)->barFrame().height(), 0);

    click(&chart, chart.trackFrame(4).center());
    EXPECT_EQ(marked(), QList<int>{4});
    EXPECT_EQ(rec.selected, QList<int>{4});
    // With true the selection moves to the next lower index, here from 4 to 3, and the delegate
    // hears of it just as after a click.
    chart.updateActiveLine(true);
    EXPECT_EQ(marked(), QList<int>{3});
    EXPECT_EQ(rec.selected.last(), 3);
    // A new look keeps the mark on the selected bar.
    chart.setShapeColorWithBackground(QColor(1, 2, 3), QColor(0x19E2B2), QColor(10, 20, 30, 40));
    EXPECT_EQ(marked(), QList<int>{3});
    // Between two bars: nothing marked.
    click(&chart, QPointF(15, 20));
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_EQ(rec.deselected, 1);
    // From bar 0 the selection leaves the chart.
    click(&chart, chart.trackFrame(0).center());
    // There is no bar below index 0, so the step clears the selection and does not wrap round to
    // the last bar.
    chart.updateActiveLine(true);
    EXPECT_TRUE(marked().isEmpty());
    EXPECT_EQ(chart.activeIndex(), -1);
}

TEST(NetworkDataLines, SelectionStatesOfTheBars)
{
    struct Case
    {
        const char *what;
        std::function<NetworkDataLoad *()> make;
        QSize size;
        int count;
        // Variants show a selection in different ways, so each row brings its own test for a
        // marked bar.
        std::function<bool(QWidget *)> isMarked;
    };
    const Case cases[] = {
        {"plain: the level in the accent colour", [] { return new NetworkDataLoad; }, {200, 64}, 16,
         [](QWidget *w) {
             auto *l = qobject_cast<NetworkDataLine *>(w);
             return l->isActive() && l->lineColor() == l->activeColor();
         }},
        {"variant 6", [] { return new NetworkDataLoad6; }, {278, 92}, 30,
         [](QWidget *w) {
             auto *l = qobject_cast<NetworkDataLine *>(w);
             return l->isActive() && l->lineColor() == QColor(0x18FEFE);
         }},
        {"variant 8: the highlight shows", [] { return new NetworkDataLoad8; }, {330, 34}, 26,
         [](QWidget *w) {
             auto *l = qobject_cast<NetworkDataLine8 *>(w);
             // Runs for each bar whenever the marks are collected, so flag and highlight layer are
             // compared on unselected bars too.
             EXPECT_EQ(l->isActive(), !l->isActiveLayerHidden());
             return l->isActive();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<NetworkDataLoad> chart(c.make());
        chart->resize(c.size);
        chart->createLines(c.count);
        // Every bar gets a value above zero and the last one reaches the maximum, so the marks are
        // checked on bars that show a level.
        chart->updateValues(ramp(c.count), 1000.0 * c.count);
        auto marked = [&] {
            QList<int> out;
            for (int i = 0; i < chart->lines().size(); ++i)
                if (c.isMarked(chart->lines()[i]))
                    out << i;
            return out;
        };
        click(chart.get(), chart->trackFrame(3).center());
        EXPECT_EQ(marked(), QList<int>{3});
        // A click on another bar moves the mark; the old bar must lose it, as the list holds one
        // index.
        click(chart.get(), chart->trackFrame(5).center());
        EXPECT_EQ(marked(), QList<int>{5});
        chart->updateActiveLine(true);
        EXPECT_EQ(marked(), QList<int>{4});
        // A double click clears the mark and goes on to the window.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, chart->trackFrame(4).center(),
                        chart->mapToGlobal(chart->trackFrame(4).center()), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        // The event starts out as accepted, so finding it ignored afterwards shows that this was
        // decided while it was handled. An ignored event can travel on to the parent.
        dbl.setAccepted(true);
        QApplication::sendEvent(chart.get(), &dbl);
        EXPECT_FALSE(dbl.isAccepted());
        EXPECT_TRUE(marked().isEmpty());
        // Beyond the last bar: nothing.
        click(chart.get(), chart->trackFrame(2).center());
        click(chart.get(), QPointF(c.size.width() - 0.5, 5));
        // The bars of the plain chart spread over the full 200 points, so 199.5 still lies in the
        // last one and a mark is allowed there. Variant 6 ends at 237 of 278 and variant 8 at 312
        // of 330, so for these two the click misses and must clear the mark.
        EXPECT_TRUE(marked().isEmpty() || c.size.width() - 0.5 <= chart->trackFrame(c.count - 1).right());
    }
}

TEST(NetworkDataLines, ABarRepaintsOnlyWhenItChanged)
{
    struct Case
    {
        const char *what;
        std::function<NetworkDataLoad *(QWidget *)> make;
        QSize size;
        int count;
    };
    // At these sizes the bars do not overlap. That matters because Qt may repaint a neighbour
    // lying under or over the changed area, which would count as a paint of the wrong bar.
    const Case cases[] = {
        {"plain", [](QWidget *p) { return new NetworkDataLoad(p); }, {200, 64}, 16},
        {"variant 7", [](QWidget *p) { return new NetworkDataLoad7(p); }, {300, 42}, 15},
        {"variant 8", [](QWidget *p) { return new NetworkDataLoad8(p); }, {312, 34}, 26},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget top;
        top.resize(c.size + QSize(20, 20));
        NetworkDataLoad *chart = c.make(&top);
        chart->setGeometry(QRect(QPoint(10, 10), c.size));
        chart->createLines(c.count);
        QList<double> values = ramp(c.count);
        // The maximum leaves room above the ramp: with 16 bars it is 26000, so doubling value 6
        // from 7000 to 14000 gives a new level and does not run into the upper limit.
        const double max = 1000.0 * (c.count + 10);
        chart->updateValues(values, max);
        top.show();
        // The paints caused by the first showing are done with before counting starts.
        flushPaints();
        PaintCounter counter;
        for (QWidget *bar : chart->lines())
            bar->installEventFilter(&counter);
        // Lists the painted bars and empties the counter, so each check covers just the step since
        // the previous one.
        auto painted = [&] {
            QList<int> out;
            for (int i = 0; i < chart->lines().size(); ++i)
                if (counter.paints.value(chart->lines()[i]) > 0)
                    out << i;
            counter.paints.clear();
            return out;
        };

        // The same values and colours again: no bar repaints.
        chart->updateValues(values, max);
        chart->setLinesColor(chart->linesColor());
        chart->setLinesBackgroundColor(chart->linesBackgroundColor());
        flushPaints();
        EXPECT_TRUE(painted().isEmpty());
        // One value changes: its bar alone.
        values[6] *= 2;
        chart->updateValues(values, max);
        flushPaints();
        EXPECT_EQ(painted(), QList<int>{6});
        // A selection: the selected bar, then the old and the new one.
        click(chart, chart->trackFrame(9).center());
        flushPaints();
        EXPECT_EQ(painted(), QList<int>{9});
        chart->updateActiveLine(true);
        flushPaints();
        // The selection went from 9 to 8: one bar loses its mark and the other gains it, so both
        // must repaint and no third one.
        EXPECT_EQ(painted(), (QList<int>{8, 9}));
    }
}

TEST(NetworkDataLines, GraphStripsMarkTheSelectedValue)
{
    NetworkDataGraph graph;
    Recorder rec;
    graph.setDelegate(&rec);
    // An alpha of 40 is enough, as a strip counts as marked from any alpha above 0.
    graph.setFillColor(QColor(1, 2, 3, 40));
    auto backgrounds = [&] {
        QList<int> marked;
        // A strip is marked when it paints anything.
        for (int i = 0; i < graph.lines().size(); ++i) {
            QWidget *strip = graph.lines()[i];
            // The strip is drawn by itself on a transparent image, so what lies behind it in the
            // graph cannot be taken for a mark.
            QImage img(strip->size(), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            strip->render(&img, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            if (qAlpha(img.pixel(img.width() / 2, img.height() / 2)) > 0)
                marked << i;
        }
        return marked;
    };
    // Before layout there are no strips; they come with the first real width.
    graph.resize(0, 0);
    graph.updateValues(ramp(38));
    EXPECT_TRUE(graph.lines().isEmpty());
    graph.resize(304, 100);
    graph.show();
    struct Case
    {
        int count;
        int index;
        QRectF frame;
    };
    // 38 strips share 304 points as 8 each, the last starting at 37 x 8 = 296; 30 strips get 10.13
    // each. Going from 38 to 30 also shows that surplus strips are dropped, and 30 remain for the
    // clicks below.
    for (const Case &c : {Case{38, 0, {0, 0, 8, 100}}, Case{38, 37, {296, 0, 8, 100}}, Case{30, 29, {29 * 304.0 / 30, 0, 304.0 / 30, 100}}}) {
        graph.updateValues(ramp(c.count));
        ASSERT_EQ(graph.lines().size(), c.count);
        // The static cast is valid as long as the graph builds its strips as NetworkDataBarView; a
        // change of strip type has to change this line too.
        auto *strip = static_cast<NetworkDataBarView *>(graph.lines()[c.index]);
        EXPECT_NEAR(strip->frame().x(), c.frame.x(), 1e-9);
        EXPECT_NEAR(strip->frame().width(), c.frame.width(), 1e-9);
        EXPECT_EQ(strip->frame().height(), c.frame.height());
    }
    click(&graph, graph.stripFrame(5).center());
    EXPECT_EQ(backgrounds(), QList<int>{5});
    click(&graph, graph.stripFrame(7).center());
    EXPECT_EQ(backgrounds(), QList<int>{7});
    // The step back from 7 to 6 is reported like the clicks, which is why the recorder holds 5, 7,
    // 6.
    graph.updateActiveLine(true);
    EXPECT_EQ(backgrounds(), QList<int>{6});
    EXPECT_EQ(rec.selected, (QList<int>{5, 7, 6}));
    // The selected strip follows a new selection colour.
    graph.setFillColor(QColor(200, 0, 0, 255));
    EXPECT_EQ(backgrounds(), QList<int>{6});
    // A click on the strip that is already selected takes the selection away, and the delegate is
    // told once.
    click(&graph, graph.stripFrame(6).center());
    EXPECT_TRUE(backgrounds().isEmpty());
    EXPECT_EQ(rec.deselected, 1);
}
