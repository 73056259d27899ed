/*
 * Wraps Qt's event delivery to report an escaped exception before aborting.
 */
#include "shell/QRLApplication.h"

#include "shell/OutsideServices.h"

#include <exception>

QRLApplication::QRLApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool QRLApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        CrashReporter::notify(QString::fromUtf8(e.what()));
    } catch (...) {
        CrashReporter::notify(QStringLiteral("unknown exception"));
    }
    // Reached only through a catch, since the try returns; abort() runs no exit handlers or
    // destructors.
    std::abort();
}
