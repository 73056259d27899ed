#include "platform/UserDefaults.h"
#include "support/EventLoop.h"
#include "support/TestEnvironment.h"
#include "support/Unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSysInfo>
#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class UserDefaultsTest : public ::testing::Test
{
protected:
    void SetUp() override { TestEnvironment::resetUserDefaults(); }
};

TEST_F(UserDefaultsTest, AbsentKeyDiffersFromStoredFalseAndZero)
{
    auto &d = UserDefaults::standard();
    EXPECT_FALSE(d.optionalBool("flag").has_value());
    EXPECT_FALSE(d.optionalInteger("count").has_value());
    d.setBool("flag", false);
    d.setInteger("count", 0);
    ASSERT_TRUE(d.optionalBool("flag").has_value());
    EXPECT_FALSE(*d.optionalBool("flag"));
    ASSERT_TRUE(d.optionalInteger("count").has_value());
    EXPECT_EQ(*d.optionalInteger("count"), 0);
}

TEST_F(UserDefaultsTest, ValuesSurviveReopenAndKeysKeepSlashes)
{
    auto &d = UserDefaults::standard();
    d.setString("a/b", "x");
    d.setDouble("kCPUUpdateRateKey", 2.5);
    d.setBool("on", true);
    d.synchronize();
    UserDefaults::setStorageRootForTesting(QFileInfo(d.fileName()).absolutePath());
    EXPECT_EQ(d.stringForKey("a/b"), "x");
    EXPECT_DOUBLE_EQ(d.doubleForKey("kCPUUpdateRateKey"), 2.5);
    EXPECT_TRUE(d.boolForKey("on"));
    EXPECT_TRUE(d.allKeys().contains("a/b"));
}

TEST_F(UserDefaultsTest, SuitesAreSeparateFiles)
{
    UserDefaults::standard().setString("k", "standard");
    UserDefaults::suite("group.plugin").setString("k", "suite");
    EXPECT_EQ(UserDefaults::standard().stringForKey("k"), "standard");
    EXPECT_EQ(UserDefaults::suite("group.plugin").stringForKey("k"), "suite");
    EXPECT_NE(UserDefaults::standard().fileName(), UserDefaults::suite("group.plugin").fileName());
}

// A settings file that does not read must neither stop the start nor be lost.
TEST_F(UserDefaultsTest, UnreadableSettingsFileIsKeptAsideAndDefaultsAreUsed)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"binary garbage", QByteArray("\x00\x01\xff\xfe[General]\nqrl_widget_grid=true\n", 32)},
        {"not UTF-8", QByteArray("[General]\nqrl_widget_grid=\xff\xfe\n")},
    };
    for (const Case &c : cases) {
        TestEnvironment::resetUserDefaults();
        auto &d = UserDefaults::standard();
        const QString path = d.fileName();
        const QString root = QFileInfo(path).absolutePath();
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        UserDefaults::setStorageRootForTesting(root); // as at the next start

        EXPECT_TRUE(d.hadReadError()) << c.what;
        EXPECT_FALSE(d.optionalBool("qrl_widget_grid").has_value()) << c.what;
        QFile kept(d.unreadableCopy());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(kept.readAll(), c.bytes) << c.what;

        // The store works again and the next start reads what was written.
        d.setBool("qrl_widget_overlay", false);
        d.synchronize();
        UserDefaults::setStorageRootForTesting(root);
        EXPECT_FALSE(d.hadReadError()) << c.what;
        ASSERT_TRUE(d.optionalBool("qrl_widget_overlay").has_value()) << c.what;
        EXPECT_FALSE(*d.optionalBool("qrl_widget_overlay")) << c.what;
    }
}

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}
} // namespace

// A file the settings library reads only in part is used as far as it reads,
// and its bytes are kept before the first write replaces it.
TEST_F(UserDefaultsTest, PartlyReadFileIsCopiedAsideByteForByteBeforeTheFirstWrite)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *undecodedKey; // its raw text must be what dataForKey gives
        const char *rawText;
    };
    const Case cases[] = {
        {"printable garbage", QByteArray("[General]\ngood=1\nthis is no setting at all\n}}{{ %% !!\n"), nullptr,
         nullptr},
        {"undecodable variant",
         QByteArray("[General]\ngood=1\nqrl_layout=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x6QBogus\\0\\0\\0\\x1)\n"),
         "qrl_layout", "@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x6QBogus\\0\\0\\0\\x1)"},
        {"invalid marker", QByteArray("[General]\ngood=1\nqrl_layout=@Invalid()\n"), "qrl_layout", "@Invalid()"},
    };
    for (const Case &c : cases) {
        TestEnvironment::resetUserDefaults();
        auto &d = UserDefaults::standard();
        const QString path = d.fileName();
        const QString root = QFileInfo(path).absolutePath();
        writeFile(path, c.bytes);
        UserDefaults::setStorageRootForTesting(root); // as at the next start

        EXPECT_TRUE(d.hadReadError()) << c.what;
        if (d.unreadableCopy().isEmpty()) {
            // Read in part: what reads is there, and the raw text of what does not.
            EXPECT_EQ(d.integerForKey("good"), 1) << c.what;
            if (c.undecodedKey) {
                EXPECT_TRUE(d.contains(c.undecodedKey)) << c.what;
                EXPECT_EQ(d.dataForKey(c.undecodedKey), QByteArray(c.rawText)) << c.what;
            }
            EXPECT_EQ(fileBytes(path), c.bytes) << c.what << ": nothing is written before a change";
        }
        d.setBool("qrl_widget_grid", true);
        ASSERT_TRUE(d.waitForSaved()) << c.what;
        ASSERT_FALSE(d.unreadableCopy().isEmpty()) << c.what;
        EXPECT_EQ(fileBytes(d.unreadableCopy()), c.bytes) << c.what;
        EXPECT_TRUE(QFileInfo(d.unreadableCopy()).fileName().startsWith("Quorlet.conf.unreadable-")) << c.what;

        // One copy is enough: later writes leave it alone.
        const QString copy = d.unreadableCopy();
        d.setBool("qrl_widget_grid", false);
        ASSERT_TRUE(d.waitForSaved()) << c.what;
        EXPECT_EQ(d.unreadableCopy(), copy) << c.what;
        EXPECT_EQ(QDir(root).entryList({"Quorlet.conf.unreadable-*"}).size(), 1) << c.what;
    }
}

// The file holds keys and tokens: it is written 0600 and an older, looser file is tightened.
TEST_F(UserDefaultsTest, SettingsFileIsOnlyForItsOwner)
{
    auto &d = UserDefaults::standard();
    const QString path = d.fileName();
    d.setString("token", "secret");
    ASSERT_TRUE(d.waitForSaved());
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0) << std::oct << int(QFileInfo(path).permissions());
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                 | QFile::ReadOther));
    UserDefaults::setStorageRootForTesting(QFileInfo(path).absolutePath());
    EXPECT_EQ(d.stringForKey("token"), "secret");
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
}

// A folder that becomes read-only while the app runs: changes stay in memory,
// the user hears of it once, the stored file stays whole, and saving resumes
// once the folder is writable again.
TEST_F(UserDefaultsTest, ReadOnlyFolderKeepsValuesInMemoryAndSaysSoOnce)
{
    if (Unprivileged::runInChild())
        return;
    UserDefaults::setTimingForTesting(200, 200);
    int told = 0;
    QString message;
    UserDefaults::setWriteFailureHandler([&](const QString &text) {
        ++told;
        message = text;
    });
    auto &d = UserDefaults::standard();
    const QString path = d.fileName();
    const QString root = QFileInfo(path).absolutePath();
    d.setInteger("kept", 1);
    ASSERT_TRUE(d.waitForSaved());
    const QByteArray saved = fileBytes(path);

    ASSERT_TRUE(QFile::setPermissions(root, QFile::ReadOwner | QFile::ExeOwner));
    for (int i = 2; i <= 4; ++i) {
        d.setInteger("moved", i);
        EXPECT_FALSE(d.waitForSaved());
    }
    EXPECT_TRUE(d.isSaveFailing());
    EXPECT_EQ(d.integerForKey("moved"), 4);
    EXPECT_EQ(fileBytes(path), saved);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return told > 0; }));
    TestEventLoop::spin(500); // retries happen meanwhile
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(QDir(root).entryList({"Quorlet.conf.tmp-*"}).size(), 0);

    ASSERT_TRUE(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !d.isSaveFailing(); }));
    UserDefaults::setStorageRootForTesting(root);
    EXPECT_EQ(d.integerForKey("moved"), 4);
    UserDefaults::setWriteFailureHandler(nullptr);
    UserDefaults::setTimingForTesting(500, 30000);
}

// A lock file left behind in a folder nobody may write to: opening the store
// does not wait for it, and a save gives up after its short time-out. A lock
// left by a dead process in a writable folder is taken over.
TEST_F(UserDefaultsTest, StaleLockNeverHoldsTheStoreUp)
{
    if (Unprivileged::runInChild())
        return;
    auto &d = UserDefaults::standard();
    const QString path = d.fileName();
    const QString root = QFileInfo(path).absolutePath();
    d.setInteger("kept", 7);
    ASSERT_TRUE(d.waitForSaved());
    // A lock of another machine, just made: not stale by age, not removable.
    writeFile(path + ".lock", "4242\nQuorlet\nsome-other-host\n");
    ASSERT_TRUE(QFile::setPermissions(root, QFile::ReadOwner | QFile::ExeOwner));

    QElapsedTimer clock;
    clock.start();
    UserDefaults::setStorageRootForTesting(root);
    EXPECT_EQ(d.integerForKey("kept"), 7);
    d.setInteger("kept", 8);
    EXPECT_FALSE(d.waitForSaved());
    EXPECT_LT(clock.elapsed(), 10000) << "a hang guard, not a timing";

    // Writable again, with a lock of a process of this host that is gone.
    ASSERT_TRUE(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    writeFile(path + ".lock", QByteArray("2147483646\nQuorlet\n") + QSysInfo::machineHostName().toUtf8() + "\n");
    d.setInteger("kept", 9);
    EXPECT_TRUE(d.waitForSaved());
    UserDefaults::setStorageRootForTesting(root);
    EXPECT_EQ(d.integerForKey("kept"), 9);
}

// Stored data that did not decode and was kept aside is said to the user once
// per run, naming what could not be read, however many records went aside.
TEST_F(UserDefaultsTest, DataKeptAsideIsSaidOnce)
{
    QStringList told;
    UserDefaults::setWriteFailureHandler([&](const QString &text) { told << text; });
    auto &d = UserDefaults::standard();
    d.keepData(QStringLiteral("widgets_saved_states_undecoded"), "[{\"type\":NaN}]");
    d.keepData(QStringLiteral("SavedWidgetsManager_savedWidgets_undecoded"), "[oops");
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !told.isEmpty(); }));
    TestEventLoop::spin(200);
    ASSERT_EQ(told.size(), 1);
    // The user hears what could not be read, not the name of the key it went to.
    EXPECT_FALSE(told.first().contains(QStringLiteral("widgets_saved_states_undecoded"))) << told.first().toStdString();
    UserDefaults::setWriteFailureHandler(nullptr);
}

TEST_F(UserDefaultsTest, DataKeptAsideIsNamedForTheUser)
{
    QStringList told;
    UserDefaults::setWriteFailureHandler([&](const QString &text) { told << text; });
    UserDefaults::standard().keepData(QStringLiteral("widgets_saved_states_undecoded"), "[oops",
                                      QStringLiteral("the widgets on your desktop"));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !told.isEmpty(); }));
    EXPECT_TRUE(told.first().contains(QStringLiteral("the widgets on your desktop"))) << told.first().toStdString();
    EXPECT_FALSE(told.first().contains(QStringLiteral("_undecoded"))) << told.first().toStdString();
    UserDefaults::setWriteFailureHandler(nullptr);
}

// A file cut short (a full disk, a crash of the machine) loses the closing
// quote of its last value: the settings library then gives data back as text
// ("@ByteArray(..." without its end). That text is no value: what precedes
// the cut is kept as the value's data, and the file is copied aside before
// the first save replaces it.
TEST_F(UserDefaultsTest, FileCutShortKeepsTheDataBeforeTheCutAndIsCopiedAside)
{
    auto &d = UserDefaults::standard();
    const QString path = d.fileName();
    const QString root = QFileInfo(path).absolutePath();
    QByteArray layout = "[";
    for (int i = 0; i < 14; ++i)
        layout += QByteArray(i ? "," : "") + "{\"type\":" + QByteArray::number(i) + ",\"name\":\"w\u00e9 \\\"" + QByteArray(60, 'x') + "\"}";
    layout += "]";
    d.setInteger("good", 1);
    d.setData("layout", layout);
    ASSERT_TRUE(d.waitForSaved());
    const QByteArray whole = fileBytes(path);
    ASSERT_TRUE(whole.endsWith(")\"\n")) << whole.right(20).toStdString();
    const QByteArray cut = whole.left(whole.size() - 40);
    writeFile(path, cut);

    UserDefaults::setStorageRootForTesting(root); // as at the next start
    EXPECT_TRUE(d.hadReadError());
    EXPECT_EQ(d.integerForKey("good"), 1);
    EXPECT_FALSE(d.optionalString("layout").has_value()) << "the cut text is no value";
    const QByteArray before = d.dataForKey("layout");
    ASSERT_TRUE(before.startsWith("[{\"type\":0,")) << before.left(40).toStdString();
    EXPECT_TRUE(layout.startsWith(before));
    EXPECT_GT(before.size(), layout.size() - 60);

    d.setBool("changed", true);
    ASSERT_TRUE(d.waitForSaved());
    ASSERT_FALSE(d.unreadableCopy().isEmpty());
    EXPECT_TRUE(QFileInfo(d.unreadableCopy()).fileName().startsWith("Quorlet.conf.unreadable-"));
    EXPECT_EQ(fileBytes(d.unreadableCopy()), cut);
}

// A plain text value cut short (no closing quote) reads as far as it goes, and
// the file is copied aside before it is replaced.
TEST_F(UserDefaultsTest, TextCutShortIsCopiedAside)
{
    auto &d = UserDefaults::standard();
    const QString path = d.fileName();
    writeFile(path, "[General]\ngood=1\nname=\"Londonderry, Northern Ire\n");
    UserDefaults::setStorageRootForTesting(QFileInfo(path).absolutePath());
    EXPECT_TRUE(d.hadReadError());
    EXPECT_EQ(d.integerForKey("good"), 1);
    d.setBool("changed", true);
    ASSERT_TRUE(d.waitForSaved());
    EXPECT_FALSE(d.unreadableCopy().isEmpty());
}

// Where the settings file belongs may stand something that is no file: a
// named pipe (reading it would wait for a writer for ever) or a link to a
// device (/dev/zero never ends). The start goes on with defaults, the thing is
// moved aside and the user is told; the next save puts a file in its place.
TEST_F(UserDefaultsTest, WhatIsNoRegularFileIsMovedAsideNotRead)
{
    struct Case
    {
        const char *what;
        std::function<bool(const QString &)> make;
    };
    const Case cases[] = {
        {"named pipe", [](const QString &p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; }},
        {"link to /dev/zero", [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
        {"folder", [](const QString &p) { return QDir().mkdir(p); }},
    };
    for (const Case &c : cases) {
        TestEnvironment::resetUserDefaults();
        QStringList told;
        UserDefaults::setWriteFailureHandler([&](const QString &text) { told << text; });
        auto &d = UserDefaults::standard();
        const QString path = d.fileName();
        ASSERT_TRUE(c.make(path)) << c.what;
        UserDefaults::setStorageRootForTesting(QFileInfo(path).absolutePath()); // a hang here is the fault
        EXPECT_TRUE(d.hadReadError()) << c.what;
        ASSERT_FALSE(d.unreadableCopy().isEmpty()) << c.what;
        EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink()) << c.what;
        EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !told.isEmpty(); })) << c.what;
        if (!told.isEmpty()) {
            EXPECT_TRUE(told.first().contains(d.unreadableCopy())) << c.what;
        }
        d.setInteger("kept", 3);
        ASSERT_TRUE(d.waitForSaved()) << c.what;
        EXPECT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink()) << c.what;
        UserDefaults::setStorageRootForTesting(QFileInfo(path).absolutePath());
        EXPECT_EQ(d.integerForKey("kept"), 3) << c.what;
        UserDefaults::setWriteFailureHandler(nullptr);
    }
}

// A settings file that is a link (kept by a dotfile manager elsewhere) stays a
// link: saves go to the file it names.
TEST_F(UserDefaultsTest, LinkedSettingsFileIsWrittenThrough)
{
    auto &d = UserDefaults::standard();
    const QString path = d.fileName();
    const QString root = QFileInfo(path).absolutePath();
    QDir().mkpath(root + "/dotfiles");
    const QString target = root + "/dotfiles/Quorlet.conf";
    writeFile(target, "[General]\nkept=5\n");
    ASSERT_TRUE(QFile::link(target, path));
    UserDefaults::setStorageRootForTesting(root);
    EXPECT_EQ(d.integerForKey("kept"), 5);
    d.setInteger("added", 6);
    ASSERT_TRUE(d.waitForSaved());
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
    EXPECT_TRUE(fileBytes(target).contains("added=6"));
    EXPECT_EQ(QDir(root + "/dotfiles").entryList({"Quorlet.conf.tmp-*"}).size(), 0);
}

// A save killed half-way leaves its temporary file (a full copy of the
// settings, keys included) and the process's scratch folder: the next start
// removes both. A scratch folder of a process that still runs stays.
TEST_F(UserDefaultsTest, LeftoversOfAKilledSaveAreRemovedAtStart)
{
    auto &d = UserDefaults::standard();
    const QString path = d.fileName();
    const QString root = QFileInfo(path).absolutePath();
    d.setInteger("kept", 1);
    ASSERT_TRUE(d.waitForSaved());
    writeFile(path + ".tmp-Ab12Cd", "[General]\ntoken=secret\n");
    writeFile(path + ".tmp-xYz789", "");
    // The scratch folders live in the runtime folder (else the temporary one).
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString base = !runtime.isEmpty() && QFileInfo(runtime).isWritable() ? runtime : QDir::tempPath();
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const QString stale = base + QStringLiteral("/quorlet-settings-%1-Qz9TeSt").arg(gone);
    const QString live = base + QStringLiteral("/quorlet-settings-%1-Qz9TeSt").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir().mkpath(stale));
    writeFile(stale + "/s1.conf", "[General]\ntoken=secret\n");
    ASSERT_TRUE(QDir().mkpath(live));

    UserDefaults::setStorageRootForTesting(root);
    EXPECT_EQ(QDir(root).entryList({"Quorlet.conf.tmp-*"}, QDir::Files | QDir::Hidden), QStringList());
    EXPECT_EQ(d.integerForKey("kept"), 1);
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(live));
    QDir(live).removeRecursively();
}

// A lock left by a Quorlet that has ended, in a file the user may not write
// (one run with sudo leaves such a file, owned by root): the folder is the
// user's, so the lock goes and saving goes on at once. A lock a running
// process holds is named with that process; one that cannot be removed never
// names a process that is gone.
TEST_F(UserDefaultsTest, LockOfAnEndedProcessGoesWhoeverOwnsIt)
{
    if (Unprivileged::runInChild())
        return;
    UserDefaults::setTimingForTesting(200, 200);
    auto &d = UserDefaults::standard();
    const QString path = d.fileName();
    const QString root = QFileInfo(path).absolutePath();
    const QString lock = path + ".lock";
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    // Another user's file: this user may not open it for writing.
    writeFile(lock, QByteArray::number(gone) + "\nQuorlet\n" + host + "\n");
    ASSERT_TRUE(QFile::setPermissions(lock, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    UserDefaults::setStorageRootForTesting(root); // a start
    d.setString("qrl_current_theme", "Dark");
    EXPECT_TRUE(d.waitForSaved());
    EXPECT_TRUE(fileBytes(path).contains("qrl_current_theme=Dark"));
    EXPECT_EQ(UserDefaults::saveAllBeforeQuit(), QString());

    // A lock a running process holds: it is named, and the save waits.
    QProcess holder;
    holder.start("sleep", {"30"});
    ASSERT_TRUE(holder.waitForStarted());
    writeFile(lock, QByteArray::number(holder.processId()) + "\nsleep\n" + host + "\n");
    d.setString("qrl_current_theme", "Light");
    EXPECT_FALSE(d.waitForSaved());
    const QString held = UserDefaults::saveAllBeforeQuit();
    EXPECT_TRUE(held.contains(QStringLiteral("process %1").arg(holder.processId()))) << held.toStdString();
    holder.kill();
    holder.waitForFinished();
    // Its process ended: the next save removes the lock and goes through.
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !d.isSaveFailing(); }));
    EXPECT_TRUE(fileBytes(path).contains("qrl_current_theme=Light"));

    // A lock of an ended process in a folder the user may not write stays;
    // the reason given names no process as holding it.
    writeFile(lock, QByteArray::number(gone) + "\nQuorlet\n" + host + "\n");
    ASSERT_TRUE(QFile::setPermissions(root, QFile::ReadOwner | QFile::ExeOwner));
    d.setString("qrl_current_theme", "Blue");
    EXPECT_FALSE(d.waitForSaved());
    const QString why = UserDefaults::saveAllBeforeQuit();
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(why.contains(QStringLiteral("held by"))) << why.toStdString();
    EXPECT_TRUE(fileBytes(path).contains("qrl_current_theme=Light")) << "what was saved stays";
    ASSERT_TRUE(QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !d.isSaveFailing(); }));
    UserDefaults::setTimingForTesting(500, 30000);
}

// Another user's lock this user may not even read: a run under sudo with
// umask 077 leaves root's lock at mode 0600 in the user's own folder. Who left
// it cannot be read; once no process of this machine holds it and it is older
// than a save lasts, it goes and saving goes on. One a running process holds
// stays, and the save waits for it.
TEST_F(UserDefaultsTest, UnreadableLockOfAnotherUserGoesOnceNoProcessHoldsIt)
{
    const QByteArray hourAgo = QDateTime::currentDateTime().addSecs(-3600).toString(Qt::ISODate).toLatin1();
    QString foreign;
    const auto rootsLock = [&](uid_t uid, gid_t gid) {
        // Not root's temporary folder, which may be closed to others.
        QByteArray folder = "/tmp/quorlet-foreign-lock-XXXXXX";
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        foreign = QString::fromLocal8Bit(folder);
        ASSERT_EQ(::chown(folder.constData(), uid, gid), 0);
        const QString lock = foreign + "/Quorlet.conf.lock";
        const mode_t mask = ::umask(077);
        writeFile(lock, "4242\nQuorlet\nsome-host\n");
        ::umask(mask);
        ASSERT_EQ(QProcess::execute("touch", {"-d", QString::fromLatin1(hourAgo), lock}), 0);
        qputenv("QUORLET_TEST_FOREIGN_LOCK", folder);
    };
    if (Unprivileged::runInChild(rootsLock)) {
        qunsetenv("QUORLET_TEST_FOREIGN_LOCK");
        QDir(foreign).removeRecursively();
        return;
    }
    UserDefaults::setTimingForTesting(200, 200);
    auto &d = UserDefaults::standard();
    QString root = qEnvironmentVariable("QUORLET_TEST_FOREIGN_LOCK");
    if (root.isEmpty()) {
        // Run as an ordinary user: a lock of this user's with no permission
        // at all reads the same (EACCES) and stands in for root's.
        root = QFileInfo(d.fileName()).absolutePath();
        writeFile(root + "/Quorlet.conf.lock", "4242\nQuorlet\nsome-host\n");
        ASSERT_TRUE(QFile::setPermissions(root + "/Quorlet.conf.lock", {}));
        ASSERT_EQ(QProcess::execute("touch", {"-d", QString::fromLatin1(hourAgo), root + "/Quorlet.conf.lock"}), 0);
    }
    const QString lock = root + "/Quorlet.conf.lock";
    ASSERT_FALSE(QFile(lock).open(QIODevice::ReadOnly)) << "the lock must be unreadable to this user";

    UserDefaults::setStorageRootForTesting(root); // a start
    d.setString("qrl_current_theme", "Dark");
    EXPECT_TRUE(d.waitForSaved());
    EXPECT_FALSE(QFileInfo::exists(lock));
    EXPECT_TRUE(fileBytes(d.fileName()).contains("qrl_current_theme=Dark"));

    // An unreadable lock a process holds (as QLockFile does, with flock) is
    // left alone however old it is; the save goes through once it is let go.
    const int held = ::open(QFile::encodeName(lock).constData(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(::fchmod(held, 0), 0);
    ASSERT_EQ(QProcess::execute("touch", {"-d", QString::fromLatin1(hourAgo), lock}), 0);
    d.setString("qrl_current_theme", "Light");
    EXPECT_FALSE(d.waitForSaved());
    const QString why = UserDefaults::saveAllBeforeQuit();
    EXPECT_TRUE(why.contains("held by a running process")) << why.toStdString();
    EXPECT_TRUE(QFileInfo::exists(lock));
    ::close(held);
    EXPECT_TRUE(TestEventLoop::waitUntil([&] { return !d.isSaveFailing(); }));
    EXPECT_TRUE(fileBytes(d.fileName()).contains("qrl_current_theme=Light"));
    UserDefaults::setTimingForTesting(500, 30000);
}

// A key the file gives twice (a second [General] of a hand edit or a merge):
// every value is there for its reader, the file counts as read in part, and
// it is copied aside byte for byte before it is replaced.
TEST_F(UserDefaultsTest, KeyGivenTwiceKeepsEveryValue)
{
    auto &d = UserDefaults::standard();
    const QString path = d.fileName();
    const QByteArray bytes("[General]\ngood=1\nlist=\"@ByteArray([1,2,3])\"\n\n[General]\nlist=@ByteArray([4])\n");
    writeFile(path, bytes);
    UserDefaults::setStorageRootForTesting(QFileInfo(path).absolutePath());
    EXPECT_TRUE(d.hadReadError());
    EXPECT_EQ(d.integerForKey("good"), 1);
    QList<QByteArray> all = d.otherDataForKey("list");
    all << d.dataForKey("list");
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (QList<QByteArray>{"[1,2,3]", "[4]"}));
    d.setData("list", "[1,2,3]");
    EXPECT_TRUE(d.otherDataForKey("list").isEmpty());
    ASSERT_TRUE(d.waitForSaved());
    EXPECT_EQ(fileBytes(d.unreadableCopy()), bytes);
}

// A few bytes that are not UTF-8 text, or a NUL, cost only what they stand
// in: every other value reads, a byte array gets its very bytes back, and the
// file is copied aside before it is replaced. Mostly binary data is still no
// settings file (see above).
TEST_F(UserDefaultsTest, StrayBytesCostOnlyWhatTheyStandIn)
{
    struct Case
    {
        const char *what;
        QByteArray bytes;
        const char *key;
        QByteArray data;
    };
    const QByteArray filler = "[General]\n" + QByteArray("padding=") + QByteArray(400, 'p') + "\ngood=1\n";
    // Literals that hold a NUL keep their whole length.
    const auto bytesOf = [](const auto &literal) { return QByteArray(literal, sizeof(literal) - 1); };
    const Case cases[] = {
        {"not UTF-8 in a text", filler + "qrl_analytics_distinct_id=ab\xff\xfe" "cd\n", "qrl_analytics_distinct_id",
         "ab\xc3\xbf\xc3\xbe" "cd"},
        {"a stray byte in data", filler + "layout=@ByteArray([\\\"CPU\xc3\\\"])\n", "layout", "[\"CPU\xc3\"]"},
        {"a NUL in data", filler + bytesOf("layout=@ByteArray([\\\"a\0" "1b\\\"])\n"), "layout",
         bytesOf("[\"a\0" "1b\"]")},
    };
    for (const Case &c : cases) {
        TestEnvironment::resetUserDefaults();
        auto &d = UserDefaults::standard();
        const QString path = d.fileName();
        writeFile(path, c.bytes);
        UserDefaults::setStorageRootForTesting(QFileInfo(path).absolutePath());
        EXPECT_TRUE(d.hadReadError()) << c.what;
        EXPECT_EQ(d.integerForKey("good"), 1) << c.what;
        EXPECT_EQ(d.dataForKey(c.key), c.data) << c.what;
        d.setBool("changed", true);
        ASSERT_TRUE(d.waitForSaved()) << c.what;
        EXPECT_EQ(fileBytes(d.unreadableCopy()), c.bytes) << c.what;
    }
}

// Setting the values a store holds already writes nothing: the file stays
// byte for byte as it was, also when the file was written by hand.
TEST_F(UserDefaultsTest, SettingWhatIsStoredWritesNothing)
{
    auto &d = UserDefaults::standard();
    const QString path = d.fileName();
    const QByteArray bytes("[General]\nflag = true\ncount=3\nrate=2.5\nname=Reykjav\xc3\xadk\nlayout=@ByteArray([1])\n");
    writeFile(path, bytes);
    UserDefaults::setStorageRootForTesting(QFileInfo(path).absolutePath());
    d.setBool("flag", true);
    d.setInteger("count", 3);
    d.setDouble("rate", 2.5);
    d.setString("name", QStringLiteral("Reykjav\u00edk"));
    d.setData("layout", "[1]");
    d.removeObject("absent");
    ASSERT_TRUE(d.waitForSaved());
    EXPECT_EQ(fileBytes(path), bytes);
    d.setInteger("count", 4);
    ASSERT_TRUE(d.waitForSaved());
    EXPECT_TRUE(fileBytes(path).contains("count=4"));
}

// A linked settings file whose save was killed half-way: the temporary file
// lies beside the file the link names, where saves are made; the next start
// removes it there.
TEST_F(UserDefaultsTest, LeftoverOfAKilledSaveThroughALinkIsRemoved)
{
    auto &d = UserDefaults::standard();
    const QString path = d.fileName();
    const QString root = QFileInfo(path).absolutePath();
    QDir().mkpath(root + "/dotfiles");
    const QString target = root + "/dotfiles/Quorlet.conf";
    writeFile(target, "[General]\nkept=5\n");
    ASSERT_TRUE(QFile::link(target, path));
    writeFile(target + ".tmp-Ab12Cd", "[General]\ntoken=secret\n");
    UserDefaults::setStorageRootForTesting(root);
    EXPECT_EQ(d.integerForKey("kept"), 5);
    EXPECT_EQ(QDir(root + "/dotfiles").entryList({"Quorlet.conf.tmp-*"}, QDir::Files | QDir::Hidden), QStringList());
}
