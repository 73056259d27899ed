#include "AutorunHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The helper has no window: its log lines go to a private file in the cache folder.
void redirectLogToFile()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    const QString folder = cache + QStringLiteral("/Quorlet");
    QDir().mkpath(folder);
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/autorun.log"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("autorun"));
    if (!qEnvironmentVariableIsSet("QUORLET_AUTORUN_LOG_TO_STDERR"))
        redirectLogToFile();

    AutorunHelper helper;
    QObject::connect(&helper, &AutorunHelper::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    switch (helper.start()) {
    case AutorunHelper::Outcome::AlreadyRunning:
        return 0;
    case AutorunHelper::Outcome::NothingToLaunch:
    case AutorunHelper::Outcome::LaunchFailed:
        return 1;
    case AutorunHelper::Outcome::Launched:
        break;
    }
    return app.exec();
}
