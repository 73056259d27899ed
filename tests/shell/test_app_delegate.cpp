/*
 * Starts an AppDelegate inside the test process and checks what the start leaves behind: managers
 * in order, stored keys, a log file, logged events and message boxes. The tests and the delegate
 * share UserDefaults::standard(), so keys or a broken settings file must be in place before the
 * launch they are meant to affect. The fixture clears the defaults before each of its tests, which
 * makes a launch there a first start unless the test stores something beforehand. Timing, folder
 * permissions, standard error and the Qt message handler belong to the whole process, so tests
 * that change them set them again before they end.
 */
#include "platform/UserDefaults.h"
#include "shell/AppDelegate.h"
#include "shell/AppRouter.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "support/Unprivileged.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps the tray icon and the login item hooks out of a test run. The documents folder stays empty
// unless a test passes one, as the log tests do.
AppDelegate::Options testOptions(const QString &documents = QString())
{
    AppDelegate::Options options;
    options.createTrayIcon = false;
    options.useLoginItemHooks = false;
    options.documentsDirectory = documents;
    return options;
}

class AppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetUserDefaults(); }
};

TEST_F(AppDelegateTest, ManagersAreCreatedInTheFixedOrder)
{
    // Only createManagers() runs here, without a full launch, so the log holds nothing from later
    // start steps. Comparing whole lists makes a missing, extra or moved entry fail.
    AppDelegate delegate(testOptions());
    delegate.createManagers();
    const QStringList expected{
        "SoftwareUpdater", "ConfigService", "UpdateFrequencyManager.updateWeatherConfig", "ScreenInfoManager",
        "WallpaperDownloadService", "CPUService", "ProcessesCPUService", "RAMService", "HDDService",
        "BatteryUsageService", "FANService", "TemperatureService", "UserProfileService", "SystemInfoManager",
        "SkinManager", "FAN_Manager", "ApplicationsManager", "EventManager", "TwelveDataStockPriceManager",
        "WeatherManager", "AppWindowManager"};
    EXPECT_EQ(delegate.creationLog(), expected);

    // Everything the router is handed exists, except the player control
    // manager, which stays empty.
    EXPECT_NE(delegate.updateController(), nullptr);
    EXPECT_NE(delegate.systemInfoManager(), nullptr);
    EXPECT_NE(delegate.skinManager(), nullptr);
    EXPECT_NE(delegate.fanManager(), nullptr);
    EXPECT_NE(delegate.eventManager(), nullptr);
    EXPECT_NE(delegate.stockPriceManager(), nullptr);
    EXPECT_NE(delegate.weatherManager(), nullptr);
    EXPECT_NE(delegate.appWindowManager(), nullptr);
    EXPECT_EQ(delegate.playerControlManager(), nullptr);
    // The older records: one per widget type, CPU first.
    ASSERT_EQ(delegate.appWindowManager()->widgetInfos().size(), 14);
    // The size is asserted first because front() on an empty list is undefined.
    EXPECT_EQ(delegate.appWindowManager()->widgetInfos().front().widgetType, 8);
}

TEST_F(AppDelegateTest, FirstStartKeysAreWrittenOnceAndKeptLater)
{
    UserDefaults &defaults = UserDefaults::standard();
    QDateTime firstStart, firstLaunch;
    {
        AppDelegate delegate(testOptions());
        delegate.applicationDidFinishLaunching();
        ASSERT_NE(delegate.appRouter(), nullptr);
        // These dates are the reference for the second launch below. The first delegate is
        // destroyed at the end of this block, so the two never run side by side.
        firstStart = defaults.dateForKey(QStringLiteral("first_start_date"));
        firstLaunch = defaults.dateForKey(QStringLiteral("qrl_first_launch_date"));
        EXPECT_TRUE(firstStart.isValid());
        EXPECT_TRUE(firstLaunch.isValid());
        EXPECT_TRUE(defaults.boolForKey(QStringLiteral("remove_all_push")));
        EXPECT_TRUE(defaults.boolForKey(QStringLiteral("ab_test_is_active")));
        // The optional tells a stored false from a missing key: boolForKey could not show that the
        // key was written at all.
        EXPECT_EQ(defaults.optionalBool(QStringLiteral("NSConstraintBasedLayoutVisualizeMutuallyExclusiveConstraints")),
                  std::optional<bool>(false));
    }
    // A later launch, a little later.
    defaults.setDate(QStringLiteral("first_start_date"), firstStart);
    {
        AppDelegate delegate(testOptions());
        delegate.applicationDidFinishLaunching();
        EXPECT_EQ(defaults.dateForKey(QStringLiteral("first_start_date")), firstStart);
        EXPECT_EQ(defaults.dateForKey(QStringLiteral("qrl_first_launch_date")), firstLaunch);
    }
}

TEST_F(AppDelegateTest, ExtraLogOffWritesNoFileAndNoKey)
{
    // The folder is passed in although nothing may be written there, so an empty listing means the
    // switch was obeyed, not that the path was missing.
    QTemporaryDir documents;
    AppDelegate delegate(testOptions(documents.path()));
    delegate.redirectLogToDocuments();
    EXPECT_TRUE(QDir(documents.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(UserDefaults::standard().contains(QStringLiteral("QRL_LOG_DIRECTORY")));
}

TEST_F(AppDelegateTest, ExtraLogOnAppendsStandardErrorToAPrivateFile)
{
    QTemporaryDir documents;
    // The switch is read from the defaults, so it has to be set before redirectLogToDocuments() is
    // called.
    UserDefaults::standard().setBool(QStringLiteral("QRL_NEED_ADITIONAL_LOG"), true);
    AppDelegate delegate(testOptions(documents.path()));

    // Redirection replaces descriptor 2 for the whole process. The duplicate keeps the old target
    // open so that dup2 can put it back, and later test output does not land in the log.
    const int savedStderr = ::dup(STDERR_FILENO);
    delegate.redirectLogToDocuments();
    const char line[] = "line for the log\n";
    // write() goes straight to the descriptor, with no stdio buffer in between, so the line is in
    // the file when it is read back. The size less one leaves out the closing zero byte.
    ASSERT_EQ(::write(STDERR_FILENO, line, sizeof line - 1), ssize_t(sizeof line - 1));
    ::dup2(savedStderr, STDERR_FILENO);
    ::close(savedStderr);

    EXPECT_EQ(UserDefaults::standard().stringForKey(QStringLiteral("QRL_LOG_DIRECTORY")), documents.path());
    const QStringList files = QDir(documents.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("Quorlet Log - ")));
    EXPECT_TRUE(files.first().endsWith(QStringLiteral(".txt")));
    const QString path = documents.path() + QLatin1Char('/') + files.first();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("line for the log"));
    // The mask 0777 drops the file type bits from st_mode. What remains must be exactly 0600: read
    // and write for the owner, nothing for group or others.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Usage events as the offline analytics manager logs them.
class EventLog
{
public:
    // Qt takes a plain function as message handler, with no place for an object, so the static
    // pointer leads back to this one. It is set before the handler is installed. Only one EventLog
    // can collect at a time.
    EventLog()
    {
        s_self = this;
        m_previous = qInstallMessageHandler(&EventLog::handler);
    }
    ~EventLog()
    {
        // The earlier handler returns first, so messages stop coming here before the pointer is
        // cleared.
        qInstallMessageHandler(m_previous);
        s_self = nullptr;
    }
    QStringList linesWith(const QString &text) const { return m_lines.filter(text); }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        // Lines that do not start with the event prefix are dropped, not passed to the earlier
        // handler, so other Qt messages are silent while an EventLog lives.
        if (s_self && message.startsWith(QStringLiteral("[ANALYTICS] event")))
            s_self->m_lines << message;
    }
    static inline EventLog *s_self = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

// Without a stored layout the engine asks for the main window at start; on a
// first start the start window opens it as well. Either way it opens once.
TEST_F(AppDelegateTest, AStartWithoutALayoutShowsTheMainWindowOnce)
{
    // The source tells which of the two paths opened the window: with the first start already
    // done, only the request from the engine is left.
    const struct { bool firstStartDone; const char *source; } cases[] = {
        {false, "first start"},
        {true, "tray_button"},
    };
    for (const auto &c : cases) {
        // SetUp() runs once for the whole test, not per case. Without this reset the second case
        // would start with the keys left by the first.
        TestEnvironment::resetUserDefaults();
        if (c.firstStartDone)
            UserDefaults::standard().setBool(QStringLiteral("is_was_first_start"), true);
        // Created before the delegate, so it catches events from the launch onwards and is
        // destroyed after it.
        EventLog log;
        AppDelegate delegate(testOptions());
        delegate.applicationDidFinishLaunching();
        ASSERT_FALSE(UserDefaults::standard().contains(QStringLiteral("widgets_saved_states")))
            << UserDefaults::standard().dataForKey(QStringLiteral("widgets_saved_states")).toStdString();
        const QStringList shows = log.linesWith(QStringLiteral("skinStore.show"));
        ASSERT_EQ(shows.size(), 1) << shows.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(shows.first().contains(QString::fromLatin1(c.source))) << shows.first().toStdString();
    }
}

TEST(AppDelegateLogName, UsesTheHourWeekdayDateForm)
{
    // The single digits show the padding: the hour and minute get a leading zero, 09:07, while the
    // day stays 5.
    const QDateTime when(QDate(2024, 3, 5), QTime(9, 7));
    EXPECT_EQ(AppDelegate::logFileName(when), QStringLiteral("Quorlet Log - 09:07 Tuesday, Mar 5, 2024.txt"));
}

TEST(AppDelegateLogName, AnExistingLogBecomesPrivate)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/log.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // This is mode 0604. The mode given when opening a file applies only to a new one, so
    // openLogFile has to tighten an existing file itself.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const int fd = AppDelegate::openLogFile(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // A new QFileInfo reads the permissions from disk after the call. The caller owns the returned
    // descriptor, hence the close before this.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST(AppDelegateCorruptSettings, StartGoesOnWithDefaultsAndKeepsACopy)
{
    // A folder with a random name keeps leftovers of another run out of the count of copies below.
    const QString root = QDir::tempPath() + QStringLiteral("/quorlet-corrupt-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(root);
    QFile bad(root + QStringLiteral("/Quorlet.conf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray("[General]\nwidgets_saved_states=\x00\xff\xfe garbage", 45));
    bad.close();
    // The broken file must be written and closed before the storage root points at it.
    UserDefaults::setStorageRootForTesting(root);

    AppDelegate delegate(testOptions());
    delegate.applicationDidFinishLaunching();
    EXPECT_NE(delegate.appRouter(), nullptr);
    EXPECT_TRUE(UserDefaults::standard().contains(QStringLiteral("first_start_date")));
    const QStringList copies = QDir(root).entryList({QStringLiteral("Quorlet.conf.unreadable-*")}, QDir::Files);
    EXPECT_EQ(copies.size(), 1);
    QDir(root).removeRecursively();
    // This test does not use the fixture, so it clears the defaults itself once its folder is
    // gone.
    TestEnvironment::resetUserDefaults();
}

} // namespace

// Settings that cannot be saved: the app runs on and says so once, in a
// window of its own when there is no tray icon.
TEST_F(AppDelegateTest, SettingsThatCannotBeSavedAreSaidOnce)
{
    // Root may write to a folder whatever its permission bits say, so the saving below would not
    // fail for it. A true result ends the test in this process.
    if (Unprivileged::runInChild())
        return;
    UserDefaults &defaults = UserDefaults::standard();
    const QString folder = QFileInfo(defaults.fileName()).absolutePath();
    UserDefaults::setTimingForTesting(100, 100);
    // Without the write bit no file can be created or replaced in the folder, while read and
    // execute still let the existing settings be read.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    // Counts visible boxes by their text, so an unrelated message does not disturb the result.
    const auto saysSo = [] {
        int boxes = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()
                                                             && box->text().contains("cannot save its settings"))
                ++boxes;
        return boxes;
    };
    {
        AppDelegate delegate(testOptions());
        delegate.applicationDidFinishLaunching();
        EXPECT_FALSE(defaults.waitForSaved());
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return saysSo() > 0; }));
        // A second change brings a second failed save. The spin afterwards gives another box time
        // to appear, so a count of one means the failure was not announced again.
        defaults.setBool(QStringLiteral("still_in_memory"), true);
        EXPECT_FALSE(defaults.waitForSaved());
        TestEventLoop::spin(300);
        EXPECT_EQ(saysSo(), 1);
        EXPECT_TRUE(defaults.boolForKey(QStringLiteral("still_in_memory")));
    }
    // The list is a copy, so closing boxes while looping does not disturb it. No box may stay open
    // for the tests that follow.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(w))
            w->close();
    // Later tests need to write to this folder again. The timing is static too and would otherwise
    // keep the short values.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    UserDefaults::setTimingForTesting(500, 30000);
}

// A settings file that does not read is kept aside, and the user is told
// where once the app can show it.
TEST_F(AppDelegateTest, UnreadableSettingsAreSaidOnce)
{
    UserDefaults &defaults = UserDefaults::standard();
    const QString path = defaults.fileName();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the data starts with a zero byte; taken as a C string it
        // would be empty. The block closes the file, so the bytes are on disk before the next
        // step.
        f.write(QByteArray("\x00\x01binary", 8));
    }
    // The folder is the one already in use. Setting it again makes the defaults read the file just
    // overwritten, which the next check confirms.
    UserDefaults::setStorageRootForTesting(QFileInfo(path).absolutePath());
    // This also guards the count below: contains() is true for an empty string, so without a path
    // every visible message box would be counted.
    ASSERT_FALSE(defaults.unreadableCopy().isEmpty());
    const auto boxes = [&] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w);
                box && box->isVisible() && box->text().contains(defaults.unreadableCopy()))
                ++n;
        return n;
    };
    {
        AppDelegate delegate(testOptions());
        delegate.applicationDidFinishLaunching();
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return boxes() > 0; }));
        // Waiting ends at the first box, so the extra time is what lets a second one show itself
        // before the count.
        TestEventLoop::spin(100);
        EXPECT_EQ(boxes(), 1);
        // A first start opens the main window too: the message stays above it.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            }
        }
    }
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox *>(w))
            w->close();
}
