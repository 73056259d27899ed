/*
 * Checks launch at login from the text of the autostart entry up to the switch in the settings
 * tab, then what the window manager works out as it is constructed: fan availability and the
 * widget records. The entry tests write real files below XDG_CONFIG_HOME, while the manager tests
 * pass hooks to the constructor, which registers the login item at once, so the hooks must be
 * ready before it. Stored defaults, the SMC backend and skin availability are shared by the whole
 * process. Each test that builds a manager therefore resets the defaults first, and the fan test
 * puts the backend back when it ends.
 */
#include "mainwindow/AppWindowManager.h"
#include "mainwindow/SettingView.h"
#include "measurement/SMC.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/LoginItem.h"
#include "support/TestEnvironment.h"
#include "themes/BaseSkin.h"
#include "themes/SkinManager.h"
#include "uikit/Switches.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSettings>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(LoginItemQuoting, ExecArgumentsFollowTheDesktopEntryRules)
{
    // Two escapings are stacked. Quoting puts a backslash before a quote, a backtick, a dollar
    // sign or a backslash, and the entry's string format then doubles each backslash. So $HOME is
    // written with two backslashes before it, and a single backslash becomes four. A percent sign
    // is doubled because it would otherwise start a field code.
    const std::pair<const char *, const char *> rows[] = {
        {"/opt/quorlet/autorun", "\"/opt/quorlet/autorun\""},
        {"/home/a b/autorun", "\"/home/a b/autorun\""},
        {"/x/\"q\"/autorun", "\"/x/\\\\\"q\\\\\"/autorun\""},
        {"/x/$HOME/autorun", "\"/x/\\\\$HOME/autorun\""},
        {"/x/`id`/autorun", "\"/x/\\\\`id\\\\`/autorun\""},
        {"/x/back\\slash", "\"/x/back\\\\\\\\slash\""},
        {"/x/100%/autorun", "\"/x/100%%/autorun\""},
    };
    for (const auto &[path, exec] : rows)
        EXPECT_EQ(LoginItem::quoteExecArgument(QString::fromUtf8(path)), QString::fromUtf8(exec)) << path;
}

TEST(LoginItemQuoting, PathsThatCannotBeWrittenAreRefused)
{
    EXPECT_TRUE(LoginItem::desktopEntry(QStringLiteral("autorun")).isEmpty());
    // A line break would end the Exec value and start a second Exec key, so the whole entry comes
    // back empty.
    EXPECT_TRUE(LoginItem::desktopEntry(QStringLiteral("/x/a\nExec=evil")).isEmpty());
    EXPECT_FALSE(LoginItem::setEnabled(true, QStringLiteral("relative/autorun")));
    EXPECT_FALSE(QFile::exists(LoginItem::autostartFilePath()));
}

TEST(LoginItemFile, WrittenQuotedAndRemoved)
{
    const QString helper = QStringLiteral("/opt/My Apps/autorun");
    ASSERT_TRUE(LoginItem::setEnabled(true, helper));
    ASSERT_TRUE(LoginItem::isEnabled());
    EXPECT_TRUE(LoginItem::autostartFilePath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/"));
    QFile file(LoginItem::autostartFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    // The line breaks on both sides pin the whole line: nothing may stand before Exec or after the
    // closing quote.
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/My Apps/autorun\"\n")));
    file.close();

    ASSERT_TRUE(LoginItem::setEnabled(false));
    EXPECT_FALSE(LoginItem::isEnabled());
    // Removing what is not there is fine.
    EXPECT_TRUE(LoginItem::setEnabled(false));
}

// A folder where the autostart entry belongs: launch at login is off, and
// the switch says so and why, whatever was stored or chosen.
TEST(AppWindowManagerLogin, TheSwitchShowsTheEntryOnDiskWhenItCannotBeWritten)
{
    TestEnvironment::resetUserDefaults();
    const QString path = LoginItem::autostartFilePath();
    QFile::remove(path);
    // A folder at the entry's own path makes the write fail for every user, root included, which
    // file permissions would not. A leftover file has to go first, or mkpath could not create the
    // folder.
    ASSERT_TRUE(QDir().mkpath(path));
    // Runs on a failed ASSERT too; a folder left behind would block the entry for later tests.
    auto cleanUp = qScopeGuard([&] { QDir(path).removeRecursively(); });
    EXPECT_FALSE(LoginItem::isEnabled());
    QString why;
    EXPECT_FALSE(LoginItem::setEnabled(true, QStringLiteral("/opt/quorlet/autorun"), &why));
    EXPECT_TRUE(why.contains(path)) << why.toStdString();
    EXPECT_TRUE(LoginItem::setEnabled(false)) << "a folder is no entry to remove";
    EXPECT_TRUE(QFileInfo(path).isDir());

    // Stored on from an earlier session: the start shows what is on disk.
    UserDefaults::standard().setBool(QStringLiteral("OBKAutorunEnabled"), true);
    UserProfileService profile(nullptr);
    SkinManager skins;
    // The default hooks keep the real file access under test. Only the helper probe is replaced,
    // so a helper running on this machine cannot change the result.
    AppWindowManager::LoginItemHooks hooks = AppWindowManager::defaultLoginItemHooks();
    hooks.isHelperRunning = [] { return false; };
    AppWindowManager manager(&profile, nullptr, &skins, nullptr, hooks);
    EXPECT_FALSE(manager.appAutorunEnabled());

    // Turned on in the settings tab: it slides back and the tab says why.
    SettingView view;
    view.setViewModel(std::make_unique<SettingViewModel>(&skins, &manager));
    view.startapSwitcher()->setIsOn(true, false);
    view.didChangeSwitcher(view.startapSwitcher());
    EXPECT_FALSE(view.startapSwitcher()->isOn());
    // The value stored as true before the start is now false as well, so switch, defaults and disk
    // agree.
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("OBKAutorunEnabled")));
    EXPECT_FALSE(view.loginNote()->isHidden());
    EXPECT_TRUE(view.loginNote()->text().contains(path)) << view.loginNote()->text().toStdString();

    // Once the folder is gone the switch works again and the note goes.
    QDir(path).removeRecursively();
    view.startapSwitcher()->setIsOn(true, false);
    view.didChangeSwitcher(view.startapSwitcher());
    EXPECT_TRUE(view.startapSwitcher()->isOn());
    EXPECT_TRUE(LoginItem::isEnabled());
    EXPECT_TRUE(view.loginNote()->isHidden());
    // Takes the real entry away again, since another test expects no file at this path.
    LoginItem::setEnabled(false);
}

// Records what the manager asks of the login item. The hooks capture this object by pointer, so it
// must outlive the manager; the tests declare it first for that reason.
struct FakeLoginHooks
{
    QList<bool> registered;
    int quitRequests = 0;
    bool helperRunning = false;

    AppWindowManager::LoginItemHooks hooks()
    {
        AppWindowManager::LoginItemHooks h;
        h.setLoginItemEnabled = [this](bool on, QString *) {
            registered << on;
            return true;
        };
        h.isHelperRunning = [this]() { return helperRunning; };
        h.tellHelperToQuit = [this]() { ++quitRequests; };
        return h;
    }
};

TEST(AppWindowManagerLogin, RunningHelperIsToldToQuitAndTheItemReRegistered)
{
    TestEnvironment::resetUserDefaults();
    UserDefaults::standard().setBool(QStringLiteral("OBKAutorunEnabled"), true);
    UserProfileService profile(nullptr);
    FakeLoginHooks fake;
    fake.helperRunning = true;
    AppWindowManager manager(&profile, nullptr, nullptr, nullptr, fake.hooks());
    EXPECT_EQ(fake.registered, QList<bool>{true});
    EXPECT_EQ(fake.quitRequests, 1);
}

TEST(AppWindowManagerLogin, NoHelperNoQuitButStillRegistered)
{
    TestEnvironment::resetUserDefaults();
    UserProfileService profile(nullptr);
    FakeLoginHooks fake;
    AppWindowManager manager(&profile, nullptr, nullptr, nullptr, fake.hooks());
    // With nothing stored the constructor still registers, passing false, so that the item matches
    // the setting.
    EXPECT_EQ(fake.registered, QList<bool>{false});
    EXPECT_EQ(fake.quitRequests, 0);

    // Switching it on registers first, then stores.
    manager.setAppAutorunEnabled(true);
    EXPECT_EQ(fake.registered, (QList<bool>{false, true}));
    EXPECT_TRUE(manager.appAutorunEnabled());
}

TEST(AppWindowManagerHardware, FansExistExceptOnAppleChipAirs)
{
    // Only an Air model together with arm64 has no fans. The next two rows each miss one of the
    // two conditions, and an unknown model on x86_64 counts as having fans.
    EXPECT_FALSE(AppWindowManager::fanActiveFor(QStringLiteral("MacBookAir10,1"), QStringLiteral("arm64")));
    EXPECT_TRUE(AppWindowManager::fanActiveFor(QStringLiteral("macbookair7,2"), QStringLiteral("x86_64")));
    EXPECT_TRUE(AppWindowManager::fanActiveFor(QStringLiteral("ThinkPad T14"), QStringLiteral("arm64")));
    EXPECT_TRUE(AppWindowManager::fanActiveFor(QString(), QStringLiteral("x86_64")));
}

TEST(AppWindowManagerHardware, NoFanKindWithoutFansTheSensorsSee)
{
    // A fake controller answering the fan count, as the sensors present it.
    struct Smc : SMCBackend
    {
        // Empty means that the key cannot be read, which is a different case from a count of 0.
        std::optional<int> fans;
        int open() override { return 0; }
        void close() override {}
        int readKey(const char *key, SMCVal_t &value) override
        {
            if (!fans || std::strncmp(key, "FNum", 4) != 0)
                return 1;
            value = smcMakeUi8(std::uint8_t(*fans));
            return 0;
        }
    };
    auto smc = std::make_shared<Smc>();
    setSmcBackend(smc);
    auto restore = qScopeGuard([] {
        setSmcBackend(nullptr);
        BaseSkinAvailability::shaerd().resetForTesting();
    });
    // Each pass needs a new manager because availability is set during construction. An unreadable
    // count and 0 both give no fans, and 2 gives fans; the -1 in the message tells the unreadable
    // case from 0.
    for (const std::optional<int> fans : {std::optional<int>(), std::optional<int>(0), std::optional<int>(2)}) {
        TestEnvironment::resetUserDefaults();
        smc->fans = fans;
        UserProfileService profile(nullptr);
        SkinManager skins;
        AppWindowManager manager(&profile, nullptr, &skins, nullptr, AppWindowManager::LoginItemHooks());
        EXPECT_EQ(BaseSkinAvailability::shaerd().isFanAvailable(), fans.value_or(0) > 0) << fans.value_or(-1);
    }
}

TEST(AppWindowManagerRecords, OneRecordPerTypeInTheStoredOrder)
{
    TestEnvironment::resetUserDefaults();
    UserProfileService profile(nullptr);
    AppWindowManager manager(&profile, nullptr, nullptr, nullptr, AppWindowManager::LoginItemHooks());
    QList<int> types;
    for (const auto &info : manager.widgetInfos())
        types << info.widgetType;
    // The order is part of the check: 8 down to 3, then 0 to 2, then 9 to 13, fourteen types with
    // no repeats.
    EXPECT_EQ(types, (QList<int>{8, 7, 6, 5, 4, 3, 0, 1, 2, 9, 10, 11, 12, 13}));
    EXPECT_EQ(manager.currentPositionOfWidget(99), QRectF());
    // Without a widget manager a drop is refused and nothing else happens.
    EXPECT_FALSE(manager.dropNewWidgetToFrame(QRectF(0, 0, 100, 100), QStringLiteral("CPUWindow1"), 8, true));
}

} // namespace
