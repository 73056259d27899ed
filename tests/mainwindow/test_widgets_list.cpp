// The widget list's model and tab over a real router, widget manager and
// template store, with the engine's stand-in widget kind registered for the
// kinds under test (a kind without a factory is never offered).
#include "support/EventLog.h"
#include "engine/DemoWidget.h"
#include "engine/UserProfileService.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "engine/templates/SavedWidgetsManager.h"
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/WidgetsListViewModel.h"
#include "mainwindow/WidgetsView.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "shell/AppRouter.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"
#include "themes/SkinManager.h"
#include "uikit/Switches.h"

#include "support/EventLoop.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Kinds the fixture gives a factory and takes it away from again. With the battery flag off kind 2
// must vanish, with the fan flag off kind 6; kind 8 is the one the CPU tests use. Kinds 0 and 10
// must stay out of this list, since a test expects not to be offered them.
const QList<int> kKinds{2, 4, 6, 7, 8};

// Builds a fresh chain for each test: profile, window manager, router, then the model. Each link
// takes plain pointers to earlier ones, so the order of creation matters, and so does its reverse
// in TearDown.
class WidgetsList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before any object is built, so that templates and flags saved by an earlier test
        // can't be read by the new store.
        TestEnvironment::resetUserDefaults();
        // One fixed 1440 x 900 screen, so that the frames the drop test uses lie on it whatever
        // display the machine has.
        ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(
            QList<FakeScreenProvider::QtScreen>{{QStringLiteral("S0"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}}));
        for (int k : kKinds)
            DemoWidget::registerKind(k);
        // These flags live in a shared object, not in the fixture, so a test that turns one off
        // would affect later tests without the reset in TearDown.
        BaseSkinAvailability::shaerd().setIsBatteryAvailable(true);
        BaseSkinAvailability::shaerd().setIsFanAvailable(true);
        profile = std::make_unique<UserProfileService>(nullptr);
        windowManager = std::make_unique<AppWindowManager>(profile.get(), nullptr, &skins, nullptr,
                                                           AppWindowManager::LoginItemHooks());
        router = std::make_unique<AppRouter>(windowManager.get(), &skins, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr);
        // Must come after the router, because store() reaches the template store through it.
        model = std::make_unique<WidgetsListViewModel>(&skins, windowManager.get(), store());
    }
    // Goes from the last user back to the first, so that nothing is destroyed while something
    // still holds a pointer to it.
    void TearDown() override
    {
        model.reset();
        router.reset();
        windowManager.reset();
        // Objects handed to deleteLater would otherwise wait for an event loop, perhaps in the
        // next test. They are destroyed here, while their kinds are still registered and the fake
        // screen is still in place.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int k : kKinds)
            WidgetFactory::unregisterKind(k);
        // Undoes the battery and fan flags, including the ones the kinds test leaves switched off.
        BaseSkinAvailability::shaerd().resetForTesting();
        ScreenGeometry::setProvider(nullptr);
    }
    WidgetManager *manager() const { return router->widgetManager(); }
    // The pointer comes through the router, so it must not be kept beyond the router's reset.
    SavedWidgetsManager *store() const { return manager()->savedWidgetsManager(); }

    // Every card the model lists now, section by section.
    std::vector<std::unique_ptr<WidgetCollectionItemObject>> allCards() const
    {
        // The counts are asked for afresh on every call, so the result follows the filters set at
        // that moment. A null card is reported as a failure but left out, which lets callers use
        // each entry without checking it.
        std::vector<std::unique_ptr<WidgetCollectionItemObject>> cards;
        for (int s = 0; s < model->countOfSections(); ++s) {
            for (int i = 0; i < model->countOfWidgetsInSectionAt(s); ++i) {
                auto card = model->widgetPreviewFor(s, i);
                EXPECT_TRUE(card) << s << "/" << i;
                if (card)
                    cards.push_back(std::move(card));
            }
        }
        return cards;
    }

    // Adds n templates to those already stored; zero adds none. A failed ASSERT leaves only this
    // helper, not the calling test, so callers check the resulting count themselves.
    void addTemplates(int n)
    {
        // A new QImage holds undefined pixels until it is filled. One picture serves for both
        // image arguments, as the tests look only at the number of templates.
        QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::red);
        for (int i = 0; i < n; ++i) {
            WidgetManagerWidgetState state(8, QStringLiteral("CPUWindow"), true, QRectF(0, 0, 264, 40), 1.0);
            ASSERT_TRUE(store()->addTemplate(state, picture, picture));
        }
    }

    // Declared first, so it is destroyed last: the window manager, router and model are all given
    // its address.
    SkinManager skins;
    std::unique_ptr<UserProfileService> profile;
    std::unique_ptr<AppWindowManager> windowManager;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<WidgetsListViewModel> model;
};

TEST_F(WidgetsList, FlatComesFirstAndTheOtherDesignsKeepTheirOrder)
{
    const auto catalogue = BaseSkinHelper::allSkins();
    // Without this precondition a designOrder that returned its input untouched would pass as
    // well.
    ASSERT_NE(catalogue.first()->name(), QStringLiteral("Flat")) << "the catalogue should not start with Flat here";
    const auto ordered = WidgetsListViewModel::designOrder(catalogue);
    ASSERT_EQ(ordered.size(), catalogue.size());
    EXPECT_EQ(ordered.first()->name(), QStringLiteral("Flat"));
    // Both lists leave Flat out and must then match. A catalogue of A, Flat, B has to become Flat,
    // A, B, which gives A, B on either side.
    QStringList rest;
    for (const auto &skin : catalogue)
        if (skin->name() != QStringLiteral("Flat"))
            rest << skin->name();
    QStringList orderedRest;
    for (int i = 1; i < ordered.size(); ++i)
        orderedRest << ordered.at(i)->name();
    EXPECT_EQ(orderedRest, rest);
    EXPECT_EQ(model->availableThemeNames().first(), QStringLiteral("Flat"));
    EXPECT_EQ(model->baseSkinNameAt(0), QStringLiteral("Flat"));
    // An index past the end gives an empty name instead of failing.
    EXPECT_EQ(model->baseSkinNameAt(99), QString());
}

// Kinds are offered only where a factory is registered, and battery and fan
// kinds only on a machine that has them.
TEST_F(WidgetsList, KindsFollowTheFactoriesAndTheMachine)
{
    // Kinds 4 and 7 appear in every row because neither flag touches them. Kind 8 moves to the
    // absent side only in the last row, where its factory is removed.
    const struct { bool battery; bool fan; bool registerCpu; QList<int> absent; QList<int> present; const char *what; } cases[] = {
        {true, true, true, {}, {4, 7, 8}, "everything here"},
        {false, true, true, {2}, {4, 7, 8}, "no battery"},
        {true, false, true, {6}, {4, 7, 8}, "no fans"},
        {false, false, false, {2, 6, 8}, {4, 7}, "no battery, no fans, no CPU factory"},
    };
    // The same model serves all rows, so it has to look at the factories and flags at each query;
    // a list remembered from its construction would fail from the second row on.
    for (const auto &c : cases) {
        BaseSkinAvailability::shaerd().setIsBatteryAvailable(c.battery);
        BaseSkinAvailability::shaerd().setIsFanAvailable(c.fan);
        // Every row sets the factory for kind 8 explicitly, so no row depends on what the one
        // before it left behind.
        if (c.registerCpu)
            DemoWidget::registerKind(8);
        else
            WidgetFactory::unregisterKind(8);
        // The kind filter's choices and the cards themselves are collected separately, since a
        // kind could be dropped from one and still show up in the other.
        const QList<int> types = model->widgetsTypes();
        QSet<int> cardKinds;
        for (const auto &card : allCards())
            cardKinds.insert(card->type());
        // The value -1 means that no kind is chosen.
        model->setWidgetTypeSort(-1);
        for (int k : c.absent) {
            EXPECT_FALSE(types.contains(k)) << c.what << " kind " << k;
            EXPECT_FALSE(cardKinds.contains(k)) << c.what << " kind " << k;
        }
        for (int k : c.present) {
            EXPECT_TRUE(types.contains(k)) << c.what << " kind " << k;
            EXPECT_TRUE(cardKinds.contains(k)) << c.what << " kind " << k;
        }
        // Kinds nobody registered (clock, weather, ...) are never offered.
        EXPECT_FALSE(types.contains(0)) << c.what;
        EXPECT_FALSE(cardKinds.contains(10)) << c.what;
    }
}

TEST_F(WidgetsList, SectionsFollowTheFilters)
{
    // No filter: one section per design, with headers, Flat first.
    EXPECT_TRUE(model->needShowHeaderForWidgets());
    EXPECT_EQ(model->countOfSections(), model->countOfAvailableWidgetsPages());
    EXPECT_GT(model->countOfSections(), 1);
    EXPECT_EQ(model->headerBaseSkinNameAt(0), QStringLiteral("Flat"));
    // The section just past the last is a valid question: it has no widgets, and its preview is
    // null.
    EXPECT_EQ(model->countOfWidgetsInSectionAt(model->countOfSections()), 0);
    EXPECT_EQ(model->widgetPreviewFor(model->countOfSections(), 0), nullptr);

    // A kind: one flat section, design after design in catalogue order.
    model->setWidgetTypeSort(8);
    EXPECT_FALSE(model->needShowHeaderForWidgets());
    EXPECT_EQ(model->countOfSections(), 1);
    // Keeps each design's title the first time it is seen, so the list holds the order in which
    // designs appear among the cards.
    QStringList designs;
    for (const auto &card : allCards()) {
        EXPECT_EQ(card->type(), 8);
        if (!designs.contains(card->themeTitle()))
            designs << card->themeTitle();
    }
    // Reduced to the designs that have a card of kind 8, as others can't appear above. Flat is not
    // moved to the front here, unlike in the sections without a filter.
    QStringList catalogueOrder;
    for (const auto &skin : BaseSkinHelper::allSkins())
        if (designs.contains(skin->name()))
            catalogueOrder << skin->name();
    EXPECT_EQ(designs, catalogueOrder);
    // With a single design the order check above would hold trivially.
    EXPECT_GT(designs.size(), 1);

    // A design too: only its cards.
    model->setStyleSort(QStringLiteral("Haze"));
    const auto haze = allCards();
    // An empty result would let the loop below pass without checking anything.
    ASSERT_FALSE(haze.empty());
    for (const auto &card : haze) {
        EXPECT_EQ(card->themeTitle(), QStringLiteral("Haze"));
        EXPECT_EQ(card->type(), 8);
    }
    // A design alone: one section of all its kinds.
    model->setWidgetTypeSort(-1);
    EXPECT_FALSE(model->needShowHeaderForWidgets());
    QSet<int> kinds;
    for (const auto &card : allCards())
        kinds.insert(card->type());
    EXPECT_TRUE(kinds.contains(7) && kinds.contains(8)) << kinds.size();
}

TEST_F(WidgetsList, MyWidgetsHidesTheFiltersUpToThreeTemplates)
{
    model->setIsDefaultWidgets(false);
    // The totals are cumulative: the loop adds 0, then 3, then 1 template. Three is the last total
    // that gives false, four the first that gives true.
    const struct { int total; bool needHide; } cases[] = {{0, false}, {3, false}, {4, true}};
    int have = 0;
    for (const auto &c : cases) {
        addTemplates(c.total - have);
        have = c.total;
        EXPECT_EQ(model->needHideWidgetsView(), c.needHide) << c.total;
        EXPECT_EQ(model->countOfWidgetsInSectionAt(0), c.total);
        // This mode has one section even when there is no template to put in it.
        EXPECT_EQ(model->countOfSections(), 1);
    }
    // Kept past the mode changes below, because the delete at the end needs a card that stands for
    // a stored template.
    auto card = model->widgetPreviewFor(0, 0);
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->canDelete());
    // "Widgets" mode never hides them.
    model->setIsDefaultWidgets(true);
    // Four templates are still stored, so the change to false comes from the mode alone.
    EXPECT_FALSE(model->needHideWidgetsView());

    // Deleting through the card's command removes the template.
    model->setIsDefaultWidgets(false);
    // The command gets a plain pointer and the test goes on owning the card. The count falls from
    // four to three.
    model->deleteCustomWidget(card.get());
    EXPECT_EQ(model->countOfWidgetsInSectionAt(0), 3);
}

// Deleting a template from its own card, in a live tab: the card's menu and
// its hover button run inside the card's own event, while the delete rebuilds
// every card. The card lives until its event is over; then the tab shows one
// card less, and the delete is kept.
TEST_F(WidgetsList, ACardDeletesItsOwnTemplateFromItsMenuAndItsButton)
{
    addTemplates(5);
    WidgetsView view;
    view.setViewModel(std::make_unique<WidgetsListViewModel>(&skins, windowManager.get(), store()));
    view.resize(880, 620);
    // Selecting the segment is followed by a direct call of the handler, which switches the tab to
    // "My Widgets" and makes its cards.
    view.segmentControll()->setSelectedSegment(1);
    view.didChangeSegmentControl();
    ASSERT_EQ(view.cards().size(), 5);

    // The menu: its "Delete widget" chosen with the keyboard.
    QPointer<WidgetCollectionItem> card = view.cards().first();
    // An ASSERT inside the lambda leaves only the lambda. This flag tells the test body that the
    // whole sequence ran.
    bool chosen = false;
    // Queued before the menu opens, because sending the context event doesn't return until the
    // menu is closed. The timer fires in the menu's own event loop, when the popup exists and can
    // be driven.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions())
            if (a->text() == QStringLiteral("Delete widget"))
                menu->setActiveAction(a);
        ASSERT_NE(menu->activeAction(), nullptr);
        // Return triggers the active action and closes the menu, which lets the blocked sendEvent
        // below go on.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &press);
        chosen = true;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), card->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(card, &event);
    EXPECT_TRUE(chosen);
    // A QPointer turns null once its object is destroyed, so this shows that the card outlived its
    // own event handler.
    EXPECT_FALSE(card.isNull()) << "the card was deleted inside its own menu";
    // The rebuild is finished only when the event loop runs again, so the count is waited for
    // rather than read at once.
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return view.cards().size() == 4; }));
    EXPECT_EQ(store()->savedStates().size(), 4);

    // The hover button.
    card = view.cards().first();
    auto *button = qobject_cast<QPushButton *>(card->deleteButton());
    ASSERT_NE(button, nullptr);
    // Runs the connected slots before it returns, so the next check sees the card right after the
    // delete command.
    button->click();
    EXPECT_FALSE(card.isNull()) << "the card was deleted inside its button's click";
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return view.cards().size() == 3; }));

    // Kept: the next start reads three templates.
    ASSERT_TRUE(UserDefaults::standard().waitForSaved());
    // Names the folder the current file already lies in, so the new store reads the data just
    // saved.
    UserDefaults::setStorageRootForTesting(QFileInfo(UserDefaults::standard().fileName()).absolutePath());
    // Only its loaded states are looked at. Five templates less one by menu and one by button
    // leave three.
    SavedWidgetsManager reread(nullptr, nullptr);
    EXPECT_EQ(reread.savedStates().size(), 3);
}

TEST_F(WidgetsList, ADropPlacesTheWidgetLogsItAndStartsEditing)
{
    // Made before the drop, so that the drop's event is logged during its life.
    EventLog log;
    // The "Window" part is taken out and the trailing digit stays.
    EXPECT_EQ(WidgetsListViewModel::eventWidgetName(QStringLiteral("CPUWindow3")), QStringLiteral("CPU3"));
    const QString nib = BaseSkinHelper::nibName(3, 8);
    model->widgetDidDropInFrame(8, QRectF(100, 100, 264, 40), nib, QStringLiteral("Haze"), true, std::nullopt);
    // Lets work queued by the drop finish before the results are read.
    QCoreApplication::processEvents();
    ASSERT_EQ(manager()->routers().size(), 1);
    EXPECT_EQ(manager()->routers().first()->widget()->nibName(), nib);
    const QStringList added = log.events(QStringLiteral("add_widget"));
    ASSERT_EQ(added.size(), 1);
    // Each logged event is text, so the pair is searched for as a JSON fragment, with the name
    // worked out from the same nib.
    EXPECT_TRUE(added.first().contains(QStringLiteral("\"widget\":\"%1\"").arg(WidgetsListViewModel::eventWidgetName(nib))))
        << added.first().toStdString();
    EXPECT_TRUE(added.first().contains(QStringLiteral("\"theme\":\"Haze\"")));
    EXPECT_TRUE(UserDefaults::standard().boolForKey(QStringLiteral("didSkinChange")));
    EXPECT_TRUE(router->isEditingMode());

    // A refused frame (over the first widget): nothing placed, nothing
    // logged, and editing mode still on.
    router->setIsEditingMode(false);
    // Spans x 120 to 384 and y 105 to 145, overlapping the first widget at x 100 to 364 and y 100
    // to 140. Editing mode was switched off just before, so finding it on again must come from
    // this refused drop.
    model->widgetDidDropInFrame(8, QRectF(120, 105, 264, 40), nib, QStringLiteral("Haze"), true, std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(manager()->routers().size(), 1);
    EXPECT_EQ(log.events(QStringLiteral("add_widget")).size(), 1);
    EXPECT_TRUE(router->isEditingMode());
    router->setIsEditingMode(false);
}

TEST(WidgetCardImages, NamesFollowTheDesignAndForm)
{
    const struct { const char *title; bool light; qint64 line; const char *logo; const char *background; double padding; } cases[] = {
        {"Flat", true, 0, "Theme Logo dark 8", "Beginning_dark_card_01", 8},
        {"Flat", false, 2, "Theme Logo light 8", "Beginning_light_card_03", 8},
        {"The Chosen One", true, 1, "Theme Logo dark 3", "ChoosenOne_dark_card_02", 0},
        {"Luminous", false, 0, "Theme Logo light 7", "Neon_light_card_01", 0},
        {"Somewhere", true, 0, "", "", 0},
    };
    for (const auto &c : cases) {
        const QString title = QString::fromLatin1(c.title);
        EXPECT_EQ(WidgetCardImages::titleImageName(title, c.light), QString::fromLatin1(c.logo)) << c.title;
        EXPECT_EQ(WidgetCardImages::backgroundImageName(title, c.light, c.line), QString::fromLatin1(c.background))
            << c.title;
        EXPECT_EQ(WidgetCardImages::previewPadding(title), c.padding) << c.title;
    }
}

// ---- the tab ----

TEST(WidgetsViewRows, KindButtonsSplitAtTheThreshold)
{
    // Sorted titles whose lengths sum to 100: in "Widgets" mode the first row
    // takes up to 50 characters, in "My Widgets" up to 56.5.
    const QStringList titles{QString(20, QLatin1Char('a')), QString(20, QLatin1Char('b')), QString(15, QLatin1Char('c')),
                             QString(25, QLatin1Char('d')), QString(20, QLatin1Char('e'))};
    // The running length is 20, then 40; adding 15 would make 55, over 50, and the last two titles
    // don't fit after 40 either.
    EXPECT_EQ(WidgetsView::firstRowSplit(titles, 50), (QList<bool>{true, true, false, false, false}));
    // Here 55 still fits, but adding 25 or 20 would go beyond 56.5.
    EXPECT_EQ(WidgetsView::firstRowSplit(titles, 56.5), (QList<bool>{true, true, true, false, false}));
    // A later, shorter title still fits where a longer one did not.
    const QStringList uneven{QString(30, QLatin1Char('a')), QString(25, QLatin1Char('b')), QString(20, QLatin1Char('c'))};
    // 30 fits, 30 + 25 = 55 is skipped and adds nothing, then 30 + 20 = 50 fits: the limit itself
    // is allowed.
    EXPECT_EQ(WidgetsView::firstRowSplit(uneven, 50), (QList<bool>{true, false, true}));
    EXPECT_TRUE(WidgetsView::firstRowSplit({}, 50).isEmpty());
}

// A card model and delegate that record what the drag does.
struct RecordingDelegate : WidgetCollectionItemDelegate
{
    // The test changes this during a drag to control the answer to the card's next question.
    bool canDrop = true;
    int drops = 0;
    QRectF dropFrame;
    bool dropIsDark = false;
    bool widgetCanDropInFrame(int, const QRectF &) override { return canDrop; }
    // Gives the frame back unmoved, so the size recorded at the drop can be compared with the
    // card's own.
    QRectF widgetPositionForFrame(int, const QRectF &frame, WidgetStorePreviewWindowController *) override
    {
        return frame;
    }
    void widgetDidDropInFrame(int, const QRectF &frame, const QString &, const QString &, bool isDark,
                              const std::optional<QJsonObject> &) override
    {
        // Counted rather than flagged, so that a second drop from one release would be noticed.
        ++drops;
        dropFrame = frame;
        dropIsDark = isDark;
    }
    void didPressCastomizeWindow(WidgetCollectionItemObject *) override {}
    void deleteCustomWidget(WidgetCollectionItemObject *) override {}
};

// Follows Qt's convention: a move names no button of its own and reports held ones in buttons,
// while a release names the left button and reports none held. The global position is derived from
// the widget, so both positions agree.
void send(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    const QPointF global = w->mapToGlobal(QPointF(local));
    QMouseEvent e(type, QPointF(local), global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(WidgetsList, APlainClickPlacesNothingAndADragDropsWithTheCardsForm)
{
    ScreenGeometry::setProvider(nullptr); // the window's own (offscreen) screen
    const struct { bool light; } cases[] = {{true}, {false}};
    for (const auto &c : cases) {
        // Declared before the card, which is given its address, so it outlives the card. A new one
        // each round starts with no drops and with dropping allowed.
        RecordingDelegate delegate;
        WidgetCollectionItem card;
        auto object = model->widgetPreviewFor(0, 0);
        ASSERT_TRUE(object);
        object->setIsLightPreview(c.light);
        // Read before the object is moved into the card, as the pointer is null afterwards.
        const QSizeF size = object->size();
        card.configurate(std::move(object));
        card.setDelegate(&delegate);
        card.show();

        send(&card, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
        // One pixel each way stays below the start distance for a drag, so the press still counts
        // as a click.
        send(&card, QEvent::MouseMove, QPoint(101, 101), Qt::LeftButton);
        EXPECT_EQ(card.tempWindow(), nullptr);
        send(&card, QEvent::MouseButtonRelease, QPoint(101, 101), Qt::NoButton);
        EXPECT_EQ(delegate.drops, 0) << "a click must not place a widget";

        send(&card, QEvent::MouseButtonPress, QPoint(100, 100), Qt::LeftButton);
        // Three times the platform's start distance is past the threshold whatever its setting.
        send(&card, QEvent::MouseMove, QPoint(100 + 3 * QApplication::startDragDistance(), 100), Qt::LeftButton);
        ASSERT_NE(card.tempWindow(), nullptr);
        EXPECT_TRUE(card.tempWindow()->canDrop());
        EXPECT_EQ(card.tempWindow()->isWhite(), c.light);
        // Changed in mid-drag, so the next move must ask the delegate again instead of keeping the
        // first answer.
        delegate.canDrop = false;
        send(&card, QEvent::MouseMove, QPoint(140, 120), Qt::LeftButton);
        EXPECT_FALSE(card.tempWindow()->canDrop()) << "a refused place tints the preview";
        send(&card, QEvent::MouseButtonRelease, QPoint(140, 120), Qt::NoButton);
        EXPECT_EQ(card.tempWindow(), nullptr);
        // The release reports the drop even though the last answer was a refusal; turning it down
        // is left to the receiver.
        ASSERT_EQ(delegate.drops, 1);
        EXPECT_EQ(delegate.dropIsDark, c.light) << "the card's form goes on unchanged";
        EXPECT_EQ(delegate.dropFrame.size(), size);
    }
}

TEST_F(WidgetsList, TheTabHandsCardsTheLightSwitchesFormAndFiltersByKind)
{
    WidgetsView view;
    view.setViewModel(std::make_unique<WidgetsListViewModel>(&skins, windowManager.get(), store()));
    view.resize(880, 620);
    ASSERT_FALSE(view.cards().isEmpty());
    for (WidgetCollectionItem *card : view.cards())
        EXPECT_TRUE(card->widgetItem()->isLightPreview());
    EXPECT_EQ(view.headers().first()->themeName(), QStringLiteral("Flat"));

    // Turning the switch to light gives cards whose light preview flag is false, the reverse of
    // the state they start in. As with the segments, the handler is called directly after the
    // control is set.
    view.lightSwitcher()->setIsLight(true);
    view.didChangeIsLight();
    for (WidgetCollectionItem *card : view.cards())
        EXPECT_FALSE(card->widgetItem()->isLightPreview());

    // Kind buttons: pressing one filters, pressing it again clears.
    WidgetTypeButton *cpu = nullptr;
    for (WidgetTypeButton *b : view.buttons())
        if (b->imageName() == QStringLiteral("widget8"))
            cpu = b;
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(cpu->currentImageName(), QStringLiteral("widget8.deselect"));
    // Every pill holds its image, title and a right inset as wide as the left one.
    for (WidgetTypeButton *b : view.buttons()) {
        // What remains of the pill's width after the title's start and its text. A width of 80
        // with the title at 30 and 38 of text leaves 12, the least allowed.
        const double right = b->sizeHint().width() - b->titleLeft() - b->fontMetrics().horizontalAdvance(b->text());
        EXPECT_GE(right, 12) << b->text().toStdString();
        EXPECT_LE(b->sizeHint().width(), b->width()) << b->text().toStdString();
    }
    EXPECT_GE(cpu->titleLeft(), 12 + 16);
    view.selectWidgetAction(cpu);
    EXPECT_EQ(view.viewModel()->widgetTypeSort(), 8);
    // A chosen kind makes one flat section, which has no header.
    EXPECT_TRUE(view.headers().isEmpty());
    EXPECT_FALSE(view.resetButton()->isHidden());
    for (WidgetCollectionItem *card : view.cards())
        EXPECT_EQ(card->widgetItem()->type(), 8);
    // With Reset shown, the pills, Reset and the theme choice still stand
    // apart at the window's width (Reset beside the theme choice pushed the
    // first row's pills into each other).
    view.show();
    // Several rounds, because handling one batch of layout events can post another.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QList<QWidget *> controls{view.resetButton(), view.styleTypePopUp()};
    for (WidgetTypeButton *b : view.buttons())
        controls << b;
    // (The theme choice and the pills have different parents: compare in the tab's coordinates.)
    const auto frame = [&view](QWidget *w) { return QRect(w->mapTo(&view, QPoint(0, 0)), w->size()); };
    // Starting j after i compares each pair once and no control with itself.
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(frame(controls[i]).intersects(frame(controls[j])))
                << controls[i]->objectName().toStdString() << qobject_cast<QAbstractButton *>(controls[i])->text().toStdString()
                << " and " << qobject_cast<QAbstractButton *>(controls[j])->text().toStdString();
    view.hide();
    // The buttons were made again; find the CPU one anew.
    for (WidgetTypeButton *b : view.buttons())
        if (b->imageName() == QStringLiteral("widget8"))
            cpu = b;
    // The filter is still on kind 8, so this second press of the same kind clears it.
    view.selectWidgetAction(cpu);
    EXPECT_EQ(view.viewModel()->widgetTypeSort(), -1);
    EXPECT_TRUE(view.resetButton()->isHidden());

    // A design, then "Any Theme" again.
    view.listThemesViewDidSelectSort(QStringLiteral("Haze"));
    EXPECT_EQ(view.viewModel()->styleSort(), std::optional<QString>(QStringLiteral("Haze")));
    EXPECT_EQ(view.headers().size(), 0);
    view.listThemesViewDidSelectSort(std::nullopt);
    // An empty optional, not an empty string, means that any design is accepted.
    EXPECT_FALSE(view.viewModel()->styleSort());
    EXPECT_TRUE(view.resetButton()->isHidden());

    // "My Widgets" without templates shows the tutorial; its button goes back.
    view.segmentControll()->setSelectedSegment(1);
    view.didChangeSegmentControl();
    // The defaults were reset in SetUp and this test adds no template, so the store is empty here.
    EXPECT_FALSE(view.tutorMyWidgets()->isHidden());
    EXPECT_TRUE(view.lightSwitcher()->isHidden());
    view.tutorMyWidgets()->selectButton()->click();
    EXPECT_TRUE(view.viewModel()->isDefaultWidgets());
    EXPECT_TRUE(view.tutorMyWidgets()->isHidden());
}

} // namespace
