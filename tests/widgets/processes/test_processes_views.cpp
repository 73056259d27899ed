// The processes content views and window: cell texts, totals, the row under
// the pointer, the sort item and the default looks.
#include "ProcessesTestSupport.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetBackgroundAppereanceConfig.h"
#include "appearance/WidgetBorderedLabelAppereanceConfig.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "appearance/WidgetShapeAppereanceConfig.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"
#include "support/CommaDecimalLocale.h"
#include "support/TestEnvironment.h"
#include "uikit/PriceChangeLabel.h"
#include "widgets/processes/ProcessesVariants.h"
#include "widgets/processes/ProcessesWindow.h"
#include "support/WidgetPictures.h"

#include "uikit/ShapeViews.h"
#include <QAction>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QWheelEvent>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a view by its registered window name and wires it for a test. The source goes in before
// configure(), since a view configured without one falls back to the shared preview rows. Callers
// declare the source ahead of the view, so it is destroyed after the view that points to it.
std::unique_ptr<ProcessesContentView> viewFor(int variant, ProcessesContentViewDataSource *source)
{
    // Variant 1 carries no number in its name; the others append theirs, as in ProcessesWindow5.
    const QString name = variant == 1 ? QStringLiteral("ProcessesWindow") : QStringLiteral("ProcessesWindow%1").arg(variant);
    std::unique_ptr<ProcessesContentView> v(ProcessesLayouts::table().make(name));
    v->setDataSource(source);
    v->configure();
    return v;
}

// One cell to check: the figures given to the source's rows, the sort order, and the text expected
// in one column at one row.
struct TextCase
{
    const char *column;
    float ram;
    // -1 stands for no CPU figure, which the cells show as "-".
    float cpu;
    bool byCPU;
    // Counted from zero, so with variant 2 row 9 has the rank text "10".
    qint64 row;
    const char *expected; // nullptr: no value
};

} // namespace

TEST(ProcessesCells, TextsByColumn)
{
    // The form is chosen from the unrounded figure: 9.96 is still below 10, so it gets one decimal
    // and reads "10.0 %", while 12.4 gets none. A tie rounds to the even number, so 12.5 reads "12
    // %" and not "13 %". The CPU figure has no small form: 0.4 reads "0 %" even in the "Value"
    // column.
    const TextCase cases[] = {
        {"count", 0, 0, false, 0, "1"},
        {"count", 0, 0, false, 9, "10"},
        {"AppName", 0, 0, false, 0, "Mail"},
        {"AppNameColor", 0, 0, false, 0, "Mail"},
        {"AppNameWithDots", 0, 0, false, 0, "Mail...................."},
        {"RamUsage", 12.5f, 0, false, 0, "12 %"},
        {"RamUsage", 0.4f, 0, false, 0, "0 %"},
        // "Value" in memory order: below 10 % with one decimal.
        {"Value", 5.3f, 0, false, 0, "5.3 %"},
        {"Value", 12.4f, 0, false, 0, "12 %"},
        {"Value", 9.6f, 0, false, 0, "9.6 %"},
        {"Value", 9.96f, 0, false, 0, "10.0 %"},
        // In CPU order the CPU value, "-" without data.
        {"Value", 5.3f, -1, true, 0, "-"},
        {"Value", 5.3f, 0.4f, true, 0, "0 %"},
        {"CpuUsage", 0, -1, false, 0, "-"},
        {"CpuUsage", 0, 150.2f, false, 0, "150 %"},
        {"Nothing", 0, 0, false, 0, nullptr},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << " ram " << c.ram << " cpu " << c.cpu);
        FakeProcessesSource source;
        source.byCPU = c.byCPU;
        // Ten equal rows, so that the case asking for row 9 has a row to read.
        source.rows.assign(10, {QStringLiteral("Mail"), c.ram, c.cpu});
        auto view = viewFor(2, &source);
        const auto text = view->objectValue(QLatin1String(c.column), c.row);
        if (!c.expected) {
            // An unknown column gives no value at all, rather than an empty text, and the drawn
            // cell puts "?" in its place.
            EXPECT_FALSE(text.has_value());
            EXPECT_EQ(view->cellFor(QLatin1String(c.column), c.row).text, QStringLiteral("?"));
        } else {
            // The substitute text turns a missing value into a readable mismatch instead of a read
            // from an empty optional.
            EXPECT_EQ(text.value_or("<none>").toStdString(), c.expected);
        }
    }
}

// Under de_DE the cells read "0,6 %" beside the RAM widget's "1.5GB": the
// C library's printf follows LC_NUMERIC, which Qt sets from the environment.
TEST(ProcessesCells, PercentsWithAFullStopInEveryLocale)
{
    CommaDecimalLocale comma;
    // Skipping is reported as such; a plain return would count as a pass although nothing was
    // compared.
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma";
    // Only the form with a decimal can show the wrong separator; the whole-number form below must
    // simply stay unchanged.
    EXPECT_EQ(ProcessesCellText::smallPercent(0.64), QStringLiteral("0.6 %"));
    EXPECT_EQ(ProcessesCellText::percent(12.5), QStringLiteral("12 %"));
}

// The length comes from a name part of 21 characters, cut or filled up with dots, followed by
// three dots that are appended in every case. An empty name therefore gives 21 + 3 dots.
TEST(ProcessesCells, NameWithDotsIsAlwaysTwentyFourCharacters)
{
    EXPECT_EQ(ProcessesCellText::nameWithDots("ThirtyCharacterApplicationName"), "ThirtyCharacterApplic...");
    EXPECT_EQ(ProcessesCellText::nameWithDots(""), QString(21, '.') + "...");
    // An accent on its letter counts once and is never split from it.
    const QString accented = QString("Cafe") + QChar(0x0301) + QString("Notes-Application-X");
    // "Cafe" and its combining accent are five code units but four characters. Keeping 21
    // characters thus means keeping 22 units, which is why left(22) is expected here.
    const QString cut = ProcessesCellText::nameWithDots(accented);
    EXPECT_EQ(cut, accented.left(22) + "...");
    // A right-to-left name in its isolate: the isolate is no character and
    // stays closed before the dots.
    const QChar fsi(0x2068), pdi(0x2069);
    const QString hebrew = QString::fromUtf8("\u05E9\u05DC\u05D5\u05DD");
    // Four letters and 17 filling dots make 21. The filling stands after the closing isolate mark,
    // so the dots don't take part in the right-to-left run.
    EXPECT_EQ(ProcessesCellText::nameWithDots(fsi + hebrew + pdi), fsi + hebrew + pdi + QString(17, '.') + "...");
    // Four letters six times over make 24. Though that equals the full width, the name is still
    // cut to 21, because the last three places belong to the dots.
    const QString longHebrew = hebrew.repeated(6);
    EXPECT_EQ(ProcessesCellText::nameWithDots(fsi + longHebrew + pdi), fsi + longHebrew.left(21) + pdi + "...");
}

TEST(ProcessesCells, SkinFiveRanksFromZeroAndLeadsNamesWithDots)
{
    FakeProcessesSource source = FakeProcessesSource::desktop();
    auto view = viewFor(5, &source);
    EXPECT_EQ(view->cellFor("count", 0).text, "0");
    EXPECT_EQ(view->cellFor("count", 9).text, "9");
    const ProcessCell name = view->cellFor("AppName", 0);
    EXPECT_EQ(name.text, "Firefox ESR");
    // The dots travel in a field of their own here, so the name is neither padded nor cut as in
    // the "AppNameWithDots" column.
    EXPECT_EQ(name.trailing, QString(24, '.'));
    EXPECT_EQ(view->cellFor("Value", 3).text, "5.3 %"); // memory order, Files
}

TEST(ProcessesCells, PreviewShowsTenApplicationRows)
{
    for (int variant = 1; variant <= 8; ++variant) {
        std::unique_ptr<ProcessesContentView> v(ProcessesLayouts::table().make(
            variant == 1 ? QStringLiteral("ProcessesWindow") : QStringLiteral("ProcessesWindow%1").arg(variant)));
        v->configure(); // no data source: the preview rows
        // The later checks read the preview's values, so the test stops here if another source is
        // in use.
        ASSERT_EQ(v->dataSource(), MockProcessesDataSource::shared());
        EXPECT_EQ(v->processesTable()->numberOfRows(), 10);
        EXPECT_EQ(v->objectValue("AppName", 4), "Application");
        EXPECT_EQ(v->objectValue("RamUsage", 4), "25 %");
        // The view is never shown, so isVisible() would be false in any case. isVisibleTo() asks
        // whether the child would appear if its ancestor did.
        EXPECT_FALSE(v->noDataView()->isVisibleTo(v.get()));
    }
}

// State 1 is the green one and 0 the red one. The limit itself still counts as green, and it is
// held against the unrounded figure: 80.4 would be written as "80 %" but is already red. NaN
// compares false with everything, so a test for "above 80" leaves it green.
TEST(ProcessesTotals, GreenUpToEightyRedAbove)
{
    struct Case
    {
        float value;
        int state;
    } cases[] = {{50, 1}, {80, 1}, {80.4f, 0}, {90, 0}, {std::nanf(""), 1}};
    // Only variants whose class derives from ProcessesTotalsContentView may be listed: the
    // static_cast below is unchecked, and another class would make it undefined behaviour.
    for (int variant : {3, 4}) {
        for (const Case &c : cases) {
            // A new source and view for each figure, so a colour left from the case before can't
            // satisfy the next one.
            FakeProcessesSource source = FakeProcessesSource::desktop();
            source.totalRam = c.value;
            source.totalCpu = c.value;
            auto view = viewFor(variant, &source);
            view->processViewDidUpdateDataWithIsAvailableCPUData(true);
            auto *totals = static_cast<ProcessesTotalsContentView *>(view.get());
            EXPECT_EQ(totals->ramTotalLabel()->stateColor(), c.state) << variant << " " << c.value;
            EXPECT_EQ(totals->cpuTotalLabel()->stateColor(), c.state) << variant << " " << c.value;
        }
        FakeProcessesSource source = FakeProcessesSource::desktop();
        auto view = viewFor(variant, &source);
        auto *totals = static_cast<ProcessesTotalsContentView *>(view.get());
        // Without CPU data the CPU total disappears while its title merely fades to 0.7; the RAM
        // side keeps its figure.
        view->processViewDidUpdateDataWithIsAvailableCPUData(false);
        EXPECT_FALSE(totals->cpuTotalLabel()->isVisibleTo(view.get()));
        EXPECT_TRUE(totals->ramTotalLabel()->isVisibleTo(view.get()));
        EXPECT_EQ(totals->ramTotalLabel()->text(), "66 %");
        EXPECT_DOUBLE_EQ(static_cast<ProcessesWithLabelsContentView *>(view.get())->cpuLabel()->alpha(), 0.7);
    }
}

namespace {
// Notes each row the view reports and gives nothing back, so the test has to carry the current row
// from call to call itself.
struct TooltipRecorder : ProcessesContentViewDelegate
{
    std::vector<qint64> rows;
    void updateRowForTooltip(qint64 row, const QSizeF &) override { rows.push_back(row); }
    void updateSortWithIsSortedByCPU(bool) override {}
};
} // namespace

TEST(ProcessesHover, RowComesFromThePointerInTheListsOwnCoordinates)
{
    FakeProcessesSource source = FakeProcessesSource::desktop();
    auto view = viewFor(1, &source); // list at y 30, rows of 18
    TooltipRecorder recorder;
    view->setDelegate(&recorder);
    ProcessTableView *table = view->processesTable();
    ASSERT_EQ(table->y(), 30);
    // Points in the list: row 0 at y 5 (in the content view's coordinates
    // that height would be above the list), then within row 0, then row 2.
    qint64 current = 0 - 1;
    // With rows of 18, y 5 and 12 fall in row 0, 40 and 41 in row 2 (40 / 18 = 2), and 500 and 501
    // beyond the last row, which is -1. Each pair yields one report, because the second point
    // names the row already passed in as current.
    for (double y : {5.0, 12.0, 40.0, 41.0, 500.0, 501.0}) {
        view->mouseMovedWith(QPointF(20, y), 1.5, current);
        // Feeds the answer into the next move, as the window tests do with the view model's
        // rowForTooltip(). With a constant -1 here, each move within a row would count as a
        // change.
        current = view->lastTooltipRow();
    }
    EXPECT_EQ(recorder.rows, (std::vector<qint64>{0, 2, -1}));
    // Scrolled by one row, the same point names the next row.
    table->scrollTo(18);
    // The offset is added before dividing: (5 + 18) / 18 = 1.
    EXPECT_EQ(table->rowAtPoint(QPointF(20, 5)), 1);
    // The wheel anywhere on the widget scrolls the list, never past its end.
    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120 * 20), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    // The event goes to the content view at y 5, above the list that starts at 30. sendEvent()
    // delivers it at once, so the offset can be read straight afterwards.
    QCoreApplication::sendEvent(view.get(), &down);
    // Twelve rows of 18 make 216, of which 108 are in view. The furthest offset is therefore 108,
    // however far the twenty wheel steps would go.
    EXPECT_DOUBLE_EQ(table->scrollOffset(), 12 * 18 - 108);
}

// A refresh every few seconds mostly repeats the list: only the rows whose
// cells changed are repainted, a row that left the list is cleared.
TEST(ProcessesTable, ReloadRepaintsOnlyChangedRows)
{
    // Watches the table's paint events from outside. An event filter sees each event before the
    // table does, and returning false lets the table go on to paint.
    struct RegionLog : QObject
    {
        QRegion painted;
        int paints = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint) {
                ++paints;
                // Regions are united, so the result is the same whether Qt sends one paint event
                // or several.
                painted += static_cast<QPaintEvent *>(e)->region();
            }
            return false;
        }
    };
    QStringList names{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")};
    ProcessTableView table;
    table.resize(200, 100);
    table.setRowHeight(20);
    table.setColumns({{QStringLiteral("name"), 0, 200}});
    // Both providers hold the list by reference, so an edit to it reaches the table with the next
    // reloadData(). The list is declared before the table and thus outlives it.
    table.setRowCountProvider([&] { return qint64(names.size()); });
    table.setCellProvider([&](const QString &, qint64 row) {
        ProcessCell cell;
        // value() answers an empty text for an index out of range, where operator[] would fail.
        cell.text = names.value(int(row));
        return cell;
    });
    table.show();
    table.reloadData();
    // Lets the first full paint happen before the filter is installed; otherwise it would be
    // counted against the reload that follows.
    QCoreApplication::processEvents();
    RegionLog log;
    table.installEventFilter(&log);

    table.reloadData();
    QCoreApplication::processEvents();
    EXPECT_EQ(log.paints, 0) << "the same rows again";

    names[1] = QStringLiteral("delta");
    table.reloadData();
    QCoreApplication::processEvents();
    // Row 1 with a height of 20 covers y 20 to 39 over the full width.
    EXPECT_EQ(log.painted, QRegion(0, 20, 200, 20)) << "only the second row";

    // The region collects across reloads, so the second row has to be dropped before the next
    // comparison.
    log.painted = QRegion();
    names.removeLast();
    table.reloadData();
    QCoreApplication::processEvents();
    // The list now ends at y 40, yet the strip below must be painted once more, or the old "gamma"
    // would stay on screen.
    EXPECT_EQ(log.painted, QRegion(0, 40, 200, 20)) << "the row that left is cleared";
}

TEST(ProcessesSkinSix, BackgroundPictureFollowsTheForm)
{
    // The boolean picks the picture: true the one ending in _L, false the one ending in _D. Both
    // ways of applying a look have to pass it on. The image is checked besides its name, since a
    // name without a matching picture would load as a null image.
    ProcessesContentView6 view;
    view.updateAppereanceWithColor(Qt::white, true);
    EXPECT_EQ(view.backgroundImageName(), "Skin6_processes_background_L");
    EXPECT_FALSE(view.backgroundImageView()->image().isNull());
    view.updateAppereance(view.defaultAppereance(), false);
    EXPECT_EQ(view.backgroundImageName(), "Skin6_processes_background_D");
    EXPECT_FALSE(view.backgroundImageView()->image().isNull());
    // The window's colour stays out of the titles.
    const auto before = view.applicationLabel()->textColor();
    view.updateAppereanceWithColor(Qt::red, true);
    EXPECT_EQ(view.applicationLabel()->textColor(), before);
}

TEST(ProcessesSkinEight, SeparatorsKeepOnePixelOnScreen)
{
    // The width is the smallest whole number that still covers one pixel after scaling: at 0.4 a
    // width of 2 gives 0.8, so 3 is needed. Scales of 1 and above stay at 1. A scale of 0 has no
    // such number and gives 1.
    const std::pair<double, double> cases[] = {{1.0, 1}, {1.25, 1}, {0.75, 2}, {0.5, 2}, {0.4, 3}, {0.3, 4}, {0, 1}};
    for (auto [scale, width] : cases)
        EXPECT_EQ(ProcessesContentView8::lineWidthForScale(scale), width) << scale;
    ProcessesContentView8 view;
    view.setScale(0.5);
    EXPECT_EQ(view.separator1()->width(), 2);
    EXPECT_EQ(view.separator2()->width(), 2);
}

TEST(ProcessesSkinFive, ButtonsFollowTheOrderAndAskForIt)
{
    // Stands in for the window: it notes the order asked for, true for CPU and false for RAM, and
    // changes nothing.
    struct Asker : ProcessesContentViewDelegate
    {
        std::vector<bool> asked;
        void updateRowForTooltip(qint64, const QSizeF &) override {}
        void updateSortWithIsSortedByCPU(bool b) override { asked.push_back(b); }
    } asker;
    ProcessesContentView5 view;
    // Without a data source RAM is the selected order.
    view.updateSortButtons();
    EXPECT_TRUE(view.ramButton()->shadowColor() || !view.selectButton()->layerBackgroundColor());
    view.updateAppereance(view.defaultAppereance(), true);
    // selectButton and notSelectButton act as patterns for the two styles; the RAM and CPU buttons
    // take their background from whichever pattern fits the current order.
    EXPECT_EQ(view.ramButton()->layerBackgroundColor(), view.selectButton()->layerBackgroundColor());
    EXPECT_EQ(view.cpuButton()->layerBackgroundColor(), view.notSelectButton()->layerBackgroundColor());
    view.setDelegate(&asker);
    view.cpuButton()->click();
    view.ramButton()->click();
    // A click only asks. Both requests arrive in click order, though the delegate never carried
    // out the first one.
    EXPECT_EQ(asker.asked, (std::vector<bool>{true, false}));
    // The rule under the title: half strength while CPU figures come.
    view.processViewDidUpdateDataWithIsAvailableCPUData(false);
    EXPECT_DOUBLE_EQ(view.separateLine()->alphaValue(), 1.0);
    view.processViewDidUpdateDataWithIsAvailableCPUData(true);
    EXPECT_DOUBLE_EQ(view.separateLine()->alphaValue(), 0.5);
    // Dimming the selected style dims the CPU button, whichever is selected.
    view.selectButton()->setAlphaValue(0.3);
    EXPECT_DOUBLE_EQ(view.cpuButton()->alphaValue(), 0.3);
}

// --- window -----------------------------------------------------------------------

namespace {
// Editor holds 1 GiB and Compiler 1 MiB, so memory order puts Editor first. The CPU figures in
// figuresWith() rank them the other way round, which lets a test tell the two orders apart by the
// first row.
std::vector<RunningApplication> twoApps()
{
    RunningApplication a;
    a.pid = 1;
    a.localizedName = "Editor";
    a.residentBytes = 1 << 30;
    RunningApplication b;
    b.pid = 2;
    b.localizedName = "Compiler";
    b.residentBytes = 1 << 20;
    return {a, b};
}

// The lambdas copy the pointer and read the flag at each call, so a test can take CPU data away
// while the window is running. The flag must outlive the window. With 4 GiB in total, Editor's 1
// GiB comes to 25 %.
ProcessFigures figuresWith(const bool *available)
{
    ProcessFigures f;
    f.cpuAvailable = [available] { return *available; };
    f.cpuFor = [available](unsigned long pid) { return *available ? (pid == 2 ? 90.0f : 5.0f) : -1.0f; };
    f.totalRAMGiB = [] { return 4.0f; };
    return f;
}
} // namespace

TEST(ProcessesWindow, SortItemNamesTheOtherOrderAndSwitchesIt)
{
    // The test expects memory order at the start, so it begins from reset settings.
    TestEnvironment::resetUserDefaults();
    bool available = true;
    std::vector<RunningApplication> apps = twoApps();
    // The list is captured by reference and copied at each call, so clearing it later reaches the
    // model at its next update.
    ProcessesWindow window("ProcessesWindow3",
                           std::make_unique<ProcessesViewModel>(figuresWith(&available), [&apps] { return apps; }),
                           nullptr);
    ASSERT_TRUE(window.setUp());
    ASSERT_TRUE(window.sortItem());
    // The item's text and enabled state are brought up to date when the menu is about to open, so
    // the test calls this before reading them.
    window.willShowMenu();
    EXPECT_EQ(window.sortItem()->text(), "Sort by CPU");
    EXPECT_TRUE(window.sortItem()->isEnabled());
    EXPECT_EQ(window.processesContentView()->objectValue("AppName", 0), "Editor");
    EXPECT_EQ(window.ramLoadToProcessAt(0), 25.0f);

    window.sortItem()->trigger();
    EXPECT_TRUE(window.viewModel()->isSortedByCPU());
    // 90 % for pid 2 against 5 % for pid 1 puts Compiler first.
    EXPECT_EQ(window.processesContentView()->objectValue("AppName", 0), "Compiler");
    // Read without another willShowMenu(): the switch itself has to renew the text.
    EXPECT_EQ(window.sortItem()->text(), "Sort by RAM");

    // CPU preferred but no CPU data: memory order, the item disabled.
    available = false;
    window.viewModel()->updateAppsInfo();
    window.willShowMenu();
    // The text follows the order in effect, not the preference: the rows are in memory order, so
    // CPU is still the other one.
    EXPECT_EQ(window.sortItem()->text(), "Sort by CPU");
    EXPECT_FALSE(window.sortItem()->isEnabled());
    EXPECT_FALSE(window.isAvailableCPUData());
    EXPECT_TRUE(window.processesContentView()->noDataView()->isVisibleTo(window.processesContentView()));
    window.sortItem()->trigger(); // does nothing
    // The preference survives the lack of data, separate from the order shown meanwhile.
    EXPECT_TRUE(window.viewModel()->preferedCPUSort());

    // No application listed: no CPU data either.
    available = true;
    apps.clear();
    window.viewModel()->updateAppsInfo();
    window.willShowMenu();
    // CPU data is reported again, so it is the empty list alone that disables the item.
    EXPECT_FALSE(window.sortItem()->isEnabled());
}

TEST(ProcessesWindow, TooltipNamesTheRowUnderThePointer)
{
    TestEnvironment::resetUserDefaults();
    // Memory order first: Editor, Compiler.
    bool available = true;
    ProcessesWindow window("ProcessesWindow",
                           std::make_unique<ProcessesViewModel>(figuresWith(&available), [] { return twoApps(); }),
                           nullptr);
    ASSERT_TRUE(window.setUp());
    ProcessesContentView *view = window.processesContentView();
    // y 20 lies in row 1 with rows of 18. The row goes from the view to the view model and returns
    // as the table's tooltip, so one move checks the whole path.
    view->mouseMovedWith(QPointF(10, 20), 1.0, window.viewModel()->rowForTooltip());
    EXPECT_EQ(window.viewModel()->rowForTooltip(), 1);
    EXPECT_EQ(view->processesTable()->toolTip(), "Compiler");
    // The next refresh reorders the rows: the tooltip follows the row.
    window.viewModel()->changeSort(true);
    // The pointer has not moved and the row stays 1, but CPU order puts Compiler in row 0 and
    // Editor in row 1.
    EXPECT_EQ(view->processesTable()->toolTip(), "Editor");
    // y 100 would be row 5, and there are only two rows; leaving them must also clear the old
    // text.
    view->mouseMovedWith(QPointF(10, 100), 1.0, window.viewModel()->rowForTooltip());
    EXPECT_EQ(window.viewModel()->rowForTooltip(), -1);
    EXPECT_EQ(view->processesTable()->toolTip(), QString());
}

TEST(ProcessesWindow, AProcessNamedLikeMarkupIsShownAsTyped)
{
    TestEnvironment::resetUserDefaults();
    bool available = true;
    const QString name = QStringLiteral("<img src=\"/dev/zero\"><h1>x</h1>");
    ProcessesWindow window("ProcessesWindow",
                           std::make_unique<ProcessesViewModel>(figuresWith(&available), [name] {
                               std::vector<RunningApplication> apps = twoApps();
                               // The second application uses less memory, so its name lands in row
                               // 1, the row the pointer is moved to.
                               apps[1].localizedName = name;
                               return apps;
                           }),
                           nullptr);
    ASSERT_TRUE(window.setUp());
    ProcessesContentView *view = window.processesContentView();
    view->mouseMovedWith(QPointF(10, 20), 1.0, window.viewModel()->rowForTooltip());
    ASSERT_EQ(window.viewModel()->rowForTooltip(), 1);
    // The tooltip holds no element of the name: its text is the name itself.
    const QString tip = view->processesTable()->toolTip();
    EXPECT_FALSE(tip.contains(QStringLiteral("<img"))) << tip.toStdString();
    QTextDocument shown;
    // Qt tooltips can render HTML, so the text is read back the same way. Getting the name back
    // unchanged shows that escaping lost nothing, which the check for "<img" alone would not.
    shown.setHtml(tip);
    EXPECT_EQ(shown.toPlainText(), name);
}

// --- default looks ------------------------------------------------------------------

// Every element a variant's default look names is one the variant draws: a key
// that reaches no view would be a setting the customisation window offers
// and nothing on screen follows.
TEST(ProcessesLooks, EveryKeyOfADefaultLookReachesAView)
{
    WidgetPictures::installFonts();
    for (int variant = 1; variant <= 8; ++variant) {
        SCOPED_TRACE(testing::Message() << "variant " << variant);
        std::unique_ptr<ProcessesContentView> view(ProcessesLayouts::table().make(
            variant == 1 ? QStringLiteral("ProcessesWindow") : QStringLiteral("ProcessesWindow%1").arg(variant)));
        ASSERT_TRUE(view);
        const auto look = view->defaultAppereance();
        ASSERT_TRUE(look);
        // An empty look would let the loop below pass without checking a single key.
        ASSERT_FALSE(look->keys().isEmpty());
        for (const QString &key : look->keys())
            EXPECT_FALSE(view->viewsforAppereanceKey(key).isEmpty()) << key.toStdString();
        // A view that answered any key with some element would satisfy the loop too, so an unknown
        // key must find nothing.
        EXPECT_TRUE(view->viewsforAppereanceKey("no such key").isEmpty());
    }
}
