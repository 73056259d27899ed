#pragma once

#include "platform/calendar/CalendarStore.h"

#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>
#include <QSet>
#include <memory>
#include <string>
#include <unordered_map>

class SerialQueue;

// What the reads need of each iCalendar file, kept per file while its path,
// modification time and size stay the same: the items of the last window
// read and the calendar's name and colour, never the parsed file itself (a
// large calendar parses to many times its size). A file is parsed again when
// it changes or another window is read. Lives on the reading thread only.
class ICalendarFileCache
{
public:
    ICalendarFileCache();
    ~ICalendarFileCache();
    ICalendarFileCache(const ICalendarFileCache &) = delete;
    ICalendarFileCache &operator=(const ICalendarFileCache &) = delete;

    // How many files were parsed (not served from the cache) so far.
    int parseCount() const { return m_parses; }
    // How many events and reminders the cache holds, over all files.
    qsizetype keptItems() const;

    struct Entry;
    // The file's items for [windowStart, windowEnd); an entry that is not
    // usable when the file is unreadable, too large or malformed (logged once
    // per version of the file).
    const Entry &entryFor(const QString &path, const QDateTime &windowStart, const QDateTime &windowEnd);
    // Forgets files not seen in the last read.
    void prune(const QSet<QString> &seen);

private:
    std::unordered_map<std::string, std::unique_ptr<Entry>> m_entries;
    int m_parses = 0;
};

// The calendar store over iCalendar files. Every configured folder holds
// calendars: a subfolder of .ics files (as vdirsyncer and khal write them,
// title from its "displayname" file, colour from its "color" file) or a
// single .ics file directly in the folder (title X-WR-CALNAME, colour COLOR or
// X-APPLE-CALENDAR-COLOR). Files are only read. Access means that at least one
// configured folder can be read.
class ICalendarFileStore : public CalendarStore
{
    Q_OBJECT
public:
    // Files larger than this are skipped.
    static constexpr qint64 kMaxFileSize = 10 * 1024 * 1024;
    // Instances of one recurring item looked at per read, at most.
    static constexpr int kMaxInstancesPerItem = 2000;

    // Empty folders: the "calendar_folders" setting, else the default folders.
    explicit ICalendarFileStore(QStringList folders = {}, QObject *parent = nullptr);
    ~ICalendarFileStore() override;

    // "$XDG_DATA_HOME/calendars" (or ~/.local/share/calendars) and "~/.calendars".
    static QStringList defaultFolders();
    // The "calendar_folders" setting (a list of paths), else the defaults.
    static QStringList configuredFolders();

    QStringList folders() const { return m_folders; }
    void fetch(const QDateTime &windowStart, const QDateTime &windowEnd, Completion completion) override;

    // The read itself, on the calling thread (the worker, and tests).
    // watched receives every folder and file looked at.
    static CalendarStoreSnapshot read(const QStringList &folders, const QDateTime &windowStart,
                                      const QDateTime &windowEnd, ICalendarFileCache &cache,
                                      QStringList *watched = nullptr);

    // Delay that gathers a burst of file changes into one storeChanged.
    void setCoalescingInterval(int ms) { m_coalesce.setInterval(ms); }
    // Waits for the reads queued so far (tests and benchmarks).
    void waitUntilIdle();

private:
    void watch(const QStringList &paths);
    void pathChanged(const QString &path);

    QStringList m_folders;
    // Parents of configured folders that did not exist at start.
    QSet<QString> m_parents;
    std::unique_ptr<SerialQueue> m_queue;
    std::shared_ptr<ICalendarFileCache> m_cache;
    QFileSystemWatcher m_watcher;
    QTimer m_coalesce;
};
