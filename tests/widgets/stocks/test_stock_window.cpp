/*
 * These tests drive real stock windows and their edit window against a fake quote service, then
 * check menus, covers, colours, drawn pixels and the ticker list. A fixture builds settings, view
 * model and window in that order. The fake keeps each request with its completion, so quotes
 * arrive only when a test delivers them, from a second thread, and posted events then carry them
 * to the window. The edit window works on the same view model as the widget, so a change made in
 * one is checked through the other. Some tests also save pictures to a gallery folder.
 */
#include "StockTestSupport.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetStockPriceChangeAppereanceConfig.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/PreviewWidgetFactory.h"
#include "engine/WidgetFactory.h"
#include "platform/NotificationCenter.h"
#include "shell/FontRegistry.h"
#include "uikit/EditWidgetWindowController.h"
#include "uikit/MovableWindows.h"
#include "uikit/Switches.h"
#include "uikit/WidgetNoDataView.h"
#include "widgets/stocks/EditStockWindowController.h"
#include "widgets/stocks/StockWindow.h"
#include "widgets/stocks/views/StockSkins.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QPainter>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <thread>

using namespace StockTest;

namespace {

// A quote service whose deliveries the test makes, from a thread of its own.
class FakeStockService : public StockPriceManager
{
public:
    // The completion is kept with its request, which lets a test check the state before any quote
    // has arrived.
    struct Call
    {
        TickerList tickers;
        int frequency;
        UpdateCompletion completion;
    };
    bool isEnabled() const override { return true; }
    // Nothing is answered here, so a widget stays without data until deliver() is called.
    void updateDataFor(const TickerList &tickers, int frequency, UpdateCompletion completition) override
    {
        calls.append({tickers, frequency, std::move(completition)});
    }
    // The tests count these entries but do not call the stored results; they hand answers to the
    // edit window with applySearchAnswer(), which lets them choose the order of arrival.
    void searchWithString(const QString &text, SearchResult result) override
    {
        searches.append({text, std::move(result)});
    }
    // Answers the latest request, so at least one must have been recorded. Earlier requests stay
    // unanswered.
    void deliver(const std::optional<StockPriceValues> &values)
    {
        // The join makes sure the completion has run before events are pumped. Whatever it posted
        // to this thread is handled in the loop, and the extra rounds give follow-up events a turn
        // too.
        std::thread([&] { calls.last().completion(values); }).join();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
    }
    QList<Call> calls;
    QList<QPair<QString, SearchResult>> searches;
};

const Ticker kApple(QStringLiteral("Apple Inc."), QStringLiteral("AAPL"));
const Ticker kEuro(QStringLiteral("EUR/USD"), QStringLiteral("EUR/USD"));
const Ticker kBitcoin(QStringLiteral("Bitcoin USD"), QStringLiteral("BTC/USD"));

// The rows stand in the order Apple, euro, bitcoin, so mid(0, 1) is the answer for a widget that
// lists only Apple. One quote falls and two rise.
StockPriceValues quotes()
{
    return {quoteValue(kApple, QStringLiteral("Apple Inc."), QStringLiteral("189.98"), QStringLiteral("-0.49")),
            quoteValue(kEuro, QStringLiteral("Euro / US Dollar"), QStringLiteral("1.08455"), QStringLiteral("0.12")),
            quoteValue(kBitcoin, QStringLiteral("Bitcoin US Dollar"), QStringLiteral("62391.5"), QStringLiteral("2.71"))};
}

// Members are destroyed in reverse order, so the window and the view model it owns go before the
// service that the model points to. Keep the service declared first.
struct Widget
{
    Widget(const QString &layout, const TickerList &tickers)
    {
        auto settings = std::make_shared<StockWidgetSettings>();
        settings->setTickers(tickers);
        auto model = std::make_unique<StockViewModel>(&service, settings, nullptr);
        // The plain pointer is taken before the model moves into the window, and is valid only as
        // long as the window lives.
        viewModel = model.get();
        window = std::make_unique<StockWindow>(layout, std::move(model), nullptr);
        EXPECT_TRUE(window->setUp());
        // Lets work that was queued during set-up finish, so that a test starts from a settled
        // window.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
    }
    FakeStockService service;
    StockViewModel *viewModel = nullptr;
    std::unique_ptr<StockWindow> window;
};

// Returns null when no title matches exactly, which callers use to check that an entry is absent.
QAction *action(QMenu *menu, const QString &title)
{
    for (QAction *a : menu->actions())
        if (a->text() == title)
            return a;
    return nullptr;
}

// Puts the image on a dark ground with a border of 8 pixels on each side, so 100 by 50 becomes 116
// by 66. The pictures are for looking at; no test here compares them.
void writeGallery(const QImage &image, const QString &name)
{
    const QString dir = QStringLiteral(QUORLET_BINARY_DIR) + QStringLiteral("/gallery/stocks");
    QDir().mkpath(dir);
    QImage out(image.width() + 16, image.height() + 16, QImage::Format_ARGB32_Premultiplied);
    out.fill(QColor(0x2B, 0x33, 0x45));
    QPainter p(&out);
    p.drawImage(8, 8, image);
    // The painter must let go of the image before it is saved.
    p.end();
    out.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// GoogleTest runs this once before the first test, so the text in every window is laid out with
// the shipped fonts.
struct BundleFonts : ::testing::Environment
{
    void SetUp() override
    {
        FontRegistry::registerShippedFonts();
        FontRegistry::installResolverHooks();
    }
};
// The variable exists only to make the call during static initialisation, before the tests start.
// GoogleTest owns the environment and deletes it.
const auto *const kFonts = ::testing::AddGlobalTestEnvironment(new BundleFonts);

} // namespace

TEST(StockWindow, ChartPeriodMenuOnlyForChartDesignsWithTheCurrentPeriodMarked)
{
    for (const QString &layout : StockLayouts::table().names()) {
        Widget w(layout, {kApple});
        QMenu *menu = w.window->widgetControlMenu();
        ASSERT_TRUE(menu) << layout.toStdString();
        QAction *period = action(menu, QStringLiteral("Chart period"));
        EXPECT_TRUE(action(menu, QStringLiteral("Edit widget"))) << layout.toStdString();
        // The period entry must be there exactly when the design draws a chart, so both a missing
        // and a surplus entry fail.
        EXPECT_EQ(period != nullptr, w.window->stockContentView()->isGraph()) << layout.toStdString();
        if (!period)
            continue;
        const QList<QAction *> items = period->menu()->actions();
        // The position in the menu is also the period's number, 0 to 7, and the checks below index
        // by it.
        ASSERT_EQ(items.size(), 8);
        EXPECT_EQ(items[0]->text(), QStringLiteral("5 minutes"));
        EXPECT_EQ(items[7]->text(), QStringLiteral("1 month"));
        EXPECT_TRUE(items[5]->isChecked()); // one day by default
        // A period chosen elsewhere is marked the next time the menu opens.
        w.viewModel->updatePeriodTo(2);
        w.window->willShowMenu();
        // Checking all eight also proves that the old mark at 5 is gone.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(items[i]->isChecked(), i == 2);
    }
}

TEST(StockWindow, ChoosingAPeriodRequestsItAndTellsTheEditWindow)
{
    Widget w(QStringLiteral("StockWindow3"), {kApple});
    QObject context;
    int told = 0;
    NotificationCenter::defaultCenter().addObserver(QStringLiteral("did_update_frequncy_from_menu"), &context,
                                                    [&](const Notification &) { ++told; });
    // Set-up may already have asked for quotes, so only calls beyond this count are the menu's
    // doing.
    const qsizetype before = w.service.calls.size();
    QAction *period = action(w.window->widgetControlMenu(), QStringLiteral("Chart period"));
    ASSERT_TRUE(period);
    // Entry 7 is one month, and the same 7 must turn up in the request and in the view model.
    period->menu()->actions()[7]->trigger();
    EXPECT_EQ(told, 1);
    ASSERT_GT(w.service.calls.size(), before);
    EXPECT_EQ(w.service.calls.last().frequency, 7);
    EXPECT_EQ(w.viewModel->currentPeriod(), 7);
}

TEST(StockWindow, CoverTellsNoDataFromNoTickers)
{
    struct Case
    {
        const char *layout;
        TickerList tickers;
        // 0 means that tickers are listed but have no quotes, 1 that the list is empty.
        int reason;
    };
    for (const Case &c : QList<Case>{{"StockWindow", {kApple}, 0},
                                     {"StockWindow", {}, 1},
                                     {"StockWindow2", {}, 1},
                                     {"StockWindow8", {kApple}, 0}}) {
        Widget w(QString::fromLatin1(c.layout), c.tickers);
        // No quote has been delivered yet, so this update has to bring up the cover.
        w.window->stockDidUpdate();
        WidgetNoDataView *cover = w.window->noDataView();
        ASSERT_TRUE(cover) << c.layout;
        EXPECT_EQ(int(cover->reason()), c.reason) << c.layout;
        EXPECT_FALSE(cover->isHidden());
        // The cover must fill the whole content view, or parts of the design would show around it.
        EXPECT_EQ(cover->geometry(), w.window->stockContentView()->rect());
        writeGallery(w.window->stockContentView()->renderImage(1.0),
                     QStringLiteral("cover_%1_%2").arg(QString::fromLatin1(c.layout)).arg(c.reason));
        // Quotes arriving hide the cover and show the design again, also
        // after a second empty update.
        if (!c.tickers.isEmpty()) {
            // A second update without data must neither hide the cover nor ask the service again;
            // the call count of 1 below checks the latter.
            w.window->stockDidUpdate();
            EXPECT_FALSE(cover->isHidden());
            w.service.deliver(quotes().mid(0, 1));
            EXPECT_EQ(w.viewModel->data().size(), 1) << c.layout;
            EXPECT_EQ(w.service.calls.size(), 1) << c.layout;
            EXPECT_TRUE(cover->isHidden()) << c.layout;
            // Saying once more that there is data must not bring the cover back.
            w.window->stockContentView()->updateIsEmpty(false);
            EXPECT_TRUE(cover->isHidden()) << c.layout;
        }
    }
}

TEST(StockWindow, ListDesignsWhiteCoverInTheLightForm)
{
    for (const char *layout : {"StockWindow2", "StockWindow4", "StockWindow3"}) {
        Widget w(QString::fromLatin1(layout), {});
        // The form is set first and then applied by updateAppereance(), after which the cover's
        // colour is read.
        w.window->setIsWhite(true);
        w.window->updateAppereance();
        ASSERT_TRUE(w.window->noDataView());
        // Design 3 is the contrast case: its cover takes the window's current colour, while the
        // two others are plain white.
        const QColor expected = QLatin1String(layout) == QLatin1String("StockWindow3") ? w.window->currentColor()
                                                                                       : QColor(Qt::white);
        EXPECT_EQ(w.window->noDataView()->color(), expected) << layout;
    }
}

// Design 8's card stays dark under the cover in the dark form too.
TEST(StockWindow, Design8CoverIsWhiteInBothForms)
{
    for (bool white : {true, false}) {
        Widget w(QStringLiteral("StockWindow8"), {});
        w.window->setIsWhite(white);
        w.window->updateAppereance();
        ASSERT_TRUE(w.window->noDataView());
        EXPECT_EQ(w.window->noDataView()->color(), QColor(Qt::white)) << white;
    }
}

// Design 7 has separate arrow images for the light and dark forms. Design 6 stands for a design
// with one set, whose name has no suffix even in the dark form.
TEST(StockWindow, Design7ArrowNamesFollowTheForm)
{
    Widget w(QStringLiteral("StockWindow7"), {kApple});
    w.window->setIsWhite(true);
    EXPECT_EQ(w.window->iconUpName(), QStringLiteral("stock_up_light"));
    EXPECT_EQ(w.window->iconDown(), QStringLiteral("stock_down_light"));
    w.window->setIsWhite(false);
    EXPECT_EQ(w.window->iconUpName(), QStringLiteral("stock_up_dark"));
    Widget other(QStringLiteral("StockWindow6"), {kApple});
    other.window->setIsWhite(false);
    EXPECT_EQ(other.window->iconUpName(), QStringLiteral("stock_up"));
}

TEST(StockWindow, QuotesReachTheDesignAndASingleDesignKeepsOneTicker)
{
    Widget w(QStringLiteral("StockWindow2_1"), {kApple, kEuro, kBitcoin});
    // Three tickers went in through the settings, and the view model must cut them down to one for
    // this design.
    EXPECT_EQ(w.viewModel->tickers().size(), 1);
    w.service.deliver(quotes().mid(0, 1));
    // The cast is unchecked and holds only because the layout name above selects this view class.
    auto *view = static_cast<StockWidgetContentView2_1 *>(w.window->stockContentView());
    EXPECT_EQ(view->tickerNameLabel->text(), QStringLiteral("AAPL"));
    // The expected text comes from the quote itself, so the test does not fix how a price is
    // formatted.
    EXPECT_EQ(view->priceLabel->text(), quotes().first()->priceString());
}

TEST(StockWindow, FactoryMakesStoredStockWidgets)
{
    registerStockWidget();
    ASSERT_TRUE(WidgetFactory::hasKind(11));
    WidgetCreationContext ctx;
    ctx.type = 11;
    ctx.nibName = QStringLiteral("StockWindow5_1");
    ctx.settings = std::make_shared<StockWidgetSettings>();
    auto controller = WidgetFactory::makeWindowController(ctx);
    ASSERT_TRUE(controller);
    EXPECT_TRUE(dynamic_cast<StockWindow *>(controller.get()));
    // A layout name that is not known must give no controller, even though the kind is registered.
    ctx.nibName = QStringLiteral("StockWindow9");
    EXPECT_FALSE(WidgetFactory::makeWindowController(ctx));
}

TEST(StockWindow, CardsAndCustomisationPreviewsDrawTheDemoQuotes)
{
    // A preview never asks the quote service, also when a manager is at
    // hand, and it draws the demonstration rows (rising and falling, in the
    // design's colours) at once, not the "no data" cover.
    registerStockWidget();
    // Smoothed edges and blending shift colours a little, so each channel may differ by up to 39.
    // A red of 200 matches 239 but not 240. Pixels with an alpha of 200 or less do not count.
    auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
            && std::abs(a.blue() - b.blue()) < 40 && a.alpha() > 200;
    };
    for (const QString &name : StockWindow::layoutNames()) {
        SCOPED_TRACE(name.toStdString());
        PreviewWidgetFactory::Preview preview = PreviewWidgetFactory::makePreviewWidget(11, name, nullptr);
        ASSERT_TRUE(preview.contentView);
        EXPECT_TRUE(preview.contentView->isDemo());
        // A design may have no cover at all, which passes too; what counts is that none is
        // showing.
        for (WidgetNoDataView *cover : preview.contentView->findChildren<WidgetNoDataView *>())
            EXPECT_TRUE(cover->isHidden());
        auto *stock = qobject_cast<StockWindow *>(preview.controller.get());
        ASSERT_TRUE(stock);
        // Without a manager the view model has no service to ask, so the rows drawn can only be
        // the demonstration ones.
        EXPECT_EQ(stock->viewModel()->manager(), nullptr);
        for (bool isWhite : {true, false}) {
            const QImage image = PreviewWidgetFactory::renderPreview(11, name, isWhite, std::nullopt, 1.0);
            ASSERT_FALSE(image.isNull());
            // The design's colours: the window's (graphs, arrows) and the
            // look's rise and fall colours of this form (a design's dark
            // form has its own green).
            const StockDesignValues design = StockDesigns::valuesFor(name);
            // Starts with the design's own pair and adds the pair of each price-change config,
            // because a design may draw with either.
            QList<QColor> colours{design.greenColor, design.redColor};
            // The flag passed to value() is true for the dark form, hence the negation.
            for (const auto &config : preview.contentView->defaultAppereance()->configs())
                if (auto change = std::dynamic_pointer_cast<WidgetStockPriceChangeAppereanceConfig>(config))
                    colours << change->greenColor.value(!isWhite).toQColor() << change->redColor.value(!isWhite).toQColor();
            int coloured = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // any_of gives one at most, so a pixel close to several colours is counted
                    // once.
                    coloured += std::any_of(colours.cbegin(), colours.cend(), [&](const QColor &d) { return near(c, d); });
                }
            // A threshold above 20 keeps a few stray pixels from passing as drawn quotes. It does
            // not tell rise from fall.
            EXPECT_GT(coloured, 20) << (isWhite ? "light" : "dark");
        }
    }
}

// --- the edit window

TEST(EditStockWindow, ChoosingAResultTogglesIt)
{
    struct Case
    {
        const char *what;
        TickerList list;
        Ticker chosen;
        bool isSingle;
        TickerList expected;
    };
    // It shares its symbol with the plain Apple ticker and differs in name and exchange, so a
    // comparison by symbol alone would remove the listed one instead of adding this.
    Ticker appleOnNasdaq = withExchange(QStringLiteral("NASDAQ: Apple Inc"), QStringLiteral("AAPL"), QStringLiteral("NASDAQ"));
    const QList<Case> cases = {
        {"add at the end", {kApple}, kEuro, false, {kApple, kEuro}},
        {"remove a listed one", {kApple, kEuro, kBitcoin}, kEuro, false, {kApple, kBitcoin}},
        {"one-ticker widget replaces", {kApple}, kEuro, true, {kEuro}},
        {"one-ticker widget empties", {kEuro}, kEuro, true, {}},
        {"another exchange is another ticker", {kApple}, appleOnNasdaq, false, {kApple, appleOnNasdaq}},
    };
    // toggled() works on the values passed in, so these cases need no window or service.
    for (const Case &c : cases)
        EXPECT_EQ(EditStockWindowController::toggled(c.list, c.chosen, c.isSingle), c.expected) << c.what;
}

TEST(EditStockWindow, DropsMoveOwnRowsAndRefuseForeignOnes)
{
    // A drop position names the gap between rows, counted before the dragged row is taken out.
    // Moving row 0 to gap 3 lands it at index 2, because the rows behind it move up by one. Moving
    // upwards needs no such shift.
    EXPECT_EQ(EditStockWindowController::dropTarget(0, 3), 2);
    EXPECT_EQ(EditStockWindowController::dropTarget(3, 0), 0);
    // The target here is already the final index, so Apple goes from 0 to 2 and ends up last.
    EXPECT_EQ(EditStockWindowController::moved({kApple, kEuro, kBitcoin}, 0, 2), (TickerList{kEuro, kBitcoin, kApple}));
    auto mime = [](const QByteArray &row) {
        auto *m = new QMimeData;
        m->setData(QString::fromLatin1(EditStockWindowController::dragDropType), row);
        return std::unique_ptr<QMimeData>(m);
    };
    // The flag says whether the drag began in this window's own table, and the 3 is the number of
    // rows.
    EXPECT_EQ(EditStockWindowController::draggedRow(mime("1").get(), true, 3), 1);
    // Another widget's edit window uses the same type; an index outside the list is no row of ours.
    EXPECT_FALSE(EditStockWindowController::draggedRow(mime("1").get(), false, 3));
    EXPECT_FALSE(EditStockWindowController::draggedRow(mime("3").get(), true, 3));
    EXPECT_FALSE(EditStockWindowController::draggedRow(mime("-1").get(), true, 3));
    // Text that is no number must be refused, not read as row 0, which is a valid row.
    EXPECT_FALSE(EditStockWindowController::draggedRow(mime("x").get(), true, 3));

    // The fourth ticker makes gap 3 lie inside the list, so the drop is not simply a move to the
    // end.
    Widget w(QStringLiteral("StockWindow2"), {kApple, kEuro, kBitcoin, Ticker(QStringLiteral("Tesla"), QStringLiteral("TSLA"))});
    EditStockWindowController edit(w.viewModel);
    EXPECT_TRUE(edit.acceptDrop(mime("0").get(), true, 3));
    // Row 0 dropped at gap 3 comes to rest at index 2, with Tesla still behind it.
    EXPECT_EQ(w.viewModel->tickers()[2], kApple);
    const TickerList before = w.viewModel->tickers();
    EXPECT_FALSE(edit.acceptDrop(mime("0").get(), false, 3));
    EXPECT_FALSE(edit.acceptDrop(mime("9").get(), true, 3));
    // A refused drop must leave the order as it was, not just return false.
    EXPECT_EQ(w.viewModel->tickers(), before);
}

TEST(EditStockWindow, SearchAnswersToEarlierTextsAreDropped)
{
    Widget w(QStringLiteral("StockWindow2"), {kApple});
    EditStockWindowController edit(w.viewModel);
    edit.searchField()->setText(QStringLiteral("AA"));
    edit.searchField()->setText(QStringLiteral("AAPL"));
    // Each change of the text starts its own search, so two answers are on their way and may
    // arrive in either order.
    ASSERT_EQ(w.service.searches.size(), 2);
    EXPECT_TRUE(edit.isSearch());
    // The answer to "AAPL" first, then the late one to "AA".
    edit.applySearchAnswer({kApple}, QStringLiteral("AAPL"));
    // An answer carries the text it was asked for and is dropped when the field now holds another.
    // Otherwise the late answer to "AA" would replace the result for "AAPL".
    edit.applySearchAnswer({kApple, kEuro}, QStringLiteral("AA"));
    EXPECT_EQ(edit.foundedTickers(), TickerList{kApple});
    // The table must show the same single row as the result list.
    EXPECT_EQ(edit.table()->views().size(), 1u);
    // Choosing the listed result removes it; choosing it again adds it back.
    edit.selectRow(0);
    // Apple was the only ticker, so toggling it off leaves the widget empty, while the search
    // result stays and can be chosen again.
    EXPECT_TRUE(w.viewModel->tickers().isEmpty());
    edit.selectRow(0);
    EXPECT_EQ(w.viewModel->tickers(), TickerList{kApple});
    edit.window()->show();
    writeGallery(edit.window()->grab().toImage(), QStringLiteral("edit_search"));
    // Nothing found: the empty-search view, whose reset empties the field and the results.
    edit.applySearchAnswer({}, QStringLiteral("AAPL"));
    edit.window()->show();
    // Visibility is asked relative to the window, so the answer does not depend on the window
    // itself being on screen.
    EXPECT_TRUE(edit.emptySearchView()->isVisibleTo(edit.window()));
    edit.emptySearchView()->resetButtonAction();
    EXPECT_TRUE(edit.searchField()->text().isEmpty());
    EXPECT_TRUE(edit.foundedTickers().isEmpty());
    edit.close();
}

// "Reset search", the field's clear button and "Done" each leave the field
// empty and without its clear button; the clear button also ends search
// mode, so the widget's own rows can be dragged again.
TEST(EditStockWindow, ResetClearAndDoneLeaveTheSearchFieldClean)
{
    Widget w(QStringLiteral("StockWindow2"), {kApple, kEuro, kBitcoin});
    EditStockWindowController edit(w.viewModel);
    edit.window()->show();
    ZEPSearchField *field = edit.searchField();
    QToolButton *cross = field->customCancelButton();
    auto rowZero = [] {
        auto m = std::make_unique<QMimeData>();
        m->setData(QString::fromLatin1(EditStockWindowController::dragDropType), "0");
        return m;
    };

    field->setText(QStringLiteral("ZZZZ"));
    // The clear button shows only while the field has text.
    EXPECT_TRUE(cross->isVisibleTo(field));
    edit.applySearchAnswer({}, QStringLiteral("ZZZZ"));
    edit.emptySearchView()->resetButtonAction();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(cross->isVisibleTo(field));
    EXPECT_TRUE(edit.isSearch()) << "a reset keeps search mode";

    field->setText(QStringLiteral("AA"));
    // In search mode the table rows are results, so a row number would not point into the widget's
    // own list. The same drop succeeds further down, once search mode has ended.
    EXPECT_FALSE(edit.acceptDrop(rowZero().get(), true, 3)) << "no reordering while searching";
    cross->click();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(cross->isVisibleTo(field));
    EXPECT_FALSE(edit.isSearch());
    // 60 is the row height of the widget's own list, a further sign that the table has left search
    // mode.
    EXPECT_EQ(edit.heightForItem(edit.table()), 60);
    EXPECT_TRUE(edit.acceptDrop(rowZero().get(), true, 3));
    // Gap 3 is the end of a list of three, so Apple moves from first to last.
    EXPECT_EQ(w.viewModel->tickers(), (TickerList{kEuro, kBitcoin, kApple}));

    // Typing starts search mode again, which gives "Done" both a text and a mode to clear.
    field->setText(QStringLiteral("EUR"));
    edit.doneAction();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(cross->isVisibleTo(field));
    EXPECT_FALSE(edit.isSearch());
}

TEST(EditStockWindow, PeriodButtonsFollowTheMenu)
{
    Widget w(QStringLiteral("StockWindow"), {kApple});
    EditStockWindowController edit(w.viewModel);
    ASSERT_EQ(edit.frequencyButtons().size(), 8);
    // The icon is the mark: the button of the current period has one and the others have none.
    // Button 5 is one day, the default.
    EXPECT_FALSE(edit.frequencyButtons()[5]->icon().isNull());
    // Changes the period through the widget window, as its menu does. The edit window must follow
    // without being told directly.
    w.window->needUpdateFrequncy(1);
    // The mark may move only once queued events have run, so they are pumped before the icons are
    // read.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(edit.frequencyButtons()[1]->icon().isNull());
    EXPECT_TRUE(edit.frequencyButtons()[5]->icon().isNull());
    // Now the other way round: a click in the edit window must reach the shared view model.
    edit.frequencyButtons()[6]->click();
    EXPECT_EQ(w.viewModel->currentPeriod(), 6);
    edit.showWindow(nullptr);
    writeGallery(edit.window()->grab().toImage(), QStringLiteral("edit_list"));
    // Switches to the period buttons for the second picture.
    edit.segmet()->setSelectedSegment(1);
    // Lets the layout and paint work of the switch finish before the window is grabbed.
    QCoreApplication::processEvents();
    writeGallery(edit.window()->grab().toImage(), QStringLiteral("edit_periods"));
    edit.close();
}
