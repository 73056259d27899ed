#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in a terminal, the
// terminal going away) into an ordinary quit on the main thread, so that the
// process ends the way the tray menu's Quit ends it: the crash marker is
// cleared and queued usage events are sent.
//
// The signal handler only writes one byte to a pipe (async-signal-safe);
// a socket notifier on the pipe's other end runs the quit from the event loop.
// One instance at a time; the previous handlers come back when it goes.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    // onSignal: what to run (QCoreApplication::quit when empty).
    explicit TerminationSignals(std::function<void(int signal)> onSignal = {}, QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up (the defaults stay).
    bool isInstalled() const { return m_installed; }
    // The last signal handled, 0 before any.
    int lastSignal() const { return m_lastSignal; }

Q_SIGNALS:
    void received(int signal);

private:
    void readPipe();

    std::function<void(int)> m_onSignal;
    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
    int m_lastSignal = 0;
};
