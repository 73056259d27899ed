#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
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

// Pseudo and virtual file systems are not volumes a user thinks of. Network
// and FUSE mounts (NFS, SMB, sshfs, rclone...) are: the user mounted them.
bool isPseudoFs(const QString &fsType);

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

// Lists the volumes a user sees: real file systems, local or mounted from the
// network, one entry per device, outside /proc, /sys, /dev, /run (but
// /run/media), /snap and /boot.
//
// A volume can stop answering: statvfs of an NFS mount whose server is gone,
// or of a FUSE file system that hangs, does not return, and a FUSE request
// its server has taken is waited out even through a kill. So the volumes are
// asked by the volume tool (QuorletToolVolumes), a process of its own, which
// answers one volume after the other. A volume that has not answered within
// the bound is left out of the listing, the volumes after it are asked by a
// fresh tool, and it is not asked again until the tool stuck in it has ended.
class VolumeLister
{
public:
    // How long a listing waits for one volume.
    static constexpr int kAnswerBoundMsec = 2000;
    // Tools stuck in a volume that did not answer, which may be pending at
    // once: at the bound no volume is asked until one of them has ended, so
    // a hung server never costs a process per listing.
    static constexpr int kMaxHangingCalls = 4;

    struct Space
    {
        std::uint64_t total = 0;
        std::uint64_t available = 0;
        // Free blocks, the reserved ones included; unset means none are reserved.
        std::optional<std::uint64_t> free;
    };
    // statvfs of a mount point; false when it fails. Tests inject their own,
    // which is called on a thread of its own in place of the volume tool.
    using StatFunction = std::function<bool(const QString &mountPoint, Space &out)>;

    explicit VolumeLister(const QString &root = QString(), StatFunction stat = {},
                          int answerBoundMsec = kAnswerBoundMsec);
    virtual ~VolumeLister();

    // Called with the number of visible mounts once the mount table is read,
    // before any volume is asked.
    using MountsRead = std::function<void(int visibleMounts)>;
    // Blocking, for up to the answer bound for each volume that stops
    // answering, and for as long as the mount table takes to read (a host of
    // containers can have a hundred thousand mounts): call it off the main
    // thread.
    virtual std::vector<VolumeStat> list(const MountsRead &mountsRead = {}) const;
    // Ends the waits of list() at once and asks no volume any more, and ends
    // every volume tool still running, so that none outlives the app (one
    // inside a call that cannot be interrupted ends when the call returns).
    void stopAsking();
    // Calls into volumes that did not answer within the bound and have not
    // ended yet.
    int hangingCalls() const;
    // The program that asks the volumes in place of the volume tool found
    // beside the app (tests run stand-ins that misbehave).
    void setTool(const QString &program);
    // The mountinfo file to watch for mount changes.
    QString mountInfoPath() const;

    // Visible mounts of a mountinfo text, in file order, before statvfs.
    std::vector<MountEntry> visibleMounts(const QByteArray &mountInfo) const;
    bool isRemovable(const QString &source) const;
    // labels: device name -> label, from labelsByDevice(); read once per listing.
    QString volumeName(const MountEntry &entry, const QHash<QString, QString> &labels) const;
    QHash<QString, QString> labelsByDevice() const;

private:
    struct Calls;
    // The space of each volume (paths and keys alike ordered) that answered in time.
    std::vector<std::optional<Space>> ask(const std::vector<QString> &paths, const std::vector<QString> &keys) const;

    QString m_root;
    StatFunction m_stat;
    int m_answerBoundMsec;
    std::shared_ptr<Calls> m_calls;
};
