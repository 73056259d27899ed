#include "platform/system/RunningApplications.h"
#include "platform/desktop/BaseDirectories.h"

#include "platform/LocalFile.h"
#include "platform/system/FileReader.h"
#include "platform/system/ProcessScan.h"
#include "platform/text/OutsideText.h"

#include <QDir>
#include <QDirIterator>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace {
// The kernel marks its own threads with this flag in field 9 of stat.
constexpr unsigned long kKernelThreadFlag = 0x00200000;

struct StatHead
{
    QByteArray command;
    char state = 0;
    unsigned long flags = 0;
};

// pid (comm) state ppid pgrp session tty tpgid flags ...
bool parseHead(const char *data, long size, StatHead &out)
{
    const char *end = data + size;
    const char *open = static_cast<const char *>(memchr(data, '(', size_t(size)));
    const char *close = nullptr;
    for (const char *q = end - 1; q > data; --q) {
        if (*q == ')') {
            close = q;
            break;
        }
    }
    if (!open || !close || close < open || close + 2 >= end)
        return false;
    out.command = QByteArray(open + 1, int(close - open - 1));
    const char *p = close + 2;
    out.state = *p;
    int field = 3;
    while (p < end && field < 9) {
        while (p < end && *p != ' ')
            ++p;
        ++p;
        ++field;
    }
    unsigned long flags = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        flags = flags * 10 + unsigned(*p - '0');
    out.flags = flags;
    return field == 9;
}

QString programOf(const QString &exec)
{
    // The first word that is neither "env" nor an assignment, without quotes
    // and directories.
    const QStringList words = exec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString word : words) {
        if (word == QLatin1String("env") || word.contains(QLatin1Char('=')))
            continue;
        word.remove(QLatin1Char('"'));
        word.remove(QLatin1Char('\''));
        return word.section(QLatin1Char('/'), -1).toLower();
    }
    return {};
}

struct ParsedEntry
{
    QString name;
    QStringList keys;
};

bool parseDesktopFile(const QString &path, const QString &id, ParsedEntry &out)
{
    // Any file may sit in an applications folder: only a regular one is read.
    const std::optional<QByteArray> bytes = LocalFile::read(path, 1 << 20);
    if (!bytes)
        return false;
    const QByteArray locale = QLocale().name().toUtf8(); // "de_DE"
    const QByteArray language = locale.left(locale.indexOf('_'));
    const QByteArray nameLocaleKey = "Name[" + locale + ']', nameLanguageKey = "Name[" + language + ']';
    QString name, nameLocale, nameLanguage, exec, tryExec, wmClass;
    bool inEntry = false, hidden = false;
    // Lines are looked at as bytes and only the values of the keys read here
    // are decoded: a file may hold a megabyte of lines, and going through
    // each as text made 200 such files keep the lister busy (and the quit
    // waiting for it) for tens of seconds.
    const QByteArrayView text(*bytes);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(at, end - at).trimmed();
        at = end + 1;
        if (line.startsWith('[')) {
            if (inEntry)
                break;
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArrayView key = line.first(eq).trimmed();
        const auto value = [&] { return QString::fromUtf8(line.sliced(eq + 1)).trimmed(); };
        if (key == "Name")
            name = value();
        else if (key == nameLocaleKey)
            nameLocale = value();
        else if (key == nameLanguageKey)
            nameLanguage = value();
        else if (key == "Exec")
            exec = value();
        else if (key == "TryExec")
            tryExec = value();
        else if (key == "StartupWMClass")
            wmClass = value();
        else if (key == "Hidden")
            hidden = value() == QLatin1String("true");
    }
    if (hidden)
        return false;
    // Kept for the whole run and drawn in the processes rows: the one-line
    // form, never the file's text as it stands.
    out.name = OutsideText::oneLine(!nameLocale.isEmpty() ? nameLocale : !nameLanguage.isEmpty() ? nameLanguage : name);
    if (out.name.isEmpty())
        return false;
    out.keys.clear();
    for (const QString &k : {programOf(exec), programOf(tryExec), wmClass.toLower(), id.toLower()})
        if (!k.isEmpty() && !out.keys.contains(k))
            out.keys << k;
    return true;
}
} // namespace

RunningApplications::RunningApplications(const QString &root, uid_t uid, const QStringList &applicationDirs)
    : m_procDir((root + QStringLiteral("/proc/")).toLocal8Bit()), m_uid(uid),
      m_applicationDirs(applicationDirs.isEmpty() ? defaultApplicationDirs() : applicationDirs)
{
}

QStringList RunningApplications::defaultApplicationDirs()
{
    QStringList dirs;
    dirs << BaseDirectories::dataHome() + QStringLiteral("/applications");
    for (const QString &d : BaseDirectories::dataDirs())
        dirs << d + QStringLiteral("/applications");
    return dirs;
}

void RunningApplications::loadEntries()
{
    m_entriesLoaded = true;
    ParsedEntry parsed;
    for (const QString &dir : std::as_const(m_applicationDirs)) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Entries in subdirectories have ids joined by '-' (kde/foo -> kde-foo).
            QString id = QDir(dir).relativeFilePath(path);
            id.chop(8);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (!parseDesktopFile(path, id, parsed))
                continue;
            for (const QString &key : std::as_const(parsed.keys))
                if (!m_entries.contains(key))
                    m_entries.insert(key, DesktopEntry{id, parsed.name});
        }
    }
}

const QHash<QString, RunningApplications::DesktopEntry> &RunningApplications::entries()
{
    if (!m_entriesLoaded)
        loadEntries();
    return m_entries;
}

const RunningApplications::DesktopEntry *RunningApplications::entryForCommand(const QString &command)
{
    if (command.isEmpty())
        return nullptr;
    const QString key = command.toLower();
    const QHash<QString, DesktopEntry> &all = entries();
    auto it = all.constFind(key);
    if (it != all.constEnd())
        return &*it;
    if (command.toUtf8().size() < 15)
        return nullptr;
    auto cached = m_prefixCache.find(key);
    if (cached != m_prefixCache.end()) {
        cached->seen = m_pass;
        return cached->entry;
    }
    const DesktopEntry *found = nullptr;
    for (auto e = all.constBegin(); e != all.constEnd() && !found; ++e)
        if (e.key().startsWith(key))
            found = &*e;
    m_prefixCache.insert(key, PrefixMatch{found, m_pass});
    return found;
}

bool RunningApplications::list(std::vector<RunningApplication> &out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    out.clear();
    if (!m_entriesLoaded)
        loadEntries();
    DIR *dir = ::opendir(m_procDir.constData());
    if (!dir)
        return false;
    const int dirFd = ::dirfd(dir);
    const long page = ProcessScanner::pageSize();
    char path[32];
    char buffer[1024];
    StatHead head;
    ProcessSample sample;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] < '1' || name[0] > '9')
            continue;
        const size_t nameLen = strlen(name);
        if (nameLen + 6 > sizeof(path))
            continue;
        struct stat owner;
        if (::fstatat(dirFd, name, &owner, 0) != 0 || owner.st_uid != m_uid)
            continue;
        memcpy(path, name, nameLen);
        memcpy(path + nameLen, "/stat", 6);
        const long n = SystemFiles::readSmall(dirFd, path, buffer, sizeof buffer);
        if (n <= 0 || !parseHead(buffer, n, head) || !parseProcessStat(buffer, n, sample))
            continue;
        if ((head.flags & kKernelThreadFlag) || head.state == 'Z' || head.state == 'X' || sample.pid <= 0)
            continue;
        RunningApplication app;
        app.pid = sample.pid;
        // Matched as the kernel has it; shown in its one-line form (a process
        // may name itself with any bytes but NUL).
        const QString command = QString::fromUtf8(head.command);
        if (const DesktopEntry *e = entryForCommand(command)) {
            app.localizedName = e->name;
            app.bundleIdentifier = e->id;
        }
        app.command = OutsideText::oneLine(command);
        app.residentBytes = qint64(sample.rssPages) * page;
        out.push_back(std::move(app));
    }
    ::closedir(dir);
    // Names of processes that have ended are not asked for again: only the
    // names this pass met stay, so short-lived programs with changing names
    // do not grow the cache for the whole run.
    m_prefixCache.removeIf([pass = m_pass](QHash<QString, PrefixMatch>::iterator it) { return it->seen != pass; });
    ++m_pass;
    std::sort(out.begin(), out.end(), [](const RunningApplication &a, const RunningApplication &b) { return a.pid < b.pid; });
    return true;
}
