/*
 * Finds program and build paths at run time, from the running executable's folder and one
 * environment variable, so a QCoreApplication must exist before bundledProgramPath is called.
 */
#include "platform/desktop/AppIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace AppIdentity {

QString bundledProgramPath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {dir + QLatin1Char('/') + name,
                                    dir + QStringLiteral("/../libexec/quorlet/") + name,
                                    dir + QStringLiteral("/../") + name};
    // The first executable match wins; cleanPath then turns /usr/bin/../libexec/quorlet/autorun
    // into /usr/libexec/quorlet/autorun.
    for (const QString &path : candidates) {
        if (QFileInfo(path).isExecutable())
            return QDir::cleanPath(path);
    }
    return QDir::cleanPath(candidates.first());
}

QString buildTreeDirectory()
{
    const QString dir = qEnvironmentVariable("QUORLET_BUILD_TREE");
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
        return QString();
    return QDir::cleanPath(dir);
}

} // namespace AppIdentity
