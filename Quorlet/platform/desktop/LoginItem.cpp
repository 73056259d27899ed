#include "platform/desktop/LoginItem.h"
#include "platform/desktop/BaseDirectories.h"

#include "platform/LocalFile.h"
#include "platform/desktop/AppIdentity.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

QString LoginItem::autostartFilePath()
{
    return BaseDirectories::configHome() + QStringLiteral("/autostart/") + AppIdentity::autorunIdentifier() + QStringLiteral(".desktop");
}

QString LoginItem::defaultHelperPath()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + AppIdentity::autorunExecutableName();
}

QString LoginItem::quoteExecArgument(const QString &argument)
{
    // Inside double quotes the characters " ` $ \ take a backslash; a literal
    // percent sign is written %%. The Exec value is a string value as well, so
    // every backslash produced so far is doubled once more.
    QString quoted;
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString LoginItem::desktopEntry(const QString &helperPath)
{
    if (!QDir::isAbsolutePath(helperPath))
        return QString();
    for (const QChar c : helperPath) {
        if (c.category() == QChar::Other_Control)
            return QString();
    }
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Quorlet\n"
                          "Comment=Starts Quorlet at login\n"
                          "Exec=%1\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(quoteExecArgument(helperPath));
}

bool LoginItem::setEnabled(bool enabled, const QString &helperPath, QString *why)
{
    const QString path = autostartFilePath();
    const auto fail = [why](const QString &reason) {
        qWarning().noquote() << "[AUTORUN]" << reason;
        if (why)
            *why = reason;
        return false;
    };
    const QFileInfo place(path);
    if (!enabled) {
        // Only an entry is removed; whatever else sits there starts nothing.
        if (isEnabled() || place.isSymLink()) {
            if (!QFile::remove(path))
                return fail(QStringLiteral("could not remove %1").arg(path));
        }
        return true;
    }
    const QString helper = helperPath.isEmpty() ? defaultHelperPath() : helperPath;
    const QString entry = desktopEntry(helper);
    if (entry.isEmpty())
        return fail(QStringLiteral("the helper path cannot be used in an autostart entry: %1").arg(helper));
    // The entry is ours; a link at its name (or a linked folder on the way)
    // is not, and is left as it is rather than written through.
    QString error;
    if (!LocalFile::writeFile(place.absolutePath(), path, entry.toUtf8(), &error))
        return fail(QStringLiteral("could not write %1: %2").arg(path, error));
    return true;
}

bool LoginItem::isEnabled()
{
    return QFileInfo(autostartFilePath()).isFile();
}
