#include "uikit/BundleFonts.h"
#include "platform/desktop/AppIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString bundleFontDirectory()
{
    // Kept once a program exists to tell where it lies.
    static QString found;
    if (!found.isEmpty())
        return found;
    const QString directory = [] {
        QStringList candidates;
        if (QCoreApplication::instance()) {
            const QString appDir = QCoreApplication::applicationDirPath();
            candidates << appDir + QStringLiteral("/fonts") << appDir + QStringLiteral("/../share/quorlet/fonts");
        }
        if (const QString buildTree = AppIdentity::buildTreeDirectory(); !buildTree.isEmpty())
            candidates << buildTree + QStringLiteral("/fonts");
        for (const QString &candidate : std::as_const(candidates)) {
            if (QFileInfo(candidate + QStringLiteral("/Inter-Regular.otf")).isFile())
                return QDir::cleanPath(candidate);
        }
        // Nothing found: the first place is where a missing file is reported.
        return candidates.isEmpty() ? QString() : QDir::cleanPath(candidates.first());
    }();
    if (QCoreApplication::instance())
        found = directory;
    return directory;
}
