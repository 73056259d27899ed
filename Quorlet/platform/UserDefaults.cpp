#include "platform/UserDefaults.h"
#include "platform/desktop/BaseDirectories.h"

#include "platform/Queues.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QSettings>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex g_lock;
QString g_rootOverride;
QMutex g_handlerLock;
std::function<void(const QString &)> g_failureHandler;
std::atomic<int> g_lockTimeoutMs{500};
std::atomic<int> g_retryDelayMs{30000};
QMutex g_observerLock;
std::function<void(const QString &, const QByteArray &)> g_writeObserver;

bool writesAreObserved()
{
    QMutexLocker locker(&g_observerLock);
    return bool(g_writeObserver);
}

std::map<QString, std::unique_ptr<UserDefaults>> &registry()
{
    // Never destroyed: the save worker may still hold a store while the process exits.
    static auto *r = new std::map<QString, std::unique_ptr<UserDefaults>>();
    return *r;
}

QString storageRoot()
{
    if (!g_rootOverride.isEmpty())
        return g_rootOverride;
    return BaseDirectories::configHome() + QStringLiteral("/Quorlet");
}

// Keys may contain '/', which QSettings treats as a group separator; keys of
// this store are flat, so the slash is escaped on the way in and out.
QString encodeKey(const QString &key)
{
    QString k = key;
    k.replace(QLatin1Char('%'), QStringLiteral("%25"));
    k.replace(QLatin1Char('/'), QStringLiteral("%2F"));
    k.replace(QLatin1Char('\\'), QStringLiteral("%5C"));
    return k;
}

QString decodeKey(const QString &key)
{
    QString k = key;
    k.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    k.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    k.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return k;
}

// A key of the [General] section as the INI form writes it.
QByteArray iniKey(const QString &key)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const QChar c : key) {
        const char16_t ch = c.unicode();
        if (ch == u'/')
            out += '\\';
        else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_'
                 || ch == u'-' || ch == u'.')
            out += char(ch);
        else if (ch <= 0xFF)
            out += '%', out += hex[ch >> 4], out += hex[ch & 15];
        else
            out += "%U", out += hex[(ch >> 12) & 15], out += hex[(ch >> 8) & 15], out += hex[(ch >> 4) & 15],
                out += hex[ch & 15];
    }
    return out;
}

// The lines of the file's [General] part as key text -> value text, and
// whether every line is a setting, a section, a comment or blank and no key
// is given two values. A key given more than once (a second [General] of a
// hand edit or a merge) has its values, in the file's order, in repeated.
bool scanLines(const QByteArray &bytes, QHash<QByteArray, QByteArray> &general,
               QHash<QByteArray, QList<QByteArray>> *repeated = nullptr)
{
    QHash<QByteArray, QList<QByteArray>> all;
    bool whole = true;
    bool inGeneral = true;
    for (const QByteArray &rawLine : bytes.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inGeneral = line == "[General]";
            if (!line.endsWith(']'))
                whole = false;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) {
            whole = false;
            continue;
        }
        const QByteArray value = line.mid(eq + 1).trimmed();
        // A quoted value whose closing quote is missing was cut off (a file
        // cut short by a full disk or a crash): the library reads it to the end
        // of the line as if it were whole.
        bool quoted = false;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (quoted && value[i] == '\\')
                ++i;
            else if (value[i] == '"')
                quoted = !quoted;
        }
        if (quoted)
            whole = false;
        if (inGeneral) {
            const QByteArray key = line.left(eq).trimmed();
            general.insert(key, value);
            QList<QByteArray> &values = all[key];
            if (!values.contains(value))
                values.append(value);
        }
    }
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        whole = false;
        if (repeated)
            repeated->insert(it.key(), it.value());
    }
    return whole;
}

// A value the settings library gave back as text because its end is missing:
// its typed form ("@ByteArray(...)") lost the closing parenthesis. Such text is
// no value of the user's; for data, what precedes the cut is set in bytes.
bool isCutTypedValue(const QVariant &value, QByteArray *bytes, const QByteArray &fileText)
{
    if (value.typeId() != QMetaType::QString)
        return false;
    // A text of the user's that begins with '@' is written "@@...".
    const QByteArray unquoted = fileText.startsWith('"') ? fileText.mid(1) : fileText;
    const QString text = value.toString();
    if (!fileText.isEmpty() && (!unquoted.startsWith('@') || unquoted.startsWith("@@")))
        return false;
    if (fileText.isEmpty() && text.startsWith(QStringLiteral("@@")))
        return false;
    if (!text.startsWith(QLatin1Char('@')) || text.endsWith(QLatin1Char(')')))
        return false;
    static const char *const kTypes[] = {"@ByteArray(", "@String(", "@Variant(", "@DateTime(",
                                         "@Rect(",      "@Size(",   "@Point("};
    for (const char *type : kTypes) {
        const QLatin1String prefix(type);
        // Cut inside the marker itself ("@Byte"): nothing of the value is left.
        if (text.size() < prefix.size() && prefix.startsWith(text)) {
            bytes->clear();
            return true;
        }
        if (!text.startsWith(prefix))
            continue;
        if (prefix == QLatin1String("@ByteArray("))
            *bytes = text.mid(prefix.size()).toLatin1();
        else if (prefix == QLatin1String("@String("))
            *bytes = text.mid(prefix.size()).toUtf8();
        return true;
    }
    return false;
}

constexpr const char kScratchPrefix[] = "quorlet-settings-";

QString scratchBase()
{
    const QString runtime = BaseDirectories::runtimeDir();
    return !runtime.isEmpty() && QFileInfo(runtime).isWritable() ? runtime : QDir::tempPath();
}

// Scratch folders of processes that are gone (a kill, a crash) are removed:
// each carries the number of the process that made it. One without a number
// was made by an older version; it is removed once it is a day old, as such a
// process may still run.
void removeStaleScratchFolders()
{
    const QDir folder(scratchBase());
    const QString prefix = QLatin1String(kScratchPrefix);
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    for (const QFileInfo &entry :
         folder.entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isSymLink() || entry.ownerId() != ::getuid())
            continue;
        const QString rest = entry.fileName().mid(prefix.size());
        const qsizetype dash = rest.indexOf(QLatin1Char('-'));
        bool numbered = false;
        const qint64 pid = dash > 0 ? rest.left(dash).toLongLong(&numbered) : 0;
        if (numbered && pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM))
            continue; // its process still runs
        if (!numbered && entry.lastModified().toUTC() > dayAgo)
            continue;
        if (QDir(entry.absoluteFilePath()).removeRecursively())
            qInfo().noquote() << "[DEFAULTS] removed" << entry.absoluteFilePath() << "left by a Quorlet that ended";
    }
}

// Scratch files of the INI conversion, in a private folder of this process.
// QSettings keeps parsed files by name, so each use gets a new one.
QString scratchFile()
{
    static std::mutex lock;
    static std::unique_ptr<QTemporaryDir> dir;
    static quint64 serial = 0;
    std::lock_guard<std::mutex> guard(lock);
    if (!dir || !dir->isValid()) {
        dir = std::make_unique<QTemporaryDir>(scratchBase() + QLatin1Char('/') + QLatin1String(kScratchPrefix)
                                              + QString::number(QCoreApplication::applicationPid())
                                              + QStringLiteral("-XXXXXX"));
        if (!dir->isValid())
            return QString();
    }
    return dir->filePath(QStringLiteral("s%1.conf").arg(++serial));
}

void removeScratch(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral(".lock"));
}

// Where a save of path goes: through a symbolic link (a dotfile manager's) to
// the file it names, so that the link stays a link.
QString writeTarget(const QString &path)
{
    QString target = path;
    for (int hops = 0; hops < 16; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            return target;
        target = info.symLinkTarget();
    }
    return path; // a loop of links: the link itself is replaced
}

// Writes bytes to path atomically: a temporary file beside it (mode 0600),
// fdatasync, rename. Empty on success, else why not.
QString writeAtomically(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("cannot create a file in %1: %2")
            .arg(QFileInfo(path).absolutePath(), QString::fromLocal8Bit(std::strerror(errno)));
    QString failure;
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        failure = QStringLiteral("cannot set its mode");
    qsizetype done = 0;
    while (failure.isEmpty() && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failure = QStringLiteral("write: ") + QString::fromLocal8Bit(std::strerror(n < 0 ? errno : ENOSPC));
        else
            done += n;
    }
    if (failure.isEmpty() && ::fdatasync(fd) != 0)
        failure = QStringLiteral("fdatasync: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (::close(fd) != 0 && failure.isEmpty())
        failure = QStringLiteral("close: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (failure.isEmpty() && ::rename(temp.constData(), target.constData()) != 0)
        failure = QStringLiteral("rename: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (!failure.isEmpty()) {
        ::unlink(temp.constData());
        return failure;
    }
    // The new name must reach the disk too, or a crash may bring the old file back.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return QString();
}

// A settings file larger than this is no settings file of ours.
constexpr qint64 kMaxSettingsBytes = 64ll * 1024 * 1024;

// What the file at path holds, read without waiting and without end: only a
// regular file of bounded size is read (a named pipe would wait for a writer
// for ever, a link to a device would read for ever). Empty when it was read,
// else why not; notAFile is set when path is no regular file at all.
QString readSettingsFile(const QString &path, QByteArray &bytes, bool *notAFile)
{
    *notAFile = false;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        return QStringLiteral("cannot open: ") + QString::fromLocal8Bit(std::strerror(errno));
    const auto kind = [](mode_t mode) -> QString {
        if (S_ISREG(mode))
            return QString();
        if (S_ISFIFO(mode))
            return QStringLiteral("a named pipe, not a file");
        if (S_ISCHR(mode) || S_ISBLK(mode))
            return QStringLiteral("a device, not a file");
        if (S_ISDIR(mode))
            return QStringLiteral("a folder, not a file");
        return QStringLiteral("not a regular file");
    };
    QString why = kind(st.st_mode);
    if (!why.isEmpty()) {
        *notAFile = true;
        return why;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return QStringLiteral("cannot open: ") + QString::fromLocal8Bit(std::strerror(errno));
    // It may have been replaced between the look and the opening.
    if (::fstat(fd, &st) != 0 || !(why = kind(st.st_mode)).isEmpty()) {
        ::close(fd);
        *notAFile = true;
        return why.isEmpty() ? QStringLiteral("not a regular file") : why;
    }
    bytes.clear();
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = QStringLiteral("cannot read: ") + QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        if (n == 0)
            break;
        bytes.append(chunk.constData(), n);
        if (bytes.size() > kMaxSettingsBytes) {
            why = QStringLiteral("larger than %1 MB").arg(kMaxSettingsBytes / (1024 * 1024));
            break;
        }
    }
    ::close(fd);
    if (!why.isEmpty())
        bytes.clear();
    return why;
}

// Length of the well-formed UTF-8 sequence at i, or 0 when the byte there
// starts none.
int utf8SequenceLength(const QByteArray &b, qsizetype i)
{
    const uchar c = uchar(b[i]);
    if (c < 0x80)
        return 1;
    int n = 0;
    uchar low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF)
        n = 2;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
    else
        return 0;
    if (i + n > b.size())
        return 0;
    for (int k = 1; k < n; ++k) {
        const uchar t = uchar(b[i + k]);
        if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF))
            return 0;
    }
    return n;
}

// The text with what is not UTF-8 made readable without losing it: a NUL
// becomes the settings format's own escape for it, any other stray byte the
// character of the same number, which a stored byte array reads back as that
// very byte. bad counts the bytes repaired.
QByteArray repairedText(const QByteArray &bytes, int *bad)
{
    QByteArray out;
    out.reserve(bytes.size() + 16);
    *bad = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar c = uchar(bytes[i]);
        if (c == 0) {
            // An escape reads on over digits: digits after it are escaped too.
            out += "\\0";
            ++*bad;
            ++i;
            while (i < bytes.size() && std::isxdigit(uchar(bytes[i]))) {
                out += "\\x" + QByteArray::number(uchar(bytes[i]), 16);
                ++i;
            }
            continue;
        }
        const int n = utf8SequenceLength(bytes, i);
        if (n > 0) {
            out.append(bytes.constData() + i, n);
            i += n;
            continue;
        }
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
        ++*bad;
        ++i;
    }
    return out;
}

// Why an existing settings file cannot be used at all, or empty when it can
// (or is absent). bytes receives its content.
QString unreadableReason(const QString &path, QByteArray &bytes, int *repaired)
{
    *repaired = 0;
    QFileInfo info(path);
    if (!info.exists())
        return QString();
    bool notAFile = false;
    const QString why = readSettingsFile(path, bytes, &notAFile);
    if (!why.isEmpty())
        return why;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (!utf8.hasError() && !bytes.contains('\0'))
        return QString();
    // A stray byte (a disk error, an editor's slip) must not cost every other
    // setting: a text file with a few such bytes is read with them repaired.
    // Mostly binary data is no settings file.
    int bad = 0;
    const QByteArray text2 = repairedText(bytes, &bad);
    if (qint64(bad) * 100 > bytes.size())
        return bytes.contains('\0') ? QStringLiteral("not a text file") : QStringLiteral("not UTF-8 text");
    bytes = text2;
    *repaired = bad;
    return QString();
}

// One value of the settings text, as the settings library reads it alone.
std::optional<QVariant> readOneValue(const QByteArray &iniKeyText, const QByteArray &valueText)
{
    const QString scratch = scratchFile();
    if (scratch.isEmpty())
        return std::nullopt;
    std::optional<QVariant> out;
    if (writeAtomically(scratch, "[General]\n" + iniKeyText + "=" + valueText + "\n").isEmpty()) {
        QSettings one(scratch, QSettings::IniFormat);
        const QStringList keys = one.allKeys();
        if (one.status() == QSettings::NoError && keys.size() == 1)
            out = one.value(keys.first());
    }
    removeScratch(scratch);
    return out;
}

// A lock older than this was left by a crash (or another machine).
constexpr int kStaleLockMs = 10000;

// Whether a process of this machine holds a lock on the file numbered inode:
// QLockFile keeps its lock file locked (flock) for as long as it holds it,
// and /proc/locks, which every user may read, names each lock's file by
// device and inode. Only the inode is compared: the device there is the file
// system's, which a stat on btrfs or overlayfs does not give, and a lock on
// another file of the same number only keeps a stale lock a while longer.
// Empty when /proc/locks cannot be read.
std::optional<bool> lockedByAProcess(ino_t inode)
{
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 8394 fe:00:10952800 0 EOF"
    const QByteArray wanted = ':' + QByteArray::number(quint64(inode));
    for (const QByteArray &line : locks.readAll().split('\n'))
        for (const QByteArray &field : line.simplified().split(' '))
            if (field.count(':') == 2 && field.endsWith(wanted))
                return true;
    return false;
}

// Who left a lock file: its process, program and host, as QLockFile writes
// them ("pid\nprogram\nhost\n..."). pid 0 when it does not say.
struct LockOwner
{
    qint64 pid = 0;
    QString program;
    QString host;
    bool ended = false;      // a process of this host that no longer runs
    bool unreadable = false; // another user's file this user may not read
    bool held = false;       // unreadable, and a process of this machine holds it
    bool recent = false;     // unreadable, and younger than a save may last
};

// A lock this user may not read: another user's, left by a run under sudo
// with umask 077 (mode 0600, owned by root). Who made it cannot be read; it
// was left by a process that has ended when no process of this machine holds
// it and it is older than any save lasts (QLockFile itself counts such a lock
// stale by its age, but cannot remove it: it opens it for writing first).
LockOwner unreadableLockOwner(const QString &lockPath, struct stat *seen)
{
    LockOwner owner;
    owner.unreadable = true;
    struct stat st;
    if (::lstat(QFile::encodeName(lockPath).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return owner;
    if (seen)
        *seen = st;
    const std::optional<bool> held = lockedByAProcess(st.st_ino);
    owner.held = held.value_or(false);
    const qint64 ageMs =
        QDateTime::currentMSecsSinceEpoch() - (qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    owner.recent = std::abs(ageMs) <= kStaleLockMs;
    owner.ended = held == false && !owner.recent;
    return owner;
}

LockOwner readLockOwner(const QString &lockPath, struct stat *seen = nullptr)
{
    LockOwner owner;
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno == EACCES ? unreadableLockOwner(lockPath, seen) : owner;
    struct stat st;
    QByteArray text(512, Qt::Uninitialized);
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        do
            n = ::read(fd, text.data(), size_t(text.size()));
        while (n < 0 && errno == EINTR);
    }
    ::close(fd);
    if (n <= 0)
        return owner;
    if (seen)
        *seen = st;
    const QList<QByteArray> lines = text.left(n).split('\n');
    bool ok = false;
    owner.pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || owner.pid <= 0) {
        owner.pid = 0;
        return owner;
    }
    owner.program = QString::fromUtf8(lines.value(1));
    owner.host = QString::fromUtf8(lines.value(2));
    if (owner.host != QSysInfo::machineHostName() || owner.pid > std::numeric_limits<pid_t>::max())
        return owner; // another machine's process: only its age tells
    if (::kill(pid_t(owner.pid), 0) != 0 && errno == ESRCH) {
        owner.ended = true;
    } else if (!owner.program.isEmpty()) {
        // The number may have gone to another program since.
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(owner.pid)).symLinkTarget();
        if (!exe.isEmpty() && QFileInfo(exe).fileName() != QFileInfo(owner.program).fileName())
            owner.ended = true;
    }
    return owner;
}

// A lock left by a process of this machine that has ended is removed,
// whoever owns the file: QLockFile opens a stale lock for writing before it
// removes it, which fails for a file of another user (left by a run under
// sudo) although the folder is ours and the file may go. The file removed is
// the one that was read, never a lock another process has just made.
void removeEndedLock(const QString &lockPath)
{
    struct stat read;
    const LockOwner owner = readLockOwner(lockPath, &read);
    if (!owner.ended)
        return;
    const QByteArray native = QFile::encodeName(lockPath);
    struct stat now;
    if (::lstat(native.constData(), &now) != 0 || now.st_ino != read.st_ino || now.st_dev != read.st_dev)
        return;
    const QString who = owner.unreadable ? QStringLiteral("a process of another user")
                                         : QStringLiteral("process %1").arg(owner.pid);
    if (::unlink(native.constData()) == 0) {
        qInfo().noquote() << "[DEFAULTS] removed" << lockPath << "left by" << who << "that has ended";
        return;
    }
    // Said once: every save tries again.
    const int error = errno;
    static QMutex lock;
    static QSet<QString> said;
    QMutexLocker locker(&lock);
    if (!said.contains(lockPath)) {
        said.insert(lockPath);
        qWarning().noquote() << "[DEFAULTS] cannot remove" << lockPath << "left by" << who
                             << "that has ended:" << QString::fromLocal8Bit(std::strerror(error));
    }
}

// Takes the lock of the settings file at path within timeoutMs.
bool takeLock(QLockFile &lock, const QString &lockPath, int timeoutMs)
{
    lock.setStaleLockTime(kStaleLockMs);
    removeEndedLock(lockPath);
    return lock.tryLock(timeoutMs);
}

// Why the lock of the settings file could not be taken, naming who holds it
// only when that process runs.
QString lockFailure(const QString &lockPath, const QLockFile &lock)
{
    const QString folder = QFileInfo(lockPath).absolutePath();
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral("the folder %1 cannot be written").arg(folder);
    if (lock.error() != QLockFile::LockFailedError)
        return QStringLiteral("cannot create %1").arg(lockPath);
    const LockOwner owner = readLockOwner(lockPath);
    if (owner.unreadable && owner.held)
        return QStringLiteral("%1 may not be read and is held by a running process").arg(lockPath);
    if (owner.unreadable && owner.recent)
        return QStringLiteral("%1 may not be read and was made just now").arg(lockPath);
    if (owner.unreadable && !owner.ended)
        return QStringLiteral("%1 may not be read, and whether a process holds it cannot be told").arg(lockPath);
    if (owner.pid == 0 && !owner.ended)
        return QStringLiteral("%1 is in the way and cannot be removed").arg(lockPath);
    if (owner.ended)
        return QStringLiteral("%1 was left by a process that has ended and cannot be removed").arg(lockPath);
    if (owner.host != QSysInfo::machineHostName())
        return QStringLiteral("%1 is held by process %2 on %3").arg(lockPath).arg(owner.pid).arg(owner.host);
    return QStringLiteral("%1 is held by process %2 (%3)")
        .arg(lockPath)
        .arg(owner.pid)
        .arg(QFileInfo(owner.program).fileName());
}

// Temporary files of a save that never finished (the process was killed
// while writing) hold a copy of the settings: removed once no save runs.
void removeStaleTemporaryFiles(const QString &path)
{
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!takeLock(lock, path + QStringLiteral(".lock"), 0))
        return; // a save of another process runs: its file is no leftover
    // Saves are made beside the file a link names (a dotfile manager's), and
    // were made beside the link itself before.
    QStringList places{path};
    const QString target = writeTarget(path);
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(path).absoluteFilePath())
        places << target;
    for (const QString &place : places) {
        const QFileInfo file(place);
        QDir folder = file.absoluteDir();
        for (const QString &name : folder.entryList({file.fileName() + QStringLiteral(".tmp-*")},
                                                    QDir::Files | QDir::Hidden | QDir::System)) {
            if (folder.remove(name))
                qInfo().noquote() << "[DEFAULTS] removed" << folder.filePath(name)
                                  << "left by a save that never finished";
        }
    }
}

QString asideName(const QString &path)
{
    const QString base = path + QStringLiteral(".unreadable-")
                         + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    QString name = base;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = base + QLatin1Char('-') + QString::number(n);
    return name;
}

// One worker thread writes every store's file. A save waits a moment after
// the first change so that a burst of changes (a widget dragged across the
// screen) is written once; a save someone waits for goes at once.
class SaveWorker
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kGatherMs = 250;

    static SaveWorker &instance()
    {
        // Never destroyed: a save may still run while the process exits.
        static SaveWorker *worker = new SaveWorker();
        return *worker;
    }

    // Runs save for store after delayMs, or sooner when it is queued already
    // for sooner. A retry of a failed save is marked so: waiting for the
    // store's saves does not wait for it (it may be half a minute away).
    void request(UserDefaults *store, std::function<void()> save, int delayMs, bool retry = false)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const Clock::time_point due = Clock::now() + std::chrono::milliseconds(delayMs);
        auto it = m_jobs.find(store);
        if (it == m_jobs.end()) {
            m_jobs.emplace(store, Job{due, std::move(save), retry});
        } else {
            if (due < it->second.due)
                it->second.due = due;
            if (!retry)
                it->second.retry = false;
        }
        startLocked();
        m_wake.notify_all();
    }

    // Waits until no save of store runs and none but a retry is queued: the
    // save queued when called has run, with the values of that time or newer.
    void waitIdle(UserDefaults *store)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        m_done.wait(guard, [&] {
            if (m_running == store)
                return false;
            auto it = m_jobs.find(store);
            return it == m_jobs.end() || it->second.retry;
        });
    }

private:
    struct Job
    {
        Clock::time_point due;
        std::function<void()> save;
        bool retry = false;
    };

    void startLocked()
    {
        if (m_started)
            return;
        m_started = true;
        std::thread([this] { run(); }).detach();
    }

    void run()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        for (;;) {
            if (m_jobs.empty()) {
                m_wake.wait(guard);
                continue;
            }
            auto next = m_jobs.begin();
            for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it)
                if (it->second.due < next->second.due)
                    next = it;
            if (next->second.due > Clock::now()) {
                m_wake.wait_until(guard, next->second.due);
                continue;
            }
            UserDefaults *store = next->first;
            std::function<void()> save = std::move(next->second.save);
            m_jobs.erase(next);
            m_running = store;
            guard.unlock();
            save();
            guard.lock();
            m_running = nullptr;
            m_done.notify_all();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::map<UserDefaults *, Job> m_jobs;
    UserDefaults *m_running = nullptr;
    bool m_started = false;
};

// What the user hears of, each kind once per run: a save that failed, and a
// settings file that could not be read whole. Said later when no one could
// be told yet (under g_handlerLock).
enum class Notice { SaveFailed, ReadFailed };
bool g_told[2] = {false, false};
QString g_untold[2];

void tellUserOnce(Notice notice, const QString &message)
{
    const int n = int(notice);
    std::function<void(const QString &)> handler;
    {
        QMutexLocker locker(&g_handlerLock);
        if (g_told[n])
            return;
        if (!g_failureHandler || !QCoreApplication::instance() || QCoreApplication::closingDown()) {
            g_untold[n] = message;
            return;
        }
        g_told[n] = true;
        g_untold[n].clear();
        handler = g_failureHandler;
    }
    MainQueue::async([handler, message]() { handler(message); });
}

void flushAllAtExit()
{
    QMutexLocker locker(&g_lock);
    for (auto &entry : registry())
        entry.second->waitForSaved();
}

} // namespace

UserDefaults::UserDefaults(const QString &suiteName)
    : m_suiteName(suiteName)
{
    open();
}

void UserDefaults::open()
{
    QMutexLocker locker(&m_mutex);
    const QString root = storageRoot();
    QDir().mkpath(root);
    const QString name = m_suiteName.isEmpty() ? QStringLiteral("Quorlet") : m_suiteName;
    m_path = root + QLatin1Char('/') + name + QStringLiteral(".conf");
    m_values.clear();
    m_raw.clear();
    m_others.clear();
    m_unreadableCopy.clear();
    m_readError = false;
    m_copyAsideBeforeWrite = false;
    m_saveFailing = false;
    m_lastFailure.clear();
    m_changes = m_savedChanges = 0;

    removeStaleTemporaryFiles(m_path);
    removeStaleScratchFolders();
    QByteArray bytes;
    int repaired = 0;
    QString reason = unreadableReason(m_path, bytes, &repaired);
    QSettings::SettingsMap read;
    QStringList undecoded;
    QHash<QString, QByteArray> cut;
    bool whole = true;
    QHash<QByteArray, QByteArray> lines;
    QHash<QByteArray, QList<QByteArray>> repeated;
    if (reason.isEmpty() && QFileInfo::exists(m_path)) {
        whole = scanLines(bytes, lines, &repeated) && repaired == 0;
        // Parse a copy: QSettings keeps parsed files by name and could answer
        // from an older reading of this one.
        QString scratch = scratchFile();
        if (scratch.isEmpty() || !writeAtomically(scratch, bytes).isEmpty()) {
            // No room for a copy: read the file itself (reading takes no lock).
            removeScratch(scratch);
            scratch.clear();
        }
        {
            QSettings probe(scratch.isEmpty() ? m_path : scratch, QSettings::IniFormat);
            probe.sync();
            if (probe.status() != QSettings::NoError) {
                reason = QStringLiteral("not in the settings format");
            } else {
                for (const QString &key : probe.allKeys()) {
                    const QVariant value = probe.value(key);
                    QByteArray before;
                    const QByteArray iniText = lines.value(iniKey(key));
                    if (repeated.contains(iniKey(key))) {
                        // Each value the file gives the key is read on its own;
                        // the ones not in use are there for whoever reads it.
                        QList<QByteArray> others;
                        for (const QByteArray &text : repeated.value(iniKey(key))) {
                            const std::optional<QVariant> one = readOneValue(iniKey(key), text);
                            if (!one || (*one == value && one->typeId() == value.typeId()))
                                continue;
                            QByteArray cutOne;
                            others << (isCutTypedValue(*one, &cutOne, text) ? cutOne : one->toByteArray());
                        }
                        if (!others.isEmpty())
                            m_others.insert(key, others);
                    }
                    if (isCutTypedValue(value, &before, iniText)) {
                        // What precedes the cut is kept, so that whole records in it can be read.
                        cut.insert(key, before);
                        undecoded << key;
                    } else if (value.isValid()) {
                        read.insert(key, value);
                    } else {
                        undecoded << key;
                    }
                }
            }
        }
        if (!scratch.isEmpty())
            removeScratch(scratch);
        whole = whole && undecoded.isEmpty();
        for (const QString &key : undecoded)
            m_raw.insert(key, cut.contains(key) ? cut.value(key) : lines.value(iniKey(key)));
    }
    if (!reason.isEmpty()) {
        // The next save would replace a file that could not be read and the
        // user's settings would be gone: move the file aside first and go on
        // with defaults.
        m_readError = true;
        const QString backup = asideName(m_path);
        // A pipe or a device where the file belongs is moved aside too (the
        // link to it, when it is one): the next save puts a file there.
        if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(backup).constData()) == 0) {
            if (QFileInfo(backup).isFile() && !QFileInfo(backup).isSymLink())
                ::chmod(QFile::encodeName(backup).constData(), S_IRUSR | S_IWUSR);
            m_unreadableCopy = backup;
            qWarning().noquote() << "[DEFAULTS] could not read" << m_path << "(" + reason + ") - it was kept at"
                                 << backup << "and defaults are used";
            tellUserOnce(Notice::ReadFailed,
                         QStringLiteral("Quorlet could not read its settings (%1) and starts with its defaults. "
                                        "The file was kept at %2.")
                             .arg(reason, backup));
        } else {
            // It stays where it is; the first save copies it aside first.
            m_copyAsideBeforeWrite = true;
            qWarning().noquote() << "[DEFAULTS] could not read" << m_path << "(" + reason
                                        + ") and could not move it aside; defaults are used";
        }
        return;
    }
    m_values = read;
    if (!whole) {
        m_readError = true;
        m_copyAsideBeforeWrite = true;
        qWarning().noquote() << "[DEFAULTS]" << m_path << "reads only in part"
                             << (undecoded.isEmpty() ? QString()
                                                     : QStringLiteral("(values that do not decode: %1)")
                                                           .arg(undecoded.join(QStringLiteral(", "))))
                             << "- it is copied aside before the next save";
    }
    // The file holds keys and tokens: only its owner may read it.
    if (QFileInfo::exists(m_path)) {
        struct stat st;
        const QByteArray native = QFile::encodeName(m_path);
        if (::stat(native.constData(), &st) == 0 && (st.st_mode & 077) != 0)
            ::chmod(native.constData(), st.st_mode & 0700);
    }
}

UserDefaults &UserDefaults::standard()
{
    return suite(QString());
}

UserDefaults &UserDefaults::suite(const QString &name)
{
    QMutexLocker locker(&g_lock);
    auto &r = registry();
    auto it = r.find(name);
    if (it == r.end()) {
        static bool flushRegistered = false;
        if (!flushRegistered && QCoreApplication::instance()) {
            flushRegistered = true;
            qAddPostRoutine(flushAllAtExit);
        }
        it = r.emplace(name, std::unique_ptr<UserDefaults>(new UserDefaults(name))).first;
    }
    return *it->second;
}

void UserDefaults::setStorageRootForTesting(const QString &directory)
{
    QMutexLocker locker(&g_lock);
    g_rootOverride = directory;
    {
        QMutexLocker handlerLocker(&g_handlerLock);
        for (int n = 0; n < 2; ++n) {
            g_told[n] = false;
            g_untold[n].clear();
        }
    }
    for (auto &entry : registry()) {
        entry.second->waitForSaved();
        entry.second->open();
    }
}

void UserDefaults::setWriteFailureHandler(std::function<void(const QString &)> handler)
{
    QString untold[2];
    {
        QMutexLocker locker(&g_handlerLock);
        g_failureHandler = std::move(handler);
        if (g_failureHandler)
            for (int n = 0; n < 2; ++n)
                untold[n] = std::exchange(g_untold[n], QString());
    }
    // What happened before the app could show anything is said now.
    for (int n = 0; n < 2; ++n)
        if (!untold[n].isEmpty())
            tellUserOnce(Notice(n), untold[n]);
}

void UserDefaults::setTimingForTesting(int lockTimeoutMs, int retryDelayMs)
{
    g_lockTimeoutMs = lockTimeoutMs;
    g_retryDelayMs = retryDelayMs;
}

void UserDefaults::setWriteObserverForTesting(std::function<void(const QString &, const QByteArray &)> seen)
{
    QMutexLocker locker(&g_observerLock);
    g_writeObserver = std::move(seen);
}

UserDefaults::Group::Group(UserDefaults &store) : m_store(store)
{
    QMutexLocker locker(&m_store.m_mutex);
    ++m_store.m_groups;
}

UserDefaults::Group::~Group()
{
    {
        QMutexLocker locker(&m_store.m_mutex);
        if (--m_store.m_groups > 0)
            return;
    }
    m_store.changed();
}

bool UserDefaults::contains(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    const QString k = encodeKey(key);
    return m_values.contains(k) || m_raw.contains(k);
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_values.value(encodeKey(key));
}

// The value the store holds already, as the file gives it back: a number or
// a switch comes back from the file as its text.
static bool sameStoredValue(const QVariant &held, const QVariant &value)
{
    if (held.typeId() == value.typeId())
        return held == value;
    if (held.typeId() != QMetaType::QString)
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return held.toString() == value.toString();
    default:
        return false;
    }
}

void UserDefaults::setObject(const QString &key, const QVariant &value)
{
    {
        QMutexLocker locker(&m_mutex);
        const QString k = encodeKey(key);
        // Setting what is stored already changes nothing on disk: a start
        // that stores the values it read leaves the file as it was.
        const auto held = m_values.constFind(k);
        if (value.isValid() && !m_raw.contains(k) && held != m_values.constEnd() && sameStoredValue(*held, value)) {
            m_others.remove(k);
            return;
        }
        if (!value.isValid() && !m_raw.contains(k) && held == m_values.constEnd())
            return;
        m_raw.remove(k);
        m_others.remove(k);
        if (!value.isValid())
            m_values.remove(k);
        else
            m_values.insert(k, value);
        ++m_changes;
    }
    changed();
}

void UserDefaults::changed()
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_groups > 0)
            return; // the last group to close saves
    }
    if (!writesAreObserved()) {
        scheduleSave(SaveWorker::kGatherMs);
        return;
    }
    scheduleSave(0);
    SaveWorker::instance().waitIdle(this);
}

void UserDefaults::removeObject(const QString &key)
{
    setObject(key, QVariant());
}

static bool variantToBool(const QVariant &v)
{
    // Stored as text in the INI form: "true"/"false" or a number.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("yes"))
            return true;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && d != 0.0;
    }
    return v.toBool();
}

bool UserDefaults::boolForKey(const QString &key) const { return optionalBool(key).value_or(false); }
qint64 UserDefaults::integerForKey(const QString &key) const { return optionalInteger(key).value_or(0); }
double UserDefaults::doubleForKey(const QString &key) const { return optionalDouble(key).value_or(0.0); }
QString UserDefaults::stringForKey(const QString &key) const { return optionalString(key).value_or(QString()); }

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    {
        QMutexLocker locker(&m_mutex);
        const auto raw = m_raw.constFind(encodeKey(key));
        if (raw != m_raw.constEnd())
            return raw.value();
    }
    const QVariant v = objectForKey(key);
    return v.isValid() ? v.toByteArray() : QByteArray();
}

QList<QByteArray> UserDefaults::otherDataForKey(const QString &key) const
{
    QMutexLocker locker(&m_mutex);
    return m_others.value(encodeKey(key));
}

QDateTime UserDefaults::dateForKey(const QString &key) const { return optionalDate(key).value_or(QDateTime()); }

std::optional<bool> UserDefaults::optionalBool(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return std::nullopt;
    return variantToBool(v);
}

std::optional<qint64> UserDefaults::optionalInteger(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Beyond the range of the type the conversion is undefined: such a number is no count.
    if (ok && std::isfinite(d) && std::fabs(d) < 9.2e18)
        return static_cast<qint64>(d);
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().toLower();
        if (s == QLatin1String("true"))
            return 1;
    }
    return 0;
}

std::optional<double> UserDefaults::optionalDouble(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

std::optional<QString> UserDefaults::optionalString(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return std::nullopt;
    if (!v.canConvert<QString>())
        return std::nullopt;
    return v.toString();
}

std::optional<QDateTime> UserDefaults::optionalDate(const QString &key) const
{
    const QVariant v = objectForKey(key);
    if (!v.isValid())
        return std::nullopt;
    QDateTime dt = v.toDateTime();
    if (!dt.isValid())
        dt = QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

void UserDefaults::keepData(const QString &key, const QByteArray &data, const QString &what)
{
    if (contains(key) && dataForKey(key) != data) {
        int n = 1;
        while (contains(key + QLatin1Char('.') + QString::number(n)))
            ++n;
        setData(key + QLatin1Char('.') + QString::number(n), dataForKey(key));
    }
    setData(key, data);
    synchronize();
    // The user hears of it once, as of a settings file that could not be read whole.
    tellUserOnce(Notice::ReadFailed,
                 (what.isEmpty() ? QStringLiteral("Part of what Quorlet had stored could not be read.")
                                 : QStringLiteral("Part of %1 could not be read.").arg(what))
                     + QStringLiteral(" Everything that could be read is in use; the original is kept in the "
                                      "settings file."));
}

void UserDefaults::scheduleSave(int delayMs)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_changes == m_savedChanges)
            return;
    }
    SaveWorker::instance().request(this, [this]() { saveNow(); }, delayMs);
}

void UserDefaults::synchronize()
{
    scheduleSave(0);
}

bool UserDefaults::waitForSaved()
{
    scheduleSave(0);
    SaveWorker::instance().waitIdle(this);
    QMutexLocker locker(&m_mutex);
    return m_changes == m_savedChanges;
}

void UserDefaults::saveNow()
{
    // Take what is to be written; changes made while writing get a save of their own.
    QString path;
    QMap<QString, QVariant> values;
    quint64 changes;
    bool copyAside;
    {
        QMutexLocker locker(&m_mutex);
        // A change of several settings is under way: the file gets all of it
        // when it is complete (the last group to close asks for a save).
        if (m_groups > 0)
            return;
        path = m_path;
        values = m_values;
        changes = m_changes;
        copyAside = m_copyAsideBeforeWrite;
    }

    QString failure;
    QByteArray bytes;
    // The INI text, as QSettings writes it, made in a scratch file of our own.
    const QString scratch = scratchFile();
    if (scratch.isEmpty()) {
        failure = QStringLiteral("no scratch space for the settings text");
    } else {
        {
            QSettings out(scratch, QSettings::IniFormat);
            out.clear();
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                out.setValue(it.key(), it.value());
            out.sync();
            if (out.status() != QSettings::NoError)
                failure = QStringLiteral("could not make the settings text");
        }
        QFile text(scratch);
        if (failure.isEmpty() && values.isEmpty())
            bytes.clear();
        else if (failure.isEmpty() && text.open(QIODevice::ReadOnly))
            bytes = text.readAll();
        else if (failure.isEmpty())
            failure = QStringLiteral("could not make the settings text");
        removeScratch(scratch);
    }

    QString copied;
    if (failure.isEmpty()) {
        const QString lockPath = path + QStringLiteral(".lock");
        QLockFile lock(lockPath);
        if (!takeLock(lock, lockPath, g_lockTimeoutMs.load())) {
            failure = lockFailure(lockPath, lock);
        } else {
            if (copyAside && QFileInfo::exists(path)) {
                // The file read only in part: its bytes are kept before anything replaces them.
                QByteArray original;
                bool notAFile = false;
                const QString why = readSettingsFile(path, original, &notAFile);
                if (!why.isEmpty()) {
                    failure = QStringLiteral("cannot read %1 to keep it: %2").arg(path, why);
                } else {
                    copied = asideName(path);
                    failure = writeAtomically(copied, original);
                    if (!failure.isEmpty())
                        copied.clear();
                }
            }
            if (failure.isEmpty())
                failure = writeAtomically(writeTarget(path), bytes);
            lock.unlock();
        }
    }

    bool wasFailing;
    {
        QMutexLocker locker(&m_mutex);
        if (path != m_path)
            return; // the store moved meanwhile (tests)
        wasFailing = m_saveFailing;
        if (!copied.isEmpty()) {
            m_copyAsideBeforeWrite = false;
            m_unreadableCopy = copied;
        }
        if (failure.isEmpty()) {
            m_saveFailing = false;
            m_lastFailure.clear();
            m_savedChanges = std::max(m_savedChanges, changes);
        } else {
            m_saveFailing = true;
            m_lastFailure = failure;
        }
    }
    if (!copied.isEmpty()) {
        qWarning().noquote() << "[DEFAULTS] the partly read" << path << "was kept at" << copied;
        tellUserOnce(Notice::ReadFailed,
                     QStringLiteral("Quorlet could read its settings only in part; what it could read is used. "
                                    "The file as it was is kept at %1.")
                         .arg(copied));
    }
    if (failure.isEmpty()) {
        if (wasFailing)
            qInfo().noquote() << "[DEFAULTS] settings saved again to" << path;
        std::function<void(const QString &, const QByteArray &)> observer;
        {
            QMutexLocker locker(&g_observerLock);
            observer = g_writeObserver;
        }
        if (observer)
            observer(path, bytes);
        return;
    }
    if (!wasFailing) {
        qWarning().noquote() << "[DEFAULTS] could not save" << path << ":" << failure
                             << "- the settings are kept in memory and saving is tried again";
        tellUserOnce(Notice::SaveFailed, QStringLiteral("Quorlet cannot save its settings (%1). Your changes are kept while Quorlet "
                                    "runs and saved as soon as that works again.")
                         .arg(failure));
    }
    SaveWorker::instance().request(this, [this]() { saveNow(); }, g_retryDelayMs.load(), true);
}

QString UserDefaults::saveAllBeforeQuit()
{
    QMutexLocker locker(&g_lock);
    QString why;
    for (auto &entry : registry()) {
        UserDefaults &store = *entry.second;
        if (store.waitForSaved())
            continue;
        QMutexLocker storeLocker(&store.m_mutex);
        if (why.isEmpty())
            why = QStringLiteral("%1: %2").arg(store.m_path, store.m_lastFailure);
    }
    return why;
}

QString UserDefaults::fileName() const
{
    QMutexLocker locker(&m_mutex);
    return m_path;
}

QStringList UserDefaults::allKeys() const
{
    QMutexLocker locker(&m_mutex);
    QStringList out;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        out << decodeKey(it.key());
    for (auto it = m_raw.cbegin(); it != m_raw.cend(); ++it)
        out << decodeKey(it.key());
    return out;
}

bool UserDefaults::hadReadError() const
{
    QMutexLocker locker(&m_mutex);
    return m_readError;
}

QString UserDefaults::unreadableCopy() const
{
    QMutexLocker locker(&m_mutex);
    return m_unreadableCopy;
}

bool UserDefaults::isSaveFailing() const
{
    QMutexLocker locker(&m_mutex);
    return m_saveFailing;
}
