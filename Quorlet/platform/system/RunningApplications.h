#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <mutex>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

// One application the user runs: a process of the current user that is
// neither a kernel thread nor a zombie.
struct RunningApplication
{
    int pid = 0;
    // The matching desktop entry's Name; empty when no entry matches.
    QString localizedName;
    // The desktop entry's id ("firefox-esr" for firefox-esr.desktop); empty
    // when no entry matches.
    QString bundleIdentifier;
    // The process's own name (/proc/[pid]/comm, at most 15 bytes).
    QString command;
    // Resident size in bytes; -1 when it could not be read.
    qint64 residentBytes = -1;
};

// Lists the running applications from <root>/proc in one pass over the
// directory: each process's stat file is read once into a reused buffer
// (state, kernel-thread flag, name and resident pages), its owner from the
// directory entry. Names come from the desktop entries of the XDG data
// directories, read once on first use. No child process, no shell.
//
// list() may run on a worker thread; calls are serialised.
class RunningApplications
{
public:
    // root: a directory holding "proc" (tests); uid: whose processes count;
    // applicationDirs: where desktop entries are read (empty: the XDG ones).
    explicit RunningApplications(const QString &root = QString(), uid_t uid = ::getuid(),
                                 const QStringList &applicationDirs = {});

    // Fills out (cleared first, capacity kept) in ascending pid order.
    bool list(std::vector<RunningApplication> &out);

    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS/applications.
    static QStringList defaultApplicationDirs();

    struct DesktopEntry
    {
        QString id;
        QString name;
    };
    // Desktop entries by the names a process of theirs carries: the program of
    // Exec (and TryExec), StartupWMClass and the id, lower-cased. The first
    // directory that names a program wins, as with the XDG lookup order.
    const QHash<QString, DesktopEntry> &entries();
    // The entry a process name belongs to; null when none. Names of 15 bytes
    // are the kernel's cut of a longer one and match by prefix; such matches
    // are kept while a process of that name runs (until the next list()
    // that does not meet it).
    const DesktopEntry *entryForCommand(const QString &command);
    // How many prefix matches are kept now.
    qsizetype keptPrefixMatches() const { return m_prefixCache.size(); }

private:
    void loadEntries();

    std::mutex m_lock;
    QByteArray m_procDir;
    uid_t m_uid;
    QStringList m_applicationDirs;
    bool m_entriesLoaded = false;
    QHash<QString, DesktopEntry> m_entries;
    // Matches by prefix of the names of running processes, with the pass of
    // list() that last met each.
    struct PrefixMatch
    {
        const DesktopEntry *entry = nullptr;
        quint64 seen = 0;
    };
    QHash<QString, PrefixMatch> m_prefixCache;
    quint64 m_pass = 0;
};
