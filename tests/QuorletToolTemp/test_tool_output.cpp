/*
 * Starts the built QuorletToolTemp program as a child process and checks what it prints and how it
 * exits. QUORLET_SYSFS_ROOT points each run at a tree of sensor files, either a stored fixture or
 * one that put, link and fifo build in a temporary folder, so the host's own sensors don't decide
 * the result. One test also reads a temperature through SiliconeTempService, which starts the same
 * program itself. Every test skips when the program has not been built.
 */
#include "support/TestEnvironment.h"

#include "measurement/SiliconeTempService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// With QUORLET_BUILD_DIR unset this gives "/QuorletToolTemp", which normally does not exist, so
// the tests skip instead of failing.
QString toolPath()
{
    return QString::fromLocal8Bit(qgetenv("QUORLET_BUILD_DIR")) + QStringLiteral("/QuorletToolTemp");
}

struct ToolRun
{
    QByteArray out, err;
    int exitCode = -1;
};

// The variable goes into a copy of the environment that only the child gets, so one run cannot
// affect the next.
ToolRun runTool(const QString &program, const QString &sysfsRoot)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORLET_SYSFS_ROOT", sysfsRoot);
    p.setProcessEnvironment(env);
    p.start(program, {});
    p.waitForFinished(10000);
    return {p.readAllStandardOutput(), p.readAllStandardError(), p.exitCode()};
}
} // namespace

TEST(QuorletToolTemp, PrintsExactlyOneIntegerLine)
{
    if (!QFileInfo(toolPath()).isExecutable())
        GTEST_SKIP() << "QuorletToolTemp not built";
    struct Case
    {
        const char *root;
        QByteArray line;
    } cases[] = {
        {"macbook-applesmc", "48\n"},
        {"pc-coretemp", "52\n"},
        {"arm-board", "61\n"},
        {"vm8", "-1\n"}, // a machine with no sensors
    };
    for (const Case &c : cases) {
        const ToolRun run = runTool(toolPath(), TestEnvironment::fixturePath(QStringLiteral("measurement/") + c.root));
        EXPECT_EQ(run.out, c.line) << c.root;
        EXPECT_EQ(run.exitCode, 0) << c.root;
    }
}

TEST(QuorletToolTemp, RunsFromAFolderWithBlanks)
{
    if (!QFileInfo(toolPath()).isExecutable())
        GTEST_SKIP() << "QuorletToolTemp not built";
    // A shell would split this name at the blanks and expand $(x). QTemporaryDir replaces the
    // XXXXXX with characters that make the name unique.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/Quorlet App $(x) XXXXXX"));
    const QString copy = dir.path() + QStringLiteral("/QuorletToolTemp");
    ASSERT_TRUE(QFile::copy(toolPath(), copy));
    const ToolRun run = runTool(copy, TestEnvironment::fixturePath("measurement/pc-coretemp"));
    EXPECT_EQ(run.out, "52\n");

    // The app's runner starts it the same way: the path is one argument, no shell.
    qputenv("QUORLET_SYSFS_ROOT", TestEnvironment::fixturePath("measurement/arm-board").toLocal8Bit());
    // The service is handed no environment here, so the root has to be set in the test process
    // itself for the child to inherit. It must be unset afterwards, or later tests in this process
    // would see it.
    EXPECT_EQ(SiliconeTempService(copy, {}).getTemp(), 61);
    qunsetenv("QUORLET_SYSFS_ROOT");
}

namespace {
// Opening a file for writing does not create its folders, hence the mkpath. A failed ASSERT
// returns from this helper only; the calling test is marked as failed but runs on.
void put(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void link(const QString &target, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
}

// Opening a FIFO for reading normally blocks until someone opens it for writing, which nobody does
// here.
void fifo(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

// A hostile tree: endless devices, FIFOs nobody writes to, a huge sparse
// file, and numbers no sensor gives, where the sensor files should be.
void hostileTree(const QString &root)
{
    const QString hw = root + "/sys/class/hwmon/hwmon0/";
    put(hw + "name", "coretemp\n");
    put(hw + "temp1_label", "Package id 0\n");
    link("/dev/zero", hw + "temp1_input");
    put(hw + "temp2_label", "Core 0\n");
    // A parser that stops at the first letter would take this for 45 degrees.
    put(hw + "temp2_input", "45000abc\n");
    put(hw + "temp3_input", "12345678901234567890123456\n");
    put(hw + "temp4_input", "9999000\n"); // 9999 degrees
    fifo(hw + "temp5_input");
    link("/dev/urandom", hw + "temp6_input");
    fifo(hw + "temp7_label");
    // In thousandths of a degree this is -273.15, absolute zero.
    put(hw + "temp7_input", "-273150\n");
    const QString big = hw + "temp8_input";
    put(big, "");
    ASSERT_TRUE(QFile(big).resize(qint64(1536) * 1024 * 1024)); // sparse: costs no disk
    const QString hw1 = root + "/sys/class/hwmon/hwmon1/";
    fifo(hw1 + "name");
    link("/dev/zero", hw1 + "fan1_input");
    const QString zone = root + "/sys/class/thermal/thermal_zone0/";
    link("/dev/zero", zone + "type");
    fifo(zone + "temp");
    link("/dev/zero", root + "/proc/cpuinfo");
}
} // namespace

// The tool never hangs or aborts on what it finds: it prints -1, or the one
// valid sensor among the hostile ones.
TEST(QuorletToolTemp, HostileSensorFilesGiveMinusOneOrTheValidSensor)
{
    if (!QFileInfo(toolPath()).isExecutable())
        GTEST_SKIP() << "QuorletToolTemp not built";
    QTemporaryDir hostile;
    hostileTree(hostile.path());
    QTemporaryDir mixed;
    hostileTree(mixed.path());
    put(mixed.path() + "/sys/class/hwmon/hwmon2/name", "k10temp\n");
    put(mixed.path() + "/sys/class/hwmon/hwmon2/temp1_label", "Tctl\n");
    // The one usable reading: 47125 thousandths are 47.125 degrees, printed as 47.
    put(mixed.path() + "/sys/class/hwmon/hwmon2/temp1_input", "47125\n");
    // hostileTree made this path a link to /dev/zero. Writing without removing it first would go
    // through the link to the device and leave no regular file behind.
    QFile::remove(mixed.path() + "/proc/cpuinfo");
    QDir().mkpath(mixed.path() + "/proc");
    put(mixed.path() + "/proc/cpuinfo", QByteArray(20 * 1024 * 1024, 'm')); // one endless line
    struct Case
    {
        QString root;
        QByteArray line;
    } cases[] = {{hostile.path(), "-1\n"}, {mixed.path(), "47\n"}};
    for (const Case &c : cases) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QUORLET_SYSFS_ROOT", c.root);
        p.setProcessEnvironment(env);
        p.start(toolPath(), {});
        ASSERT_TRUE(p.waitForFinished(30000)) << "hangs on " << c.line.constData();
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().constData();
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(p.readAllStandardOutput(), c.line);
    }
}

// A result that cannot be written is a failed run.
TEST(QuorletToolTemp, UnwritableOutputExitsNonZero)
{
    if (!QFileInfo(toolPath()).isExecutable() || !QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "QuorletToolTemp not built or no /dev/full";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORLET_SYSFS_ROOT", TestEnvironment::fixturePath("measurement/pc-coretemp"));
    p.setProcessEnvironment(env);
    // Every write to /dev/full fails as if the disk had no space left. With buffered output the
    // error may not show until the flush.
    p.setStandardOutputFile("/dev/full");
    p.start(toolPath(), {});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(p.exitCode(), 0);
}
