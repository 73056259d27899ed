// The customisation window over a CPU widget, offscreen: live edits reach the
// placed widget and the stored layout, "Close" after edits puts the stored
// look back byte for byte (on the widget and for a template), switching
// widgets asks the same question in both ways, every save adds a template,
// the light switch reports the form shown, and the window's placement.
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetElementAppereanceConfig.h"
#include "customization/CustomizationEvents.h"
#include "customization/CustomizationWindowController.h"
#include "customization/CustomizationRows.h"
#include "customization/CustomizationTutorView.h"
#include "customization/EditorFontListView.h"
#include "uikit/LoopingVideoView.h"
#include "appearance/FontList.h"
#include "engine/BaseWindowController.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "engine/templates/SavedWidgetCollectionItemObject.h"
#include "engine/templates/SavedWidgetsManager.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "shell/AppRouter.h"
#include "shell/FontRegistry.h"
#include "support/ButtonPixels.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"
#include "themes/SkinManager.h"
#include "uikit/QRLView.h"
#include "uikit/Switches.h"
#include "widgets/SystemWidgets.h"

#include <QCoreApplication>
#include <QPointer>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QMouseEvent>
#include <QGraphicsOpacityEffect>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// Does nothing on purpose: the manager needs a shell to call, while the fixture opens its
// customization windows itself.
class Shell : public WidgetManagerShell
{
public:
    void displayAppMenu() override {}
    void startEditingMode() override {}
    void stopEditingMode() override {}
    void openCustomizationWindow(WidgetRouter *) override {}
};

// Compact JSON text of a look, for comparing two looks byte for byte. QJsonObject keeps its keys
// sorted, so the order in which they were set does not show. A missing look gives no bytes, which
// differs from the "{}" of an empty one.
QByteArray bytes(const std::optional<QJsonObject> &o)
{
    return o ? QJsonDocument(*o).toJson(QJsonDocument::Compact) : QByteArray();
}

// Starts with a manager that has no widgets. Tests place CPU widgets with placeCpu(), open windows
// with open() or openState(), and read the outcome from questions (alerts asked), needUpdates
// (update notifications) and events (reported names with their properties). nextAnswer is what an
// alert gets: true for Close, false for Cancel.
class CustomizationPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes before anything can read or write the defaults, and fonts and widget
        // types are registered before the manager and the windows ask for them.
        TestEnvironment::resetUserDefaults();
        FontRegistry::registerShippedFonts();
        FontRegistry::installResolverHooks();
        registerSystemWidgets();
        // Marks the first-use overlay as already seen, so that it does not cover the window. The
        // overlay's own test sets this back to false before it opens a window.
        UserDefaults::standard().setBool(QStringLiteral("customizationDidShow"), true);
        // The manager is given pointers to shell and skins. Both are members that live on after
        // TearDown() has destroyed the manager.
        manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
        manager->crateFromInfos({}, &skins);
        NotificationCenter::defaultCenter().addObserver(QStringLiteral("need_update_widgets"), &context,
                                                        [this](const Notification &) { ++needUpdates; });
        CustomizationEvents::setSinkForTesting([this](const QString &name, const QVariantMap &props) {
            events.append({name, props});
        });
    }
    void TearDown() override
    {
        // The sink is shared by the process and captures this fixture, so it must be cleared
        // before the fixture goes away.
        CustomizationEvents::setSinkForTesting({});
        // A controller that is already gone has turned its QPointer to null, and deleting null
        // does nothing, so closed windows need no case of their own.
        for (auto &c : controllers)
            delete c.data();
        // Deferred deletions wait for an event loop, and none is running here, so they are carried
        // out by hand: first those left by the controllers while the manager still exists, then
        // those left by the manager.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        manager.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Adds a CPU widget (type 8) at the given x and at y 300, with the skin's size for this
    // variant or 200x100 if it has none. The new router is taken from the end of the list.
    WidgetRouter *placeCpu(double x)
    {
        const QSizeF size = BaseSkinHelper::variantSize(8, QStringLiteral("CPUWindow")).value_or(QSizeF(200, 100));
        manager->addWidget(8, QStringLiteral("CPUWindow"), false, QRectF(QPointF(x, 300), size), 1.0,
                           QRectF(QPointF(x, 300), size), 1.0);
        return manager->routers().last();
    }
    // Opens a window on a placed widget. Presenter and alert runner are set before
    // windowDidLoad(), so the window loads with both. The runner answers at once with nextAnswer,
    // so the outcome of a close can be checked as soon as close() returns, and no modal box
    // appears.
    CustomizationWindowController *open(WidgetRouter *router)
    {
        auto *c = new CustomizationWindowController();
        c->setPresenter(std::make_unique<CustomizationPresenter>(c, router, manager.get()));
        c->setAlertRunner([this](std::function<void(bool)> answer) {
            ++questions;
            answer(nextAnswer);
        });
        c->windowDidLoad();
        controllers.append(c);
        return c;
    }
    // Like open(), but for a state without a placed widget, which is how a template is edited. The
    // window works on the state it is given, so the caller passes a copy of the template's state.
    CustomizationWindowController *openState(std::shared_ptr<WidgetManagerWidgetState> state)
    {
        auto *c = new CustomizationWindowController();
        c->setPresenter(std::make_unique<CustomizationPresenter>(c, state, manager.get()));
        c->setAlertRunner([this](std::function<void(bool)> answer) {
            ++questions;
            answer(nextAnswer);
        });
        c->windowDidLoad();
        controllers.append(c);
        return c;
    }
    // Recolours the first colour of the first element that has one, in the edited form.
    static void recolour(CustomizationWindowController *c, const QColor &color)
    {
        CustomizationPresenter *p = c->presenter();
        // isWhite() tells the form shown, while value() and setValue() take the opposite flag,
        // hence the negation in both. Without it the edit would go to the form that is not on
        // show.
        for (const auto &config : p->elements())
            for (ElementKey key : config->availableKeys())
                if (config->value(key, !p->isWhite()).typeId() == QMetaType::QColor) {
                    config->setValue(color, key, !p->isWhite());
                    // setValue() changes only the config. These two calls tell the window which
                    // element and which key were edited.
                    c->elementConfigDidChange(config);
                    c->elementKeyDidChange(key);
                    return;
                }
        // Marks the test as failed without leaving it, so a look without colours cannot pass for
        // an edited one.
        ADD_FAILURE() << "no colour to edit";
    }
    // The raw bytes are returned undecoded, so even an equal layout written in another way would
    // count as a change.
    QByteArray storedLayout() const
    {
        return UserDefaults::standard().dataForKey(QStringLiteral("widgets_saved_states"));
    }

    Shell shell;
    SkinManager skins;
    std::unique_ptr<WidgetManager> manager;
    QList<QPointer<CustomizationWindowController>> controllers;
    QObject context;
    int needUpdates = 0;
    int questions = 0;
    bool nextAnswer = true;
    QList<QPair<QString, QVariantMap>> events;
};

TEST_F(CustomizationPresenterTest, EditsAreLiveAndCloseRestoresTheStoredLookByteForByte)
{
    WidgetRouter *cpu = placeCpu(300);
    ASSERT_TRUE(cpu->state()->appereanceConfig().has_value());
    // Both snapshots are taken after placing the widget and before opening the window, so anything
    // the window itself changes on opening must be gone again at the end as well.
    const QByteArray layoutBefore = storedLayout();
    const QByteArray lookBefore = bytes(cpu->state()->appereanceConfig());

    CustomizationWindowController *c = open(cpu);
    ASSERT_TRUE(c->contentView());
    EXPECT_TRUE(c->contentView()->isInCustomizationWindow());
    EXPECT_FALSE(c->scrollContentView()->elementViews().isEmpty());
    recolour(c, QColor(255, 0, 0));
    // Edits are written to the store with a delay. The flush writes them now; without it the
    // stored layout could still be the old one when compared.
    c->presenter()->flushPendingStore();
    EXPECT_TRUE(c->presenter()->wasChanges());
    // The placed widget and the stored layout hold the edit; the widget has its own copy.
    EXPECT_NE(bytes(cpu->state()->appereanceConfig()), lookBefore);
    EXPECT_NE(storedLayout(), layoutBefore);
    // The bytes are equal although the appearance objects differ, so the edit was really carried
    // over to the widget and is not just seen through a shared object.
    EXPECT_EQ(bytes(cpu->widget()->widgetAppereance()->encode()), bytes(cpu->state()->appereanceConfig()));
    EXPECT_NE(cpu->widget()->widgetAppereance(), c->presenter()->appearance());

    // Cancel keeps everything.
    nextAnswer = false;
    // With Cancel the close is refused: the window keeps its presenter, and the state keeps the
    // edit.
    c->window()->close();
    EXPECT_EQ(questions, 1);
    ASSERT_TRUE(c->presenter());
    EXPECT_NE(bytes(cpu->state()->appereanceConfig()), lookBefore);

    // Close puts the stored look back exactly.
    nextAnswer = true;
    // The controller may go away after this close, so the checks that follow read the state, the
    // store and the widget, and no longer touch c.
    c->window()->close();
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(bytes(cpu->state()->appereanceConfig()), lookBefore);
    EXPECT_EQ(storedLayout(), layoutBefore);
    EXPECT_EQ(bytes(cpu->widget()->widgetAppereance()->encode()), lookBefore);
    // Counted over the whole test: the edit, the cancelled close and the final close together post
    // the notification once.
    EXPECT_EQ(needUpdates, 1);
    ASSERT_FALSE(events.isEmpty());
    EXPECT_EQ(events.last().first, QStringLiteral("Customizaton_window_close"));
}

TEST_F(CustomizationPresenterTest, ClosingWithoutEditsAsksNothing)
{
    CustomizationWindowController *c = open(placeCpu(300));
    // nextAnswer plays no part, since the alert runner must not be called at all. The question
    // belongs to unsaved edits and not to closing as such.
    c->window()->close();
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(needUpdates, 0);
}

TEST_F(CustomizationPresenterTest, EditingATemplateNeverTouchesTheStoredTemplate)
{
    WidgetRouter *cpu = placeCpu(300);
    SavedWidgetsManager *store = manager->savedWidgetsManager();
    const auto item = store->saveState(*cpu->state());
    ASSERT_TRUE(item);
    // Two references are kept, the stored bytes and the look of the item in memory, because an
    // edit could leak into either one.
    const QByteArray storeBefore = UserDefaults::standard().dataForKey(QString::fromLatin1(SavedWidgetsManager::kStorageKey));
    const QByteArray templateLook = bytes(item->state()->appereanceConfig());

    CustomizationWindowController *c = openState(item->state()->copy());
    recolour(c, QColor(0, 0, 255));
    // Checked before the close too: discarding the edit at close could hide that it had reached
    // the stored item for a while.
    EXPECT_EQ(bytes(item->state()->appereanceConfig()), templateLook);
    c->window()->close();
    EXPECT_EQ(UserDefaults::standard().dataForKey(QString::fromLatin1(SavedWidgetsManager::kStorageKey)), storeBefore);
    // The item is looked up again by its id, so this reads what the store holds now and not the
    // pointer kept from before.
    EXPECT_EQ(bytes(store->templateWithId(item->id())->state()->appereanceConfig()), templateLook);
}

TEST_F(CustomizationPresenterTest, EverySaveAddsATemplateKeepsTheLookAndClosesWithoutAsking)
{
    WidgetRouter *cpu = placeCpu(300);
    SavedWidgetsManager *store = manager->savedWidgetsManager();
    // New templates are counted from here, so the test does not depend on the store being empty at
    // the start.
    const int before = store->savedStates().size();
    for (int i = 0; i < 2; ++i) {
        CustomizationWindowController *c = open(cpu);
        // Blue is 0 in the first round and 100 in the second. The second colour therefore differs
        // from the one just saved, and both rounds make a real change.
        recolour(c, QColor(0, 200, i * 100));
        // Read before saving, because saveWidget() closes the window and its presenter may be gone
        // afterwards.
        const QByteArray edited = bytes(c->presenter()->state()->appereanceConfig());
        c->saveWidget();
        EXPECT_EQ(bytes(cpu->state()->appereanceConfig()), edited);
        // Finishes the deletion of the closed window, so the next round opens its own on the same
        // widget with the first out of the way.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(questions, 0);
    const auto saved = store->savedStates();
    ASSERT_EQ(saved.size(), before + 2);
    EXPECT_NE(saved[before]->id(), saved[before + 1]->id());
    int saves = 0;
    for (const auto &e : events)
        if (e.first == QLatin1String("Save_custom_tap")) {
            ++saves;
            // recolour() changes one key, so each save reports 1. A 2 in the second event would
            // mean that the first window's edit had been carried along.
            EXPECT_EQ(e.second.value(QStringLiteral("count")).toInt(), 1);
            // Which colour recolour() meets first depends on the widget's elements, so one of the
            // three flags is enough. The font flag must stay false, as no font was touched.
            const bool anyColour = e.second.value(QStringLiteral("foreground_color")).toBool() ||
                                   e.second.value(QStringLiteral("background_fill")).toBool() ||
                                   e.second.value(QStringLiteral("background_stroke")).toBool();
            EXPECT_TRUE(anyColour);
            EXPECT_FALSE(e.second.value(QStringLiteral("font")).toBool());
        }
    EXPECT_EQ(saves, 2);
}

// Save without an edit (just opened, or again after a save) stores nothing:
// the look is one the user already has. The window closes all the same.
TEST_F(CustomizationPresenterTest, SaveWithoutAnEditAddsNoTemplate)
{
    WidgetRouter *cpu = placeCpu(300);
    SavedWidgetsManager *store = manager->savedWidgetsManager();
    const int before = store->savedStates().size();
    const QByteArray storeBefore = UserDefaults::standard().dataForKey(QString::fromLatin1(SavedWidgetsManager::kStorageKey));
    // The QPointer turns null when the controller is deleted, which is how the test sees that the
    // window has closed.
    QPointer<CustomizationWindowController> c = open(cpu);
    c->saveWidget();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(c.isNull()) << "closed";
    EXPECT_EQ(store->savedStates().size(), before);
    EXPECT_EQ(UserDefaults::standard().dataForKey(QString::fromLatin1(SavedWidgetsManager::kStorageKey)), storeBefore);

    // An edit saved once is one template; pressing Save again adds no second.
    c = open(cpu);
    recolour(c, QColor(0, 120, 240));
    // Saves through the presenter itself, where the other saves in this test go through the
    // window's saveWidget().
    c->presenter()->save();
    EXPECT_EQ(store->savedStates().size(), before + 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A new window on the look just saved starts without changes, so this second save has no edit
    // behind it.
    c = open(cpu);
    c->saveWidget();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(store->savedStates().size(), before + 1);
    EXPECT_EQ(questions, 0);
}

TEST_F(CustomizationPresenterTest, SwitchingAsksFirstAndTurnsOnlyAfterClose)
{
    WidgetRouter *first = placeCpu(300);
    WidgetRouter *second = placeCpu(700);
    const QByteArray firstLook = bytes(first->state()->appereanceConfig());
    CustomizationWindowController *c = open(first);
    recolour(c, QColor(10, 20, 30));
    c->presenter()->flushPendingStore();
    int switched = 0;

    nextAnswer = false;
    // The callback runs only if the switch takes place. After Cancel the counter stays at 0, the
    // window stays on the first widget, and the edit is kept.
    c->presenter()->changeWidget(second, manager.get(), [&] { ++switched; });
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(switched, 0);
    EXPECT_EQ(c->presenter()->router(), first);
    EXPECT_NE(bytes(first->state()->appereanceConfig()), firstLook);

    // A template handed over asks the same question.
    const auto item = manager->savedWidgetsManager()->saveState(*second->state());
    // nextAnswer is still false, so the template is refused just as the widget was.
    c->presenter()->changeState(item->state()->copy(), [&] { ++switched; });
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(c->presenter()->router(), first);

    nextAnswer = true;
    // Close first puts the stored look back on the first widget and then turns to the second,
    // which starts with no changes of its own.
    c->presenter()->changeWidget(second, manager.get(), [&] { ++switched; });
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(c->presenter()->router(), second);
    EXPECT_EQ(bytes(first->state()->appereanceConfig()), firstLook);
    EXPECT_FALSE(c->presenter()->wasChanges());

    // Without edits nothing is asked.
    c->presenter()->changeWidget(first, manager.get(), [&] { ++switched; });
    // The count is still 3 because the last switch cleared the change mark. The callback runs
    // whether or not a question was asked.
    EXPECT_EQ(questions, 3);
    EXPECT_EQ(switched, 2);
}

TEST_F(CustomizationPresenterTest, LightSwitchReportsTheFormShownAndRepaintsOnlyThePreview)
{
    WidgetRouter *cpu = placeCpu(300);
    const QByteArray look = bytes(cpu->state()->appereanceConfig());
    CustomizationWindowController *c = open(cpu);
    ASSERT_FALSE(c->presenter()->isWhite());
    // The switch and the form are opposites: isLight() is true while the dark form is shown. The
    // cases below keep to this, with switch false for the light form and switch true for the dark
    // one.
    EXPECT_TRUE(c->lightSwithcher()->isLight());
    struct Case
    {
        bool switchIsLight;
        bool white;
        const char *theme;
        QColor background;
    };
    // The preview's background goes against the form, transparent behind the light one and a pale
    // grey-blue behind the dark one.
    const Case cases[] = {{false, true, "Light", QColor(Qt::transparent)},
                          {true, false, "Dark", QColor(0xD9, 0xE1, 0xE6)}};
    for (const Case &k : cases) {
        // Setting the switch is not enough. lighChange() takes its position over into the
        // presenter, so it has to come second.
        c->lightSwithcher()->setIsLight(k.switchIsLight);
        c->lighChange();
        EXPECT_EQ(c->presenter()->isWhite(), k.white);
        ASSERT_EQ(events.last().first, QStringLiteral("Parameters_change"));
        EXPECT_EQ(events.last().second.value(QStringLiteral("theme")).toString(), QString::fromLatin1(k.theme));
        EXPECT_EQ(c->previewBackgroundColor(), k.background);
    }
    // The form is only a choice of what to look at, so switching it is no edit: the look stays as
    // it was, and a close would have nothing to ask.
    EXPECT_FALSE(c->presenter()->wasChanges());
    EXPECT_EQ(bytes(cpu->state()->appereanceConfig()), look);
}

TEST_F(CustomizationPresenterTest, PanelOrderFollowsTheVariantsTitlesReversed)
{
    CustomizationWindowController *c = open(placeCpu(300));
    const QStringList titles = c->contentView()->sortTitles();
    const auto elements = c->presenter()->elements();
    // A variant may give no titles. The panels are then ordered by group, and only the two ends
    // are compared: the first element's group must not be lower than the last one's.
    if (titles.isEmpty()) {
        ASSERT_FALSE(elements.isEmpty());
        EXPECT_EQ(CustomizationPresenter::groupOf(*elements.first()) >= CustomizationPresenter::groupOf(*elements.last()), true);
        return;
    }
    QStringList expected;
    // Titles without a config in this appearance get no panel and are skipped. With titles a, b
    // and c and no config for b, the expected order is c, a.
    for (auto it = titles.crbegin(); it != titles.crend(); ++it)
        if (c->presenter()->appearance()->config(*it))
            expected.append(c->presenter()->appearance()->config(*it)->title());
    QStringList got;
    for (const auto &e : elements)
        got.append(e->title());
    EXPECT_EQ(got, expected);
}

TEST_F(CustomizationPresenterTest, FontListOpenStopsColumnScrollingAndHoverReports)
{
    CustomizationWindowController *c = open(placeCpu(300));
    const QString name = QString::fromLatin1(CustomizationNames::didSelectFontViewChangeState);
    const QString key = QString::fromLatin1(CustomizationNames::selectFontViewState);
    // False under this key means that the font list is open. The column and the panels react to
    // the notification itself, so posting it is enough and no real list is needed.
    NotificationCenter::defaultCenter().post(name, nullptr, {{key, false}});
    EXPECT_FALSE(c->scrollView()->isEnabledScroll());
    for (auto *panel : c->scrollContentView()->elementViews())
        EXPECT_FALSE(panel->isNeedChangeHoverState());
    NotificationCenter::defaultCenter().post(name, nullptr, {{key, true}});
    EXPECT_TRUE(c->scrollView()->isEnabledScroll());
    for (auto *panel : c->scrollContentView()->elementViews())
        EXPECT_TRUE(panel->isNeedChangeHoverState());
}

TEST_F(CustomizationPresenterTest, HoveringAPanelDimsTheOtherElementsOfThePreview)
{
    CustomizationWindowController *c = open(placeCpu(300));
    // Only a customizable content view can tell which views belong to an element, so the test
    // cannot go on if the cast gives null.
    auto *customizable = dynamic_cast<CustomizableWidgetContentView *>(c->contentView());
    ASSERT_TRUE(customizable);
    QString shown, other;
    for (const QString &key : c->presenter()->appereanceKeys()) {
        // The test needs two elements with views of their own whose alpha can be read, so the
        // background, the opacity entry and keys without views are passed over.
        if (key == QLatin1String("background") || key == QLatin1String("opacity") ||
            customizable->viewsforAppereanceKey(key).isEmpty())
            continue;
        (shown.isEmpty() ? shown : other) = key;
        if (!other.isEmpty())
            break;
    }
    ASSERT_FALSE(other.isEmpty());
    // A QRLView has an alpha of its own, while other views fade through an opacity effect. A view
    // without such an effect is drawn whole, hence 1.0.
    auto alphaOf = [&](const QString &key) {
        QWidget *view = customizable->viewsforAppereanceKey(key).first();
        if (auto *layered = qobject_cast<QRLView *>(view))
            return layered->alpha();
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
        return effect ? effect->opacity() : 1.0;
    };
    // The preview as the window draws it: dimmed elements fade, and once the
    // hover ends every element is drawn whole again (a view whose alpha went
    // back to 1 once stayed blank).
    c->window()->resize(760, 600);
    // A hidden window gets its resize event only when it is shown, so the layout is run by hand.
    // Otherwise the first picture could show the preview in its old place.
    c->layoutWindow();
    auto preview = [&] {
        // The whole window is drawn and the placeholder's area cut out, so the preview is compared
        // together with what lies behind it.
        const QRect r(c->viewPlaceholder()->mapTo(c->window(), QPoint(0, 0)), c->viewPlaceholder()->size());
        return c->window()->grab().toImage().copy(r);
    };
    // Sum of the alpha of all pixels. A view left blank can lower this sum, which the grey values
    // below do not take into account.
    auto coverage = [](const QImage &image) {
        double sum = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                sum += qAlpha(image.pixel(x, y));
        return sum;
    };
    // Sum of the absolute grey differences over the area both pictures share. Zero means that no
    // shared pixel changed its grey value.
    auto difference = [](const QImage &a, const QImage &b) {
        qint64 d = 0;
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            for (int x = 0; x < std::min(a.width(), b.width()); ++x)
                d += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
        return d;
    };
    const QImage before = preview();
    c->elementHoverDidChange(c->presenter()->appearance()->config(shown));
    EXPECT_DOUBLE_EQ(alphaOf(shown), 1.0);
    EXPECT_NEAR(alphaOf(other), 0.3, 1e-9);
    const QImage hovered = preview();
    EXPECT_GT(difference(before, hovered), 0);
    // A null config says that no panel is hovered any more.
    c->elementHoverDidChange(nullptr);
    EXPECT_DOUBLE_EQ(alphaOf(other), 1.0);
    const QImage after = preview();
    // The coverage may be off by one percent, but the grey values must match exactly.
    EXPECT_NEAR(coverage(after), coverage(before), coverage(before) * 0.01);
    EXPECT_EQ(difference(before, after), 0);
    const QString dir = QStringLiteral(QUORLET_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    hovered.save(dir + QStringLiteral("/customization_hovered.png"));
    after.save(dir + QStringLiteral("/customization_after_hover.png"));
}

TEST_F(CustomizationPresenterTest, TheApplicationRouterOpensOneWindowForPlacedWidgetsAndTemplates)
{
    // The router's dependencies can all be null, as opening the customization window works without
    // them.
    AppRouter appRouter(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    WidgetManager *widgets = appRouter.widgetManager();
    // The store hands a template over through this router, which is why customizeSavedWidget()
    // below ends in the same window. The cast compares the address of the right base class, which
    // can differ from that of the whole object.
    EXPECT_EQ(widgets->savedWidgetsManager()->router(), static_cast<WidgetCustomizationRouter *>(&appRouter));
    const QSizeF size = BaseSkinHelper::variantSize(8, QStringLiteral("CPUWindow")).value_or(QSizeF(200, 100));
    widgets->addWidget(8, QStringLiteral("CPUWindow"), false, QRectF(QPointF(300, 300), size), 1.0);
    widgets->addWidget(8, QStringLiteral("CPUWindow"), false, QRectF(QPointF(700, 300), size), 1.0);
    WidgetRouter *first = widgets->routers().first();
    WidgetRouter *second = widgets->routers().last();
    appRouter.openCustomizationWindow(first);
    // Held weakly, so the later comparisons would also notice if the window had been destroyed and
    // replaced by a new one.
    QPointer<CustomizationWindowController> c = appRouter.customizationWindowController();
    ASSERT_TRUE(c && c->presenter());
    EXPECT_EQ(c->presenter()->router(), first);
    // No edits: the same window turns to the other widget at once.
    appRouter.openCustomizationWindow(second);
    EXPECT_EQ(appRouter.customizationWindowController(), c.data());
    EXPECT_EQ(c->presenter()->router(), second);
    // A template from the store goes to the same window.
    const auto item = widgets->savedWidgetsManager()->saveState(*second->state());
    SavedWidgetCollectionItemObject row(item->id(), item->state()->copy(), QImage(), QImage(), QString());
    widgets->savedWidgetsManager()->customizeSavedWidget(row);
    EXPECT_EQ(appRouter.customizationWindowController(), c.data());
    // A template has no placed widget behind it, so the router is null and the edited look can be
    // reached only through state().
    EXPECT_EQ(c->presenter()->router(), nullptr);
    EXPECT_EQ(c->presenter()->state()->nibName(), QStringLiteral("CPUWindow"));
}

// The window opens beside the widget so that the live edit stays in sight.
// A 700x560 window on a 1440x900 screen with a 30-point panel on top: the
// widget's right edge plus 16 plus 700 must stay within 1440, else its left
// edge minus 16 minus 700 within 0; vertically the window is level with the
// widget's middle (y = middle - 280), kept between 30 and 900 - 560 = 340. With no
// room on either side it goes below the widget, else above it, else over it.
TEST(CustomizationPlacement, BesideTheWidgetWhenThereIsRoomElseCentredOverIt)
{
    // The height of 870 is 900 less the panel's 30, so the area ends at y = 900.
    const QRect visible(0, 30, 1440, 870);
    const QSize window(700, 560);
    struct Case
    {
        const char *what;
        QRect widget;
        QPoint origin;
    };
    // On the right: x = 100 + 200 + 16 = 316 and y = 400 + 50 - 280 = 170. On the left: 1300 - 16
    // - 700 = 584. Near the top, 40 + 50 - 280 = -190 is raised to 30; near the bottom, 850 + 25 -
    // 280 = 595 is lowered to 340. Below: y = 40 + 100 + 16 = 156. Above: 750 - 16 - 560 = 174. In
    // these last two and over the widget, x is centred, 620 + 100 - 350 = 370.
    const Case cases[] = {
        {"left half: on its right", QRect(100, 400, 200, 100), QPoint(316, 170)},
        {"right edge: on its left", QRect(1300, 400, 140, 100), QPoint(584, 170)},
        {"top right: on its left, below the panel", QRect(1200, 40, 200, 100), QPoint(484, 30)},
        {"bottom left: on its right, above the bottom", QRect(0, 850, 100, 50), QPoint(116, 340)},
        {"middle, no room on any side: over it", QRect(620, 400, 200, 100), QPoint(370, 170)},
        {"top middle, no room either side: below it", QRect(620, 40, 200, 100), QPoint(370, 156)},
        {"bottom middle, no room either side: above it", QRect(620, 750, 200, 100), QPoint(370, 174)},
        {"wide and tall in the middle: over it", QRect(400, 200, 640, 500), QPoint(370, 170)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CustomizationWindowController::placedOrigin(window, c.widget, visible), c.origin) << c.what;
    // Without a visible area there is nothing to fit into, so the window is centred over the
    // widget: x = 1300 + 70 - 350 = 1020 and y = 400 + 50 - 280 = 170. Its right edge may then
    // reach 1720.
    EXPECT_EQ(CustomizationWindowController::placedOrigin(window, QRect(1300, 400, 140, 100), std::nullopt),
              QPoint(1020, 170));
}

} // namespace

namespace {
// The window drawn in both forms with its first panels open, kept as pictures
// next to the build for looking at.
TEST_F(CustomizationPresenterTest, WindowDrawsThePanelsAndThePreviewInBothForms)
{
    CustomizationWindowController *c = open(placeCpu(300));
    c->window()->resize(760, 600);
    const int count = c->scrollContentView()->elementViews().size();
    ASSERT_GT(count, 0);
    // The list has the top panel last, so index count - 2 is the panel just below it.
    const auto panels = c->scrollContentView()->elementViews();
    // The opacity panel (top) is always open; open the next one and a label's.
    panels[count - 2]->toggleOpen();
    for (auto *p : panels)
        if (p->rowForKey(ElementKey::font)) {
            p->toggleOpen();
            break;
        }
    const QString dir = QStringLiteral(QUORLET_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    for (bool light : {true, false}) {
        // The switch takes the opposite of the wanted form, since it reads light while the dark
        // form is shown.
        c->lightSwithcher()->setIsLight(!light);
        c->lighChange();
        QCoreApplication::processEvents();
        c->layoutWindow();
        const QImage image = c->window()->grab().toImage();
        image.save(dir + (light ? QStringLiteral("/customization_light.png") : QStringLiteral("/customization_dark.png")));
        // The preview sits inside its area, and the column shows the panels' colour.
        const QRect preview(c->viewPlaceholder()->mapTo(c->window(), QPoint(0, 0)), c->viewPlaceholder()->size());
        EXPECT_TRUE(c->previewBackground()->geometry().contains(preview));
        // The panels were rebuilt for the form; which were open carried over.
        const auto rebuilt = c->scrollContentView()->elementViews();
        // With the same number of panels, count - 2 still means the same element. The pointers in
        // panels belong to the old rows and must not be used after a rebuild.
        ASSERT_EQ(rebuilt.size(), count);
        EXPECT_TRUE(rebuilt[count - 2]->isOpen());
        // The point lies 4 across and 30 down in the top panel. It is multiplied by the device
        // pixel ratio below, because widgets count in logical points and the grabbed picture in
        // device pixels.
        const QPoint inPanel = rebuilt.last()->mapTo(c->window(), QPoint(4, 30));
        EXPECT_EQ(image.pixelColor(inPanel * image.devicePixelRatio()).rgb(), QColor(0x27, 0x27, 0x27).rgb());
    }

    // The font list over the window, from the family button of a font row.
    QuorletCustomizationFontView *fontRow = nullptr;
    for (auto *p : c->scrollContentView()->elementViews())
        if (auto *row = dynamic_cast<QuorletCustomizationFontView *>(p->rowForKey(ElementKey::font)))
            fontRow = row;
    ASSERT_TRUE(fontRow);
    EXPECT_FALSE(fontRow->familyPicker()->text().isEmpty());
    EXPECT_GT(fontRow->stylePickerButton()->count(), 0);
    // Opens the list directly, without a mouse click. From here until the list closes, the column
    // must not scroll.
    fontRow->didSelectFamily();
    EXPECT_FALSE(c->scrollView()->isEnabledScroll());
    auto *list = c->window()->findChild<EditorFontListView *>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), QSize(298, 389));
    c->window()->grab().toImage().save(dir + QStringLiteral("/customization_fontlist.png"));
    // A click outside the list closes it and lets the column scroll again.
    QWidget *overlay = list->parentWidget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), overlay->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(overlay, &press);
    QCoreApplication::processEvents();
    EXPECT_TRUE(c->scrollView()->isEnabledScroll());
    // The list is removed by a deferred deletion, so until this runs findChild() could still find
    // it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(c->window()->findChild<EditorFontListView *>());
}
} // namespace

// The app's Quit asks every window to close. With unsaved edits the window asks
// first; "Close" must let the quit go on (it used to take a second Quit), and
// "Cancel" keeps the app running with the edits.
TEST_F(CustomizationPresenterTest, QuitWithUnsavedEditsAsksAndQuitsAfterClose)
{
    WidgetRouter *cpu = placeCpu(300);
    const QByteArray lookBefore = bytes(cpu->state()->appereanceConfig());
    QPointer<CustomizationWindowController> c = open(cpu);
    // Held weakly, because a quit that goes through may destroy the window, and the last check has
    // to work in both cases.
    QPointer<CustomizationWindow> window = c->window();
    window->show();
    recolour(c, QColor(0, 255, 0));
    c->presenter()->flushPendingStore();

    nextAnswer = false;
    // Both timers fire inside the loop started below, in this order. quit() asks the windows to
    // close; when that is refused the loop goes on, and the second timer ends it with 5. A quit
    // that went through would give 0.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(5); });
    EXPECT_EQ(QCoreApplication::exec(), 5); // the quit was cancelled
    EXPECT_EQ(questions, 1);
    ASSERT_TRUE(c->presenter());
    EXPECT_NE(bytes(cpu->state()->appereanceConfig()), lookBefore);

    nextAnswer = true;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QTimer guard; // only ends a loop the fault would leave running
    guard.setSingleShot(true);
    // 7 differs from the 0 of a completed quit, so a loop still running after ten seconds shows up
    // as a wrong result and does not hang the test.
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(7); });
    guard.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(questions, 2);
    // A destroyed window and a hidden one both count as closed.
    EXPECT_TRUE(!window || !window->isVisible());
    EXPECT_EQ(bytes(cpu->state()->appereanceConfig()), lookBefore);
}

// A logout: nobody answers a question, so the edits go without one.
TEST_F(CustomizationPresenterTest, TerminationDiscardsEditsWithoutAsking)
{
    AppRouter appRouter(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    WidgetManager *widgets = appRouter.widgetManager();
    const QSizeF size = BaseSkinHelper::variantSize(8, QStringLiteral("CPUWindow")).value_or(QSizeF(200, 100));
    widgets->addWidget(8, QStringLiteral("CPUWindow"), false, QRectF(QPointF(300, 300), size), 1.0);
    WidgetRouter *cpu = widgets->routers().first();
    const QByteArray lookBefore = bytes(cpu->state()->appereanceConfig());
    appRouter.openCustomizationWindow(cpu);
    QPointer<CustomizationWindowController> c = appRouter.customizationWindowController();
    ASSERT_TRUE(c && c->presenter());
    // This window comes from the router and not from open(), so it still has its real alert. The
    // replacement counts but gives no answer, so a question asked by mistake shows up in the count
    // and no modal box blocks the test.
    c->setAlertRunner([this](std::function<void(bool)>) { ++questions; });
    recolour(c, QColor(0, 0, 255));
    c->presenter()->flushPendingStore();
    ASSERT_NE(bytes(cpu->state()->appereanceConfig()), lookBefore);

    appRouter.discardCustomization();
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(bytes(cpu->state()->appereanceConfig()), lookBefore);
    EXPECT_TRUE(!c || !c->window() || !c->window()->isVisible());
}

namespace {

// The view's rectangle in the coordinates of its window, so that parts with different parents can
// be compared.
QRect inWindow(QWidget *view)
{
    return QRect(view->mapTo(view->window(), QPoint(0, 0)), view->size());
}

} // namespace

// The first-use overlay dims the whole window, but its title, video and OK lie
// in the preview area (empty while it shows), never over the panel rows, at
// the first size and at a window grown for a bigger preview.
TEST_F(CustomizationPresenterTest, FirstUseOverlayLiesInThePreviewAreaClearOfThePanelRows)
{
    // SetUp() marked the overlay as seen. This must be undone before open(), which loads the
    // window.
    UserDefaults::standard().setBool(QStringLiteral("customizationDidShow"), false);
    CustomizationWindowController *c = open(placeCpu(300));
    CustomizationTutorView *tutor = c->tutorView();
    // isVisibleTo() tells whether the overlay would be seen if the window were shown. isVisible()
    // would be false here, as the window stays hidden.
    ASSERT_TRUE(tutor->isVisibleTo(c->window()));
    const QString dir = QStringLiteral(QUORLET_BINARY_DIR) + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    for (const QSize &size : {c->window()->size(), QSize(1100, 760)}) {
        c->window()->resize(size);
        c->layoutWindow();
        if (size != QSize(1100, 760))
            c->window()->grab().toImage().save(dir + QStringLiteral("/customization_first_use.png"));
        EXPECT_EQ(inWindow(tutor), c->window()->rect()) << "the dimming covers the window";
        const QRect column = inWindow(c->scrollView());
        const QRect area = c->previewBackground()->geometry();
        for (QWidget *part : {tutor->titleLabel(), static_cast<QWidget *>(tutor->videoView()),
                              static_cast<QWidget *>(tutor->okeyButton())}) {
            const QRect r = inWindow(part);
            EXPECT_FALSE(r.isEmpty()) << part->metaObject()->className();
            EXPECT_FALSE(r.intersects(column)) << part->metaObject()->className();
            EXPECT_TRUE(area.contains(r)) << part->metaObject()->className();
        }
        // The title's lines all fit in its label.
        auto *title = static_cast<QLabel *>(tutor->titleLabel());
        // heightForWidth() is the height the wrapped text needs at the present width; a lower
        // label would cut off its last line.
        EXPECT_GE(title->height(), title->heightForWidth(title->width()));
        // The video keeps its shape and the three lie one under the other.
        const QRect video = inWindow(tutor->videoView());
        // 420 to 260 is about 1.615. The tolerance leaves room for rounding to whole pixels.
        EXPECT_NEAR(double(video.width()) / video.height(), 420.0 / 260.0, 0.05);
        // bottom() of a QRect is the last row inside it, so parts that touch without a gap pass as
        // well.
        EXPECT_LE(inWindow(tutor->titleLabel()).bottom(), video.top());
        EXPECT_LE(video.bottom(), inWindow(tutor->okeyButton()).top());
    }
}

// "Close" or "Cancel" for unsaved edits: the window's own alert is as dark as
// the window, with light text and buttons that read as enabled.
TEST_F(CustomizationPresenterTest, TheDiscardAlertIsDarkWithEnabledButtons)
{
    // Built by hand, because open() would replace the very alert this test looks at.
    auto *c = new CustomizationWindowController();
    c->setPresenter(std::make_unique<CustomizationPresenter>(c, placeCpu(300), manager.get()));
    c->windowDidLoad();
    controllers.append(c);
    c->window()->show();
    std::optional<bool> answer;
    bool looked = false;
    // The alert runs modally: look at it, then answer Cancel, from the loop it spins.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The first ticks can come before the box is up. They return and leave the timer running
        // for another try.
        if (!box || !box->isVisible())
            return;
        // Stopped before the checks, so that a further tick cannot run them a second time.
        poll.stop();
        looked = true;
        EXPECT_LT(box->grab().toImage().pixelColor(2, 2).lightnessF(), 0.3) << "the alert's background";
        for (QLabel *label : box->findChildren<QLabel *>())
            if (!label->text().isEmpty()) {
                // Styling is normally applied when a widget is first shown. Asking for it here
                // makes sure the palette already has the final text colour.
                label->ensurePolished();
                EXPECT_GT(label->palette().color(QPalette::WindowText).lightnessF(), 0.8);
            }
        ASSERT_EQ(box->buttons().size(), 2);
        QAbstractButton *cancel = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            EXPECT_GT(buttonLabelLightness(button), 0.9) << button->text().toStdString();
            // Cancel is found by its role and not by its text, so the wording can change without
            // breaking the test.
            if (box->buttonRole(button) == QMessageBox::RejectRole)
                cancel = button;
        }
        ASSERT_TRUE(cancel);
        cancel->click();
    });
    poll.start();
    // The runner is called directly, with no edit or close behind it. An optional holds the
    // answer, so that no answer yet can be told from false, which means Cancel.
    c->alertRunner()([&answer](bool close) { answer = close; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(looked);
    EXPECT_FALSE(*answer);
}

// A family with one style has nothing to choose: its style button opens no
// list (one that would lie exactly over the button and take the next click to
// close); a family with several opens the list as before.
TEST_F(CustomizationPresenterTest, OneStyleFontOpensNoStyleList)
{
    const FontList &fonts = FontList::shared();
    QString single, several;
    // The families are picked by their number of styles and not by name, so the test does not
    // depend on particular fonts. font() must know them too, because its result is dereferenced
    // below.
    for (const QString &family : fonts.familyList()) {
        const int n = int(fonts.styles(family).size());
        if (n == 1 && single.isEmpty() && fonts.font(family))
            single = family;
        if (n > 1 && several.isEmpty() && fonts.font(family))
            several = family;
    }
    ASSERT_FALSE(single.isEmpty()) << "a shipped family with one face";
    ASSERT_FALSE(several.isEmpty());
    QWidget window;
    window.resize(320, 200);
    int chosen = 0;
    // Both rows are children of the window, which deletes them when it goes out of scope.
    auto *one = new QuorletCustomizationFontView(*fonts.font(single), [&chosen](const QFont &) { ++chosen; }, &window);
    one->setGeometry(10, 10, 300, 72);
    auto *many = new QuorletCustomizationFontView(*fonts.font(several), [&chosen](const QFont &) { ++chosen; }, &window);
    many->setGeometry(10, 100, 300, 72);
    window.show();
    // Sends a press and a release to the middle of the target, then runs the event loop once, so
    // that a list opened by the click is up before the caller looks for it.
    const auto click = [](QWidget *target) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        // The release names no button as still held, because the left one has just gone up.
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
        QCoreApplication::processEvents();
    };
    ASSERT_EQ(one->stylePickerButton()->count(), 1);
    click(one->stylePickerButton());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(chosen, 0);

    ASSERT_GT(many->stylePickerButton()->count(), 1);
    click(many->stylePickerButton());
    EXPECT_NE(QApplication::activePopupWidget(), nullptr);
    // The active popup is known to the whole application, so the list is closed before the window
    // goes away and cannot be left over for a later test.
    many->stylePickerButton()->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}
