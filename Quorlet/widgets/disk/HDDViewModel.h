#pragma once

#include "measurement/SystemInfoManager.h"
#include "uikit/BaseViewModel.h"
#include "widgets/common/SharedSampling.h"
#include "widgets/disk/DiskInfoViewModel.h"

#include <QPointer>
#include <memory>
#include <vector>

// Takes the volume list from one sample shared by every disk widget (read at
// the disk rate while one of them is shown), orders it (fixed volumes first,
// larger first) and tells its delegate (the window) when it was refreshed.
// The facade answers from its volume service's last scan and starts the next;
// the statistics themselves are taken on a worker, so a hung mount never
// stalls this thread.
class HDDViewModel : public BaseViewModel, public SystemInfoManagerDelegate
{
    Q_OBJECT
public:
    using RowModels = std::vector<std::shared_ptr<DiskInfoViewModel>>;

    explicit HDDViewModel(SystemInfoManager *systemInfoManager, QObject *parent = nullptr);
    ~HDDViewModel() override;

    // A preview's model: a fixed list of made-up volumes (as many as given,
    // at least one), never sampled again.
    void showDemoVolumes(int count);
    bool isDemo() const { return m_isDemo; }

    // One shared sample now; every disk widget takes it and tells its delegate.
    void updateHDDsinfo();
    // Takes the shared sample (read only when there is none yet).
    void updateLastStorageInfos();
    // Whether the widget is on screen: the volumes are read only while some
    // disk widget is, and a widget that shows gets a fresh list at once.
    void setShown(bool shown);
    const RowModels &storageInfos() const { return m_laststorageInfos; }
    void systemInfoManagerDidUpdateHDDInfo() override;

    SystemInfoManager *systemInfoManager() const { return m_systemInfoManager; }
    SharedSampler *sampler() const { return m_sampler; }

    // The facade's list in display order.
    static QList<DriveStorageInfo> ordered(const QList<DriveStorageInfo> &drives);

private:
    void takeSample();

    QPointer<SystemInfoManager> m_systemInfoManager;
    RowModels m_laststorageInfos;
    QPointer<SharedSample<QList<DriveStorageInfo>>> m_sampler;
    bool m_isDemo = false;
};
