#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// Tells when the machine's time zone may have changed: when "localtime" or
// "timezone" in the system folder (/etc) is written, replaced or removed.
// The folder is watched with inotify, not the files: /etc/localtime is a
// symbolic link that a zone change replaces, and a watch on a file follows
// the file that was replaced. No polling; a folder that cannot be watched is
// said once and leaves changes to the hourly check of the caller.
class ZoneWatch : public QObject
{
    Q_OBJECT
public:
    // folder: /etc, or a test's own.
    explicit ZoneWatch(const QString &folder = QStringLiteral("/etc"), QObject *parent = nullptr);
    ~ZoneWatch() override;

    bool isWatching() const { return m_fd >= 0; }

Q_SIGNALS:
    // One of the zone files changed (one signal for a burst of events).
    void zoneFilesChanged();

private:
    void readable();
    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};
