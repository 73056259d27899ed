#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// One line of /proc/self/mountinfo, with the mount point's octal escapes
// ("\040" for a blank) decoded.
struct MountEntry
{
    QString majorMinor; // "8:17"
    QString root;       // the mounted subtree of the file system ("/" unless bind-mounted)
    QString mountPoint;
    QString fsType;
    QString source;     // "/dev/sdb1"
};

std::vector<MountEntry> parseMountInfo(const QByteArray &text);
QString decodeMountField(const QByteArray &field);

// Pseudo, virtual and network file systems are not volumes a user thinks of.
bool isPseudoOrNetworkFs(const QString &fsType);

// A mounted volume with its capacity in bytes.
struct VolumeStat
{
    QString mountPoint;
    QString name;
    QString fsType;
    QString source;
    std::uint64_t totalBytes = 0;
    std::uint64_t availableBytes = 0; // available to unprivileged users
    // In use, as df counts it: total less the free blocks. Blocks reserved for
    // root are free but not available, so they are neither used nor available.
    std::uint64_t usedBytes = 0;
    bool removable = false;
};

// Lists the volumes a user sees: local, real file systems, one entry per
// device, outside /proc, /sys, /dev, /run (but /run/media), /snap and /boot.
class VolumeLister
{
public:
    struct Space
    {
        std::uint64_t total = 0;
        std::uint64_t available = 0;
        // Free blocks, the reserved ones included; unset means none are reserved.
        std::optional<std::uint64_t> free;
    };
    // statvfs of a mount point; false when it fails. Tests inject their own.
    using StatFunction = std::function<bool(const QString &mountPoint, Space &out)>;

    explicit VolumeLister(const QString &root = QString(), StatFunction stat = {});
    virtual ~VolumeLister() = default;

    // Blocking (statvfs may wait on a slow device): call it off the main thread.
    virtual std::vector<VolumeStat> list() const;
    // How many volumes list() would give at most: the visible mounts, read
    // from the mount table alone (no statvfs, so it never waits on a device).
    int countVisibleMounts() const;
    // The mountinfo file to watch for mount changes.
    QString mountInfoPath() const;

    // Visible mounts of a mountinfo text, in file order, before statvfs.
    std::vector<MountEntry> visibleMounts(const QByteArray &mountInfo) const;
    bool isRemovable(const QString &source) const;
    // labels: device name -> label, from labelsByDevice(); read once per listing.
    QString volumeName(const MountEntry &entry, const QHash<QString, QString> &labels) const;
    QHash<QString, QString> labelsByDevice() const;

private:
    QString m_root;
    StatFunction m_stat;
};
