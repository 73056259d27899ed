/*
 * Exercises the helpers that sit over or around a host: loader overlays, the progress ring,
 * windows dragged by their background and buttons with a tooltip window. Mouse events are built by
 * hand and sent straight to a widget; Qt passes an ignored press on to the parent, so a counter in
 * the host shows whether a cover let it through. Some effects are queued, and those checks run the
 * event loop between cause and result. Rendered pixels confirm the colours and the drawn arc.
 */
#include "RenderHelpers.h"

#include "platform/NotificationCenter.h"
#include "uikit/LoaderViews.h"
#include "uikit/MovableWindows.h"
#include "uikit/QRLButtonWithTooltip.h"
#include "uikit/WidgetNoDataView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// Plays the host beneath a cover. A press that a child ignores travels up to it and raises the
// count, so zero means the child kept the press.
struct PressCounter : QWidget
{
    using QWidget::QWidget;
    int presses = 0;
    void mousePressEvent(QMouseEvent *e) override
    {
        ++presses;
        e->accept();
    }
};

// Skips hit testing: w gets the press even where another widget covers it. The position is in w's
// own coordinates.
void pressAt(QWidget *w, QPoint at)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
} // namespace

TEST(LoaderOverlay, OneOverlayCoveringTheHostThatSwallowsPresses)
{
    PressCounter host;
    host.resize(200, 100);
    host.show();
    LoaderOverlayView *first = showLoaderInCurrentView(&host);
    // Asking again replaces the overlay instead of stacking a second one, which would dim the host
    // twice. From here on the first pointer is compared as an address and not followed.
    LoaderOverlayView *second = showLoaderInCurrentView(&host);
    QApplication::processEvents();
    EXPECT_EQ(host.findChildren<LoaderOverlayView *>(Qt::FindDirectChildrenOnly),
              QList<LoaderOverlayView *>{second});
    EXPECT_NE(first, second);
    EXPECT_EQ(second->geometry(), host.rect());
    EXPECT_EQ(second->loaderBackgroundColor().alpha(), 179);
    ActivityIndicatorView *spinner = second->activityProgressView();
    // Centred: (200 - 32) / 2 = 84 across and (100 - 32) / 2 = 34 down. After the resize to 300 by
    // 200 the same sum gives 134 and 84.
    EXPECT_EQ(spinner->geometry(), QRect(84, 34, 32, 32));
    EXPECT_TRUE(spinner->isTurning());

    pressAt(second, QPoint(10, 10));
    EXPECT_EQ(host.presses, 0);

    host.resize(300, 200); // follows its host, spinner centred
    QApplication::processEvents();
    EXPECT_EQ(second->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(spinner->geometry(), QRect(134, 84, 32, 32));

    // The overlay dims its host with its colour.
    const QImage img = renderView(&host);
    // The point is far from the spinner at (134, 84), so it shows the overlay's colour alone.
    EXPECT_NEAR(pixelAt(img, 5, 5).alpha(), 179, 2);

    dismissLoader(&host);
    dismissLoader(&host); // nothing left: harmless
    EXPECT_TRUE(host.findChildren<LoaderOverlayView *>(Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_FALSE(spinner->isTurning());
}

TEST(LoaderOverlay, ProgressRingAndDimmingView)
{
    QWidget host;
    host.resize(200, 100);
    QWidget *dim = addBacgkrounProgressView(&host);
    // The host is never shown and no events run, so both helpers must set their geometry before
    // they return.
    EXPECT_EQ(dim->geometry(), QRect(0, 0, 200, 100));
    CircularProgressView *ring = addProgressView(dim);
    EXPECT_EQ(ring->geometry(), QRect(84, 34, 32, 32));
    EXPECT_FALSE(ring->showsCheckmark());
    EXPECT_TRUE(ring->hidesPercentage());
    ring->setProgress(0.5);
    EXPECT_DOUBLE_EQ(ring->progress(), 0.5);
    // Progress is held to 0..1. NaN needs its own answer, because it compares false with both
    // bounds and std::clamp would hand it back unchanged.
    ring->setProgress(std::nan(""));
    EXPECT_DOUBLE_EQ(ring->progress(), 0.0);
    ring->setProgress(7);
    EXPECT_DOUBLE_EQ(ring->progress(), 1.0);
    ring->setProgress(0.25);
    // A quarter: the ring's right-hand top is drawn white, its left is only the track.
    const QImage img = renderView(ring, 2.0);
    // The arc runs clockwise from the top, so a quarter ends at three o'clock. With the centre at
    // 16, the two points lie 14.5 to its right and left, on the ring's band.
    EXPECT_GT(pixelAt(img, 30.5, 16).alpha(), 200);
    EXPECT_LT(pixelAt(img, 1.5, 16).alpha(), 120);
}

TEST(LoaderView, SwallowsPresses)
{
    PressCounter host;
    host.resize(100, 100);
    auto *loader = new LoaderView(&host);
    loader->setGeometry(0, 0, 100, 100);
    pressAt(loader, QPoint(50, 50));
    EXPECT_EQ(host.presses, 0);
}

TEST(MovableWindow, StyleMaskOnlyWhileTitledAndDragsFromTheBackgroundMove)
{
    // A borderless window ignores the new mask: the frameless hint survives although the mask
    // lacks it.
    MovableWindow borderless(nullptr, Qt::Window | Qt::FramelessWindowHint);
    borderless.setStyleMask(Qt::Window);
    EXPECT_TRUE(borderless.windowFlags() & Qt::FramelessWindowHint);
    MovableWindow titled;
    titled.setStyleMask(Qt::Window | Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(titled.windowFlags() & Qt::WindowStaysOnTopHint);

    // The children do not overlap, and each gesture starts at (5, 5) of its target, so each case
    // exercises one widget's own handling.
    titled.resize(300, 200);
    auto *plain = new QWidget(&titled); // lets presses through to the background
    plain->setGeometry(0, 0, 100, 100);
    auto *handle = new WindowMovableView(&titled);
    handle->setGeometry(100, 0, 100, 100);
    auto *list = new NonMovableCollectionView(&titled);
    list->setGeometry(200, 0, 100, 100);
    auto *button = new QPushButton(QStringLiteral("OK"), &titled);
    button->setGeometry(0, 150, 80, 40);
    titled.show();
    QApplication::processEvents();
    // Press, then `travel` pixels with the button down, then release: a move
    // starts only once the pointer has gone the drag distance, so a click
    // (a touchpad tap) leaves the window where it is.
    auto gesture = [](QWidget *target, int travel) {
        const QPointF at(5, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        // A drag distance of 10 makes far 16, with moves at 5, 10 and 16 pixels: the first is
        // still short of the distance. The near travel of 5 stops at 5, and a travel of 0 sends no
        // move at all.
        for (int step = 1; step <= 3 && travel > 0; ++step) {
            const QPointF to = at + QPointF(travel * step / 3, 0);
            // In a move event Qt expects no causing button; the held one belongs in the buttons
            // state, which is what marks this as a drag.
            QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(target, &move);
        }
        const QPointF end = at + QPointF(travel, 0);
        QMouseEvent release(QEvent::MouseButtonRelease, end, target->mapToGlobal(end), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    };
    const int far = QApplication::startDragDistance() + 6;
    const int near = QApplication::startDragDistance() / 2;
    struct Case { QWidget *target; int travel; int moves; };
    // movesStarted() is a running total, so the expected starts are added up as well. The three
    // moves of one drag must count as a single start.
    int moves = 0;
    // The list is tried through its viewport, since that is the widget a scroll area receives its
    // mouse events on.
    for (const Case k : {Case{plain, far, 1}, Case{handle, far, 1}, Case{list->viewport(), far, 0},
                         Case{button, far, 0}, Case{&titled, far, 1}, Case{plain, 0, 0}, Case{handle, near, 0},
                         Case{&titled, 0, 0}}) {
        gesture(k.target, k.travel);
        moves += k.moves;
        EXPECT_EQ(titled.movesStarted(), moves) << k.target->metaObject()->className() << " travel " << k.travel;
    }
}

namespace {
struct PlainTooltipButton : QRLButtonWithTooltip
{
    using QRLButtonWithTooltip::QRLButtonWithTooltip;
};
} // namespace

TEST(QRLButtonWithTooltip, KeepsItsTextAndClosesAnAttachedWindow)
{
    PlainTooltipButton button;
    EXPECT_TRUE(button.isHorizontal());
    EXPECT_FALSE(button.dragActive());
    EXPECT_EQ(button.toolTipController(), nullptr);
    button.setToolTipText(QStringLiteral("Lock"));
    button.updateTrackingArea();
    EXPECT_TRUE(button.hasTrackingArea());

    // The button takes ownership of the window. A text set before attaching is handed over here,
    // and later changes are passed on.
    button.setToolTipController(std::make_unique<QRLButtonTooltipWindow>());
    EXPECT_EQ(button.toolTipController()->text(), QStringLiteral("Lock"));
    button.setToolTipText(QStringLiteral("Unlock"));
    EXPECT_EQ(button.toolTipController()->text(), QStringLiteral("Unlock"));

    // queued marks the ways of closing that take effect on the next pass of the event loop: there
    // the window must still be visible right after the call.
    struct Case { const char *what; std::function<void()> close; bool queued; };
    const Case cases[] = {
        {"drag starts", [&] { button.setDragActive(true); }, false},
        {"pointer leaves", [&] { QEvent leave(QEvent::Leave); QApplication::sendEvent(&button, &leave); }, false},
        {"editing ends", [] { NotificationCenter::defaultCenter().post(QStringLiteral("did_stop_editing_mode")); }, true},
        {"asked to", [&] { button.closeTooltip(); }, true},
    };
    for (const Case &k : cases) {
        // Each case closes the window, so it is shown afresh. This goes to the window directly, as
        // the first case leaves the button's drag active for the rest.
        button.toolTipController()->show();
        k.close();
        if (k.queued) {
            EXPECT_TRUE(button.toolTipController()->isVisible()) << k.what;
            QApplication::processEvents();
        }
        EXPECT_FALSE(button.toolTipController()->isVisible()) << k.what;
    }
}
