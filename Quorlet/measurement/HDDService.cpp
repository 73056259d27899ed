#include "measurement/HDDService.h"

#include "platform/Queues.h"
#include "platform/text/OutsideText.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <unistd.h>

// The first scan's result, taken by a caller that comes before the worker's
// hand-over reaches the main thread (start-up asks right after starting it),
// and the visible mounts the latest scan counted.
struct HDDService::Shared
{
    std::mutex lock;
    bool done = false;
    QList<DriveStorageInfo> first;
    std::atomic<int> mountCount{-1}; // -1 until the first scan has read the mount table
};

HDDService::HDDService()
    : HDDService(std::make_unique<VolumeLister>())
{
}

HDDService::HDDService(std::unique_ptr<VolumeLister> lister, bool watchMounts)
    : m_lister(std::move(lister)), m_shared(std::make_shared<Shared>())
{
    if (watchMounts) {
        // The kernel marks mountinfo with POLLPRI after every change of the mount table.
        m_mountFd = ::open(m_lister->mountInfoPath().toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
        if (m_mountFd >= 0) {
            m_mountNotifier = new QSocketNotifier(m_mountFd, QSocketNotifier::Exception, this);
            connect(m_mountNotifier, &QSocketNotifier::activated, this, &HDDService::onMountTableChanged);
        }
    }
    // A scan waiting for a volume that does not answer ends at once at quit:
    // the process does not wait for it on its way out.
    if (QCoreApplication *app = QCoreApplication::instance(); app && m_lister)
        connect(app, &QCoreApplication::aboutToQuit, this, [lister = m_lister] { lister->stopAsking(); });
    refresh();
}

HDDService::~HDDService()
{
    if (m_lister)
        m_lister->stopAsking();
    delete m_mountNotifier;
    if (m_mountFd >= 0)
        ::close(m_mountFd);
}

DriveStorageInfo HDDService::toDriveStorageInfo(const VolumeStat &v)
{
    // A volume's label or mount folder is whatever its maker chose (a
    // newline, a right-to-left override): the rows draw its one-line form.
    return DriveStorageInfo(QUrl::fromLocalFile(v.mountPoint), OutsideText::oneLine(v.name),
                            double(v.availableBytes) / 1e9,
                            double(v.usedBytes) / 1e9, double(v.totalBytes) / 1e9, v.removable);
}

int HDDService::mountedVolumeCount() const
{
    return std::max(0, m_shared->mountCount.load());
}

QList<DriveStorageInfo> HDDService::availableStorages()
{
    if (!m_haveScan) {
        // Never waits for the worker: a volume that hangs statvfs (a lost
        // network mount) must not stop the main thread. Until the first scan
        // is in, the list is empty.
        std::lock_guard<std::mutex> guard(m_shared->lock);
        if (m_shared->done) {
            m_storages = m_shared->first;
            m_haveScan = true;
        }
        return m_storages;
    }
    // Answer from the latest scan and start the next one, so that the widget's
    // next tick sees fresh figures without the main thread calling statvfs.
    refresh();
    return m_storages;
}

void HDDService::refresh()
{
    if (m_scanRunning) {
        m_scanAgain = true;
        return;
    }
    m_scanRunning = true;
    std::shared_ptr<VolumeLister> lister = m_lister;
    std::shared_ptr<Shared> shared = m_shared;
    QPointer<HDDService> self(this);
    GlobalQueue::async([lister, shared, self]() {
        // The count is told as soon as the mount table is read, not after the
        // volumes have answered (up to a bound each).
        const auto mountsRead = [shared, self](int count) {
            if (shared->mountCount.exchange(count) != count)
                MainQueue::async(
                    [self]() {
                        if (self)
                            Q_EMIT self->mountedVolumeCountChanged();
                    },
                    self.data());
        };
        QList<DriveStorageInfo> list;
        for (const VolumeStat &v : lister->list(mountsRead))
            list.append(toDriveStorageInfo(v));
        {
            std::lock_guard<std::mutex> guard(shared->lock);
            if (!shared->done) {
                shared->first = list;
                shared->done = true;
            }
        }
        MainQueue::async(
            [self, list]() {
                if (self)
                    self->applyScan(list, self->m_notifyAfterScan);
            },
            self.data());
    });
}

void HDDService::applyScan(const QList<DriveStorageInfo> &list, bool notify)
{
    m_scanRunning = false;
    m_storages = list;
    m_haveScan = true;
    if (m_scanAgain) {
        m_scanAgain = false;
        refresh();
        return; // report once the newest scan is in
    }
    m_notifyAfterScan = false;
    Q_EMIT storagesUpdated();
    if (notify)
        notifyDelegateVolumeChanges();
}

void HDDService::onMountTableChanged()
{
    m_notifyAfterScan = true;
    refresh();
}

void HDDService::notifyDelegateVolumeChanges()
{
    if (m_delegate)
        m_delegate->hddServiceDidUpdateMountedDrivesInfo();
}
