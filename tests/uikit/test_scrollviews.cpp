/*
 * Drives the scroll views without a user: bar values, wheel events and dropped URLs are sent
 * straight to the widgets, and the resulting geometry, counters and logs are compared with
 * worked-out numbers. The list tests share a fake data source that tags each view with the row it
 * was last given, so a reused view can be told from a new one. Steps within a test build on one
 * another, since counters and scroll offsets carry over from one reload to the next.
 */
#include "uikit/ScrollViews.h"

#include <QApplication>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {
// Data source with settable row count and height. It logs what the list asks for: created grows
// with each view made, configured keeps the row numbers in request order until a test clears it.
struct Rows : QRLContentScrollViewDataSource
{
    qint64 count = 0;
    double height = 40;
    int created = 0;
    QList<qint64> configured;
    double heightForItem(QRLContentScrollView *) override { return height; }
    qint64 countOfItem(QRLContentScrollView *) override { return count; }
    QWidget *createView(QRLContentScrollView *) override
    {
        ++created;
        return new QWidget;
    }
    void configurateView(QRLContentScrollView *, qint64 index, QWidget *view) override
    {
        configured << index;
        // The tag is overwritten at each configuration, so a view handed to another row without
        // being configured again would show up as a wrong number in shownRows.
        view->setProperty("row", index);
    }
};

// The row each view shows, in the list's order.
QList<qint64> shownRows(const QRLContentScrollView &v)
{
    QList<qint64> out;
    for (QWidget *w : v.views())
        out << w->property("row").toLongLong();
    return out;
}

QList<QRect> frames(const QRLContentScrollView &v)
{
    QList<QRect> out;
    for (QWidget *w : v.views())
        out << w->geometry();
    return out;
}
} // namespace

TEST(QRLContentScrollView, RowsStackFromTheTopAndAreReused)
{
    QRLContentScrollView view;
    view.resize(120, 200); // five rows fit: every row has a view
    view.reloadData(); // no data source: nothing
    EXPECT_EQ(view.documentView(), nullptr);

    Rows rows;
    view.setDataSource(&rows);
    struct Case { qint64 count; int documentHeight; QList<QRect> frames; };
    const Case cases[] = {
        {5, 200, {{0, 0, 120, 40}, {0, 40, 120, 40}, {0, 80, 120, 40}, {0, 120, 120, 40}, {0, 160, 120, 40}}},
        {2, 200, {{0, 0, 120, 40}, {0, 40, 120, 40}}},
    };
    // Order matters: five rows first make five views, then two rows must keep two of them. The
    // document stays 200 high for both, although two rows need just 80, because it fills the view.
    for (const Case &k : cases) {
        rows.count = k.count;
        view.reloadData();
        ASSERT_NE(view.documentView(), nullptr);
        EXPECT_EQ(view.documentView()->height(), k.documentHeight) << k.count;
        EXPECT_EQ(frames(view), k.frames) << k.count;
    }
    EXPECT_EQ(rows.created, 5); // the two kept rows were not made again

    rows.count = 3;
    view.reloadData();
    // Going from two rows to three makes one more view, 5 + 1 = 6: the three dropped earlier were
    // not kept for later use.
    EXPECT_EQ(rows.created, 6);
    rows.configured.clear();
    view.reloadData(); // same count: no new view, every row configured again
    EXPECT_EQ(rows.created, 6);
    EXPECT_EQ(rows.configured, (QList<qint64>{0, 1, 2}));

    const QSize before = view.documentView()->size();
    rows.count = 0;
    view.reloadData();
    EXPECT_TRUE(view.views().empty());
    // Looks at the children as well as the list, so removed views must have left the document by
    // the time reloadData returns; no event loop runs in between.
    EXPECT_TRUE(view.documentView()->findChildren<QWidget *>().isEmpty());
    EXPECT_EQ(view.documentView()->size(), before); // the layout had nothing to do
}

TEST(QRLContentScrollView, OnlyTheShownRowsHaveViewsAndScrollingHandsThemOn)
{
    QRLContentScrollView view;
    view.resize(120, 100);
    Rows rows;
    rows.count = 100000;
    view.setDataSource(&rows);
    view.reloadData();
    // 100 points show three rows, four at an offset between rows.
    EXPECT_EQ(rows.created, 4);
    EXPECT_EQ(shownRows(view), (QList<qint64>{0, 1, 2, 3}));
    // The document still holds every row, so scrolling reaches the last.
    EXPECT_EQ(view.documentView()->height(), 4000000);
    QScrollBar *bar = view.verticalScrollBar();
    // The last offset puts the document's foot at the view's foot: 100000 rows of 40 make 4000000,
    // less the 100 visible.
    EXPECT_EQ(bar->maximum(), 4000000 - 100);

    struct Step { int offset; qint64 first; QList<qint64> configured; };
    // Offset 60 lies in row 1 (60 / 40 = 1.5), so row 0's view moves on to row 4. The last offset,
    // 3999900, lies in row 99997, but four views must end at row 99999, so the first is held at
    // 99996.
    const Step steps[] = {
        {60, 1, {4}},                        // one row out at the top, one in at the foot
        {20, 0, {0}},                        // and back
        {1000, 25, {25, 26, 27, 28}},        // a jump: every view takes a new row
        {4000000 - 100, 99996, {99996, 99997, 99998, 99999}},
    };
    for (const Step &k : steps) {
        rows.configured.clear();
        bar->setValue(k.offset);
        EXPECT_EQ(view.firstRow(), k.first) << k.offset;
        EXPECT_EQ(rows.configured, k.configured) << k.offset;
        EXPECT_EQ(shownRows(view), (QList<qint64>{k.first, k.first + 1, k.first + 2, k.first + 3})) << k.offset;
        // Views sit at their row's own place in the document, not relative to the offset: row 25
        // is at y 1000. The front view must be the first row even after reuse.
        EXPECT_EQ(view.views().front()->geometry(), QRect(0, int(k.first) * 40, 120, 40)) << k.offset;
    }
    EXPECT_EQ(rows.created, 4);

    // Fewer rows than shown: the views beyond them go, the offset comes back in range.
    rows.count = 2;
    // The bar still stands at 3999900 here. Two rows take 80 of the 100 points, so nothing is left
    // to scroll and the offset must fall to 0.
    view.reloadData();
    EXPECT_EQ(view.firstRow(), 0);
    EXPECT_EQ(shownRows(view), (QList<qint64>{0, 1}));
    EXPECT_EQ(bar->value(), 0);

    // A taller list shows more rows: views are made for them and announced.
    rows.count = 100;
    view.reloadData();
    int added = 0;
    // Connected after the reload, so just the growth caused by the resize is counted. At 200 high
    // the list needs 200 / 40 + 1 = 6 views; the two new ones share one signal.
    QObject::connect(&view, &QRLContentScrollView::viewsAdded, [&] { ++added; });
    view.show(); // a hidden widget hears of its new size only when shown
    view.resize(120, 200);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(shownRows(view), (QList<qint64>{0, 1, 2, 3, 4, 5}));
}

namespace {
// Accepts and counts the wheel events that get as far as the parent.
struct WheelCounter : QWidget
{
    int wheels = 0;
    void wheelEvent(QWheelEvent *e) override
    {
        ++wheels;
        e->accept();
    }
};
} // namespace

TEST(OMVerticalScrollView, MostlyVerticalMotionAlsoReachesTheViewBehind)
{
    WheelCounter behind;
    behind.resize(200, 200);
    auto *scroll = new OMVerticalScrollView(&behind);
    scroll->setGeometry(0, 0, 200, 100);
    struct Case { QPoint delta; int reached; };
    int expected = 0;
    // Vertical motion must exceed sideways motion: 3 against 3 stays in the scroll view, -3
    // against 1 passes by its size, not its sign. The running totals are 0, 1, 1, 2.
    for (const Case k : {Case{{3, 3}, 0}, Case{{1, -3}, 1}, Case{{5, 0}, 0}, Case{{0, 120}, 1}}) {
        // The pixel delta is left empty, so the direction can come only from the angle delta.
        QWheelEvent e(QPointF(10, 10), scroll->mapToGlobal(QPointF(10, 10)), QPoint(), k.delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &e);
        expected += k.reached;
        EXPECT_EQ(behind.wheels, expected) << k.delta.x() << "," << k.delta.y();
    }
}

namespace {
struct Drops : DragAndDropScrollViewDelegate
{
    QList<QList<QUrl>> drops;
    void didDropURL(const QList<QUrl> &urls) override { drops << urls; }
};
} // namespace

TEST(DragAndDropScrollView, HandsOnLocalFilesOnlyAndReadsPicturesScaled)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.png"));
    QImage(1600, 800, QImage::Format_RGB32).save(big);
    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();

    DragAndDropScrollView view;
    Drops delegate;
    view.setDragDelegate(&delegate);
    QMimeData mime;
    // Of the four URLs, the remote one and the local path with no file behind it are dropped. The
    // text file stays: being a picture is not a condition for handing on.
    mime.setUrls({QUrl::fromLocalFile(big), QUrl(QStringLiteral("http://127.0.0.1/remote.png")),
                  QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png"))), QUrl::fromLocalFile(text)});
    view.handleDrop(&mime);
    ASSERT_EQ(delegate.drops.size(), 1);
    EXPECT_EQ(delegate.drops.at(0), (QList<QUrl>{QUrl::fromLocalFile(big), QUrl::fromLocalFile(text)}));

    const QImage picture = DragAndDropScrollView::readPicture(QUrl::fromLocalFile(big), QSize(400, 400));
    // The size given is a box to fit into with the shape kept: 1600 x 800 shrinks by 4 to 400 x
    // 200.
    EXPECT_EQ(picture.size(), QSize(400, 200));
    EXPECT_TRUE(DragAndDropScrollView::readPicture(QUrl::fromLocalFile(text), QSize(400, 400)).isNull());
    EXPECT_TRUE(DragAndDropScrollView::readPicture(QUrl(QStringLiteral("http://127.0.0.1/x.png")), QSize(9, 9)).isNull());
}

TEST(ScrollHelpers, HorizontalDocumentFollowsItsStackAndClearStackEmptiesIt)
{
    HorizontalScrollView scroll;
    scroll.resize(100, 20);
    auto *document = new QWidget;
    auto *stack = new QWidget(document);
    auto *row = new QHBoxLayout(stack);
    for (int i = 0; i < 3; ++i) {
        auto *item = new QWidget;
        item->setFixedSize(60, 20);
        row->addWidget(item);
    }
    scroll.setWidget(document);
    // The stack must have its size first, because the document takes its width from it. Three
    // items of 60 make 180, and the layout's margins and spacing push the width beyond that.
    stack->adjustSize();
    scroll.updateDocumentSize();
    EXPECT_EQ(document->size(), QSize(stack->width(), 20));
    EXPECT_GT(document->width(), 180);

    clearStack(row);
    EXPECT_EQ(row->count(), 0);

    CustomScroller scroller(Qt::Vertical);
    EXPECT_EQ(scroller.sizeHint().width(), 2);
    scroller.resize(2, 100);
    scroller.setRange(0, 100);
    scroller.setPageStep(100);
    scroller.setValue(100);
    // The knob's share is page / (range + page) = 100 / 200, so it is 50 of the 100 points long,
    // and at the highest value it fills the lower half.
    EXPECT_EQ(scroller.knobRect(), QRectF(0, 50, 2, 50));
}
