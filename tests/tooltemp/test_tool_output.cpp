/*
 * Runs the temperature tool as a real child process against recorded sysfs trees and checks what
 * it prints. The fixture tree is chosen through the QUORLET_SYSFS_ROOT variable, so no result
 * depends on the sensors of the machine running the tests. Both tests skip themselves when the
 * executable is absent from the build folder.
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

namespace {
QString toolPath()
{
    return QString::fromLocal8Bit(qgetenv("QUORLET_BUILD_DIR")) + QStringLiteral("/QuorletToolTemp");
}

struct ToolRun
{
    QByteArray out, err;
    int exitCode = -1;
};

ToolRun runTool(const QString &program, const QString &sysfsRoot)
{
    // The variable is added to a copy of this process's environment, so the choice of fixture
    // reaches the child alone and needs no cleanup.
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
    // A shell would split this folder name at its blanks and expand the $(x), so the run succeeds
    // only if the path is passed on untouched.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/Quorlet App $(x) XXXXXX"));
    const QString copy = dir.path() + QStringLiteral("/QuorletToolTemp");
    ASSERT_TRUE(QFile::copy(toolPath(), copy));
    const ToolRun run = runTool(copy, TestEnvironment::fixturePath("measurement/pc-coretemp"));
    EXPECT_EQ(run.out, "52\n");

    // The app's runner starts it the same way: the path is one argument, no shell.
    qputenv("QUORLET_SYSFS_ROOT", TestEnvironment::fixturePath("measurement/arm-board").toLocal8Bit());
    // The service is handed no environment, so the fixture root is set in this process before the
    // call and removed after it.
    EXPECT_EQ(SiliconeTempService(copy, {}).getTemp(), 61);
    qunsetenv("QUORLET_SYSFS_ROOT");
}
