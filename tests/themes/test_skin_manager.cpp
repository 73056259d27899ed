// The theme model: the built-in list and its new-theme marks, collections,
// saving the desktop as a theme, and the current theme across a restart.
#include "engine/WidgetSettings.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/FakeWallpaperService.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"
#include "themes/OmbrelThemeInfo.h"
#include "themes/OmbrelUsersSkins.h"
#include "themes/SkinManager.h"
#include "themes/UsersSkinManager.h"
#include "uikit/Localization.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QVariantList>
#include <gtest/gtest.h>

namespace {

// Gives each test empty user defaults, one 1440 x 900 screen and its own temporary directory for
// saved themes. Defaults and directory last for the whole test, so a second SkinManager made in
// the same test stands for a restart of the app.
class Skins : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestEnvironment::resetUserDefaults();
        BaseSkinAvailability::shaerd().resetForTesting();
        ScreenGeometry::setProvider(std::make_shared<FakeScreenProvider>(QList<FakeScreenProvider::QtScreen>{
            {QStringLiteral("S"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}}));
    }
    // The screen provider and the availability object are shared by the whole program, so they are
    // put back for the tests that follow.
    void TearDown() override
    {
        ScreenGeometry::setProvider(nullptr);
        BaseSkinAvailability::shaerd().resetForTesting();
    }
    // Returns a manager whose user themes are already loaded. Whatever the manager should find in
    // the defaults must be written before this call.
    std::unique_ptr<SkinManager> make()
    {
        auto m = std::make_unique<SkinManager>(&wallpapers, nullptr, nullptr, nullptr, dir.path());
        m->userSkinManager()->waitUntilLoaded();
        QCoreApplication::processEvents(); // the load's publication reaches the main thread
        return m;
    }
    // Gives the reported types in list order, so one comparison checks both content and order.
    QList<quint64> types(const QList<std::shared_ptr<OmbrelThemeInfo>> &list) const
    {
        QList<quint64> out;
        for (const auto &t : list)
            out.append(t->type());
        return out;
    }
    // As members, the wallpaper service and the directory outlive the managers, which the tests
    // hold as locals and which are given a pointer to the service.
    FakeWallpaperService wallpapers;
    QTemporaryDir dir;
};

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::red);
    return image;
}

} // namespace

// The order follows the number a theme is made with, while the checks read the type it reports.
// Made 8 reports 7 and made 7 reports 8, which is why 7 stands before 8 in the first list.
TEST_F(Skins, BuiltInListCollectionsAndNewMarks)
{
    auto skins = make();
    // Types 5, 6, 11 and 12 are off by default: 13 themes, highest type first.
    EXPECT_EQ(types(skins->standartThemes()),
              (QList<quint64>{16, 15, 14, 13, 10, 9, 7, 8, 4, 3, 2, 1, 0})); // made 8 reports 7
    for (const auto &t : skins->standartThemes())
        EXPECT_EQ(t->isNew(), t->type() == 16) << t->type(); // 13 themes: OmbrelThemeInfo11 is new
    // First launch: the count is stored, nothing else.
    UserDefaults &d = UserDefaults::standard();
    EXPECT_EQ(d.integerForKey(QStringLiteral("k_qrl_last_presetsCount")), 13);
    EXPECT_FALSE(d.contains(QStringLiteral("qrl_new_preset_types")));
    // Ten of the 13 are in the store: 14, 10 and 8 are absent while 13, 9 and 7 stay. Types 9 and
    // 10 are two forms of one collection, as the end of this test checks.
    EXPECT_EQ(types(skins->skinStoreThemes()), (QList<quint64>{16, 15, 13, 9, 7, 4, 3, 2, 1, 0}));

    // A single-form theme pairs with a second instance in its dark form.
    std::shared_ptr<OmbrelThemeCollection> zero;
    for (const auto &c : skins->collectionThemes())
        if (c->darkTheme && c->darkTheme->type() == 0)
            zero = c;
    // Stops the test here if no collection was found, since the lines below use both pointers.
    ASSERT_TRUE(zero && zero->lightTheme);
    EXPECT_TRUE(zero->darkTheme->isDefaultWhite());
    EXPECT_FALSE(zero->lightTheme->isDefaultWhite());
    // Shared pointers compare by address, so this asks for two separate objects, although both are
    // type 0.
    EXPECT_NE(zero->darkTheme, zero->lightTheme);
    // Two-form themes share one collection (types 9 and 10).
    int nine = 0;
    // Either form of a collection can be null, so both are tested before use. Each match adds 1,
    // so the count also shows a pair listed twice.
    for (const auto &c : skins->collectionThemes())
        nine += (c->darkTheme && c->darkTheme->type() == 9 && c->lightTheme && c->lightTheme->type() == 10);
    EXPECT_EQ(nine, 1);
}

// The stored count of 12 against 13 themes now means one new theme, and it is the first of the
// list, type 16. The launch date an hour back makes this a later start rather than the first.
TEST_F(Skins, ALaterBuildWithMoreThemesMarksTheNewOnes)
{
    UserDefaults &d = UserDefaults::standard();
    d.setInteger(QStringLiteral("k_qrl_last_presetsCount"), 12);
    d.setDate(QStringLiteral("qrl_first_launch_date"), QDateTime::currentDateTimeUtc().addSecs(-3600));
    auto skins = make();
    EXPECT_EQ(d.objectForKey(QStringLiteral("qrl_new_preset_types")).toList(), (QVariantList{16}));
    EXPECT_EQ(d.integerForKey(QStringLiteral("k_qrl_last_presetsCount")), 13);
    EXPECT_TRUE(d.boolForKey(QStringLiteral("qrl_need_show_new_presset")));
    ASSERT_EQ(skins->newThemeInfos().size(), 1);
    EXPECT_EQ(skins->newThemeInfos().first()->type(), 16u);

    // Fewer themes than seen before change nothing.
    d.setInteger(QStringLiteral("k_qrl_last_presetsCount"), 20);
    // The flag was set by the start above. It is removed so that its absence at the end proves the
    // next update did not set it again.
    d.removeObject(QStringLiteral("qrl_need_show_new_presset"));
    // 13 themes are fewer than the 20 stored, so the update must neither lower the count nor raise
    // the flag.
    skins->updateStandartThemes();
    EXPECT_EQ(d.integerForKey(QStringLiteral("k_qrl_last_presetsCount")), 20);
    EXPECT_FALSE(d.contains(QStringLiteral("qrl_need_show_new_presset")));
}

// Saving must work on a copy of the widget settings. The live object keeps its valuesUUID, while
// the stored copy loses it and keeps chartPeriod.
TEST_F(Skins, SavingTheDesktopKeepsTheLiveWidgetsAsTheyAre)
{
    auto skins = make();
    // Nothing here writes desk.png; only the address is compared, to show that the theme takes it
    // from the wallpaper service.
    wallpapers.current = QUrl::fromLocalFile(dir.path() + QStringLiteral("/desk.png"));
    const QJsonObject traffic{{"valuesUUID", "ABC"}, {"chartPeriod", 1}};
    const auto live = WidgetSettings::decode(12, traffic);
    const auto item = std::make_shared<WidgetsSkinInfoItem>(12, QStringLiteral("NetworkDataWindow"), true,
                                                            QRectF(10, 10, 272, 96), 1.0, std::nullopt, live);
    // Set beforehand so that the false value checked after the save shows that saving cleared it.
    UserDefaults::standard().setBool(QStringLiteral("didSkinChange"), true);
    const auto saved = skins->saveAsCurrentTheme({item}, QStringLiteral("Desk"), {picture(3000, 2000)});
    ASSERT_TRUE(saved);
    EXPECT_EQ(live->toJson().value(QStringLiteral("valuesUUID")).toString(), QStringLiteral("ABC"));
    // Compares pointers: the item passed in must still hold the same settings object, not a
    // replacement.
    EXPECT_EQ(item->settings(), live);
    const auto stored = std::dynamic_pointer_cast<WidgetsSkinInfoItem>(saved->skinInfos().first());
    ASSERT_TRUE(stored && stored->settings());
    // toString() gives an empty string for a missing key too, so a removed valuesUUID and an empty
    // one both pass.
    EXPECT_EQ(stored->settings()->toJson().value(QStringLiteral("valuesUUID")).toString(), QString());
    EXPECT_EQ(stored->settings()->toJson().value(QStringLiteral("chartPeriod")).toInt(), 1);
    // The 3000 x 2000 picture is stored at three quarters of its size, while the 2299 wide one
    // below keeps its own.
    EXPECT_EQ(saved->previewImage().size(), QSize(2250, 1500));
    EXPECT_EQ(saved->wallpaperURL(), wallpapers.current);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("didSkinChange")));

    const auto narrow = skins->saveAsCurrentTheme({}, QStringLiteral("Narrow"), {picture(2299, 100)});
    EXPECT_EQ(narrow->previewImage().size(), QSize(2299, 100));
    EXPECT_EQ(skins->customThemes().size(), 2);
}

// Applies one theme and then saves another, so the theme that returns must be the applied one and
// not simply the newest.
TEST_F(Skins, TheUserThemeAppliedLastComesBackAfterARestart)
{
    QString appliedTitle;
    {
        // The inner block destroys the first manager before the second one opens the same
        // directory.
        auto skins = make();
        const auto applied = skins->saveAsCurrentTheme({}, QStringLiteral("Applied"), {picture(10, 10)});
        skins->updateCurrentSkin(applied);
        skins->saveAsCurrentTheme({}, QStringLiteral("Newer"), {picture(10, 10)});
        // 17 is the type stored for a user theme. It would be the same for both themes here, so
        // only the title checked at the end tells them apart.
        EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("k_selected_theme_type")), 17);
    }
    // Does not use make(), which waits for the load and handles its events before returning. The
    // signal would then have passed before it could be connected.
    auto skins = std::make_unique<SkinManager>(&wallpapers, nullptr, nullptr, nullptr, dir.path());
    bool loaded = false;
    QObject::connect(skins.get(), &SkinManager::userThemesDidLoad, [&loaded] { loaded = true; });
    ASSERT_TRUE(TestEventLoop::waitUntil([&loaded] { return loaded; }));
    const auto current = std::dynamic_pointer_cast<OmbrelUsersSkins>(skins->currentTheme());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->title(), QStringLiteral("Applied"));
}

TEST_F(Skins, CurrentThemeAnswersForTheEngine)
{
    auto skins = make();
    // Type 0 at start: the clock at its formula place and scale.
    EXPECT_EQ(skins->defaultPositionToWidget(0), QRectF(432, 360, 552, 228));
    EXPECT_DOUBLE_EQ(skins->scaleOfWidget(0), 1.5);
    EXPECT_EQ(skins->nibNameWidget(8), QStringLiteral("CPUWindow"));
    // The manager answers with an empty rectangle and scale 1 for a kind the theme does not place,
    // while the built-in theme itself gives a place far off screen.
    EXPECT_EQ(skins->defaultPositionToWidget(12), QRectF()); // not laid out
    EXPECT_DOUBLE_EQ(skins->scaleOfWidget(12), 1.0);

    // The same questions must now be answered by type 16: kind 8 gets another frame and the nib
    // name of another design.
    skins->updateCurrentSkin(OmbrelThemeInfo::themeWithType(16, 0));
    EXPECT_EQ(UserDefaults::standard().integerForKey(QStringLiteral("k_selected_theme_type")), 16);
    EXPECT_EQ(skins->defaultPositionToWidget(8), QRectF(32, 72, 288, 184));
    EXPECT_EQ(skins->nibNameWidget(8), QStringLiteral("CPUWindow8"));

    // A stored built-in type is current after a restart.
    auto again = make();
    // Built from the same defaults, where the 16 checked above was stored when the theme was
    // applied.
    EXPECT_EQ(std::dynamic_pointer_cast<OmbrelThemeInfo>(again->currentTheme())->type(), 16u);

    // Saved without widgets, so once it is current there is no nib name to give for kind 8.
    const auto user = skins->saveAsCurrentTheme({}, QStringLiteral("U"), {});
    skins->updateCurrentSkin(user);
    EXPECT_EQ(skins->nibNameWidget(8), QString());
    // Looks among the themes by localized title, so it finds type 16 although the user theme is
    // the current one.
    EXPECT_EQ(skins->themeForName(qrlLocalized(QStringLiteral("Base Skin 8")))->type(), 16u);
}
