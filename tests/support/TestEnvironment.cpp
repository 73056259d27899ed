/*
 * Gives the test process a temporary home and settings folder, and each test a fresh defaults
 * folder beneath it. isolateUserFolders() must run first, since it sets the root that
 * resetUserDefaults() builds on.
 */
#include "support/TestEnvironment.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

namespace {
QString g_root;
}

namespace TestEnvironment {

void isolateUserFolders()
{
    // Static, so the folder lasts until the process exits and is removed then.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quorlet-test-XXXXXX"));
    g_root = dir.path();
    for (const char *sub : {"home", "config", "cache", "data", "runtime"})
        QDir().mkpath(g_root + QLatin1Char('/') + QLatin1String(sub));
    qputenv("HOME", (g_root + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (g_root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (g_root + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_DATA_HOME", (g_root + QStringLiteral("/data")).toUtf8());
    UserDefaults::setStorageRootForTesting(g_root + QStringLiteral("/config/Quorlet"));
}

QString fixturePath(const QString &relative)
{
    return QStringLiteral(QUORLET_FIXTURES_DIR) + QLatin1Char('/') + relative;
}

void resetUserDefaults()
{
    // A new random name each time means nothing an earlier test saved can be found.
    const QString fresh = g_root + QStringLiteral("/defaults-") + QUuid::createUuid().toString(QUuid::Id128);
    QDir().mkpath(fresh);
    UserDefaults::setStorageRootForTesting(fresh);
}

} // namespace TestEnvironment
