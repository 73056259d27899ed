// The running applications from a captured /proc and desktop entries.
#include "platform/system/ProcessScan.h"
#include "platform/system/RunningApplications.h"
#include "platform/text/OutsideText.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
const QString kRoot = QStringLiteral(QUORLET_FIXTURES_DIR "/processes/desktop");

struct Expected
{
    int pid;
    const char *title;
    const char *id;
    qint64 pages;
};
} // namespace

TEST(RunningApplications, UserProcessesTitledByTheirDesktopEntries)
{
    QLocale::setDefault(QLocale(QLocale::English));
    RunningApplications lister(kRoot, ::getuid(), {kRoot + "/applications"});
    std::vector<RunningApplication> apps;
    ASSERT_TRUE(lister.list(apps));
    // No kernel thread (2) and no zombie (1300).
    const Expected expected[] = {
        {1, "", "", 3000},
        {1201, "Firefox ESR", "firefox-esr", 51200},
        // The kernel cuts names at 15 bytes: "gnome-control-c" is gnome-control-center.
        {1402, "Settings", "org.gnome.Settings", 8000},
        {1500, "", "", 300},          // a name with parentheses of its own
        {1600, "Visual Studio Code", "kde-code", 90000},
        {1700, "", "", 100},          // its entry is hidden
        {1800, "GNU Image Manipulation Program", "gimp", 20000},
    };
    const char *commands[] = {"systemd", "firefox-esr", "gnome-control-c", "(sd-pam)", "code", "hiddenapp", "gimp-2.10"};
    ASSERT_EQ(apps.size(), std::size(expected));
    for (size_t i = 0; i < apps.size(); ++i) {
        SCOPED_TRACE(expected[i].pid);
        EXPECT_EQ(apps[i].pid, expected[i].pid);
        EXPECT_EQ(apps[i].localizedName, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(apps[i].bundleIdentifier, QString::fromUtf8(expected[i].id));
        EXPECT_EQ(apps[i].command, QString::fromUtf8(commands[i]));
        EXPECT_EQ(apps[i].residentBytes, expected[i].pages * ProcessScanner::pageSize());
    }
    // The same buffers serve the next pass.
    ASSERT_TRUE(lister.list(apps));
    EXPECT_EQ(apps.size(), std::size(expected));
}

TEST(RunningApplications, OtherUsersProcessesAreLeftOut)
{
    RunningApplications lister(kRoot, ::getuid() + 1, {kRoot + "/applications"});
    std::vector<RunningApplication> apps{RunningApplication{}};
    ASSERT_TRUE(lister.list(apps));
    EXPECT_TRUE(apps.empty());
    RunningApplications missing(kRoot + "/nowhere", ::getuid(), {kRoot + "/applications"});
    EXPECT_FALSE(missing.list(apps));
    EXPECT_TRUE(apps.empty());
}

TEST(RunningApplications, ThisProcessIsListed)
{
    RunningApplications lister;
    std::vector<RunningApplication> apps;
    ASSERT_TRUE(lister.list(apps));
    const auto self = std::find_if(apps.begin(), apps.end(), [](const RunningApplication &a) { return a.pid == ::getpid(); });
    ASSERT_NE(self, apps.end());
    EXPECT_GT(self->residentBytes, 0);
    EXPECT_FALSE(self->command.isEmpty());
}

namespace {
// A /proc of the current user's processes and an applications folder, made
// in a temporary folder.
class MadeProc
{
public:
    MadeProc() { QDir(m_dir.path()).mkpath("applications"); }
    QString root() const { return m_dir.path(); }
    QString applications() const { return m_dir.path() + "/applications"; }

    void process(int pid, const QByteArray &comm)
    {
        const QString dir = QStringLiteral("%1/proc/%2").arg(m_dir.path()).arg(pid);
        QDir().mkpath(dir);
        QFile f(dir + "/stat");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::number(pid) + " (" + comm + ") S 1 1 1 0 -1 4194304 100 0 2 0 40 12 0 0 20 0 3 0 5000 "
                "300000000 100 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    }
    void endProcess(int pid) { QDir(QStringLiteral("%1/proc/%2").arg(m_dir.path()).arg(pid)).removeRecursively(); }

    void entry(const QString &id, const QByteArray &name, const QByteArray &exec)
    {
        QFile f(applications() + "/" + id + ".desktop");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n");
    }

private:
    QTemporaryDir m_dir;
};

const RunningApplication *withPid(const std::vector<RunningApplication> &apps, int pid)
{
    const auto it = std::find_if(apps.begin(), apps.end(), [pid](const RunningApplication &a) { return a.pid == pid; });
    return it == apps.end() ? nullptr : &*it;
}
} // namespace

TEST(RunningApplications, NamesAreKeptInTheirOneLineForm)
{
    MadeProc proc;
    // An entry's Name of one letter with 400,000 accents, and one of 900 kB.
    QByteArray flood = "a";
    for (int i = 0; i < 400000; ++i)
        flood += "\xCC\x81";
    proc.entry("flood", flood, "flood-player");
    proc.entry("long", QByteArray(900 * 1024, 'n'), "long-player %u");
    proc.process(10, "flood-player");
    proc.process(11, "long-player");
    // Process names the kernel keeps as the program set them.
    proc.process(12, "\xE2\x80\xAE" "evil" "\xE2\x80\xAC" ".exe");
    proc.process(13, "tab\there");
    RunningApplications lister(proc.root(), ::getuid(), {proc.applications()});
    std::vector<RunningApplication> apps;
    ASSERT_TRUE(lister.list(apps));
    ASSERT_EQ(apps.size(), 4u);
    EXPECT_EQ(withPid(apps, 10)->localizedName, "a" + QString(30, QChar(0x0301)));
    EXPECT_EQ(withPid(apps, 10)->bundleIdentifier, "flood");
    const QString longName = withPid(apps, 11)->localizedName;
    EXPECT_EQ(longName, QString(OutsideText::kMaxLength, 'n'));
    // What the lister keeps for the run is the short form, not the file's line.
    EXPECT_LE(longName.capacity(), OutsideText::kMaxLength + 64);
    EXPECT_EQ(withPid(apps, 12)->command, "evil.exe");
    EXPECT_EQ(withPid(apps, 13)->command, "tab here");
}

TEST(RunningApplications, PrefixMatchesAreKeptWhileTheirProcessesRun)
{
    MadeProc proc;
    proc.entry("builder", "Builder", "long-build-tool-runner");
    // Names the kernel cut at 15 bytes: matched by prefix.
    proc.process(20, "long-build-tool");
    RunningApplications lister(proc.root(), ::getuid(), {proc.applications()});
    std::vector<RunningApplication> apps;
    // Short-lived workers, each with a name of its own.
    for (int round = 0; round < 50; ++round) {
        proc.process(100 + round, QStringLiteral("worker-%1-abcd").arg(round, 3, 10, QChar('0')).toLatin1());
        if (round > 0)
            proc.endProcess(100 + round - 1);
        ASSERT_TRUE(lister.list(apps));
        ASSERT_EQ(apps.size(), 2u);
        EXPECT_EQ(withPid(apps, 20)->localizedName, "Builder");
        // The builder's match and the running worker's (no entry): nothing of those gone.
        EXPECT_EQ(lister.keptPrefixMatches(), 2);
    }
}
