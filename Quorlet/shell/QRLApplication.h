#pragma once

#include <QApplication>

// The application object. An exception that escapes an event handler is
// handed to the crash reporter and then ends the process: carrying on after
// it would run on half-updated state.
class QRLApplication : public QApplication
{
    Q_OBJECT
public:
    QRLApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
