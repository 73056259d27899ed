#include <QApplication>

int main(int argc, char *argv[])
{
    // Widgets are X11 windows with EWMH hints; under Wayland go through XWayland.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlet"));
    QApplication::setQuitOnLastWindowClosed(false);
    return app.exec();
}
