#pragma once

#include "measurement/DriveStorageInfo.h"
#include "platform/system/Volumes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <mutex>

class QSocketNotifier;

class HDDServiceDelegate
{
public:
    virtual ~HDDServiceDelegate() = default;
    virtual void hddServiceDidUpdateMountedDrivesInfo() = 0;
};

// The mounted volumes. The scan runs on a worker thread (each volume asked
// within a bound, see VolumeLister); availableStorages() answers from the
// latest result and asks for a fresh one. Mount changes are
// seen by polling /proc/self/mountinfo (the kernel flags it on every mount,
// unmount and move) and reported to the delegate once the new list is read.
class HDDService : public QObject
{
    Q_OBJECT
public:
    HDDService();
    explicit HDDService(std::unique_ptr<VolumeLister> lister, bool watchMounts = true);
    ~HDDService() override;

    void setDelegate(HDDServiceDelegate *delegate) { m_delegate = delegate; }
    HDDServiceDelegate *delegate() const { return m_delegate; }

    // One DriveStorageInfo per visible volume, in mount order, from the latest
    // scan; never waits for one (empty before the first is in).
    QList<DriveStorageInfo> availableStorages();
    // The number of visible mounted volumes, as the latest scan read the mount
    // table (0 before the first has): neither reads the table on the calling
    // thread, which can take seconds with the bind mounts of many containers,
    // nor starts a scan. mountedVolumeCountChanged() tells of a new count.
    int mountedVolumeCount() const;
    // Starts a scan on the worker; the result replaces the list on the main thread.
    void refresh();
    // Tells the delegate (mount, unmount or rename seen).
    void notifyDelegateVolumeChanges();

    static DriveStorageInfo toDriveStorageInfo(const VolumeStat &stat);

Q_SIGNALS:
    void storagesUpdated();
    void mountedVolumeCountChanged();

private:
    void onMountTableChanged();
    void applyScan(const QList<DriveStorageInfo> &list, bool notify);

    std::shared_ptr<VolumeLister> m_lister;
    HDDServiceDelegate *m_delegate = nullptr;
    QList<DriveStorageInfo> m_storages;
    bool m_haveScan = false;
    bool m_scanRunning = false;
    bool m_scanAgain = false;
    bool m_notifyAfterScan = false;
    int m_mountFd = -1;
    QSocketNotifier *m_mountNotifier = nullptr;
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
