/*
 * Turns a module's file name and a symbol into a callable pointer by trying a list of folders in
 * order and taking the first file that yields it.
 */
#include "platform/ProgramModule.h"
#include "platform/desktop/AppIdentity.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLibrary>

namespace ProgramModule {

QFunctionPointer resolve(const QString &fileName, const char *symbol, const char *tag, const char *missing)
{
    QStringList candidates;
    // The program's folder is known only once an application object exists.
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        candidates << appDir + QLatin1Char('/') + fileName << appDir + QStringLiteral("/../lib/quorlet/") + fileName;
    }
    if (const QString buildTree = AppIdentity::buildTreeDirectory(); !buildTree.isEmpty())
        candidates << buildTree + QLatin1Char('/') + fileName;
    for (const QString &path : std::as_const(candidates)) {
        if (!QFileInfo(path).isFile())
            continue;
        auto *library = new QLibrary(path); // never unloaded
        if (QFunctionPointer entry = library->resolve(symbol))
            return entry;
        // The error text belongs to the library object, so it is logged before the delete; the
        // next folder is still tried.
        qInfo().noquote() << tag << "cannot open" << fileName + QLatin1Char(':') << library->errorString();
        delete library;
    }
    qInfo().noquote() << tag << missing;
    return nullptr;
}

} // namespace ProgramModule
