#include "uikit/BundleFonts.h"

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
#ifdef QUORLET_BUILD_FONT_DIR
        candidates << QStringLiteral(QUORLET_BUILD_FONT_DIR);
#endif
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
