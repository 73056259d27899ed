#include "widgets/disk/HDDViewModel.h"

#include "measurement/UpdateFrequencyManager.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/disk/DiskFigures.h"

#include <QDebug>

HDDViewModel::HDDViewModel(SystemInfoManager *systemInfoManager, QObject *parent)
    : BaseViewModel(parent), m_systemInfoManager(systemInfoManager)
{
    if (m_systemInfoManager)
        m_systemInfoManager->addSystemInfoManagerDelegate(this);
    m_timer.setInterval(UpdateFrequencyManager::timerIntervalMsecFor(UpdateFrequencyManager::HDD));
    connect(&m_timer, &QTimer::timeout, this, &HDDViewModel::updateHDDsinfo);
    m_timer.start();
}

HDDViewModel::~HDDViewModel()
{
    if (m_systemInfoManager)
        m_systemInfoManager->removeSystemInfoManagerDelegate(this);
}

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

void HDDViewModel::updateLastStorageInfos()
{
    const QList<DriveStorageInfo> drives =
        m_systemInfoManager ? m_systemInfoManager->getSystemDrivesInfo() : QList<DriveStorageInfo>();
    RowModels models;
    for (const DriveStorageInfo &d : ordered(drives))
        models.push_back(std::make_shared<DiskInfoViewModel>(d));
    m_laststorageInfos = std::move(models);
}

void HDDViewModel::updateHDDsinfo()
{
    qInfo() << "Will update HDD infos";
    updateLastStorageInfos();
    if (auto *d = delegateAs<HDDViewModelDelegate>())
        d->hddViewModelDidUpdateStoragesInfo();
    else if (!delegate())
        m_timer.stop();
    qInfo() << "Did update HDD infos";
}

void HDDViewModel::systemInfoManagerDidUpdateHDDInfo()
{
    if (auto *d = delegateAs<HDDViewModelDelegate>())
        d->hddViewModelDidUpdateStoragesInfo();
}
