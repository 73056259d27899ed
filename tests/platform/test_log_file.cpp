#include "platform/LogFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr qint64 kBound = 16 * 1024;

// Run by the tests below in a process of its own, whose standard error
// stream is the log: "inherit" finds it opened by the parent (as Quorlet
// finds the helper's log), "redirect" opens it itself (as the helper does).
TEST(LogFileChild, WritesLines)
{
    const QString path = qEnvironmentVariable("QUORLET_TEST_LOG");
    const QString mode = qEnvironmentVariable("QUORLET_TEST_LOG_MODE");
    if (path.isEmpty())
        GTEST_SKIP() << "runs as the logging process of the LogFile tests";
    if (mode == QLatin1String("inherit"))
        ASSERT_TRUE(LogFile::keepStandardErrorBounded(path, kBound));
    else
        ASSERT_TRUE(LogFile::redirectStandardError(path, kBound));
    const int lines = qEnvironmentVariableIntValue("QUORLET_TEST_LOG_LINES");
    for (int i = 0; i < lines; ++i)
        qWarning("[TEST] line %d of a log that would grow for ever", i);
    qWarning("[TEST] the last line");
}

QByteArray runChild(const QString &path, const char *mode, int lines, bool streamIsTheLog)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORLET_TEST_LOG", path);
    env.insert("QUORLET_TEST_LOG_MODE", mode);
    env.insert("QUORLET_TEST_LOG_LINES", QString::number(lines));
    child.setProcessEnvironment(env);
    if (streamIsTheLog)
        child.setStandardErrorFile(path, QIODevice::Append);
    child.start(QFileInfo("/proc/self/exe").canonicalFilePath(), {"--gtest_filter=LogFileChild.WritesLines"});
    child.waitForFinished(60000);
    return child.readAllStandardOutput();
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A log written for weeks: past its bound it moves aside to ".1" (the one
// older file kept) and goes on in a new file, in the process that inherited
// it as its standard error stream.
TEST(LogFile, AnInheritedLogIsKeptBoundedWhileRunning)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("autorun.log");
    const QByteArray out = runChild(path, "inherit", 5000, true);
    ASSERT_TRUE(out.contains("[  PASSED  ]")) << out.constData();
    const qint64 line = 128;
    EXPECT_LE(QFileInfo(path).size(), kBound + line);
    EXPECT_LE(QFileInfo(path + ".1").size(), kBound + line);
    EXPECT_GT(QFileInfo(path + ".1").size(), 0);
    EXPECT_TRUE(contents(path).contains("the last line"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"autorun.log", "autorun.log.1"}));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // Another stream (no log of ours) is left as it is.
    EXPECT_FALSE(LogFile::keepStandardErrorBounded(dir.filePath("other.log")));
}

// Opened at start: a log over its bound moves aside first, replacing the
// older one; a log under it is appended to.
TEST(LogFile, ALogOverItsBoundMovesAsideAtStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("autorun.log");
    const QByteArray old(kBound + 1, 'o');
    {
        QFile older(path + ".1");
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("the oldest lines\n");
        QFile log(path);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(old);
    }
    ASSERT_TRUE(runChild(path, "redirect", 0, false).contains("[  PASSED  ]"));
    EXPECT_EQ(contents(path + ".1"), old);
    EXPECT_TRUE(contents(path).contains("the last line"));
    EXPECT_LT(QFileInfo(path).size(), 1024);

    ASSERT_TRUE(runChild(path, "redirect", 0, false).contains("[  PASSED  ]"));
    EXPECT_EQ(contents(path + ".1"), old);
    EXPECT_EQ(contents(path).count("the last line"), 2);
}
