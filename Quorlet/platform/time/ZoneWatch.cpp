/*
 * Turns inotify events on one folder into zoneFilesChanged. The constructor leaves either a
 * watched descriptor with its notifier or m_fd at -1, the state isWatching() and the destructor go
 * by. Once the descriptor is readable, readable() empties the queue, matches names and emits last.
 */
#include "platform/time/ZoneWatch.h"

#include <QDebug>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

ZoneWatch::ZoneWatch(const QString &folder, QObject *parent) : QObject(parent)
{
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const int watch = m_fd < 0 ? -1
                               : ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                                                     IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE
                                                         | IN_MOVED_FROM | IN_ONLYDIR);
    if (watch < 0) {
        qInfo().noquote() << "[TIME] cannot watch" << folder << "for a changed time zone ("
                                 + QString::fromLocal8Bit(std::strerror(errno)) + "): it is noticed within the hour";
        if (m_fd >= 0)
            ::close(m_fd);
        // Makes isWatching() false and keeps the destructor from closing the descriptor again.
        m_fd = -1;
        return;
    }
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ZoneWatch::readable);
}

ZoneWatch::~ZoneWatch()
{
    if (m_fd >= 0) {
        // Goes before the close, so that the notifier never watches a closed descriptor.
        delete m_notifier;
        ::close(m_fd);
    }
}

void ZoneWatch::readable()
{
    alignas(inotify_event) char buffer[4096];
    bool zone = false;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break; // EAGAIN: all read
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // An event about the folder itself or a queue overflow carries no name.
            if (event->len > 0) {
                const char *name = event->name;
                if (std::strcmp(name, "localtime") == 0 || std::strcmp(name, "timezone") == 0)
                    zone = true;
            }
            // len includes padding: "localtime" with its NUL is 10 bytes, padded to 16, so the
            // step is 16 + 16 = 32.
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
        }
    }
    if (zone)
        Q_EMIT zoneFilesChanged();
}
