// The widgets tab as a new user first sees it, with every widget kind of the
// app registered: each kind's cards in every design carry their demonstration
// data (judged on the drawn picture and the texts the widget shows), cards
// that show the time follow the clock, the kind pills stand apart, and the
// design list clears its choice when the chosen row is chosen again.
#include "engine/BaseWindowController.h"
#include "engine/PreviewWidgetFactory.h"
#include "engine/UserProfileService.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/WidgetsListViewModel.h"
#include "mainwindow/WidgetsView.h"
#include "platform/ScreenGeometry.h"
#include "platform/time/WallClock.h"
#include "shell/AppRouter.h"
#include "shell/FontRegistry.h"
#include "shell/WidgetKinds.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"
#include "themes/SkinManager.h"
#include "uikit/QRLLabel.h"
#include "uikit/Switches.h"
#include "widgets/common/ValueLabel.h"
#include "widgets/player/PlayerTitleLabel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// What a widget shows in writing: the texts of its visible labels and buttons.
QStringList shownTexts(const QWidget *root)
{
    QStringList texts;
    for (const QWidget *w : root->findChildren<const QWidget *>()) {
        if (!w->isVisibleTo(root))
            continue;
        QString text;
        if (auto *l = qobject_cast<const ValueLabel *>(w))
            text = l->text();
        else if (auto *l = qobject_cast<const PlayerTitleLabel *>(w))
            text = l->text();
        else if (auto *l = qobject_cast<const QRLLabel *>(w))
            text = l->text();
        else if (auto *l = qobject_cast<const QLabel *>(w))
            text = l->text();
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            text = b->text();
        if (!text.trimmed().isEmpty())
            texts << text.trimmed();
    }
    return texts;
}

// Share of the picture that is drawn (not transparent), and how many clearly
// different colours it holds: a blank card has neither.
struct Coverage
{
    double drawn = 0;
    int colours = 0;
};
Coverage coverageOf(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    qint64 drawn = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 24) {
                ++drawn;
                colours.insert(line[x] & 0xF0F0F0F0u);
            }
        }
    }
    return {double(drawn) / std::max(1, image.width() * image.height()), int(colours.size())};
}

class WidgetPreviews : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        FontRegistry::registerShippedFonts();
        FontRegistry::installResolverHooks();
    }
    void SetUp() override
    {
        // Every kind, as the app registers them (other suites of this
        // program register stand-ins for some kinds and take them away).
        registerWidgetKinds();
        TestEnvironment::resetUserDefaults();
        BaseSkinAvailability::shaerd().setIsBatteryAvailable(true);
        BaseSkinAvailability::shaerd().setIsFanAvailable(true);
    }
    void TearDown() override
    {
        // Other suites of this program count on the kinds they register alone.
        for (int type = 0; type <= 13; ++type)
            WidgetFactory::unregisterKind(type);
        WallClock::resetForTesting();
        BaseSkinAvailability::shaerd().resetForTesting();
    }
};

const char *kKindNames[] = {"clock",   "calendar", "battery", "music",   "disks",  "processes", "fans",
                            "memory",  "cpu",      "events",  "weather", "stocks", "net data",  "net speed"};

TEST_F(WidgetPreviews, EveryCardOfEveryDesignShowsItsDemonstrationData)
{
    const QString dump = qEnvironmentVariable("QUORLET_PREVIEW_DUMP");
    if (!dump.isEmpty())
        QDir().mkpath(dump);
    WidgetPreviewCache cache;
    int cards = 0;
    for (int type = 0; type <= 13; ++type) {
        for (int design = 1; design <= BaseSkinHelper::kDesignCount; ++design) {
            for (const BaseSkinWidgetItem &item : BaseSkinHelper::getAllWidgetsFor(design, type)) {
                for (const bool white : {true, false}) {
                    SCOPED_TRACE(QStringLiteral("%1 %2 (design %3) %4")
                                     .arg(QLatin1String(kKindNames[type]), item.nibName)
                                     .arg(design)
                                     .arg(white ? "light" : "dark")
                                     .toStdString());
                    ++cards;
                    // The picture the card shows.
                    const QImage picture = cache.preview(type, item.nibName, white);
                    ASSERT_FALSE(picture.isNull());
                    const Coverage c = coverageOf(picture);
                    EXPECT_GT(c.drawn, 0.01) << "a blank card";
                    EXPECT_GE(c.colours, 2) << "a card of one flat colour";

                    // What the same preview shows in writing.
                    PreviewWidgetFactory::Look look;
                    look.isWhite = white;
                    const PreviewWidgetFactory::Preview preview =
                        PreviewWidgetFactory::makePreviewWidget(type, item.nibName, nullptr, nullptr, look);
                    ASSERT_TRUE(preview.contentView);
                    const QStringList texts = shownTexts(preview.contentView);
                    if (!dump.isEmpty()) {
                        const QString name = QStringLiteral("%1/%2-%3-%4").arg(dump).arg(type).arg(item.nibName).arg(white ? "w" : "d");
                        picture.save(name + QStringLiteral(".png"));
                        QFile f(name + QStringLiteral(".txt"));
                        if (f.open(QIODevice::WriteOnly))
                            f.write(texts.join(QLatin1Char('\n')).toUtf8());
                    }
                    // Figures that only an empty widget shows.
                    EXPECT_FALSE(texts.contains(QStringLiteral("0 %"))) << texts.join(u'|').toStdString();
                    EXPECT_FALSE(texts.contains(QStringLiteral("-"))) << texts.join(u'|').toStdString();
                    switch (type) {
                    case 3: // the player's demo track (the third design has no title)
                        if (item.nibName != QLatin1String("PlayerWindow3")) {
                            EXPECT_TRUE(texts.contains(QStringLiteral("Track title"))) << texts.join(u'|').toStdString();
                        }
                        break;
                    case 4: // made-up volumes, at least one
                        EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(),
                                                [](const QString &t) { return t.contains(QLatin1String("GB")) || t.contains(QLatin1String("System")); }))
                            << texts.join(u'|').toStdString();
                        break;
                    case 8: // a load in per cent (the sixth design writes it into its graph)
                        if (item.nibName != QLatin1String("CPUWindow6")) {
                            EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(),
                                                    [](const QString &t) { return t.contains(QLatin1Char('%')); }))
                                << texts.join(u'|').toStdString();
                        }
                        break;
                    default:
                        break;
                    }
                }
            }
        }
    }
    EXPECT_GT(cards, 200);
}

// The CPU card's load is the demonstration's 50 % (the fill that used to
// come a turn of the event loop too late left "0 %" and no bars).
TEST_F(WidgetPreviews, CpuCardsShowHalfLoadAndBarsAtOnce)
{
    for (const QString &nib : {QStringLiteral("CPUWindow"), QStringLiteral("CPUWindow3"), QStringLiteral("CPUWindow4"),
                              QStringLiteral("CPUWindow7")}) {
        SCOPED_TRACE(nib.toStdString());
        const PreviewWidgetFactory::Preview preview =
            PreviewWidgetFactory::makePreviewWidget(8, nib, nullptr, nullptr, PreviewWidgetFactory::Look{});
        ASSERT_TRUE(preview.contentView);
        const QStringList texts = shownTexts(preview.contentView);
        EXPECT_TRUE(texts.contains(QStringLiteral("50 %"))) << texts.join(u'|').toStdString();
    }
}

// Cards that show the time: a clock card drawn at 11:00 is drawn again when
// the minute turns while it is shown; a card of another kind is not.
TEST_F(WidgetPreviews, AClockCardFollowsTheMinuteOthersStay)
{
    TestEnvironment::resetUserDefaults();
    ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(
        QList<FakeScreenProvider::QtScreen>{{QStringLiteral("S0"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}}));
    QDateTime now(QDate(2026, 5, 4), QTime(11, 0, 10));
    WallClock::setNowForTesting([&now] { return now; });
    SkinManager skins;
    UserProfileService profile(nullptr);
    AppWindowManager windowManager(&profile, nullptr, &skins, nullptr, AppWindowManager::LoginItemHooks());
    AppRouter router(&windowManager, &skins, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    {
        WidgetsView view;
        view.setViewModel(std::make_unique<WidgetsListViewModel>(&skins, &windowManager,
                                                                 router.widgetManager()->savedWidgetsManager()));
        view.resize(880, 680);
        view.show();
        // The Flat clock card and a Flat CPU card, both on screen.
        const auto find = [&view](int type) -> WidgetCollectionItem * {
            for (WidgetCollectionItem *card : view.cards())
                if (card->widgetItem()->type() == type && card->widgetItem()->themeTitle() == QLatin1String("Flat"))
                    return card;
            return nullptr;
        };
        view.listThemesViewDidSelectSort(QStringLiteral("Flat"));
        view.grab(); // paints the cards: their pictures are drawn right after
        ASSERT_TRUE(TestEventLoop::waitUntil([&view] { return !view.hasCardsToDraw(); }));
        WidgetCollectionItem *clock = find(0);
        WidgetCollectionItem *cpu = find(8);
        ASSERT_TRUE(clock && cpu);
        EXPECT_TRUE(view.isWatchingTheMinute());
        const int drawn = view.viewModel()->previewCache().renders();
        EXPECT_FALSE(clock->isPreviewStale());
        EXPECT_EQ(view.refreshStaleCards(), 0);

        now = QDateTime(QDate(2026, 5, 4), QTime(11, 4, 0));
        EXPECT_TRUE(clock->isPreviewStale());
        EXPECT_FALSE(cpu->isPreviewStale());
        EXPECT_EQ(view.refreshStaleCards(), 1);
        view.grab();
        ASSERT_TRUE(TestEventLoop::waitUntil([&view] { return !view.hasCardsToDraw(); }));
        EXPECT_FALSE(clock->isPreviewStale());
        // Only the clock card was drawn again, in the form it shows.
        EXPECT_EQ(view.viewModel()->previewCache().renders(), drawn + 1);

        view.hide();
        EXPECT_FALSE(view.isWatchingTheMinute());
    }
    ScreenGeometry::setProvider(nullptr);
}

// Cards are drawn as they come into sight, after the tab's first paint, and
// the pictures kept stay within the cache's budget however much is browsed.
TEST_F(WidgetPreviews, CardsAreDrawnWhenSeenAndKeptWithinABudget)
{
    TestEnvironment::resetUserDefaults();
    ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(
        QList<FakeScreenProvider::QtScreen>{{QStringLiteral("S0"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}}));
    SkinManager skins;
    UserProfileService profile(nullptr);
    AppWindowManager windowManager(&profile, nullptr, &skins, nullptr, AppWindowManager::LoginItemHooks());
    AppRouter router(&windowManager, &skins, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    {
        WidgetsView view;
        view.setViewModel(std::make_unique<WidgetsListViewModel>(&skins, &windowManager,
                                                                 router.widgetManager()->savedWidgetsManager()));
        view.resize(880, 680);
        view.show();
        const WidgetPreviewCache &cache = view.viewModel()->previewCache();
        const auto drawnAll = [&view] { return TestEventLoop::waitUntil([&view] { return !view.hasCardsToDraw(); }, 60000); };
        const auto inSight = [&view] {
            int n = 0;
            for (WidgetCollectionItem *card : view.cards())
                n += card->isVisible() && !card->visibleRegion().isEmpty();
            return n;
        };

        // The first paint draws no widget: the pictures come after it.
        view.grab();
        EXPECT_EQ(cache.renders(), 0);
        EXPECT_TRUE(view.hasCardsToDraw());
        ASSERT_TRUE(drawnAll());
        const int seen = inSight();
        ASSERT_GT(seen, 0);
        EXPECT_LE(cache.renders(), seen);
        EXPECT_LT(cache.renders(), int(view.cards().size()) / 2); // far from every card of every design

        // Scrolled to the end, the cards seen there are drawn then.
        const int before = cache.renders();
        view.scrollArea()->verticalScrollBar()->setValue(view.scrollArea()->verticalScrollBar()->maximum());
        view.grab();
        ASSERT_TRUE(drawnAll());
        EXPECT_GT(cache.renders(), before);

        // Every kind's filter in both forms, scrolled through.
        ASSERT_GE(view.buttons().size(), 12);
        for (int i = 0; i < view.buttons().size(); ++i) {
            for (int form = 0; form < 2; ++form) {
                WidgetTypeButton *pill = view.buttons().at(i);
                if (!pill->isSelected())
                    view.selectWidgetAction(pill);
                QScrollBar *bar = view.scrollArea()->verticalScrollBar();
                for (int y = 0;; y += view.scrollArea()->viewport()->height()) {
                    bar->setValue(std::min(y, bar->maximum()));
                    view.grab();
                    ASSERT_TRUE(drawnAll());
                    if (y >= bar->maximum())
                        break;
                }
                view.lightSwitcher()->setIsLight(!view.lightSwitcher()->isLight());
                view.didChangeIsLight();
            }
        }
        SCOPED_TRACE(cache.renders());
        EXPECT_GT(cache.renders(), cache.count()); // more was drawn than is kept
        EXPECT_LE(cache.bytes(), cache.byteBudget());
        EXPECT_GT(cache.bytes(), 0);
    }
    ScreenGeometry::setProvider(nullptr);
}

// With a battery and fans every kind has its pill: at the main window's
// width they stand apart from each other, from the theme choice and Reset.
TEST_F(WidgetPreviews, KindPillsStandApartAtTheWindowsWidth)
{
    ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(
        QList<FakeScreenProvider::QtScreen>{{QStringLiteral("S0"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}}));
    SkinManager skins;
    UserProfileService profile(nullptr);
    AppWindowManager windowManager(&profile, nullptr, &skins, nullptr, AppWindowManager::LoginItemHooks());
    AppRouter router(&windowManager, &skins, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A machine with a battery and fans (after the router, which asks this one).
    BaseSkinAvailability::shaerd().setIsBatteryAvailable(true);
    BaseSkinAvailability::shaerd().setIsFanAvailable(true);
    {
        WidgetsView view;
        view.setViewModel(std::make_unique<WidgetsListViewModel>(&skins, &windowManager,
                                                                 router.widgetManager()->savedWidgetsManager()));
        ASSERT_EQ(view.buttons().size(), 14);
        for (const int width : {880, 700, 1200}) {
            SCOPED_TRACE(width);
            for (const bool withReset : {false, true}) {
                view.resetButton()->setVisible(withReset);
                view.resize(width, 680);
                view.show();
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
                QList<QWidget *> controls{view.styleTypePopUp()};
                if (withReset)
                    controls << view.resetButton();
                for (WidgetTypeButton *b : view.buttons())
                    controls << b;
                const auto frame = [&view](QWidget *w) { return QRect(w->mapTo(&view, QPoint(0, 0)), w->size()); };
                for (int i = 0; i < controls.size(); ++i) {
                    const QRect a = frame(controls[i]);
                    EXPECT_TRUE(QRect(QPoint(0, 0), view.size()).contains(a))
                        << qobject_cast<QAbstractButton *>(controls[i])->text().toStdString();
                    for (int j = i + 1; j < controls.size(); ++j)
                        EXPECT_FALSE(a.intersects(frame(controls[j])))
                            << qobject_cast<QAbstractButton *>(controls[i])->text().toStdString() << " and "
                            << qobject_cast<QAbstractButton *>(controls[j])->text().toStdString();
                }
                // The cards start below the pills.
                const QRect lastPill = frame(view.buttons().last());
                EXPECT_GE(view.scrollArea()->mapTo(&view, QPoint(0, 0)).y(), lastPill.bottom());
            }
        }
    }
    ScreenGeometry::setProvider(nullptr);
}

// The design list: choosing a design's row filters by it, choosing that row
// again clears the filter, as does the "Any Theme" row; another design's row
// moves the choice.
TEST_F(WidgetPreviews, ChoosingTheChosenDesignAgainClearsTheFilter)
{
    ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(
        QList<FakeScreenProvider::QtScreen>{{QStringLiteral("S0"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}}));
    SkinManager skins;
    UserProfileService profile(nullptr);
    AppWindowManager windowManager(&profile, nullptr, &skins, nullptr, AppWindowManager::LoginItemHooks());
    AppRouter router(&windowManager, &skins, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    {
        WidgetsView view;
        view.setViewModel(std::make_unique<WidgetsListViewModel>(&skins, &windowManager,
                                                                 router.widgetManager()->savedWidgetsManager()));
        view.resize(880, 680);
        view.show();
        const auto row = [&view](const QString &text) -> QPushButton * {
            for (QPushButton *b : view.listThemesView()->findChildren<QPushButton *>())
                if (b->text() == text)
                    return b;
            return nullptr;
        };
        const auto choose = [&](const QString &text) {
            view.styleTypePopUp()->click();
            EXPECT_TRUE(view.listThemesView()->isVisible());
            QPushButton *b = row(text);
            ASSERT_TRUE(b) << text.toStdString();
            b->click();
        };
        choose(QStringLiteral("Haze"));
        EXPECT_EQ(view.viewModel()->styleSort(), std::optional<QString>(QStringLiteral("Haze")));
        EXPECT_TRUE(row(QStringLiteral("Haze"))->isChecked());
        EXPECT_FALSE(view.resetButton()->isHidden());

        choose(QStringLiteral("Haze"));
        EXPECT_FALSE(view.viewModel()->styleSort());
        EXPECT_FALSE(row(QStringLiteral("Haze"))->isChecked());
        EXPECT_TRUE(view.resetButton()->isHidden());
        EXPECT_EQ(view.styleTypePopUp()->text(), QStringLiteral("Any Theme"));

        choose(QStringLiteral("Haze"));
        choose(QStringLiteral("Luxury"));
        EXPECT_EQ(view.viewModel()->styleSort(), std::optional<QString>(QStringLiteral("Luxury")));
        EXPECT_FALSE(row(QStringLiteral("Haze"))->isChecked());
        choose(QStringLiteral("Any Theme"));
        EXPECT_FALSE(view.viewModel()->styleSort());
        EXPECT_FALSE(view.listThemesView()->selected());
    }
    ScreenGeometry::setProvider(nullptr);
}

} // namespace
