// The running applications from a captured /proc and desktop entries.
#include "platform/system/ProcessScan.h"
#include "platform/system/RunningApplications.h"
#include "support/TestEnvironment.h"

#include <QLocale>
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
