/*
 * Turns an optional volume record into the values a disk row shows, with an empty name and zeros
 * when there is no record. Sizes pass through toGB unchanged, so the record's own unit is what the
 * row texts treat as gigabytes.
 */
#include "widgets/disk/DiskInfoViewModel.h"

#include "widgets/common/SystemWidgetText.h"
#include "widgets/disk/DiskFigures.h"

DiskInfoViewModel::DiskInfoViewModel(std::optional<DriveStorageInfo> info) : m_info(std::move(info)) {}

QString DiskInfoViewModel::storageName() const
{
    return m_info ? m_info->storageName() : QString();
}

QString DiskInfoViewModel::shortName() const
{
    // With no record the name is empty, hence short enough to be returned as it is.
    return DiskFigures::shortName(storageName(), m_info && m_info->isRemovableStorage(),
                                  SystemWidgetText::localized);
}

float DiskInfoViewModel::freeGBSpace() const
{
    return toGB(m_info ? float(m_info->freeSpace()) : 0.0f);
}

float DiskInfoViewModel::totalGBSpace() const
{
    return toGB(m_info ? float(m_info->totalSpace()) : 0.0f);
}

float DiskInfoViewModel::usedGBSpace() const
{
    return toGB(m_info ? float(m_info->usedSpace()) : 0.0f);
}

float DiskInfoViewModel::diskPercentLoad() const
{
    return m_info ? DiskFigures::percentLoad(m_info->usedSpace(), m_info->freeSpace()) : 0.0f;
}
