/*
 * Checks the store of saved widget looks: how templates are written, read back, listed, applied to
 * widgets, customised and deleted. A template goes from a widget state to a JSON record in the
 * user defaults, and from there to list rows and menu entries that are traced back to it by id.
 * Some tests build a store alone, others take the one the widget manager owns. The defaults are
 * shared by them all, so a value under test has to be put there before the store is built. Damaged
 * values must leave a backup beside whatever could still be read.
 */
#include "support/EngineTestSupport.h"
#include "engine/BaseWindowController.h"
#include "engine/DemoWidget.h"
#include "engine/UserProfileService.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "engine/templates/SavedWidgetCollectionItemObject.h"
#include "engine/templates/SavedWidgetsManager.h"
#include "engine/templates/WidgetCustomizationRouter.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "themes/SkinManager.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

// The whole list is one JSON array under this key, in the order of saving.
const QString kKey = QStringLiteral("SavedWidgetsManager_savedWidgets");
// Holds the latest value that could not be used in full. An older, different backup moves on to
// the same key with .1 added.
const QString kBackup = QStringLiteral("SavedWidgetsManager_savedWidgets_undecoded");
const char *kOnePixelPng = "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==";

// The light opacity serves as a tag: the tests give each look its own number and read it back
// later to see which look arrived.
QJsonObject look(int lightOpacity)
{
    const QJsonObject opacity{{"config", QJsonObject{{"opacityValue", QJsonObject{{"dark", 80}, {"light", lightOpacity}}},
                                                     {"title", "opacity"}}},
                              {"type", "opacity"}};
    return QJsonObject{{"configs", QJsonObject{{"opacity", opacity}}}};
}

// Without an appearance the state has no look at all, which the store treats differently from a
// look with default values. The state starts in the white form.
std::shared_ptr<WidgetManagerWidgetState> widgetState(int type, const QString &nib,
                                                      std::optional<QJsonObject> appearance = std::nullopt)
{
    auto s = std::make_shared<WidgetManagerWidgetState>(type, nib, true, QRectF(100, 100, 264, 40), 1.0);
    s->setDefaultFrame(QRectF(100, 100, 264, 40));
    s->setAppereanceConfig(std::move(appearance));
    return s;
}

QByteArray fixture(const char *name)
{
    QFile f(TestEnvironment::fixturePath(QStringLiteral("templates/%1").arg(QLatin1String(name))));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Reads the defaults directly and not through a store, so the tests see what was really written.
QByteArray stored() { return UserDefaults::standard().dataForKey(kKey); }
QJsonArray storedList() { return QJsonDocument::fromJson(stored()).array(); }

// Gives -1 for a missing look as well as for a missing key on the way down, because indexing an
// absent JSON value gives undefined and not an error.
int lightOpacityOf(const std::optional<QJsonObject> &appearance)
{
    if (!appearance)
        return -1;
    return (*appearance)["configs"]["opacity"]["config"]["opacityValue"]["light"].toInt(-1);
}

// Keeps the very pointer it was handed, so a test can check its identity or edit the state as the
// customisation window would.
struct RecordingCustomization : WidgetCustomizationRouter
{
    void openCustomizationWindowFromStore(std::shared_ptr<WidgetManagerWidgetState> state) override
    {
        opened.append(state);
    }
    QList<std::shared_ptr<WidgetManagerWidgetState>> opened;
};

// One object plays both roles, so a request made by the manager's own store ends up in the opened
// list of the shell.
struct ShellWithCustomization : RecordingShell, RecordingCustomization
{
};

// Starts no manager by itself, so a test can fill the defaults first or work with a store alone.
class Templates : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first, as templates left behind by an earlier test would be loaded by the next
        // store.
        TestEnvironment::resetUserDefaults();
        useScreens({QRectF(0, 0, 1440, 900)});
        DemoWidget::registerKind(7);
        DemoWidget::registerKind(8);
        // Delivery in the posting thread makes the count current as soon as a store call returns,
        // with no event loop needed.
        NotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(SavedWidgetsManager::kDidUpdateNotification), &observerContext,
            [this](const Notification &) { ++updates; }, NotificationCenter::Delivery::PostingThread);
    }
    void TearDown() override
    {
        manager.reset();
        // Objects given to deleteLater would stay alive without an event loop, so they are flushed
        // before their kinds are unregistered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WidgetFactory::unregisterKind(7);
        WidgetFactory::unregisterKind(8);
        ScreenGeometry::setProvider(nullptr);
    }
    // Call this after filling the defaults, since the manager brings its own store, which reads
    // them.
    void startManager()
    {
        manager = std::make_unique<WidgetManager>(WidgetManagerServices{}, &shell);
        manager->crateFromInfos({}, &skins);
    }
    WidgetRouter *placeRam(std::optional<QJsonObject> appearance = std::nullopt)
    {
        manager->addWidget(7, QStringLiteral("RAMWindow"), true, QRectF(300, 300, 264, 40), 1.0,
                           QRectF(300, 300, 264, 40), 1.0, appearance);
        return manager->routers().last();
    }

    QObject observerContext;
    int updates = 0;
    ShellWithCustomization shell;
    SkinManager skins;
    // Declared last, so it is destroyed before the shell and the skins whose addresses it was
    // given.
    std::unique_ptr<WidgetManager> manager;
};

} // namespace

TEST(TemplateImage, JsonFormsAndAbsentData)
{
    struct Case
    {
        const char *json;
        bool decodes;
        bool hasData;
        QSize picture; // 0 x 0: no picture
    };
    // Has to outlive the table below, which keeps only a pointer into its bytes.
    const QByteArray png = QByteArray("{\"data\":\"") + kOnePixelPng + "\"}";
    // A missing key is a valid image without data, while a value of the wrong type or text that is
    // not base64 rejects the image. Bytes that are no picture are still accepted and kept.
    const Case cases[] = {
        {"{}", true, false, QSize(0, 0)},
        {png.constData(), true, true, QSize(1, 1)},
        {"{\"data\":\"aGVsbG8=\"}", true, true, QSize(0, 0)}, // bytes, but not a picture
        {"{\"data\":\"\"}", true, true, QSize(0, 0)},
        {"{\"data\":5}", false, false, QSize(0, 0)},
        {"{\"data\":\"not base64!\"}", false, false, QSize(0, 0)},
        {"[]", false, false, QSize(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const QJsonDocument doc = QJsonDocument::fromJson(c.json);
        // The array has to reach decode as an array. Taking doc.object() for it would give an
        // empty object, which decodes.
        const QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        const auto image = SavedWidgetImage::decode(value);
        ASSERT_EQ(image.has_value(), c.decodes);
        if (!image)
            continue;
        EXPECT_EQ(image->data().has_value(), c.hasData);
        // A null QImage has the size 0 x 0, so this one check covers both a picture and its
        // absence.
        EXPECT_EQ(image->image().size(), c.picture);
        EXPECT_EQ(QJsonValue(image->encode()), value); // written back as read
    }
    // A picture that cannot be encoded gives an image without data, written without the key.
    const SavedWidgetImage failed{QImage()};
    EXPECT_FALSE(failed.data().has_value());
    EXPECT_TRUE(failed.encode().isEmpty());
}

TEST(TemplateName, SecondsSince2001)
{
    // Fractions are rounded down and not towards zero: half a second before 2001 belongs to the
    // last second of 2000. The last row is 9108 days and 68800 seconds, which is 19:06:40 on 9
    // December 2025.
    const struct
    {
        double seconds;
        const char *name;
    } cases[] = {
        {0, "00:00:00 01.01.2001"},
        {86399.999, "23:59:59 01.01.2001"},
        {-0.5, "23:59:59 31.12.2000"},
        {787000000.5, "19:06:40 09.12.2025"},
    };
    // The time zone is passed in, so the result does not depend on the machine's own setting.
    for (const auto &c : cases)
        EXPECT_EQ(SavedWidgetsStorageItems::nameForSaveDate(c.seconds, QTimeZone::utc()), QLatin1String(c.name))
            << c.seconds;
}

TEST_F(Templates, StoredListRoundTripsByteForByte)
{
    // The two clock readings bracket the save, because the store picks the date itself and its
    // exact value cannot be known here.
    const double before = SavedWidgetsStorageItems::secondsNow();
    {
        SavedWidgetsManager store(nullptr, nullptr);
        // saveState renders both previews itself, whereas addTemplate takes the pictures it is
        // given. The null ones here end up as empty image objects in the stored record.
        ASSERT_TRUE(store.saveState(*widgetState(7, QStringLiteral("RAMWindow"), look(90))));
        store.addTemplate(*widgetState(8, QStringLiteral("CPUWindow2"), look(40)), QImage(), QImage());
    }
    const double after = SavedWidgetsStorageItems::secondsNow();
    const QByteArray first = stored();
    const QJsonArray list = storedList();
    ASSERT_EQ(list.size(), 2);
    const QJsonObject a = list.at(0).toObject();
    for (const char *key : {"id", "state", "saveDate", "_whiteImage", "_darkImage"})
        EXPECT_TRUE(a.contains(QLatin1String(key))) << key;
    EXPECT_GE(a["saveDate"].toDouble(), before);
    EXPECT_LE(a["saveDate"].toDouble(), after);
    EXPECT_EQ(a["state"]["nibName"].toString(), QStringLiteral("RAMWindow"));
    EXPECT_EQ(list.at(1)["_whiteImage"].toObject(), QJsonObject());

    // A second store shares nothing with the first but the defaults, so what it holds must have
    // come from the stored bytes.
    SavedWidgetsManager again(nullptr, nullptr);
    ASSERT_EQ(again.savedStates().size(), 2);
    const QSize design = BaseSkinHelper::variantSize(7, QStringLiteral("RAMWindow"))->toSize();
    EXPECT_EQ(again.savedStates().at(0)->whiteImage().size(), design);
    EXPECT_EQ(again.savedStates().at(0)->darkImage().size(), design);
    EXPECT_TRUE(again.savedStates().at(1)->whiteImage().isNull());
    ASSERT_TRUE(again.saveTemplates());
    // Ids, dates and picture bytes have to be carried over as read. A new id, a rounded date or a
    // picture encoded again would change the bytes.
    EXPECT_EQ(stored(), first);
}

TEST_F(Templates, PreviewsAreRenderedInBothFormsAtOnePixelPerPoint)
{
    SavedWidgetsManager store(nullptr, nullptr);
    const auto ram = widgetState(7, QStringLiteral("RAMWindow"), look(90));
    // The form comes from the argument and not from the state, which is white in both calls.
    const QImage light = store.renderPreview(*ram, AppereanceStyle::light);
    const QImage dark = store.renderPreview(*ram, AppereanceStyle::dark);
    EXPECT_EQ(light.size(), BaseSkinHelper::variantSize(7, QStringLiteral("RAMWindow"))->toSize());
    EXPECT_EQ(light.size(), dark.size());
    EXPECT_NE(light, dark);

    // A variant without a content view gives no picture, so nothing is stored.
    EXPECT_TRUE(store.renderPreview(*widgetState(7, QStringLiteral("NoSuchWindow")), AppereanceStyle::light).isNull());
    // The failed preview stops the save before anything is written or announced. A null picture
    // handed to addTemplate is no such failure and is stored.
    EXPECT_EQ(store.saveState(*widgetState(7, QStringLiteral("NoSuchWindow"))), nullptr);
    EXPECT_FALSE(UserDefaults::standard().contains(kKey));
    EXPECT_EQ(updates, 0);
}

TEST_F(Templates, NewestFirstAndFilteredByKindAndBaseSkin)
{
    SavedWidgetsManager store(nullptr, nullptr);
    EXPECT_EQ(store.countOfSavedWidgets(std::nullopt, std::nullopt), 0);
    EXPECT_TRUE(store.savedWidgetTypes(std::nullopt).isEmpty());
    EXPECT_TRUE(store.savedWidgetsThemes(std::nullopt).isEmpty());
    // With nothing stored the look has no template, and the name is then an empty string and not
    // an error.
    EXPECT_EQ(store.templateName(*widgetState(7, QStringLiteral("RAMWindow"), look(90))), QString());

    store.addTemplate(*widgetState(7, QStringLiteral("RAMWindow"), look(10)), QImage(), QImage());  // A, design 1
    store.addTemplate(*widgetState(8, QStringLiteral("CPUWindow2"), look(20)), QImage(), QImage()); // B, design 2
    store.addTemplate(*widgetState(7, QStringLiteral("RAMWindow2"), look(30)), QImage(), QImage()); // C, design 2
    EXPECT_EQ(updates, 3);

    const TemplateBaseSkin one = TemplateBaseSkin::forDesign(1);
    const TemplateBaseSkin two = TemplateBaseSkin::forDesign(2);
    // If the two names were equal, the row below that filters by the theme name would prove
    // nothing.
    ASSERT_NE(two.name, two.themeName);
    // An empty optional means no filter on that axis.
    const std::optional<int> all;
    const std::optional<QString> anySkin;

    const struct
    {
        std::optional<int> type;
        std::optional<QString> skin;
        QStringList newestFirst;
    } filters[] = {
        {all, anySkin, {"RAMWindow2", "CPUWindow2", "RAMWindow"}},
        {7, anySkin, {"RAMWindow2", "RAMWindow"}},
        {all, two.name, {"RAMWindow2", "CPUWindow2"}},
        {7, two.name, {"RAMWindow2"}},
        {all, two.themeName, {}}, // the filter compares the base skin's name, not its theme
        {3, anySkin, {}},
    };
    for (const auto &f : filters) {
        SCOPED_TRACE(f.newestFirst.join(QLatin1Char(',')).toStdString());
        ASSERT_EQ(store.countOfSavedWidgets(f.type, f.skin), f.newestFirst.size());
        for (int i = 0; i < f.newestFirst.size(); ++i) {
            const auto row = store.savedWidgetObject(i, f.type, f.skin);
            ASSERT_TRUE(row);
            EXPECT_EQ(row->nibName, f.newestFirst.at(i));
        }
        // The index one past the last match gives no row, so a list that asks too far gets nothing
        // and not a wrong template.
        EXPECT_FALSE(store.savedWidgetObject(int(f.newestFirst.size()), f.type, f.skin));
    }

    const auto newest = store.savedWidgetObject(0, all, anySkin);
    EXPECT_EQ(newest->type, 7);
    EXPECT_EQ(newest->themeTitle, two.name);
    EXPECT_EQ(newest->size, QSizeF(264, 40));
    EXPECT_TRUE(newest->isLightPreview);
    EXPECT_EQ(lightOpacityOf(newest->customization), 30);
    EXPECT_TRUE(newest->canDelete);

    // The kinds follow the order of saving and not the newest first order of the rows, with
    // repeats dropped. In design 2, B of kind 8 was saved before C of kind 7, hence 8, 7.
    EXPECT_EQ(store.savedWidgetTypes(anySkin), (QList<int>{7, 8}));
    EXPECT_EQ(store.savedWidgetTypes(two.name), (QList<int>{8, 7}));
    EXPECT_EQ(store.savedWidgetsThemes(all), (QList<TemplateBaseSkin>{one, two}));
    EXPECT_EQ(store.savedWidgetsThemes(8), (QList<TemplateBaseSkin>{two}));

    // A variant of no base design counts, but has no row and no theme.
    store.addTemplate(*widgetState(7, QStringLiteral("Unknown"), look(40)), QImage(), QImage());
    EXPECT_EQ(store.countOfSavedWidgets(all, anySkin), 4);
    // Index 0 is the newest template, the one without a base design. The count can therefore be
    // larger than the number of rows that can be made, and callers have to cope with an empty one.
    EXPECT_FALSE(store.savedWidgetObject(0, all, anySkin));
    EXPECT_EQ(store.savedWidgetsThemes(all).size(), 2);

    // The stored array keeps the order of saving.
    const QJsonArray list = storedList();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list.at(0)["state"]["nibName"].toString(), QStringLiteral("RAMWindow"));
    EXPECT_EQ(list.at(3)["state"]["nibName"].toString(), QStringLiteral("Unknown"));

    // Equal looks: the older template is the current one; a state without a look matches nothing.
    store.addTemplate(*widgetState(7, QStringLiteral("RAMWindow"), look(10)), QImage(), QImage());
    // Both templates carry the look 10, and the match goes to the one saved first, so saving an
    // equal look again does not change which one is current.
    EXPECT_EQ(store.templateFor(*widgetState(7, QStringLiteral("RAMWindow"), look(10)))->id(),
              store.savedStates().first()->id());
    store.addTemplate(*widgetState(7, QStringLiteral("RAMWindow")), QImage(), QImage());
    // A template without a look was stored just above, yet it is not matched: two missing looks do
    // not count as equal.
    EXPECT_EQ(store.templateFor(*widgetState(7, QStringLiteral("RAMWindow"))), nullptr);
}

TEST_F(Templates, BadRecordsAreSkippedAndTheStoredValueKept)
{
    const QByteArray mixed = fixture("mixed_records.json");
    UserDefaults::standard().setData(kKey, mixed);
    SavedWidgetsManager store(nullptr, nullptr);
    const auto items = store.savedStates();
    ASSERT_EQ(items.size(), 2);
    // The opacity tags show which records survived and that their order is unchanged.
    EXPECT_EQ(lightOpacityOf(items.at(0)->state()->appereanceConfig()), 90);
    EXPECT_EQ(items.at(0)->saveDateSeconds(), 787000000.5);
    EXPECT_EQ(items.at(0)->whiteImage().size(), QSize(1, 1));
    EXPECT_TRUE(items.at(0)->darkImage().isNull());
    // The backup is the full original and not just the bad records, because the next save writes
    // only the templates that were read.
    EXPECT_EQ(UserDefaults::standard().dataForKey(kBackup), mixed);

    store.addTemplate(*widgetState(7, QStringLiteral("RAMWindow"), look(70)), QImage(), QImage());
    // Two survivors and the new one. The save must not touch the backup, which is now the only
    // copy of the skipped records.
    EXPECT_EQ(storedList().size(), 3);
    EXPECT_EQ(UserDefaults::standard().dataForKey(kBackup), mixed);

    // A value that is not a list at all: an empty store, the value set aside
    // (an earlier different backup is kept as well).
    UserDefaults::standard().setData(kKey, QByteArray("[{\"state\":"));
    SavedWidgetsManager broken(nullptr, nullptr);
    EXPECT_TRUE(broken.savedStates().isEmpty());
    EXPECT_EQ(UserDefaults::standard().dataForKey(kBackup), QByteArray("[{\"state\":"));
    // The newest backup takes the plain key and the earlier one moves to .1, so a second failure
    // does not destroy what the first one kept.
    EXPECT_EQ(UserDefaults::standard().dataForKey(kBackup + QStringLiteral(".1")), mixed);
    broken.addTemplate(*widgetState(7, QStringLiteral("RAMWindow"), look(70)), QImage(), QImage());
    EXPECT_EQ(storedList().size(), 1);
}

// A list that does not parse as a whole (a NaN in one record) keeps the
// templates that are whole; the stored bytes are kept aside.
TEST_F(Templates, ListThatDoesNotParseKeepsItsWholeTemplates)
{
    {
        SavedWidgetsManager store(nullptr, nullptr);
        store.addTemplate(*widgetState(7, QStringLiteral("RAMWindow"), look(70)), QImage(), QImage());
        store.addTemplate(*widgetState(8, QStringLiteral("CPUWindow"), look(40)), QImage(), QImage());
    }
    QByteArray stored = UserDefaults::standard().dataForKey(kKey);
    // Finds the boundary between the two records: objects inside a record follow a colon, so the
    // first comma before a brace starts the second one.
    const qsizetype second = stored.indexOf(",{");
    ASSERT_GT(second, 0);
    // Two past the comma is just inside the second record's brace, so the NaN becomes part of that
    // record. NaN is not valid JSON, and one such token makes the parser reject the entire list.
    stored.insert(second + 2, "\"bogus\":NaN,");
    UserDefaults::standard().setData(kKey, stored);
    SavedWidgetsManager store(nullptr, nullptr);
    // The first record is recovered on its own and only the damaged one is lost.
    EXPECT_EQ(store.savedStates().size(), 1);
    EXPECT_EQ(UserDefaults::standard().dataForKey(kBackup), stored);
}

TEST_F(Templates, TemplatesOfTheSameSecondStayApart)
{
    // Two older records (no ids) of one variant saved within the same second.
    UserDefaults::standard().setData(kKey, fixture("mixed_records.json"));
    startManager();
    SavedWidgetsManager *store = manager->savedWidgetsManager();
    ASSERT_TRUE(store);
    const auto items = store->savedStates();
    ASSERT_EQ(items.size(), 2);
    // Equal names are the point of this test: the name cannot tell the two apart, so everything
    // below has to go by the id made up when the records were read.
    ASSERT_EQ(items.at(0)->name(), items.at(1)->name());
    ASSERT_NE(items.at(0)->id(), items.at(1)->id());

    WidgetRouter *router = placeRam();
    const auto rows = router->widgetTemplates();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).key, items.at(1)->id()); // newest first
    EXPECT_EQ(rows.at(0).title, rows.at(1).title);

    // Row 1 is the older record with opacity 90. Applying by title could not choose between the
    // rows, as their titles are equal.
    router->applyTemplate(rows.at(1).key);
    EXPECT_EQ(lightOpacityOf(router->state()->appereanceConfig()), 90);
    router->applyTemplate(rows.at(0).key);
    EXPECT_EQ(lightOpacityOf(router->state()->appereanceConfig()), 60);
    const auto after = router->widgetTemplates();
    // The mark goes by the look the widget has now, so it has moved to the template applied last.
    EXPECT_TRUE(after.at(0).isCurrent);
    EXPECT_FALSE(after.at(1).isCurrent);

    // Deleting the newer removes that one only; a second delete does nothing.
    const auto row = store->savedWidgetObject(0, std::nullopt, std::nullopt);
    ASSERT_TRUE(row);
    // Counted from here, so that only the notifications of the two deletions matter.
    const int before = updates;
    EXPECT_TRUE(store->deleteSavedWidget(*row));
    // The row outlives its template. Its id is no longer found, so the call reports false and
    // sends no notification.
    EXPECT_FALSE(store->deleteSavedWidget(*row));
    EXPECT_EQ(updates, before + 1);
    ASSERT_EQ(store->savedStates().size(), 1);
    EXPECT_EQ(store->savedStates().first()->id(), items.at(0)->id());
    // The widget's look has no template any more.
    EXPECT_EQ(router->currentTemplate(), QString());
    // Ids given to older records are written with the next save.
    EXPECT_EQ(storedList().at(0)["id"].toString(), items.at(0)->id());
}

TEST_F(Templates, ApplyingFromTheControlMenuChangesTheLookAndIsSaved)
{
    startManager();
    WidgetRouter *router = placeRam();
    BaseWindowController *controller = router->widget();
    ASSERT_TRUE(controller);
    SavedWidgetsManager *store = manager->savedWidgetsManager();
    store->addTemplate(*widgetState(8, QStringLiteral("CPUWindow"), look(20)), QImage(), QImage()); // other variant
    const auto item = store->addTemplate(*widgetState(7, QStringLiteral("RAMWindow"), look(45)), QImage(), QImage());

    // The submenu has to be filled before it is read. It lists the templates of this widget's own
    // variant, so the CPU one stays out.
    controller->prepareMenuForOpening();
    QMenu *submenu = controller->menuItem(BaseWindowController::TagTemplates)->menu();
    ASSERT_EQ(submenu->actions().size(), 1);
    QAction *entry = submenu->actions().first();
    EXPECT_EQ(entry->text(), item->name());
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();

    // The look has to arrive in three places: the state held by the router, the live widget and
    // the saved layout.
    EXPECT_EQ(lightOpacityOf(router->state()->appereanceConfig()), 45);
    ASSERT_TRUE(controller->widgetAppereance());
    EXPECT_EQ(lightOpacityOf(controller->widgetAppereance()->encode()), 45);
    const QJsonArray layout =
        QJsonDocument::fromJson(UserDefaults::standard().dataForKey(QStringLiteral("widgets_saved_states"))).array();
    ASSERT_EQ(layout.size(), 1);
    EXPECT_EQ(lightOpacityOf(layout.at(0)["appereance"].toObject()), 45);
    EXPECT_EQ(router->currentTemplate(), item->name());
    // The menu is prepared again before the check mark is read. The submenu itself is the same
    // object as before, only its actions are looked up anew.
    controller->prepareMenuForOpening();
    EXPECT_TRUE(submenu->actions().first()->isChecked());

    // The widget took a copy: changing its look leaves the template as saved.
    router->setAppereance(look(5));
    // If the state were shared, this edit would turn the template's 45 into 5 and the next save
    // would store it.
    EXPECT_EQ(lightOpacityOf(store->templateWithId(item->id())->state()->appereanceConfig()), 45);
    // The frame stays where it was.
    EXPECT_EQ(router->state()->frame(), QRectF(300, 300, 264, 40));
}

TEST_F(Templates, CustomisingATemplateAndCancellingChangesNothingStored)
{
    RecordingCustomization window;
    // The store gets a router for the window but no manager, so customising has to work without
    // one.
    SavedWidgetsManager store(&window, nullptr);
    const auto item = store.addTemplate(*widgetState(7, QStringLiteral("RAMWindow"), look(90)), QImage(), QImage());
    const QByteArray saved = stored();

    auto row = store.savedWidgetObject(0, std::nullopt, std::nullopt);
    ASSERT_TRUE(row);
    // The preview form is the one change to the row that should reach the window: it opens dark
    // because the row showed the dark picture.
    row->isLightPreview = false;
    row->state->setAppereanceConfig(look(1)); // the list's copy is its own
    store.customizeSavedWidget(*row);
    ASSERT_EQ(window.opened.size(), 1);
    const auto editing = window.opened.first();
    EXPECT_FALSE(editing->isWhite());
    // The look comes from the stored template and not from the row, whose own copy was set to 1
    // above.
    EXPECT_EQ(lightOpacityOf(editing->appereanceConfig()), 90);
    // The one notification is from adding the template. Opening the window sends none.
    EXPECT_EQ(updates, 1);

    // Live edits, then Close restores the starting look.
    editing->setAppereanceConfig(look(15));
    editing->setIsWhite(true);
    editing->setAppereanceConfig(look(90));
    // Saving is forced here, so an edit that had leaked into the stored template would show up in
    // the bytes.
    ASSERT_TRUE(store.saveTemplates());
    EXPECT_EQ(stored(), saved);
    EXPECT_TRUE(store.templateWithId(item->id())->state()->isWhite());

    // Save in the window stores a new template beside the old one.
    editing->setAppereanceConfig(look(15));
    // Saving always adds a template: the edited state does not replace the one it was opened from,
    // which keeps its 90.
    ASSERT_TRUE(store.saveState(*editing));
    ASSERT_EQ(store.savedStates().size(), 2);
    EXPECT_EQ(lightOpacityOf(store.savedStates().at(0)->state()->appereanceConfig()), 90);
    EXPECT_EQ(lightOpacityOf(store.savedStates().at(1)->state()->appereanceConfig()), 15);
}

TEST_F(Templates, TheManagerOwnsOneStoreThatOpensTheCustomisationWindow)
{
    startManager();
    SavedWidgetsManager *store = manager->savedWidgetsManager();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->widgetManager(), manager.get());
    auto fresh = widgetState(7, QStringLiteral("RAMWindow"));
    store->customizeNewWidget(fresh);
    ASSERT_EQ(shell.opened.size(), 1);
    // Unlike a saved template, a new widget's state is not copied, so the pointer itself must be
    // the same.
    EXPECT_EQ(shell.opened.first(), fresh); // a list entry is no template: handed over as it is
    // Opening the window alone must not create a template or even an empty list.
    EXPECT_FALSE(UserDefaults::standard().contains(kKey));
}

// A settings file that gives the templates twice (a second [General] of a
// hand edit or a merge): the value with more whole templates is used, either
// way round, and the other is kept aside.
TEST_F(Templates, TemplatesGivenTwiceKeepTheFullerValue)
{
    const QByteArray mixed = fixture("mixed_records.json");
    UserDefaults &d = UserDefaults::standard();
    // Lets the settings code write the value and then takes its line from the file, so the
    // escaping matches the real format and need not be repeated here. The result is empty if no
    // line starts with the key.
    const auto lineOf = [&](const QByteArray &value) {
        d.setData(kKey, value);
        EXPECT_TRUE(d.waitForSaved());
        QFile f(d.fileName());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        for (const QByteArray &line : f.readAll().split('\n'))
            if (line.startsWith(kKey.toLatin1() + "="))
                return line;
        return QByteArray();
    };
    // Both orders are needed, since a rule that simply took the first or the last value would pass
    // one of them.
    for (const bool fullerFirst : {true, false}) {
        // Clears the values and backups of the previous round, which would otherwise shift the
        // numbering checked below.
        TestEnvironment::resetUserDefaults();
        const QByteArray two = lineOf(mixed);
        const QByteArray none = lineOf("[]");
        QFile f(d.fileName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\n" + (fullerFirst ? two : none) + "\n[General]\n" + (fullerFirst ? none : two) + "\n");
        f.close();
        // Set to the same folder again so that the values come from the file just written and not
        // from what lineOf stored before.
        UserDefaults::setStorageRootForTesting(QFileInfo(d.fileName()).absolutePath());
        SavedWidgetsManager store(nullptr, nullptr);
        // The fixture holds two whole templates against none in the empty list, so it has to win
        // wherever it stands.
        EXPECT_EQ(store.savedStates().size(), 2) << fullerFirst;
        EXPECT_EQ(d.dataForKey(kKey), mixed) << fullerFirst;
        // Kept aside; the fixture's own bad records are kept aside after it.
        EXPECT_EQ(d.dataForKey(kBackup + QStringLiteral(".1")), QByteArray("[]")) << fullerFirst;
        // The empty list was set aside first. The fixture followed because of its bad records,
        // took the plain key and pushed the list to .1.
        EXPECT_EQ(d.dataForKey(kBackup), mixed) << fullerFirst;
    }
}
