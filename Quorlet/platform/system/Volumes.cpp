#include "platform/system/Volumes.h"
#include "platform/system/FileReader.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <sys/statvfs.h>

#include <algorithm>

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

bool isPseudoOrNetworkFs(const QString &fsType)
{
    static const QSet<QString> skipped = {
        // virtual and pseudo
        QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("devtmpfs"), QStringLiteral("devpts"),
        QStringLiteral("tmpfs"), QStringLiteral("ramfs"), QStringLiteral("cgroup"), QStringLiteral("cgroup2"),
        QStringLiteral("pstore"), QStringLiteral("bpf"), QStringLiteral("tracefs"), QStringLiteral("debugfs"),
        QStringLiteral("securityfs"), QStringLiteral("configfs"), QStringLiteral("fusectl"),
        QStringLiteral("mqueue"), QStringLiteral("hugetlbfs"), QStringLiteral("autofs"),
        QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"), QStringLiteral("rpc_pipefs"),
        QStringLiteral("nsfs"), QStringLiteral("overlay"), QStringLiteral("squashfs"), QStringLiteral("selinuxfs"),
        QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.portal"), QStringLiteral("fuse.lxcfs"),
        QStringLiteral("zram"), QStringLiteral("none"),
        // network: statvfs on them can hang, and they are not this machine's disks
        QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"), QStringLiteral("smb3"),
        QStringLiteral("smbfs"), QStringLiteral("ncpfs"), QStringLiteral("afs"), QStringLiteral("9p"),
        QStringLiteral("ceph"), QStringLiteral("glusterfs"), QStringLiteral("fuse.sshfs"),
        QStringLiteral("fuse.rclone"), QStringLiteral("davfs"), QStringLiteral("fuse.davfs2")};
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

} // namespace

VolumeLister::VolumeLister(const QString &root, StatFunction stat)
    : m_root(root), m_stat(stat ? std::move(stat) : StatFunction(statvfsSpace))
{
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
        if (isPseudoOrNetworkFs(e.fsType) || hiddenMountPoint(e.mountPoint))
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

int VolumeLister::countVisibleMounts() const
{
    QByteArray text;
    if (!SystemFiles::readInto(mountInfoPath(), text))
        return 0;
    return int(visibleMounts(text).size());
}

std::vector<VolumeStat> VolumeLister::list() const
{
    QByteArray text;
    std::vector<VolumeStat> volumes;
    if (!SystemFiles::readInto(mountInfoPath(), text))
        return volumes;
    const QHash<QString, QString> labels = labelsByDevice();
    for (const MountEntry &e : visibleMounts(text)) {
        Space space;
        if (!m_stat(m_root + e.mountPoint, space) || space.total == 0)
            continue;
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
