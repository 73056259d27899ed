/*
 * Supplies the disk widget with one row model per drive and tells its delegate when they change.
 * Readings come from a sampler obtained through SharedSample; its sampled signal leads to
 * takeSample, which rebuilds the models and then notifies. Demo mode replaces the readings with
 * fixed volumes and turns the sampling methods into no-ops.
 */
#include "widgets/disk/HDDViewModel.h"

#include "measurement/UpdateFrequencyManager.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/disk/DiskFigures.h"

#include <QDebug>
#include <QUrl>

#include <algorithm>

HDDViewModel::HDDViewModel(SystemInfoManager *systemInfoManager, QObject *parent)
    : BaseViewModel(parent), m_systemInfoManager(systemInfoManager)
{
    if (m_systemInfoManager)
        m_systemInfoManager->addSystemInfoManagerDelegate(this);
    // The reader captures a guarded pointer instead of this model, so it yields an empty list once
    // the manager is gone.
    QPointer<SystemInfoManager> facade(systemInfoManager);
    m_sampler = SharedSample<QList<DriveStorageInfo>>::of(
        systemInfoManager, this, "disk", UpdateFrequencyManager::HDD,
        [facade] { return facade ? facade->getSystemDrivesInfo() : QList<DriveStorageInfo>(); });
    connect(m_sampler, &SharedSampler::sampled, this, &HDDViewModel::takeSample);
}

HDDViewModel::~HDDViewModel()
{
    // Withdraws this model from the sampler while it is still intact.
    setShown(false);
    if (m_systemInfoManager)
        m_systemInfoManager->removeSystemInfoManagerDelegate(this);
}

// displayOrder works on the removable flag and total size alone and returns indices, which are
// used here to pick the drives.
QList<DriveStorageInfo> HDDViewModel::ordered(const QList<DriveStorageInfo> &drives)
{
    std::vector<DiskFigures::OrderKey> keys;
    keys.reserve(size_t(drives.size()));
    for (const DriveStorageInfo &d : drives)
        keys.push_back({d.isRemovableStorage(), d.totalSpace()});
    QList<DriveStorageInfo> out;
    for (int i : DiskFigures::displayOrder(keys))
        out << drives[i];
    return out;
}

void HDDViewModel::showDemoVolumes(int count)
{
    // Must come before the flag is set, because setShown does nothing in demo mode.
    setShown(false);
    m_isDemo = true;
    // Three made-up volumes, the first half full: the figures a preview of
    // the widget shows on any machine.
    const QList<DriveStorageInfo> demo{
        DriveStorageInfo(QUrl(QStringLiteral("file:///")), QStringLiteral("System"), 250.0, 500.0, false),
        DriveStorageInfo(QUrl(QStringLiteral("file:///home")), QStringLiteral("Home"), 640.0, 1000.0, false),
        DriveStorageInfo(QUrl(QStringLiteral("file:///media/backup")), QStringLiteral("Backup"), 1500.0, 2000.0, true),
    };
    RowModels models;
    // Clamped to the list: 0 gives one volume, 7 gives three.
    for (int i = 0; i < std::clamp(count, 1, int(demo.size())); ++i)
        models.push_back(std::make_shared<DiskInfoViewModel>(demo.at(i)));
    m_laststorageInfos = std::move(models);
}

void HDDViewModel::setShown(bool shown)
{
    if (m_isDemo || !m_sampler)
        return;
    // When the sampler returns false on showing, the model takes the value at hand itself.
    if (!m_sampler->setShown(this, shown) && shown)
        takeSample();
}

void HDDViewModel::updateLastStorageInfos()
{
    if (m_isDemo)
        return;
    const QList<DriveStorageInfo> drives =
        m_systemInfoManager && m_sampler ? m_sampler->value() : QList<DriveStorageInfo>();
    RowModels models;
    for (const DriveStorageInfo &d : ordered(drives))
        models.push_back(std::make_shared<DiskInfoViewModel>(d));
    m_laststorageInfos = std::move(models);
}

void HDDViewModel::updateHDDsinfo()
{
    if (m_isDemo || !m_sampler)
        return;
    m_sampler->sampleNow();
}

void HDDViewModel::takeSample()
{
    if (m_isDemo)
        return;
    qInfo() << "Will update HDD infos";
    // The models must be new before the delegate is told, as it may read them in the call.
    updateLastStorageInfos();
    if (auto *d = delegateAs<HDDViewModelDelegate>())
        d->hddViewModelDidUpdateStoragesInfo();
    qInfo() << "Did update HDD infos";
}

// Passes the notice on without rebuilding the models.
void HDDViewModel::systemInfoManagerDidUpdateHDDInfo()
{
    if (auto *d = delegateAs<HDDViewModelDelegate>())
        d->hddViewModelDidUpdateStoragesInfo();
}
