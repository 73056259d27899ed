#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One Quorlet per user. The first process listens on a per-user local
// socket; a later process finds it there, asks it to come forward ("open app
// twice") and leaves. The socket lives in XDG_RUNTIME_DIR (else the temp
// folder) and only the user may connect to it.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString &socketPath = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketPath();
    // Whether an instance listens on the socket, without asking it for anything.
    static bool isRunning(const QString &socketPath = QString());

    // True when this process is now the one instance. False when another one
    // runs: it has been told to come forward and this process should quit.
    bool claim();
    bool isPrimary() const { return m_server != nullptr; }
    QString socketPath() const { return m_socketPath; }

Q_SIGNALS:
    // Another launch asked this instance to come forward.
    void reopenRequested();

private:
    bool notifyRunningInstance();
    void onNewConnection();

    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
