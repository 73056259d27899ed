#pragma once

#include "measurement/SystemInfoManager.h"
#include "uikit/BaseViewModel.h"
#include "widgets/disk/DiskInfoViewModel.h"

#include <QPointer>
#include <QTimer>
#include <memory>
#include <vector>

// Samples the volume list at the disk rate, orders it (fixed volumes first,
// larger first) and tells its delegate (the window) when it was refreshed.
// The facade answers from its volume service's last scan; the statistics
// themselves are taken on a worker, so a hung mount never stalls this thread.
class HDDViewModel : public BaseViewModel, public SystemInfoManagerDelegate
{
    Q_OBJECT
public:
    using RowModels = std::vector<std::shared_ptr<DiskInfoViewModel>>;

    explicit HDDViewModel(SystemInfoManager *systemInfoManager, QObject *parent = nullptr);
    ~HDDViewModel() override;

    // A preview's model: a fixed list of made-up volumes (as many as given,
    // at least one), never sampled again; no timer runs.
    void showDemoVolumes(int count);
    bool isDemo() const { return m_isDemo; }

    void updateHDDsinfo();
    void updateLastStorageInfos();
    const RowModels &storageInfos() const { return m_laststorageInfos; }
    void systemInfoManagerDidUpdateHDDInfo() override;

    SystemInfoManager *systemInfoManager() const { return m_systemInfoManager; }
    QTimer *infoUpdateTimer() { return &m_timer; }

    // The facade's list in display order.
    static QList<DriveStorageInfo> ordered(const QList<DriveStorageInfo> &drives);

private:
    QPointer<SystemInfoManager> m_systemInfoManager;
    RowModels m_laststorageInfos;
    QTimer m_timer;
    bool m_isDemo = false;
};
