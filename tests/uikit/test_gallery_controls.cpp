// Renders the kit's controls in each of their states, the loader overlays and
// the list-and-search window (default row, marked results, nothing found)
// into PNGs under the build folder (gallery/uikit), at scale 1 and 2, and
// checks that each shows what it should.
#include "RenderHelpers.h"
#include "support/TestEnvironment.h"

#include "platform/UserDefaults.h"

#include "uikit/ColorHex.h"
#include "uikit/EditWidgetWindowController.h"
#include "uikit/EditingBackgroundViewSwitcher.h"
#include "uikit/LoaderViews.h"
#include "uikit/ScrollViews.h"
#include "uikit/Switches.h"
#include "uikit/WidgetNoDataView.h"

#include <QApplication>
#include <QDir>
#include <QParallelAnimationGroup>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The folder is made on each call, so no test depends on another having run first. The result of
// mkpath is not looked at here; a missing folder shows up as a failed save in saveShot.
QString galleryDir()
{
    const QString dir = QStringLiteral(QUORLET_BINARY_DIR "/gallery/uikit");
    QDir().mkpath(dir);
    return dir;
}

// One control in one state. Unlike a plain maker, make also gets the size and places the view
// itself, because several controls must have their geometry before their state is set. The check
// gets the view rendered alone, so the backdrop matters only to the saved picture.
struct Shot
{
    const char *name;
    QSize size;
    QColor backdrop;
    std::function<QWidget *(QWidget *host, QSize size)> make;
    // Checks one render (in view points) of the control.
    std::function<void(const QImage &)> check;
};

// Creates the control at its final size before the caller sets any state on it. The offset of 12
// matches the margin that the test gives the host. It works only for types that can be built from
// a parent alone.
template<class T>
T *placed(QWidget *host, QSize size)
{
    auto *v = new T(host);
    v->setGeometry(QRect(QPoint(12, 12), size));
    return v;
}

const QColor kDark = colorWithHexValue(0x2C2C2E);
const QColor kLight = colorWithHexValue(0xE5E5EA);

// The accent is read from the palette at the time of the check, so the expected colour follows the
// running style. The tolerance of 12 allows for small differences in blending.
bool isAccent(const QColor &c)
{
    const QColor accent = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    return near(c, accent, 12);
}

QList<Shot> shots()
{
    return {
        {"switch_on", {51, 22}, kDark,
         [](QWidget *h, QSize s) {
             auto *v = placed<QRSwitch>(h, s);
             v->setIsOn(true, false);
             return v;
         },
         [](const QImage &img) {
             // The switch is 51 by 22, so the knob of a switch that is on has its centre about 11
             // points from the right, at x = 40. The point at x = 8 then lies on bare track.
             EXPECT_TRUE(isAccent(pixelAt(img, 8, 11))) << "track in the accent colour";
             EXPECT_EQ(pixelAt(img, 40, 11), QColor(Qt::white)) << "knob on the right";
         }},
        {"switch_off", {51, 22}, kDark,
         [](QWidget *h, QSize s) { return placed<QRSwitch>(h, s); },
         [](const QImage &img) {
             // In the off state the samples swap roles: x = 11 is half the height in from the
             // left, where the knob rests, and x = 40 is bare track.
             EXPECT_EQ(pixelAt(img, 11, 11), QColor(Qt::white)) << "knob on the left";
             EXPECT_LT(pixelAt(img, 40, 11).alpha(), 40) << "a faint track";
         }},
        {"segments", {300, 40}, kDark,
         [](QWidget *h, QSize s) {
             auto *v = placed<QRSegmentControll>(h, s);
             v->configurateWithTitles({QStringLiteral("All"), QStringLiteral("Mine"), QStringLiteral("New")});
             v->setSelectedSegment(1);
             // Changing the selection can leave animations running. Each group is moved to its
             // end, so the render shows the settled highlight and does not depend on timing.
             for (auto *a : v->findChildren<QParallelAnimationGroup *>())
                 a->setCurrentTime(a->totalDuration());
             return v;
         },
         [](const QImage &img) {
             // Three segments share 300 points, so the middle one runs from 100 to 200. The sample
             // at x = 104 is just inside its left edge, clear of the title. The next one, at y =
             // 4, is above the first segment's title.
             EXPECT_TRUE(near(pixelAt(img, 104, 20), colorWithHexValue(0xFFB800), 6)) << "middle highlighted";
             EXPECT_LT(pixelAt(img, 50, 4).alpha(), 60) << "outer segments unlit";
         }},
        {"settings_segment", {200, 30}, kDark,
         [](QWidget *h, QSize s) {
             auto *v = placed<QRLSettingsSegment>(h, s);
             v->setFirstTitle(QStringLiteral("°C"));
             v->setSecondTitle(QStringLiteral("°F"));
             v->setSelectedSegment(1);
             return v;
         },
         [](const QImage &img) {
             // The two halves meet at x = 100. Samples 4 points to either side of it show that the
             // fill stops at the middle, and y = 4 keeps them above the titles.
             EXPECT_TRUE(near(pixelAt(img, 104, 4), colorWithHexValue(0xFFB800), 6)) << "right half filled";
             EXPECT_LT(pixelAt(img, 96, 4).alpha(), 60) << "left half not";
         }},
        {"light_switcher_light", {70, 34}, kDark,
         [](QWidget *h, QSize s) {
             auto *v = placed<WidgetLightSwitcher>(h, s);
             v->setIsLight(true);
             return v;
         },
         [](const QImage &img) {
             // The sun sits in the left 34 by 34 square, whose centre is (17, 17). Yellow means
             // much red and little blue, so those two channels are tested rather than an exact
             // colour.
             const QColor sun = pixelAt(img, 17, 17);
             EXPECT_GT(sun.red(), 200) << "the enabled sun is yellow";
             EXPECT_LT(sun.blue(), 80);
         }},
        {"light_switcher_dark", {70, 34}, kDark,
         [](QWidget *h, QSize s) { return placed<WidgetLightSwitcher>(h, s); },
         [](const QImage &img) {
             const QColor sun = pixelAt(img, 17, 17);
             EXPECT_LT(sun.alpha(), 60) << "the sun is only outlined";
         }},
        {"backdrop_switch_on", {200, 40}, kLight,
         [](QWidget *h, QSize s) {
             // The constructor takes the title first, so placed cannot build this type. setIsOn is
             // not called here: the check relies on the switch starting in the on state.
             auto *v = new EditingBackgroundViewSwitcher(QStringLiteral("Snap to grid"), h);
             v->setGeometry(QRect(QPoint(12, 12), s));
             return v;
         },
         [](const QImage &img) {
             // The inner switch lies at the right end of the 200 points. When it is on, its knob
             // is near x = 178 and the track shows at x = 165; when it is off, the knob moves left
             // to about x = 168.
             EXPECT_TRUE(isAccent(pixelAt(img, 165, 20))) << "inner switch on";
             EXPECT_EQ(pixelAt(img, 178, 20), QColor(Qt::white)) << "knob right";
         }},
        {"backdrop_switch_off", {200, 40}, kLight,
         [](QWidget *h, QSize s) {
             auto *v = new EditingBackgroundViewSwitcher(QStringLiteral("Overlay"), h);
             v->setGeometry(QRect(QPoint(12, 12), s));
             v->setIsOn(false);
             return v;
         },
         [](const QImage &img) {
             EXPECT_EQ(pixelAt(img, 168, 20), QColor(Qt::white)) << "knob left";
             EXPECT_FALSE(isAccent(pixelAt(img, 180, 20)));
         }},
        {"spinner", {32, 32}, kDark,
         [](QWidget *h, QSize s) {
             auto *v = placed<ActivityIndicatorView>(h, s);
             // The indicator is never started here, so it must be told to stay visible while
             // stopped, or there would be nothing to check.
             v->setHideWhenStop(false);
             v->show();
             return v;
         },
         [](const QImage &img) { EXPECT_GT(opaquePixelCount(img, 128), 20); }},
        {"loader_overlay", {200, 100}, kLight,
         [](QWidget *h, QSize s) {
             // The content is a plain widget that draws nothing itself, so what the check sees
             // comes from the loader. The content is returned, not the loader, and the loader is
             // rendered as part of it.
             auto *content = placed<QWidget>(h, s);
             showLoaderInCurrentView(content);
             return content;
         },
         [](const QImage &img) {
             // 179 is 70 percent of 255, rounded up from 178.5. The corner at (4, 4) is far from
             // the spinner, so it shows the wash alone.
             EXPECT_NEAR(pixelAt(img, 4, 4).alpha(), 179, 2) << "dark wash";
             int white = 0;
             // The loops cover a square of 32 by 32 points around the middle of the 200 by 100
             // view. They step in points, so the number of samples is the same at both scales.
             for (int y = 34; y < 66; ++y)
                 for (int x = 84; x < 116; ++x)
                     white += pixelAt(img, x, y).lightness() > 200;
             EXPECT_GT(white, 20) << "a spinner in the middle";
         }},
        {"progress_ring", {200, 100}, kLight,
         [](QWidget *h, QSize s) {
             auto *content = placed<QWidget>(h, s);
             // The inner call lays down the dimmed background and its result becomes the parent
             // view for the ring, so the two calls must stay in this order.
             addProgressView(addBacgkrounProgressView(content))->setProgress(0.65);
             return content;
         },
         [](const QImage &img) {
             // 77 is 30 percent of 255, rounded up from 76.5: a lighter wash than the loader's
             // 179.
             EXPECT_NEAR(pixelAt(img, 4, 4).alpha(), 77, 2) << "dimmed";
             // The middle is at (100, 50), so this sample lies 14.5 points to its right, on the
             // ring's line.
             EXPECT_GT(pixelAt(img, 114.5, 50).lightness(), 200) << "ring drawn on the right";
         }},
        {"progress_ring_done", {64, 64}, kDark,
         [](QWidget *h, QSize s) {
             auto *v = new CircularProgressView(64, h);
             v->setGeometry(QRect(QPoint(12, 12), s));
             v->setLineWidth(4);
             v->setColor(colorWithHexValue(0x30D158));
             v->setProgress(1.0);
             // At full progress the view shows a check mark in place of the percentage. The check
             // samples a point on its stroke, a little below and left of the middle.
             return v;
         },
         [](const QImage &img) { EXPECT_GT(pixelAt(img, 28, 43.5).green(), 150) << "check mark"; }},
        {"progress_ring_label", {64, 64}, kDark,
         [](QWidget *h, QSize s) {
             auto *v = new CircularProgressView(64, h);
             v->setGeometry(QRect(QPoint(12, 12), s));
             v->setProgress(0.42);
             return v;
         },
         [](const QImage &img) {
             // Samples the central 32 by 16 points, where the percentage stands, and counts the
             // strongly opaque ones.
             int text = 0;
             for (int y = 24; y < 40; ++y)
                 for (int x = 16; x < 48; ++x)
                     text += pixelAt(img, x, y).alpha() > 150;
             EXPECT_GT(text, 20) << "percentage shown";
         }},
        {"scroller", {8, 100}, kDark,
         [](QWidget *h, QSize) {
             auto *v = new CustomScroller(Qt::Vertical, h);
             // The size passed in is ignored: the scroller is only 2 points wide, while the host
             // is made for 8. That is why the samples use x = 1.
             v->setGeometry(12, 12, 2, 100);
             v->setRange(0, 300);
             v->setPageStep(100);
             // 150 is half of the range 0 to 300, so the knob is centred whatever its length, and
             // y = 50 falls on it. At y = 5 only a track could show.
             v->setValue(150);
             return v;
         },
         [](const QImage &img) {
             EXPECT_TRUE(isAccent(pixelAt(img, 1, 50))) << "knob";
             EXPECT_EQ(pixelAt(img, 1, 5).alpha(), 0) << "no track";
         }},
        {"no_data_spinning", {180, 110}, kDark,
         [](QWidget *h, QSize s) {
             auto *v = placed<WidgetNoDataView>(h, s);
             v->setColor(colorWithHexValue(0x64D2FF));
             // Called directly in place of a click, to put the view into its refreshing state
             // before the render.
             v->refreshPressed();
             return v;
         },
         [](const QImage &img) { EXPECT_GT(opaquePixelCount(img, 200), 30); }},
    };
}

void saveShot(const QString &name, const QImage &img)
{
    const QString file = QStringLiteral("%1/%2.png").arg(galleryDir(), name);
    EXPECT_TRUE(img.save(file)) << file.toStdString();
}

} // namespace

// Builds, shows, renders and checks each shot at both scales. The order counts: the view is made
// first, then shown so that its layout settles, and only then rendered. A new host for each scale
// keeps the state of one render out of the next.
TEST(GalleryControls, EveryControlInEachState)
{
    for (const Shot &shot : shots()) {
        for (double dpr : {1.0, 2.0}) {
            QWidget host;
            host.resize(shot.size + QSize(24, 24));
            host.setAutoFillBackground(true);
            QPalette pal = host.palette();
            pal.setColor(QPalette::Window, shot.backdrop);
            host.setPalette(pal);
            QWidget *view = shot.make(&host, shot.size);
            // Layouts do their work when a window is shown and its events are handled. Without
            // these two lines a control with inner parts could be rendered before they are placed.
            host.show(); // layouts follow their sizes
            QApplication::processEvents();
            const QImage alone = renderView(view, dpr);
            // The checks sit in lambdas shared by both scales, so a failed line alone would not
            // tell which shot or scale it was. The trace adds that to each failure.
            SCOPED_TRACE(std::string(shot.name) + " @" + std::to_string(int(dpr)) + "x");
            shot.check(alone);
            // The checks use only EXPECT, so this still runs after a failed one, and the picture
            // of the failing state can be looked at.
            saveShot(QStringLiteral("%1@%2x").arg(QLatin1String(shot.name)).arg(int(dpr)),
                     renderView(&host, dpr, QWidget::DrawWindowBackground | QWidget::DrawChildren));
        }
    }
}

namespace {
struct Row : SearchRezult
{
    // In the initialiser list the name outside the brackets is the member and the one inside is
    // the parameter, so each string is moved from the argument into the field.
    Row(QString t, QString i) : t(std::move(t)), i(std::move(i)) {}
    QString title() const override { return t; }
    QString info() const override { return i; }
    QString t, i;
};

// Plays both roles for the window: it supplies the rows and remembers the choice. An empty chosen
// stands for the default row, so exactly one field holds the whole selection. Rows are matched by
// title alone, so two rows with the same title would both count as selected.
struct Client : EditWidgetWindowControllerDatasource, EditWidgetWindowControllerDelegate
{
    QString chosen;
    QList<SearchRezultPtr> answer;
    SearchRezultPtr defaultItem() override
    {
        return std::make_shared<Row>(QStringLiteral("Current Location"), QStringLiteral("Found automatically"));
    }
    bool isSelectedDefault() override { return chosen.isEmpty(); }
    bool isSelectedItem(const SearchRezult &item) override { return item.title() == chosen; }
    // Ignores the text and answers before it returns. A test must therefore fill answer before it
    // changes the search field.
    void searchWithText(const QString &, std::function<void(QList<SearchRezultPtr>)> result) override
    {
        result(answer);
    }
    void selectDefaultValue() override { chosen.clear(); }
    void selectValue(const SearchRezultPtr &item) override { chosen = item->title(); }
};
} // namespace

TEST(GalleryControls, ListAndSearchWindow)
{
    // Declared before the controller, which gets pointers to it, so that it is destroyed after the
    // controller.
    Client client;
    EditWidgetWindowController c(&client, &client);
    c.setHighMenu(false);
    c.window()->show();
    QApplication::processEvents();
    // Takes the window in its present state at both scales. Events are handled before each render,
    // so that changes made just before the call are laid out.
    auto shoot = [&](const char *name, const std::function<void(const QImage &)> &check) {
        for (double dpr : {1.0, 2.0}) {
            QApplication::processEvents();
            const QImage img = renderView(c.window(), dpr);
            SCOPED_TRACE(std::string(name) + " @" + std::to_string(int(dpr)) + "x");
            check(img);
            saveShot(QStringLiteral("edit_window_%1@%2x").arg(QLatin1String(name)).arg(int(dpr)), img);
        }
    };
    const int firstRowTop = 50 + 48; // header and search strip
    // Rows are 52 points high and start at y = 98. Row 0 is sampled at (313.6, 124) and row 2 at
    // (313.6, 228). A mark is recognised by its strong blue and weak red.
    auto markAt = [&](const QImage &img, int row) {
        // The check mark sits 24 points in from the right, mid-row.
        const QColor c = pixelAt(img, 340 - 4 - 32 + 9.6, firstRowTop + row * 52 + 18 + 8);
        return c.blue() > 200 && c.red() < 120;
    };
    shoot("default_row", [&](const QImage &img) {
        EXPECT_TRUE(markAt(img, 0)) << "default row marked";
        EXPECT_GT(pixelAt(img, 170, 10).alpha(), 250) << "opaque panel";
    });

    // Two results share the title London. The test picks the third, whose title is unique, because
    // the client compares titles only and would mark both Londons.
    client.answer = {std::make_shared<Row>(QStringLiteral("London"), QStringLiteral("England, United Kingdom")),
                     std::make_shared<Row>(QStringLiteral("London"), QStringLiteral("Ontario, Canada")),
                     std::make_shared<Row>(QStringLiteral("Londrina"), QStringLiteral("Paraná, Brazil"))};
    c.searchField()->setText(QStringLiteral("Lond"));
    c.selectRow(2);
    shoot("results_marked", [&](const QImage &img) {
        EXPECT_FALSE(markAt(img, 0));
        EXPECT_FALSE(markAt(img, 1));
        EXPECT_TRUE(markAt(img, 2)) << "the chosen result marked";
    });

    // An empty answer brings up the empty view. It is set before the text for the same reason as
    // above.
    client.answer = {};
    c.searchField()->setText(QStringLiteral("Qwzx"));
    shoot("nothing_found", [&](const QImage &img) {
        EXPECT_FALSE(c.emptyView()->isHidden());
        // The button's geometry is relative to the empty view, so it is moved by that view's
        // position to match the rendered window. The sample is 4 points in from the left edge,
        // clear of the title.
        const QRect button = c.emptyView()->resetButton()->geometry().translated(c.emptyView()->pos());
        EXPECT_TRUE(near(pixelAt(img, button.x() + 4, button.center().y()), colorWithHexValue(0x0A84FF), 8))
            << "reset button";
    });

    // Clears settings that earlier tests may have left, so the outcome depends only on the key
    // stored next. That key is in place before setHighMenu(true) runs.
    TestEnvironment::resetUserDefaults();
    UserDefaults::standard().setObject(QLatin1String(EditWidgetWindowController::kOtherSourceURLKey),
                                       QStringLiteral("http://127.0.0.1:9/legal-attribution.html"));
    c.setHighMenu(true);
    shoot("high_menu", [&](const QImage &img) {
        EXPECT_FALSE(c.otherSourceButton()->isHidden());
        // Scans 140 by 28 points below the 50-point header. White or grey text has as much red as
        // blue, so the limit on red leaves only the link's pixels in the count.
        int link = 0; // the underlined link's light blue
        for (int x = 100; x < 240; ++x)
            for (int y = 56; y < 84; ++y)
                link += pixelAt(img, x, y).blue() > 200 && pixelAt(img, x, y).red() < 160;
        EXPECT_GT(link, 20);
    });
    // Removes the stored address again, so that later tests do not find it.
    TestEnvironment::resetUserDefaults();
}
