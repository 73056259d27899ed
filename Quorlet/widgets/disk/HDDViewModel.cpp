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

void HDDViewModel::showDemoVolumes(int count)
{
    m_isDemo = true;
    m_timer.stop();
    // Three made-up volumes, the first half full: the figures a preview of
    // the widget shows on any machine.
    const QList<DriveStorageInfo> demo{
        DriveStorageInfo(QUrl(QStringLiteral("file:///")), QStringLiteral("System"), 250.0, 500.0, false),
        DriveStorageInfo(QUrl(QStringLiteral("file:///home")), QStringLiteral("Home"), 640.0, 1000.0, false),
        DriveStorageInfo(QUrl(QStringLiteral("file:///media/backup")), QStringLiteral("Backup"), 1500.0, 2000.0, true),
    };
    RowModels models;
    for (int i = 0; i < std::clamp(count, 1, int(demo.size())); ++i)
        models.push_back(std::make_shared<DiskInfoViewModel>(demo.at(i)));
    m_laststorageInfos = std::move(models);
}

void HDDViewModel::updateLastStorageInfos()
{
    if (m_isDemo)
        return;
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
