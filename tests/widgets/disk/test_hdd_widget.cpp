/*
 * Tests the disk widget from the volume scan up to the drawn rows. FakeVolumes writes a mount
 * table of its own and feeds it through the real service and facade; HDDViewModel orders the
 * volumes, and HDDWindow sizes itself to the rows that its content view builds from them. Row and
 * content view tests skip the window and hand over models directly, with FakeSource in the
 * window's place. Since the scan runs in the background, tests wait for its first result before
 * they look at volumes. The last test compares the figures with df on the real machine.
 */
#include "support/WidgetPictures.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "engine/BaseWidgetWindow.h"
#include "measurement/HDDService.h"
#include "measurement/SystemInfoManager.h"
#include "platform/ScreenGeometry.h"
#include "platform/system/Volumes.h"
#include "support/TestEnvironment.h"
#include "widgets/common/DiskInfoLine.h"
#include "widgets/disk/DiskFigures.h"
#include "widgets/disk/DiskInfoView.h"
#include "widgets/disk/HDDContentView.h"
#include "widgets/disk/HDDLooks.h"
#include "widgets/disk/HDDViewModel.h"
#include "widgets/disk/HDDWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <condition_variable>
#include "support/EventLoop.h"
#include <gtest/gtest.h>
#include <mutex>

using namespace WidgetPictures;

namespace {

// Sizes are in gigabytes, and free comes before total, as in the DriveStorageInfo constructor.
// Swapping them would still compile.
DriveStorageInfo drive(const QString &name, double free, double total, bool removable = false)
{
    return DriveStorageInfo(QUrl::fromLocalFile("/mnt/" + name), name, free, total, removable);
}

std::shared_ptr<DiskInfoViewModel> model(const DriveStorageInfo &d)
{
    return std::make_shared<DiskInfoViewModel>(d);
}

// A volume facade over a mountinfo file of our own; sizes in bytes per mount point.
struct FakeVolumes
{
    // The mount point is written to the mount table as it stands, so special characters have to be
    // given in their escaped form, such as \012 for a newline.
    struct Volume { QString mountPoint; quint64 total, available; };
    // Members are destroyed in reverse order, so the facade goes first, then this reference to the
    // service, and the temporary folder last. Keep root declared before its users.
    QTemporaryDir root;
    std::vector<Volume> volumes;
    std::shared_ptr<HDDService> service;
    std::unique_ptr<SystemInfoManager> facade;

    // The service never waits for its scan; unless told otherwise, the
    // fixture waits for the first one, as a widget's next tick would.
    explicit FakeVolumes(std::vector<Volume> vs, VolumeLister::StatFunction stat = {}, bool waitForFirstScan = true)
        : volumes(std::move(vs))
    {
        QDir(root.path()).mkpath("proc/self");
        QFile f(root.path() + "/proc/self/mountinfo");
        f.open(QIODevice::WriteOnly);
        // One counter gives each entry its mount id, its minor device number and its drive letter:
        // 20 becomes sda, 21 sdb. Entries therefore look like separate devices and are not taken
        // for one disk mounted twice.
        int id = 20;
        for (const Volume &v : volumes) {
            // mid(1) drops the leading slash, so that the folder is created below the temporary
            // root.
            QDir(root.path()).mkpath(v.mountPoint.mid(1));
            f.write(QStringLiteral("%1 1 8:%2 / %3 rw,relatime shared:1 - ext4 /dev/sd%4 rw\n")
                        .arg(id).arg(id).arg(v.mountPoint).arg(QChar('a' + id - 20)).toUtf8());
            ++id;
        }
        // Closing flushes the buffered text to disk. The service must not be created before this,
        // or its scan could read an incomplete table.
        f.close();
        const QString prefix = root.path();
        // The function below keeps its own copies of the prefix and the list, because the scan may
        // call it at a time and on a thread that the fixture does not control.
        auto vols = volumes;
        if (!stat) {
            stat = [prefix, vols](const QString &mountPoint, VolumeLister::Space &out) {
                for (const Volume &v : vols) {
                    // Mount points arrive with the root folder in front, so the prefix is added
                    // before comparing. A path that matches no entry returns false, as a failed
                    // query would.
                    if (prefix + v.mountPoint == mountPoint) {
                        out.total = v.total;
                        out.available = v.available;
                        return true;
                    }
                }
                return false;
            };
        }
        service = std::make_shared<HDDService>(std::make_unique<VolumeLister>(prefix, stat), false);
        facade = std::make_unique<SystemInfoManager>(nullptr, nullptr, service, nullptr, nullptr);
        if (waitForFirstScan)
            TestEventLoop::waitUntil([this] { return !service->availableStorages().isEmpty(); });
    }
};

// Plays the window's part for a content view, with fixed measures: rows of 40, three visible, gaps
// of 10 and 20 before the first. It records the sizes the view asks for, so a test can compare
// them.
class FakeSource : public HDDContentViewDataSource
{
public:
    double itemHeight() const override { return 40; }
    double itemWidth() const override { return 100; }
    qint64 countOfVisible() const override { return 3; }
    double spaceBetweenHDD() const override { return 10; }
    double spaceBeforeFirstDisk() const override { return 20; }
    QString diskXibName() const override { return "DiskInfoView1"; }
    void updateWidgetHeightTo(double h) override
    {
        heights << h;
        // A real window would resize the view when asked for a height, so this does the same.
        // Without a view set, the request is only recorded.
        if (view)
            view->resize(view->width(), int(h));
    }
    void updateWidgetWidthTo(double w) override { widths << w; }
    QList<double> heights, widths;
    QWidget *view = nullptr;
};

// Starts each test from cleared settings and with the fonts installed, so that neither a stored
// look nor a missing font alters sizes and colours.
class HddWidget : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        installFonts();
    }
};

TEST_F(HddWidget, VolumesAreOrderedFixedFirstThenLargerFirst)
{
    const QList<DriveStorageInfo> in = {drive("A", 10, 500), drive("USB", 10, 2000, true), drive("B", 10, 1000)};
    // USB is the largest at 2000 but removable, so it still comes after the fixed volumes of 1000
    // and 500.
    const QList<DriveStorageInfo> out = HDDViewModel::ordered(in);
    ASSERT_EQ(out.size(), 3);
    EXPECT_EQ(out[0].storageName(), "B");
    EXPECT_EQ(out[1].storageName(), "A");
    EXPECT_EQ(out[2].storageName(), "USB");
}

// Variant 7 draws its figures with the interface kit's bordered text; the
// limit colour reaches them as it reaches the plain labels.
TEST_F(HddWidget, OutlinedRowTakesTheLimitColour)
{
    DiskInfoView row("DiskInfoView7", QSizeF(328, 64));
    // The outlets exist only in layouts that define them. Stopping here avoids using a null
    // pointer in the lines below.
    ASSERT_TRUE(row.diskNameLabel7 && row.diskInfoLabel7 && row.diskPrecentLabel7);
    row.setLimitColor(Qt::red);
    row.setViewModel(model(drive("Data", 123.4, 500)));
    EXPECT_EQ(row.diskNameLabel7->text(), "Data");
    EXPECT_EQ(row.diskPrecentLabel7->text(), "76%"); // 75.3 % used, rounded up as df does
    EXPECT_NE(row.diskPrecentLabel7->textColor(), QColor(Qt::red));
    // (500 - 95) / 500 = 81 % is above the limit of 80 %, so the same row changes colour when it
    // receives the new model.
    row.setViewModel(model(drive("Data", 95, 500))); // 81 %
    EXPECT_EQ(row.diskNameLabel7->textColor(), QColor(Qt::red));
    EXPECT_EQ(row.diskPrecentLabel7->textColor(), QColor(Qt::red));
}

TEST_F(HddWidget, RowModelRules)
{
    // (400 - 100) / 400 = 0.75. The short name "HDD" replaces the long system disk name.
    DiskInfoViewModel fixed(drive("Macintosh HD", 100, 400));
    EXPECT_EQ(fixed.shortName(), "HDD");
    EXPECT_FLOAT_EQ(fixed.diskPercentLoad(), 0.75f);
    EXPECT_EQ(DiskInfoViewModel(drive("USB DRIVE 1", 1, 2, true)).shortName(), "USB");
    EXPECT_EQ(DiskInfoViewModel(drive("Data", 1, 2)).shortName(), "Data");
    EXPECT_EQ(DiskInfoViewModel(drive("123456789", 1, 2)).shortName(), "123456789");
    // A model built without a drive must give an empty name and zero load, so a row can show it
    // without a special case.
    DiskInfoViewModel none;
    EXPECT_EQ(none.storageName(), "");
    EXPECT_EQ(none.diskPercentLoad(), 0.0f);
    EXPECT_EQ(DiskInfoViewModel(drive("Zero", 0, 0)).diskPercentLoad(), 0.0f);
}

TEST_F(HddWidget, RowFillsItsOutletsAndLimitColours)
{
    DiskInfoView row("DiskInfoView1", QSizeF(264, 64));
    row.setLimitColor(Qt::red);
    row.setViewModel(model(drive("Data", 123.4, 500)));
    EXPECT_EQ(row.diskInfoLabel->text(), "(76%) 123.4 gb of 500.0 gb free"); // 75.3 % rounded up as df does
    EXPECT_EQ(row.diskNameLabel->text(), "Data");
    // The bar takes the exact fraction, 376.6 / 500 = 0.7532, while the text shows it rounded up
    // to 76.
    EXPECT_FLOAT_EQ(row.diskLoadLine->fillPercentRate(), 0.7532f);
    EXPECT_NE(row.diskNameLabel->palette().color(QPalette::WindowText), QColor(Qt::red));
    row.setViewModel(model(drive("Data", 95, 500))); // 81 %
    EXPECT_EQ(row.diskNameLabel->palette().color(QPalette::WindowText), QColor(Qt::red));

    DiskInfoView row6("DiskInfoView6", QSizeF(328, 56));
    row6.diskImageView6->updateWithRedColor(Qt::red, Qt::green);
    // The limit is checked against the exact load, not the rounded one: 399.5 / 500 = 79.9 % reads
    // as 80 but remains below the limit.
    row6.setViewModel(model(drive("Data", 100.5, 500))); // 79.9 %, shown as 80 %
    // State 1 stands for the second colour given to updateWithRedColor, green here, and state 0
    // for the first, used above the limit.
    EXPECT_EQ(row6.diskImageView6->stateColor(), 1);
    EXPECT_EQ(row6.diskImageView6->tint(), QColor(Qt::green));
    row6.setViewModel(model(drive("Data", 95, 500))); // 81 %
    EXPECT_EQ(row6.diskImageView6->stateColor(), 0);

    DiskInfoLine line;
    line.setFillColor(Qt::white);
    // Exactly 0.8 still counts as normal; the limit colour needs a load above it.
    line.setFillPercentRate(0.8f);
    EXPECT_EQ(line.currentColor(), QColor(Qt::white));
    line.setFillPercentRate(0.81f);
    EXPECT_EQ(line.currentColor(), QColor(Qt::white)); // no limit colour yet
    // The line is already at 0.81, so setting the limit colour takes effect at once, without a new
    // rate.
    line.setShapeColor(Qt::red);
    EXPECT_EQ(line.currentColor(), QColor(Qt::red));

    DiskInfoView row2("DiskInfoView2", QSizeF(176, 24));
    // The form is set before the model arrives. The grey expected below is the label's colour in
    // the white form.
    row2.setIsWhite(true);
    row2.setViewModel(model(drive("Data", 123.4, 500)));
    EXPECT_EQ(row2.diskFreeLabel2->text(), "Data=123.4gb free");
    EXPECT_EQ(row2.diskFreeLabel2->palette().color(QPalette::WindowText), QColor(0xB8B8B8));
}

// Follows one view through its life: without a data source, with two rows, with new models for the
// same count, and with a third row.
TEST_F(HddWidget, ContentViewRebuildsOnlyWhenCountOrSizeIsWrong)
{
    FakeSource source;
    HDDContentView1 view;
    source.view = &view;
    // Row height and spacing come from the data source, so without one there is no height to
    // report.
    EXPECT_FALSE(view.contentHeightForCount(1).has_value());
    view.updateWithInfo({model(drive("A", 1, 2))});
    EXPECT_TRUE(view.views().isEmpty()); // no data source, no rows

    view.setDataSource(&source);
    struct { qint64 n; double h; } heights[] = {{1, 60}, {3, 160}, {5, 160}};
    for (const auto &c : heights)
        EXPECT_DOUBLE_EQ(*view.contentHeightForCount(c.n), c.h);

    HDDContentView::RowModels two = {model(drive("A", 1, 2)), model(drive("B", 1, 2))};
    view.updateWithInfo(two);
    ASSERT_EQ(view.views().size(), 2);
    // Two rows of 40, one gap of 10 and 20 before the first make 110. The view asks its source for
    // this height itself.
    EXPECT_DOUBLE_EQ(source.heights.last(), 110);
    // Copies the row pointers, so that the next update can show that the same widgets were kept
    // and only their models changed.
    const auto rows = view.views();
    // Rows stack upwards: the first volume is the lowest.
    EXPECT_GT(rows[0]->y(), rows[1]->y());
    view.updateWithInfo({model(drive("A", 1, 2)), model(drive("B", 1, 3))});
    EXPECT_EQ(view.views(), rows); // same rows, new models
    EXPECT_EQ(rows[1]->viewModel()->totalGBSpace(), 3.0f);
    view.updateWithInfo({model(drive("A", 1, 2)), model(drive("B", 1, 2)), model(drive("C", 1, 2))});
    EXPECT_EQ(view.views().size(), 3);
    // Going from two models to three does rebuild the rows, and the height asked for rises by one
    // row and one gap, 110 + 50 = 160.
    EXPECT_DOUBLE_EQ(source.heights.last(), 160);
    EXPECT_EQ(view.scrollOffset(), 0);
}

// Runs the whole chain for several layouts and drive counts, then changes the height of a single
// window by hand.
TEST_F(HddWidget, WindowHeightFollowsTheRowCountAndGrowsDownwards)
{
    struct Case { const char *layout; int drives; double height; };
    // The height stops growing at the layout's number of visible rows: "HDDWindow" gives 72 for
    // one drive and 144 for two as well as four, and "HDDWindow5" stays at 168 from three drives
    // on.
    const Case cases[] = {
        {"HDDWindow", 1, 72}, {"HDDWindow", 2, 144}, {"HDDWindow", 4, 144}, {"HDDWindow2", 2, 58},
        {"HDDWindow4", 2, 104}, {"HDDWindow5", 1, 88}, {"HDDWindow5", 2, 130}, {"HDDWindow5", 3, 168},
        {"HDDWindow5", 5, 168}, {"HDDWindow6", 2, 128},
        {"HDDWindow7", 2, 140}, {"HDDWindow8", 2, 136},
    };
    for (const Case &c : cases) {
        std::vector<FakeVolumes::Volume> vs;
        for (int i = 0; i < c.drives; ++i)
            vs.push_back({QString("/media/disk%1").arg(i), quint64(500e9), quint64(100e9)});
        // Declared before the window because the view model holds a plain pointer to the facade.
        // The window is destroyed first and so does not outlive it.
        FakeVolumes volumes(vs);
        auto window = std::make_unique<HDDWindow>(c.layout, std::make_unique<HDDViewModel>(volumes.facade.get()),
                                                  nullptr);
        ASSERT_TRUE(window->setUp()) << c.layout;
        EXPECT_EQ(window->viewModel()->storageInfos().size(), size_t(c.drives));
        EXPECT_DOUBLE_EQ(window->hddContentView()->height(), c.height) << c.layout << " " << c.drives;
    }

    HDDWindow window("HDDWindow", std::make_unique<HDDViewModel>(nullptr), nullptr);
    ASSERT_TRUE(window.setUp());
    window.setFrame(QRectF(100, 500, 264, 72));
    // Lets pending geometry events run, and the starting frame is then read back instead of
    // assumed, as the window may have adjusted it.
    QCoreApplication::processEvents();
    const QRectF before = window.frame();
    window.updateWidgetHeightTo(before.height()); // unchanged: nothing moves
    EXPECT_EQ(window.frame(), before);
    window.updateWidgetHeightTo(144);
    const QRectF after = window.frame();
    EXPECT_DOUBLE_EQ(after.height(), 144);
    // With y pointing up, y + height is the top edge. It must stay put, so the added 72 goes to
    // the bottom.
    EXPECT_DOUBLE_EQ(after.y() + after.height(), before.y() + before.height());
}

// A widget near its screen's bottom edge that grows with more drives moves up
// rather than past the edge; near a side, a wider one moves in.
TEST_F(HddWidget, AGrowingWindowStaysOnItsScreen)
{
    // Two screens of 800 x 600 side by side, so that a window on the second one has to be kept
    // within 800 to 1600 and not just within the first.
    ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(
        QList<FakeScreenProvider::QtScreen>{{"A", QRectF(0, 0, 800, 600), QRectF(0, 0, 800, 600)},
                                            {"B", QRectF(800, 0, 800, 600), QRectF(800, 0, 800, 600)}}));
    HDDWindow window("HDDWindow", std::make_unique<HDDViewModel>(nullptr), nullptr);
    ASSERT_TRUE(window.setUp());
    window.setFrame(QRectF(100, 20, 264, 72));
    QCoreApplication::processEvents();
    // The top edge is at 92, so a height of 144 would put the bottom at -52. The window is moved
    // up to 0 and its top edge gives way.
    window.updateWidgetHeightTo(144);
    EXPECT_EQ(window.frame(), QRectF(100, 0, 264, 144));

    HDDWindow wide("HDDWindow3", std::make_unique<HDDViewModel>(nullptr), nullptr);
    ASSERT_TRUE(wide.setUp());
    wide.setFrame(QRectF(1500, 300, 80, 192)); // on screen B, near its right edge
    QCoreApplication::processEvents();
    // Widening around the centre at 1540 would cover 1412 to 1668. As the screen ends at 1600, the
    // window moves left to 1344.
    wide.updateWidgetWidthTo(256);
    EXPECT_EQ(wide.frame(), QRectF(1600 - 256, 300, 256, 192));
    // The provider is shared by the whole process, so it is reset here before later tests ask for
    // screens.
    ScreenGeometry::setProvider(nullptr);

    const QRectF screen(0, 0, 800, 600);
    struct Case { QRectF frame, expected; };
    const Case cases[] = {
        {{10, 10, 100, 50}, {10, 10, 100, 50}},    // on screen: unchanged
        {{10, -30, 100, 50}, {10, 0, 100, 50}},    // below the bottom edge (y-up)
        {{750, 580, 100, 50}, {700, 550, 100, 50}}, // past the right and top edges
        {{-20, 10, 100, 700}, {0, -100, 100, 700}}, // taller than the screen: its top stays on it
    };
    for (const Case &c : cases)
        EXPECT_EQ(DiskFigures::keptOnScreen(c.frame, screen), c.expected);
}

// Compares refresh counts before and after a series of moves. A move alone changes no size, so the
// rows need no new layout.
TEST_F(HddWidget, MovingTheWindowNeverStartsARefresh)
{
    FakeVolumes volumes({{"/media/a", quint64(500e9), quint64(100e9)}, {"/media/b", quint64(250e9), quint64(10e9)}});
    HDDWindow window("HDDWindow", std::make_unique<HDDViewModel>(volumes.facade.get()), nullptr);
    ASSERT_TRUE(window.setUp());
    window.showWindow();
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Showing the window may itself cause refreshes. The count is taken only after those events
    // have run and serves as the baseline for the rest.
    const int settled = window.geometryRefreshCount();
    for (int i = 0; i < 5; ++i) {
        QRectF f = window.frame();
        f.moveLeft(f.left() + 17);
        window.setFrame(f);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(window.geometryRefreshCount(), settled);
    // A resize from outside refreshes once and settles back to the row height.
    QRectF f = window.frame();
    f.setHeight(f.height() + 40);
    // The widget window is resized directly, past the controller, as a window manager would do it.
    // The controller then has to notice and correct the height.
    window.widgetWindow()->setFrame(f);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // One refresh answers the foreign size and one more may follow from the correction. A higher
    // count would mean that the two keep triggering each other.
    EXPECT_LE(window.geometryRefreshCount() - settled, 2);
    EXPECT_DOUBLE_EQ(window.hddContentView()->height(), 144);
    window.close();
}

// Replaces the volume query with one that blocks until the test releases it, as a dead network
// mount does, and checks that the view model still returns.
TEST_F(HddWidget, AHungVolumeNeverBlocksTheWidget)
{
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::atomic<bool> statReturned{false};
    // Works on the test's locals by reference. They are declared outside the inner block, so they
    // are still there while the fixture inside it is torn down.
    auto blocking = [&](const QString &, VolumeLister::Space &out) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return release; });
        out.total = 1000000000;
        out.available = 500000000;
        statReturned = true;
        return true;
    };
    {
        // The last argument turns off the wait for the first scan, which could not finish here.
        FakeVolumes volumes({{"/media/hung", 0, 0}}, blocking, false);
        HDDViewModel vm(volumes.facade.get());
        vm.updateHDDsinfo(); // returns although statvfs never does
        // The second call arrives while the first scan is still stuck, the situation on each later
        // tick. It must return as well instead of waiting for that scan.
        vm.updateHDDsinfo();
        EXPECT_FALSE(statReturned);
        EXPECT_TRUE(vm.storageInfos().empty());
        {
            // The flag is changed under the mutex, so the waiting thread cannot miss the change
            // between testing it and going to sleep. The release also comes before the fixture is
            // destroyed, so teardown does not meet a query that is still blocked.
            std::lock_guard<std::mutex> lock(m);
            release = true;
        }
        cv.notify_all();
    }
}

// A volume's name is whatever its maker chose: a right-to-left override, a
// newline or a tab in a mount folder's name (mountinfo writes them escaped)
// reach the rows as one line that reads as its letters do.
TEST_F(HddWidget, VolumeNamesReachTheRowsOnOneLine)
{
    auto anySize = [](const QString &, VolumeLister::Space &out) {
        out.total = 1000000000;
        out.available = 500000000;
        return true;
    };
    // The first name holds the override character itself; the other two use the octal escapes of
    // mountinfo, 012 for a newline and 011 for a tab.
    FakeVolumes volumes({{QString::fromUtf8("/media/\u202Etxt.exe"), 0, 0},
                         {"/media/two\\012lines", 0, 0},
                         {"/media/tab\\011here", 0, 0}},
                        anySize);
    QStringList names;
    for (const DriveStorageInfo &d : volumes.service->availableStorages())
        names << d.storageName();
    // The override is dropped, while newline and tab each become a space, so the words stay apart.
    EXPECT_EQ(names, (QStringList{"txt.exe", "two lines", "tab here"}));
}

// Compares each layout's default look with its table, then checks which widgets some of the keys
// reach.
TEST_F(HddWidget, DefaultLooksMatchTheirTables)
{
    FakeVolumes volumes({{"/media/a", quint64(500e9), quint64(100e9)}, {"/media/b", quint64(250e9), quint64(10e9)}});
    for (const QString &name : HDDLayouts::table().names()) {
        SCOPED_TRACE(name.toStdString());
        HDDWindow window(name, std::make_unique<HDDViewModel>(volumes.facade.get()), nullptr);
        ASSERT_TRUE(window.setUp());
        HDDContentView *view = window.hddContentView();
        const int v = view->variant();
        auto look = view->defaultAppereance();
        ASSERT_TRUE(look);
        QStringList keys = look->keys(), tableKeys;
        for (const auto &e : HDDLooks::table(v))
            tableKeys << e.key;
        keys.sort();
        tableKeys.sort();
        // Both lists are sorted first, so only the set of keys counts and not the order in which
        // the look or the table lists them.
        EXPECT_EQ(keys, tableKeys);
        EXPECT_EQ(view->sortTitles().isEmpty(), v == 8);
        for (const QString &k : view->sortTitles())
            EXPECT_TRUE(keys.contains(k)) << k.toStdString();
        // A key without a widget would be a setting that changes nothing, so each one has to reach
        // at least one.
        for (const QString &k : keys)
            EXPECT_FALSE(view->viewsforAppereanceKey(k).isEmpty()) << k.toStdString();
        EXPECT_TRUE(view->viewsforAppereanceKey("disk icon").isEmpty() || v == 1 || v == 6);
    }
    HDDWindow w5("HDDWindow5", std::make_unique<HDDViewModel>(volumes.facade.get()), nullptr);
    ASSERT_TRUE(w5.setUp());
    auto *v5 = qobject_cast<HDDContentView5 *>(w5.hddContentView());
    const auto rows = v5->views();
    ASSERT_EQ(rows.size(), 2);
    // Widgets are grouped by kind, not by row: first the lines, then the names, then the
    // percentages. The expected list depends on that order.
    EXPECT_EQ(v5->viewsforAppereanceKey("progress"),
              (QList<QWidget *>{rows[0]->diskLoadLine, rows[1]->diskLoadLine, rows[0]->diskNameLabel,
                                rows[1]->diskNameLabel, rows[0]->diskPrecentLabel, rows[1]->diskPrecentLabel}));
    EXPECT_EQ(v5->viewsforAppereanceKey("title"), (QList<QWidget *>{v5->hddLabel}));
    HDDWindow w2("HDDWindow2", std::make_unique<HDDViewModel>(volumes.facade.get()), nullptr);
    ASSERT_TRUE(w2.setUp());
    EXPECT_EQ(w2.hddContentView()->viewsforAppereanceKey("disk name").first(),
              w2.hddContentView()->views().first()->diskFreeLabel2.data());
    w2.setScale(0.5);
    auto *border = qobject_cast<DiskBorderView *>(w2.hddContentView()->views().first()->borderView.data());
    ASSERT_TRUE(border);
    // The border follows 1 / scale, so at 0.5 it is 2.0 wide and still appears one unit thick.
    EXPECT_DOUBLE_EQ(border->borderWidth(), 2.0);
}

TEST_F(HddWidget, RendersEveryVariantWithoutClipping)
{
    // The volumes are chosen for wide texts and different units: a long name on a nearly full
    // disk, one in terabytes and one with a fraction.
    FakeVolumes volumes({{"/media/Macintosh HD", quint64(999.9e9), quint64(0.1e9)},
                         {"/media/Backup", quint64(2000e9), quint64(1500e9)},
                         {"/media/USB", quint64(64e9), quint64(12.3e9)}});
    for (const QString &name : HDDLayouts::table().names()) {
        for (bool white : {true, false}) {
            HDDWindow window(name, std::make_unique<HDDViewModel>(volumes.facade.get()), nullptr);
            window.setIsWhite(white);
            ASSERT_TRUE(window.setUp());
            // The look is applied before the labels are measured, as it can change the fonts and
            // with them the text widths.
            window.updateAppereance();
            HDDContentView *view = window.hddContentView();
            EXPECT_TRUE(clippedLabels(view).isEmpty())
                << name.toStdString() << ": " << clippedLabels(view).join("; ").toStdString();
            for (double scale : {0.75, 1.0, 1.5}) {
                window.setScale(scale);
                const QImage img = render(view, scale);
                // At least a fiftieth of the picture, 2 %, must be opaque. That is low enough for
                // sparse layouts but fails for an empty one.
                EXPECT_GT(opaquePixels(img), img.width() * img.height() / 50) << name.toStdString();
                writeGallery(img, QStringLiteral("%1_%2_%3").arg(name, white ? "light" : "dark").arg(scale));
            }
        }
    }
}

// The look's opacity at 50 % dims every variant in its own widget window at
// every scale and blanks none of it.
TEST_F(HddWidget, HalfOpacityDimsTheWholeDesignInItsWindow)
{
    FakeVolumes volumes({{"/media/a", quint64(500e9), quint64(100e9)}, {"/media/b", quint64(250e9), quint64(10e9)}});
    for (const QString &name : HDDLayouts::table().names()) {
        for (bool white : {true, false}) {
            HDDWindow window(name, std::make_unique<HDDViewModel>(volumes.facade.get()), nullptr);
            window.setIsWhite(white);
            ASSERT_TRUE(window.setUp());
            for (double scale : {0.75, 1.0, 1.5}) {
                SCOPED_TRACE(testing::Message() << name.toStdString() << (white ? " light" : " dark") << " x" << scale);
                window.setScale(scale);
                QImage pictures[2];
                for (int i : {0, 1}) {
                    // Picture 0 is taken at full opacity and picture 1 at half, from the same
                    // window, so the opacity is the only setting that differs between them.
                    window.setWidgetAppereance(lookWithOpacity(window.hddContentView(), i == 0 ? 100 : 50));
                    window.updateAppereance();
                    // Both grabs are converted to the same pixel format, so that their values can
                    // be compared directly.
                    pictures[i] = window.widgetWindow()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
                }
                // The comparison describes what is wrong as text, so an empty string means a match
                // and a failure prints its own explanation.
                EXPECT_EQ(dimmedCompared(pictures[0], pictures[1], 0.5).toStdString(), "");
            }
        }
    }
}

// A captured volume with most of its free blocks reserved for root (see the
// fixture): the row shows df's used, available and percent figures.
TEST_F(HddWidget, RowOfAVolumeWithReservedBlocksShowsDfsFigures)
{
    // statvfs frsize=4096 blocks=66053021 bfree=59443482 bavail=18474758
    // df: 270553174016 27072671744 75672608768 27%
    FakeVolumes volumes({{"/media/data", 0, 0}}, [](const QString &, VolumeLister::Space &out) {
        // Block counts are multiplied by the block size to get bytes. The ull suffix keeps the
        // product in 64 bits, as about 270 billion does not fit in 32.
        out.total = 66053021ull * 4096;
        // The free blocks are given separately from those available to users. Used is total minus
        // free, about 27.1 GB; taking available instead would count the reserve as used.
        out.free = 59443482ull * 4096;
        out.available = 18474758ull * 4096;
        return true;
    });
    const QList<DriveStorageInfo> drives = volumes.service->availableStorages();
    ASSERT_EQ(drives.size(), 1);
    DiskInfoView row("DiskInfoView1", QSizeF(264, 64));
    row.setViewModel(model(drives.first()));
    // 27.07 / (27.07 + 75.67) = 26.3 %, rounded up to 27. The text still names the full size of
    // 270.6 gb, although used and available add up to less.
    EXPECT_EQ(row.diskInfoLabel->text(), "(27%) 75.7 gb of 270.6 gb free");
    EXPECT_NEAR(row.diskLoadLine->fillPercentRate(), 27072671744.0 / (27072671744.0 + 75672608768.0), 1e-6);
    DiskInfoView row4("DiskInfoView4", QSizeF(368, 48));
    row4.setViewModel(model(drives.first()));
    EXPECT_EQ(row4.diskUsedOfLabel->text(), "27 gb");
    EXPECT_EQ(row4.diskPrecentLabel->text(), "27%");
}

// The figures agree with `df -B1` on this machine.
TEST_F(HddWidget, FiguresAgreeWithDf)
{
    // Uses the service with its default setup, so it reads the real volumes of the machine running
    // the test.
    HDDService service;
    QList<DriveStorageInfo> drives;
    // The service answers with an empty list until its scan is done, so it is asked repeatedly.
    // The assignment inside the condition keeps the list that ended the wait.
    TestEventLoop::waitUntil([&] { return !(drives = service.availableStorages()).isEmpty(); });
    if (drives.isEmpty())
        GTEST_SKIP() << "no volumes visible here";
    for (const DriveStorageInfo &d : drives) {
        const QString path = d.storageURL().toLocalFile();
        QProcess df;
        df.start("df", {"-B1", "--output=size,used,avail,pcent", path});
        // A volume that df cannot report on, or not within ten seconds, is passed over, as there
        // is nothing to compare it with.
        if (!df.waitForFinished(10000) || df.exitCode() != 0)
            continue;
        const QStringList lines = QString::fromLatin1(df.readAllStandardOutput()).trimmed().split('\n');
        ASSERT_GE(lines.size(), 2);
        const QStringList f = lines[1].split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(f.size(), 4);
        DiskInfoViewModel row(d);
        // Division by 1e9 gives decimal gigabytes, the unit of the rows. The total hardly changes,
        // so its tolerance is ten times tighter than for used and free.
        EXPECT_NEAR(row.totalGBSpace(), f[0].toDouble() / 1e9, 0.01) << path.toStdString();
        // Free space moves while other programs write; 0.1 GB is below what a row shows.
        EXPECT_NEAR(row.usedGBSpace(), f[1].toDouble() / 1e9, 0.1) << path.toStdString();
        EXPECT_NEAR(row.freeGBSpace(), f[2].toDouble() / 1e9, 0.1) << path.toStdString();
        // The percent the rows show is df's own.
        DiskFigures::RowInput in;
        in.totalGB = row.totalGBSpace();
        in.freeGB = row.freeGBSpace();
        in.usedGB = row.usedGBSpace();
        in.percentLoad = row.diskPercentLoad();
        // An empty translation function is passed, so rowTexts has to manage without one. Only the
        // number is read here, and the wording does not matter.
        const int shown = DiskFigures::rowTexts(in, {}).usedPercent;
        const int dfPercent = QString(f[3]).remove('%').toInt();
        EXPECT_EQ(shown, dfPercent) << path.toStdString();
    }
}

} // namespace
