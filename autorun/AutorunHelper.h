#pragma once

#include <QObject>
#include <QString>

// The launch-at-login helper: started by the desktop's autostart entry, it
// starts Quorlet unless Quorlet already runs, then waits for Quorlet to tell it
// to quit. Only Quorlet's own process may: the quit notification must come
// from the owner of Quorlet's bus name.
class AutorunHelper : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { AlreadyRunning, Launched, NothingToLaunch, LaunchFailed };

    explicit AutorunHelper(QObject *parent = nullptr);

    Outcome start();
    // The one place Quorlet is looked for: the executable beside this helper.
    static QString applicationPath();

Q_SIGNALS:
    void quitRequested();
};
