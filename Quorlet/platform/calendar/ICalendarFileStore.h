#pragma once

#include "platform/calendar/CalendarStore.h"

#include <QFileSystemWatcher>
#include <QStringList>
#include <QTimer>
#include <QSet>
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>

class SerialQueue;

// How much work one read may do. A file that needs more than its share is
// refused (logged with its path, its calendar marked as partly unreadable)
// and that version of it is not tried again; a file that finds the read's
// total spent is left out of this read only. Either way the other files'
// items are listed.
struct ICalendarReadLimits
{
    // Content lines handed to the parser, after the lines of properties that
    // are never read are left out: what the parsed tree costs (about 300
    // bytes a line, a rule counting as ten lines) and what the parse takes.
    qint64 linesPerFile = 150000;
    qint64 linesPerRead = 1000000;
    // Steps of recurrence rules (one instance each, in the window or not;
    // up to some 40 us each for a rule with BY parts).
    qint64 stepsPerFile = 50000;
    qint64 stepsPerRead = 200000;
    // Events and reminders listed.
    qint64 itemsPerFile = 5000;
    qint64 itemsPerRead = 20000;
    // Folders looked into below each calendar folder (three levels at most),
    // and calendar files read.
    int foldersPerRead = 256;
    int filesPerRead = 10000;
};

// What one read has spent so far, and whether it should stop.
struct ICalendarReadBudget
{
    ICalendarReadLimits limits;
    // Set by the store when it goes: the read stops at the next step.
    const std::atomic<bool> *cancel = nullptr;
    qint64 lines = 0;
    qint64 steps = 0;
    qint64 items = 0;
    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
};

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
    // usable when the file is unreadable, too large, malformed or needs more
    // work than a file may take (logged once per version of the file), or
    // when the read's budget is spent or the read was cancelled (not kept:
    // the next read tries again).
    const Entry &entryFor(const QString &path, const QDateTime &windowStart, const QDateTime &windowEnd,
                          ICalendarReadBudget &budget);
    // Forgets files not seen in the last read.
    void prune(const QSet<QString> &seen);

private:
    std::unordered_map<std::string, std::unique_ptr<Entry>> m_entries;
    // Returned for a file left out of one read.
    std::unique_ptr<Entry> m_leftOut;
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
    // Folders and files watched for changes, at most (folders first).
    static constexpr int kMaxWatchedPaths = 1024;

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
    // watched receives every folder and then every file looked at. It never
    // leaves the calendar folders: a folder or file whose real path lies
    // outside its calendar folder is skipped, and so is a calendar folder
    // that links to a folder above itself (the whole tree would be read).
    // A set cancel flag ends the read early with what it has.
    static CalendarStoreSnapshot read(const QStringList &folders, const QDateTime &windowStart,
                                      const QDateTime &windowEnd, ICalendarFileCache &cache,
                                      QStringList *watched = nullptr, const ICalendarReadLimits &limits = {},
                                      const std::atomic<bool> *cancel = nullptr);

    // Delay that gathers a burst of file changes into one storeChanged.
    void setCoalescingInterval(int ms) { m_coalesce.setInterval(ms); }
    // The bounds of the reads from now on (tests).
    void setReadLimits(const ICalendarReadLimits &limits) { m_limits = limits; }
    // Reads begun on the worker so far, and folders and files watched (tests).
    int readsStarted() const { return m_readsStarted->load(); }
    int watchedPathCount() const { return int(m_watcher.files().size() + m_watcher.directories().size()); }
    // Waits for the reads queued so far (tests and benchmarks).
    void waitUntilIdle();

private:
    void watch(const QStringList &paths);
    void pathChanged(const QString &path);

    QStringList m_folders;
    // Parents of configured folders that did not exist at start.
    QSet<QString> m_parents;
    // Set when the store goes: a read in progress stops, queued ones do nothing.
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::shared_ptr<std::atomic<int>> m_readsStarted = std::make_shared<std::atomic<int>>(0);
    ICalendarReadLimits m_limits;
    bool m_loggedWatchCap = false;
    std::unique_ptr<SerialQueue> m_queue;
    std::shared_ptr<ICalendarFileCache> m_cache;
    QFileSystemWatcher m_watcher;
    QTimer m_coalesce;
};
