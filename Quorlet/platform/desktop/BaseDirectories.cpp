/*
 * Looks up base folders in XDG environment variables, taking absolute paths only and otherwise
 * using a default. The lookups read the environment afresh on each call, so they see what
 * dropInvalidFromEnvironment has changed. That function edits the process's own environment, which
 * libraries and child processes share, so it belongs before other threads start.
 */
#include "platform/desktop/BaseDirectories.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {
QString absoluteOr(const char *name, const QString &fallback)
{
    const QString value = qEnvironmentVariable(name);
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? value : fallback;
}

QStringList absoluteEntries(const QString &list)
{
    QStringList kept;
    for (const QString &entry : list.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(entry))
            kept << entry;
    }
    return kept;
}
} // namespace

namespace BaseDirectories {

QString configHome()
{
    return absoluteOr("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
}

QString dataHome()
{
    return absoluteOr("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
}

QString cacheHome()
{
    return absoluteOr("XDG_CACHE_HOME", QDir::homePath() + QStringLiteral("/.cache"));
}

QString runtimeDir()
{
    // There is no default here, so callers must handle an empty result.
    return absoluteOr("XDG_RUNTIME_DIR", QString());
}

QStringList dataDirs()
{
    const QStringList dirs = absoluteEntries(qEnvironmentVariable("XDG_DATA_DIRS"));
    // "share:/opt/share" gives just /opt/share, while "share" alone gives both defaults.
    return dirs.isEmpty() ? QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")} : dirs;
}

void dropInvalidFromEnvironment()
{
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString value = qEnvironmentVariable(name);
        // A variable set to an empty string gets past this test and is unset without a message.
        if (!qEnvironmentVariableIsSet(name) || QDir::isAbsolutePath(value))
            continue;
        qunsetenv(name);
        if (!value.isEmpty())
            qInfo().noquote() << "[APP]" << name << "is not an absolute path and is ignored:" << value;
    }
    for (const char *name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS"}) {
        if (!qEnvironmentVariableIsSet(name))
            continue;
        const QString value = qEnvironmentVariable(name);
        const QStringList kept = absoluteEntries(value);
        // Empty entries count as a change too: "/a::/b" is rejoined as "/a:/b" and rewritten. A
        // wholly empty value compares equal and stays set.
        if (kept.join(QLatin1Char(':')) == value)
            continue;
        qInfo().noquote() << "[APP]" << name << "holds relative folders, which are ignored:" << value;
        if (kept.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(kept.join(QLatin1Char(':'))));
    }
}

} // namespace BaseDirectories
