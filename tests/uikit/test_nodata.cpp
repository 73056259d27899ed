/*
 * Drives the no-data overlay through its refresh cycle: a press reaches the delegate, the client
 * reports failure with updateViewAfterRefresh, and the view either asks again or brings its button
 * back. Elapsed time decides between the two, so tests set the settle and retry intervals and run
 * the event loop by hand. Delegates count presses, which is how a retry becomes visible here. The
 * last test takes the spinner alone and separates being asked to animate from really turning on
 * screen.
 */
#include "RenderHelpers.h"
#include "support/TestEnvironment.h"

#include "uikit/Localization.h"
#include "uikit/WidgetNoDataView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {
struct Delegate : WidgetNoDataViewDelegate
{
    int presses = 0;
    void didPressRefresh() override { ++presses; }
};

// Returns nothing, so a two-second timeout passes silently: callers check their condition again
// afterwards. A condition that already holds processes no events.
void waitUntil(const std::function<bool()> &pred)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
} // namespace

TEST(WidgetNoDataView, ReasonsChooseTheTexts)
{
    // The language setting is static, not part of the view, so it is fixed before the view picks
    // its texts and reset at the end for the tests that follow.
    Localization::setPreferredLanguages({QStringLiteral("en")});
    WidgetNoDataView v;
    EXPECT_EQ(v.reason(), WidgetNoDataViewReason::noData);
    EXPECT_EQ(v.color(), QColor(Qt::white));
    EXPECT_EQ(v.label()->text(), QStringLiteral("No Data Available"));
    EXPECT_EQ(v.button()->text(), QStringLiteral("Refresh"));
    EXPECT_TRUE(v.setReason(1));
    EXPECT_EQ(v.label()->text(), QStringLiteral("No Tickers to display"));
    EXPECT_EQ(v.button()->text(), QStringLiteral("Add tickers in settings"));
    // A number that matches no reason is refused and the previous reason stays, so the view keeps
    // valid texts.
    EXPECT_FALSE(v.setReason(7));
    EXPECT_EQ(v.reason(), WidgetNoDataViewReason::noTickers);
    Localization::setPreferredLanguages({});
}

TEST(WidgetNoDataView, QuickFailureRetriesSlowFailureShowsTheButton)
{
    WidgetNoDataView v;
    Delegate d;
    v.setDelegate(&d);
    v.updateViewAfterRefresh(); // nothing asked for it
    EXPECT_EQ(d.presses, 0);

    // A failure reported within these 30 ms is retried, a later one brings back the button. With a
    // retry interval of 0 the retry is due as soon as events run.
    v.setSettleMilliseconds(30);
    v.setRetryMilliseconds(0);
    v.refreshPressed();
    EXPECT_EQ(d.presses, 1);
    EXPECT_TRUE(v.activityIndicatorView()->isAnimating());
    EXPECT_TRUE(v.button()->isHidden());
    v.updateViewAfterRefresh(); // before the settle time: try again, from the event loop
    EXPECT_EQ(d.presses, 1);
    waitUntil([&] { return d.presses == 2; });
    EXPECT_EQ(d.presses, 2);
    EXPECT_TRUE(v.activityIndicatorView()->isAnimating());

    waitUntil([&] { return v.isCanShowRefresh(); });
    // Stops the test here because the next update depends on it: before the settle time that call
    // would mean another retry, and the checks below would fail for a misleading reason.
    ASSERT_TRUE(v.isCanShowRefresh());
    EXPECT_TRUE(v.activityIndicatorView()->isAnimating()); // keeps turning until the next update
    v.updateViewAfterRefresh();
    EXPECT_EQ(d.presses, 2);
    EXPECT_FALSE(v.activityIndicatorView()->isAnimating());
    EXPECT_FALSE(v.button()->isHidden());
    EXPECT_FALSE(v.isNeedRefresh());
}

TEST(WidgetNoDataView, NoTickersPressOnlyCallsTheDelegateAndGoneDelegatesAreSkipped)
{
    WidgetNoDataView v;
    v.setReason(1);
    {
        // The inner scope destroys the delegate without a setDelegate(nullptr), so the view has to
        // notice by itself.
        Delegate d;
        v.setDelegate(&d);
        v.refreshPressed();
        EXPECT_EQ(d.presses, 1);
        EXPECT_FALSE(v.activityIndicatorView()->isAnimating());
    }
    v.refreshPressed(); // the delegate is gone: nothing to call
    EXPECT_EQ(v.delegate(), nullptr);
}

TEST(WidgetNoDataView, ColourTintsWashLabelAndButton)
{
    WidgetNoDataView v;
    v.resize(160, 100);
    v.setColor(QColor(255, 0, 0));
    // One colour at three strengths: a tenth for the background, a fifth for the button, full for
    // the spinner.
    EXPECT_NEAR(v.backgroundColor().alphaF(), 0.1, 0.01);
    EXPECT_NEAR(v.button()->backgroundColor().alphaF(), 0.2, 0.01);
    EXPECT_EQ(v.activityIndicatorView()->color(), QColor(255, 0, 0));
    for (double dpr : {1.0, 2.0}) {
        const QImage img = renderView(&v, dpr);
        // A tenth of 255 is 25.5, hence 26. The point sits in the corner, clear of label and
        // button.
        EXPECT_NEAR(pixelAt(img, 2, 2).alpha(), 26, 3);
        // The washes are red too, but their alpha stays far below 200, so the alpha test is what
        // leaves them out of the count.
        int strong = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y).red() > 200 && img.pixelColor(x, y).alpha() > 200)
                    ++strong;
        EXPECT_GT(strong, 20); // the label's text
    }
}

namespace {
// A client whose update fails at once (offline, no key): it reports the
// failure from inside its own refresh.
struct FailingAtOnce : WidgetNoDataViewDelegate
{
    WidgetNoDataView *view = nullptr;
    int presses = 0;
    // Calls of didPressRefresh now on the stack. If the view asked again directly from
    // updateViewAfterRefresh, a second call would begin before the first had counted down, and
    // deepest would reach 2.
    int depth = 0;
    int deepest = 0;
    void didPressRefresh() override
    {
        ++presses;
        ++depth;
        deepest = std::max(deepest, depth);
        view->updateViewAfterRefresh();
        --depth;
    }
};
} // namespace

TEST(WidgetNoDataView, AClientFailingAtOnceIsAskedAgainFromTheEventLoopNotRecursively)
{
    WidgetNoDataView v;
    FailingAtOnce d;
    d.view = &v;
    v.setDelegate(&d);
    v.setRetryMilliseconds(0);
    v.refreshPressed();
    EXPECT_EQ(d.presses, 1);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // Every retry came from the event loop, one at a time.
    EXPECT_GT(d.presses, 1);
    EXPECT_EQ(d.deepest, 1);
    // Data arrived: the client hides the overlay and a pending retry asks nothing.
    v.hide();
    // How many retries fit in the passes above is not fixed, so the count is taken after hiding
    // and compared with itself.
    const int before = d.presses;
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(d.presses, before);
}

TEST(WidgetNoDataView, RetriesWaitTheirInterval)
{
    WidgetNoDataView v;
    Delegate d;
    v.setDelegate(&d);
    v.refreshPressed(); // the interval is a second: a failure right after waits
    v.updateViewAfterRefresh();
    // A second report while a retry is waiting must not bring the press forward either.
    v.updateViewAfterRefresh();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(d.presses, 1);
}

TEST(ActivityIndicatorView, StartAndStopAreIdempotentAndFollowHideWhenStop)
{
    QWidget host;
    host.resize(40, 40);
    auto *spinner = new ActivityIndicatorView(&host);
    host.show();
    EXPECT_TRUE(spinner->isHidden()); // starts hidden
    spinner->stopAnimating();         // never started: nothing changes
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(spinner->isTurning());
    spinner->setColor(Qt::red); // recolours without restarting
    EXPECT_TRUE(spinner->isTurning());
    // isAnimating keeps the request while the host is hidden; isTurning follows visibility, so
    // showing the host resumes the turn without another start.
    host.hide(); // no turn while nothing shows it
    EXPECT_FALSE(spinner->isTurning());
    EXPECT_TRUE(spinner->isAnimating());
    host.show();
    EXPECT_TRUE(spinner->isTurning());
    // Starts are not counted: one stop ends the two starts above.
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_FALSE(spinner->isTurning());

    // Qt keeps a child created after its parent was shown hidden until show() is called, and
    // without hideWhenStop neither start nor stop touches visibility.
    auto *kept = new ActivityIndicatorView(&host);
    kept->setHideWhenStop(false);
    kept->startAnimating();
    EXPECT_TRUE(kept->isHidden()); // the owner decides
    EXPECT_FALSE(kept->isTurning());
    kept->show();
    EXPECT_TRUE(kept->isTurning());
    kept->stopAnimating();
    EXPECT_FALSE(kept->isHidden());
}
