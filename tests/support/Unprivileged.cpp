/*
 * Runs the current test again as a child process under another user and turns the child's outcome
 * into a pass, skip or failure here. The child drops its rights between fork and exec, and reports
 * trouble at that stage through exit codes 77 and 78, which are checked before its test output.
 */
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace Unprivileged {

bool runInChild(const std::function<void(uid_t uid, gid_t gid)> &prepareAsRoot)
{
    // The variable marks the child, so it runs the test body instead of starting a child of its
    // own.
    if (::getuid() != 0 || qEnvironmentVariableIsSet("QUORLET_TEST_UNPRIVILEGED"))
        return false;
    const struct passwd *nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // Must be called from inside a running test: there is no current test info otherwise. The
    // filter limits the child to this one test.
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(info->test_suite_name()),
                                                                     QString::fromUtf8(info->name()));
    // Runs before the environment is copied below, so variables it sets reach the child.
    if (prepareAsRoot)
        prepareAsRoot(uid, gid);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUORLET_TEST_UNPRIVILEGED"), QStringLiteral("1"));
    // Root's runtime folder is not the child's.
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setWorkingDirectory(QStringLiteral("/"));
    // Root's temporary folder may be closed to others; the default is not.
    env.remove(QStringLiteral("TMPDIR"));
    child.setProcessEnvironment(env);
    const QByteArray binary = QFile::encodeName(self);
    const QByteArray fixtures = QFile::encodeName(QStringLiteral(QUORLET_FIXTURES_DIR));
    // Groups go first and the user last, since after setuid the process may no longer change its
    // groups. The paths are encoded beforehand to keep work after the fork small.
    child.setChildProcessModifier([uid, gid, binary, fixtures]() {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(77);
        // The build and the fixtures may sit where only root may go.
        if (::access(binary.constData(), X_OK) != 0 || ::access(fixtures.constData(), R_OK | X_OK) != 0)
            ::_exit(78);
    });
    child.start(self, {filter});
    if (!child.waitForStarted(10000)) {
        ADD_FAILURE() << "could not start " << self.toStdString();
        return true;
    }
    child.waitForFinished(300000);
    const QByteArray output = child.readAll();
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 77) {
        // GTEST_SKIP returns from the function it stands in, without a value; the lambda lets this
        // one still return true.
        [] { GTEST_SKIP() << "running as root and could not become nobody to run this test"; }();
        return true;
    }
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 78) {
        [] { GTEST_SKIP() << "running as root, and the test program or its fixtures are closed to nobody"; }();
        return true;
    }
    // Checked before the exit code, because a run whose test was skipped also exits with 0.
    if (output.contains("[  SKIPPED ]")) {
        [&] { GTEST_SKIP() << "the unprivileged run skipped:\n" << output.toStdString(); }();
        return true;
    }
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << "the test as uid " << uid << " failed:\n"
        << output.toStdString();
    return true;
}

} // namespace Unprivileged
