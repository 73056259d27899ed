#include "platform/system/Volumes.h"
#include "platform/desktop/AppIdentity.h"
#include "platform/system/FileReader.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <mutex>
#include <system_error>
#include <thread>

QString decodeMountField(const QByteArray &field)
{
    // The kernel writes blank, tab, newline and backslash as \ooo octal.
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        if (c == '\\' && i + 3 < field.size()) {
            const char a = field.at(i + 1), b = field.at(i + 2), d = field.at(i + 3);
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && d >= '0' && d <= '7') {
                out.append(char(((a - '0') << 6) | ((b - '0') << 3) | (d - '0')));
                i += 3;
                continue;
            }
        }
        out.append(c);
    }
    return QString::fromUtf8(out);
}

std::vector<MountEntry> parseMountInfo(const QByteArray &text)
{
    std::vector<MountEntry> entries;
    for (const QByteArray &line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        // id parent maj:min root mountpoint options [optional...] - fstype source superoptions
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 10)
            continue;
        qsizetype dash = -1;
        for (qsizetype i = 6; i < f.size(); ++i) {
            if (f.at(i) == "-") {
                dash = i;
                break;
            }
        }
        if (dash < 0 || dash + 2 >= f.size())
            continue;
        MountEntry e;
        e.majorMinor = QString::fromLatin1(f.at(2));
        e.root = decodeMountField(f.at(3));
        e.mountPoint = decodeMountField(f.at(4));
        e.fsType = QString::fromLatin1(f.at(dash + 1));
        e.source = decodeMountField(f.at(dash + 2));
        entries.push_back(std::move(e));
    }
    return entries;
}

bool isPseudoFs(const QString &fsType)
{
    static const QSet<QString> skipped = {
        QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("devtmpfs"), QStringLiteral("devpts"),
        QStringLiteral("tmpfs"), QStringLiteral("ramfs"), QStringLiteral("cgroup"), QStringLiteral("cgroup2"),
        QStringLiteral("pstore"), QStringLiteral("bpf"), QStringLiteral("tracefs"), QStringLiteral("debugfs"),
        QStringLiteral("securityfs"), QStringLiteral("configfs"), QStringLiteral("fusectl"),
        QStringLiteral("mqueue"), QStringLiteral("hugetlbfs"), QStringLiteral("autofs"),
        QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"), QStringLiteral("rpc_pipefs"),
        QStringLiteral("nsfs"), QStringLiteral("overlay"), QStringLiteral("squashfs"), QStringLiteral("selinuxfs"),
        QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.portal"), QStringLiteral("fuse.lxcfs"),
        QStringLiteral("zram"), QStringLiteral("none")};
    return skipped.contains(fsType);
}

namespace {

bool statvfsSpace(const QString &mountPoint, VolumeLister::Space &out)
{
    struct statvfs st;
    if (::statvfs(mountPoint.toLocal8Bit().constData(), &st) != 0)
        return false;
    out.total = std::uint64_t(st.f_blocks) * st.f_frsize;
    out.available = std::uint64_t(st.f_bavail) * st.f_frsize;
    out.free = std::uint64_t(st.f_bfree) * st.f_frsize;
    return true;
}

bool hiddenMountPoint(const QString &mp)
{
    static const char *const prefixes[] = {"/proc", "/sys", "/dev", "/run", "/snap", "/boot", "/var/lib/docker",
                                           "/var/snap", "/tmp"};
    if (mp.startsWith(QLatin1String("/run/media/")))
        return false;
    for (const char *prefix : prefixes) {
        const QLatin1String p(prefix);
        if (mp == p || mp.startsWith(p + QLatin1Char('/')))
            return true;
    }
    return false;
}

using Clock = std::chrono::steady_clock;

// One line of the volume tool: "<total> <available> [<free>]", or "-".
std::optional<VolumeLister::Space> parseAnswer(const QByteArray &line)
{
    const QList<QByteArray> fields = line.trimmed().split(' ');
    if (fields.size() < 2 || fields.size() > 3)
        return std::nullopt;
    VolumeLister::Space space;
    bool ok = false;
    space.total = fields.at(0).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    space.available = fields.at(1).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (fields.size() == 3) {
        space.free = fields.at(2).toULongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return space;
}

QByteArray answerLine(bool answered, const VolumeLister::Space &space)
{
    if (!answered)
        return QByteArrayLiteral("-\n");
    QByteArray line = QByteArray::number(quint64(space.total)) + ' ' + QByteArray::number(quint64(space.available));
    if (space.free)
        line += ' ' + QByteArray::number(quint64(*space.free));
    return line + '\n';
}

// One asking of volumes, in order: a line per volume comes on fd().
class Asking
{
public:
    // An answer line is three numbers of at most 20 digits. An asker that
    // writes far more without ending its line is not answering (a broken or
    // wrong program at the tool's place): it is given up on before its output
    // piles up for the whole answer bound.
    static constexpr qsizetype kMaxLineBytes = 256;

    virtual ~Asking() { stopReading(); }
    int fd() const { return m_fd; }
    // Nobody reads any more: the asker's next answer finds no reader, and it ends.
    void stopReading()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // True once the asker has ended (a tool's process reaped); never waits.
    virtual bool ended() = 0;
    // Makes the asker end if it can be made to (a process can, a thread cannot).
    virtual void end() {}
    // ended(), waiting for it until the deadline or until wake is readable.
    virtual bool waitEnded(int /*wake*/, Clock::time_point /*deadline*/) { return ended(); }

    // Reads what has come; false at the end of the answers, or once the
    // asker has written a line too long to be an answer.
    bool read()
    {
        if (m_overlong)
            return false;
        char chunk[512];
        for (;;) {
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            m_pending.append(chunk, n);
            // The whole lines before it still count.
            const qsizetype lineStart = m_pending.lastIndexOf('\n') + 1;
            if (m_pending.size() - lineStart > kMaxLineBytes) {
                m_pending.truncate(lineStart);
                m_overlong = true;
            }
            return true;
        }
    }
    // The next whole line read, if any.
    std::optional<QByteArray> nextLine()
    {
        const qsizetype end = m_pending.indexOf('\n');
        if (end < 0)
            return std::nullopt;
        QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        return line;
    }

protected:
    int m_fd = -1;
    QByteArray m_pending;
    bool m_overlong = false;
};

// The volume tool, a process of its own.
class ToolAsking : public Asking
{
public:
    static std::unique_ptr<Asking> start(const QString &tool, const std::vector<QString> &paths)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return nullptr;
        std::vector<QByteArray> arguments{QFile::encodeName(tool)};
        for (const QString &path : paths)
            arguments.push_back(QFile::encodeName(path));
        std::vector<char *> argv;
        for (QByteArray &a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // The tool holds nothing of the app's: if it hangs for good, it keeps
        // no window, socket or file of a Quorlet that has quit.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&files, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclosefrom_np(&files, STDERR_FILENO + 1);
        // Default signal handling, so that a write with no reader ends it.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        const int failed = ::posix_spawn(&pid, argv.front(), &files, &attributes, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        posix_spawnattr_destroy(&attributes);
        ::close(ends[1]);
        if (failed) {
            ::close(ends[0]);
            return nullptr;
        }
        auto asking = std::unique_ptr<ToolAsking>(new ToolAsking());
        asking->m_fd = ends[0];
        asking->m_pid = pid;
        return asking;
    }

    ~ToolAsking() override { ended(); }

    bool ended() override
    {
        if (m_pid <= 0)
            return true;
        const pid_t reaped = ::waitpid(m_pid, nullptr, WNOHANG);
        if (reaped == m_pid || (reaped < 0 && errno == ECHILD)) {
            m_pid = -1;
            return true;
        }
        return false;
    }

    // SIGKILL: a tool inside a FUSE request its server has taken ignores
    // anything less, and one in an uninterruptible call ends once it returns.
    // The pid cannot have been reused: the process is not reaped yet.
    void end() override
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
    }

    bool waitEnded(int wake, Clock::time_point deadline) override
    {
        if (ended())
            return true;
        // A pidfd turns readable when the process ends, so the wait needs no
        // polling and no SIGCHLD handler (which the app's other children
        // would share). Kernels before 5.3 have none: the tool is then reaped
        // at the next listing.
        // Called through syscall(): glibc 2.36's pidfd_open lacks C linkage in C++.
        const int process = int(::syscall(SYS_pidfd_open, m_pid, 0));
        if (process < 0)
            return false;
        for (;;) {
            const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (remaining <= 0)
                break;
            pollfd fds[2] = {{process, POLLIN, 0}, {wake, POLLIN, 0}};
            const int n = ::poll(fds, wake >= 0 ? 2 : 1, int(std::min<long long>(remaining, INT_MAX)));
            if (n < 0 && errno != EINTR)
                break;
            if (n > 0)
                break;
        }
        ::close(process);
        return ended();
    }

private:
    pid_t m_pid = -1;
};

// A stat function called on a thread of its own, answering as the tool does.
class ThreadAsking : public Asking
{
public:
    static std::unique_ptr<Asking> start(const VolumeLister::StatFunction &stat, const std::vector<QString> &paths)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return nullptr;
        auto asking = std::unique_ptr<ThreadAsking>(new ThreadAsking());
        asking->m_fd = ends[0];
        const int out = ends[1];
        try {
            std::thread([stat, paths, out, ended = asking->m_ended] {
                for (const QString &path : paths) {
                    VolumeLister::Space space;
                    const bool answered = stat(path, space);
                    const QByteArray line = answerLine(answered, space);
                    // No reader any more: the listing went on without us.
                    if (::send(out, line.constData(), size_t(line.size()), MSG_NOSIGNAL) != line.size())
                        break;
                }
                ::close(out);
                *ended = true;
            }).detach();
        } catch (const std::system_error &e) {
            qWarning().noquote() << "[VOLUMES] no thread to ask the volumes:" << e.what();
            ::close(out);
            return nullptr;
        }
        return asking;
    }

    bool ended() override { return *m_ended; }

private:
    std::shared_ptr<std::atomic<bool>> m_ended = std::make_shared<std::atomic<bool>>(false);
};

} // namespace

// The askings of a lister that outlived their listing, shared by its copies.
struct VolumeLister::Calls
{
    std::mutex lock;
    // Askings not known to have ended; those given up on hold their volume.
    struct Left
    {
        std::unique_ptr<Asking> asking;
        QString heldVolume; // empty: it had answered all it was asked
    };
    std::vector<Left> left;
    // Askings a listing is reading now: ended by stopAsking() as well, since
    // at a quit the process may end before their listing gets to run again.
    std::vector<Asking *> active;
    QHash<QString, int> hanging; // volume (device and mount point) -> askings stuck in it
    int hangingTotal = 0;
    // Said in the log once per run: each volume that hung, and the bound met.
    QSet<QString> told;
    bool toldBound = false;
    bool toldNoStart = false;
    // The volume tool's path, found at the first listing; empty when missing.
    std::optional<QString> tool;
    std::atomic<bool> stopped{false};
    int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); // readable once stopped

    ~Calls()
    {
        if (wake >= 0)
            ::close(wake);
    }

    // Forgets the askings that have ended; their volumes may be asked again. Under lock.
    void reapLocked()
    {
        for (auto it = left.begin(); it != left.end();) {
            if (!it->asking->ended()) {
                ++it;
                continue;
            }
            if (!it->heldVolume.isEmpty()) {
                if (--hanging[it->heldVolume] <= 0)
                    hanging.remove(it->heldVolume);
                --hangingTotal;
            }
            it = left.erase(it);
        }
    }

    void enter(Asking *asking)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (stopped)
            asking->end();
        active.push_back(asking);
    }
    // Before anything reaps it: stopAsking() never signals a process reaped.
    void retire(Asking *asking)
    {
        std::lock_guard<std::mutex> guard(lock);
        active.erase(std::remove(active.begin(), active.end(), asking), active.end());
    }

    void leave(std::unique_ptr<Asking> asking, const QString &heldVolume)
    {
        retire(asking.get());
        asking->stopReading();
        std::lock_guard<std::mutex> guard(lock);
        // Set before stopAsking() takes the lock: an asking left after it
        // is ended here, one left before it by stopAsking().
        if (stopped)
            asking->end();
        if (!heldVolume.isEmpty()) {
            ++hanging[heldVolume];
            ++hangingTotal;
        } else if (asking->ended()) {
            return;
        }
        left.push_back({std::move(asking), heldVolume});
    }

    // Waits until fd has something to read (1), the deadline passes (0) or
    // asking stops (-1).
    int waitReadable(int fd, Clock::time_point deadline) const
    {
        for (;;) {
            if (stopped)
                return -1;
            const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (remaining <= 0)
                return 0;
            pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
            const int n = ::poll(fds, wake >= 0 ? 2 : 1, int(std::min<long long>(remaining, INT_MAX)));
            if (n < 0 && errno != EINTR)
                return -1;
            if (n > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
                return 1;
        }
    }
};

VolumeLister::VolumeLister(const QString &root, StatFunction stat, int answerBoundMsec)
    : m_root(root), m_stat(std::move(stat)), m_answerBoundMsec(answerBoundMsec), m_calls(std::make_shared<Calls>())
{
}

VolumeLister::~VolumeLister() = default;

void VolumeLister::stopAsking()
{
    m_calls->stopped = true;
    if (m_calls->wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_calls->wake, &one, sizeof one);
    }
    // A tool stuck in a volume would otherwise outlive the app, for as long
    // as the volume does not answer.
    std::lock_guard<std::mutex> guard(m_calls->lock);
    for (Calls::Left &left : m_calls->left)
        left.asking->end();
    for (Asking *asking : m_calls->active)
        asking->end();
}

void VolumeLister::setTool(const QString &program)
{
    std::lock_guard<std::mutex> guard(m_calls->lock);
    m_calls->tool = program;
}

int VolumeLister::hangingCalls() const
{
    std::lock_guard<std::mutex> guard(m_calls->lock);
    m_calls->reapLocked();
    return m_calls->hangingTotal;
}

std::vector<std::optional<VolumeLister::Space>> VolumeLister::ask(const std::vector<QString> &paths,
                                                                  const std::vector<QString> &keys) const
{
    Calls &calls = *m_calls;
    std::vector<std::optional<Space>> spaces(paths.size());
    // A volume that an earlier asking is still stuck in is not asked again.
    std::vector<size_t> asked;
    {
        std::lock_guard<std::mutex> guard(calls.lock);
        calls.reapLocked();
        for (size_t i = 0; i < paths.size(); ++i)
            if (!calls.hanging.contains(keys[i]))
                asked.push_back(i);
    }
    StatFunction stat = m_stat;
    QString tool;
    if (!stat) {
        std::lock_guard<std::mutex> guard(calls.lock);
        if (!calls.tool) {
            calls.tool = AppIdentity::bundledProgramPath(AppIdentity::volumeToolExecutableName());
            if (!QFileInfo(*calls.tool).isExecutable()) {
                qWarning().noquote() << "[VOLUMES] no volume tool at" << *calls.tool
                                     << "- volumes are asked by the app itself, and one that hangs for good can "
                                        "keep it from ending";
                calls.tool = QString();
            }
        }
        tool = *calls.tool;
        if (tool.isEmpty())
            stat = statvfsSpace;
    }
    const std::chrono::milliseconds bound(m_answerBoundMsec);
    size_t next = 0; // the first of asked without an answer
    while (next < asked.size() && !calls.stopped) {
        {
            std::lock_guard<std::mutex> guard(calls.lock);
            if (calls.hangingTotal >= kMaxHangingCalls) {
                if (!calls.toldBound) {
                    calls.toldBound = true;
                    qWarning().noquote() << "[VOLUMES]" << calls.hangingTotal
                                         << "volumes do not answer: no volume is asked until one of them does";
                }
                break;
            }
        }
        std::vector<QString> batch;
        for (size_t k = next; k < asked.size(); ++k)
            batch.push_back(paths[asked[k]]);
        std::unique_ptr<Asking> asking = stat ? ThreadAsking::start(stat, batch) : ToolAsking::start(tool, batch);
        if (!asking) {
            std::lock_guard<std::mutex> guard(calls.lock);
            if (!calls.toldNoStart) {
                calls.toldNoStart = true;
                qWarning().noquote() << "[VOLUMES] cannot start asking the volumes (out of processes or threads?)";
            }
            break;
        }
        calls.enter(asking.get());
        Clock::time_point deadline = Clock::now() + bound;
        bool over = false; // every volume of the batch answered, or the asker ended early
        while (!over) {
            while (const std::optional<QByteArray> line = asking->nextLine()) {
                spaces[asked[next]] = parseAnswer(*line);
                deadline = Clock::now() + bound;
                if (++next == asked.size()) {
                    over = true;
                    break;
                }
            }
            if (over)
                break;
            const int ready = calls.waitReadable(asking->fd(), deadline);
            if (ready <= 0)
                break;
            if (!asking->read())
                over = true; // ended early: the rest has no answer
        }
        if (over || calls.stopped) {
            // Done with it. A tool that has answered ends in a moment anyway,
            // one that ended early or wrote no answer is ended; either is
            // reaped here, so that none waits as a zombie for a next listing
            // that may never come (with no disk widget, none does).
            calls.retire(asking.get());
            asking->end();
            asking->waitEnded(calls.wake, Clock::now() + bound);
            calls.leave(std::move(asking), QString());
            break;
        }
        // The volume being asked has not answered in time: the listing goes
        // on without it, with a fresh asker for the volumes after it.
        const QString &key = keys[asked[next]];
        {
            std::lock_guard<std::mutex> guard(calls.lock);
            if (!calls.told.contains(key)) {
                calls.told.insert(key);
                qWarning().noquote() << "[VOLUMES]" << paths[asked[next]] << "has not answered within"
                                     << m_answerBoundMsec << "ms: left out until it answers";
            }
        }
        calls.leave(std::move(asking), key);
        ++next;
    }
    return spaces;
}

QString VolumeLister::mountInfoPath() const
{
    return m_root + QStringLiteral("/proc/self/mountinfo");
}

std::vector<MountEntry> VolumeLister::visibleMounts(const QByteArray &mountInfo) const
{
    std::vector<MountEntry> visible;
    QSet<QString> devices;
    for (MountEntry &e : parseMountInfo(mountInfo)) {
        if (isPseudoFs(e.fsType) || hiddenMountPoint(e.mountPoint))
            continue;
        // Bind mounts of a subtree repeat a device already listed.
        if (e.root != QLatin1String("/"))
            continue;
        if (devices.contains(e.majorMinor))
            continue;
        devices.insert(e.majorMinor);
        visible.push_back(std::move(e));
    }
    return visible;
}

bool VolumeLister::isRemovable(const QString &source) const
{
    if (!source.startsWith(QLatin1String("/dev/")))
        return false;
    const QString name = QFileInfo(source).fileName();
    const QString sysBlock = m_root + QStringLiteral("/sys/block/");
    QString disk;
    if (QFileInfo::exists(sysBlock + name)) {
        disk = name;
    } else {
        // A partition sits inside its disk's folder: /sys/block/sdb/sdb1.
        const QStringList disks = QDir(sysBlock).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
        for (const QString &d : disks) {
            if (name.startsWith(d) && QFileInfo::exists(sysBlock + d + QLatin1Char('/') + name)) {
                disk = d;
                break;
            }
        }
    }
    if (disk.isEmpty())
        return false;
    return SystemFiles::readInteger(sysBlock + disk + QStringLiteral("/removable"), 0) == 1;
}

QHash<QString, QString> VolumeLister::labelsByDevice() const
{
    QHash<QString, QString> labels;
    const QString byLabel = m_root + QStringLiteral("/dev/disk/by-label");
    const QFileInfoList links = QDir(byLabel).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &link : links) {
        if (link.isSymLink()) {
            // udev writes a blank in a label as \x20.
            labels.insert(QFileInfo(link.symLinkTarget()).fileName(),
                          QString(link.fileName()).replace(QLatin1String("\\x20"), QLatin1String(" ")));
        }
    }
    return labels;
}

QString VolumeLister::volumeName(const MountEntry &entry, const QHash<QString, QString> &labels) const
{
    // A labelled device is named by its label, as file managers do.
    const QString label = labels.value(QFileInfo(entry.source).fileName());
    if (!label.isEmpty())
        return label;
    if (entry.mountPoint == QLatin1String("/"))
        return QStringLiteral("System");
    return QFileInfo(entry.mountPoint).fileName();
}

std::vector<VolumeStat> VolumeLister::list(const MountsRead &mountsRead) const
{
    QByteArray text;
    std::vector<VolumeStat> volumes;
    if (!SystemFiles::readInto(mountInfoPath(), text)) {
        if (mountsRead)
            mountsRead(0);
        return volumes;
    }
    const std::vector<MountEntry> mounts = visibleMounts(text);
    if (mountsRead)
        mountsRead(int(mounts.size()));
    std::vector<QString> paths, keys;
    for (const MountEntry &e : mounts) {
        paths.push_back(m_root + e.mountPoint);
        // A new mount at the same place is another volume.
        keys.push_back(e.majorMinor + QLatin1Char(' ') + e.mountPoint);
    }
    const std::vector<std::optional<Space>> spaces = ask(paths, keys);
    const QHash<QString, QString> labels = labelsByDevice();
    for (size_t i = 0; i < mounts.size(); ++i) {
        if (!spaces[i] || spaces[i]->total == 0)
            continue;
        const MountEntry &e = mounts[i];
        const Space &space = *spaces[i];
        VolumeStat v;
        v.mountPoint = e.mountPoint;
        v.name = volumeName(e, labels);
        v.fsType = e.fsType;
        v.source = e.source;
        v.totalBytes = space.total;
        v.availableBytes = space.available;
        const std::uint64_t free = std::max(space.free.value_or(space.available), space.available);
        v.usedBytes = free < space.total ? space.total - free : 0;
        v.removable = isRemovable(e.source);
        volumes.push_back(std::move(v));
    }
    return volumes;
}
