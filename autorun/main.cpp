#include "AutorunHelper.h"
#include "platform/desktop/BaseDirectories.h"

#include "platform/LogFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {
// The helper has no window: its log lines go to a private file in the cache
// folder, kept to a bound with one older file beside it. The Quorlet it
// starts writes to the same file and is told so, to keep it bounded too.
void redirectLogToFile()
{
    const QString folder = BaseDirectories::cacheHome() + QStringLiteral("/Quorlet");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/autorun.log");
    if (LogFile::redirectStandardError(path))
        qputenv(LogFile::environmentVariable(), QFile::encodeName(path));
}
} // namespace

int main(int argc, char *argv[])
{
    BaseDirectories::dropInvalidFromEnvironment();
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
