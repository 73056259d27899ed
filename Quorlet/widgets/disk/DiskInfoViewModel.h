#pragma once

#include "measurement/DriveStorageInfo.h"

#include <QString>
#include <optional>

// The model of one disk row: one volume record and what the row derives from it.
class DiskInfoViewModel
{
public:
    explicit DiskInfoViewModel(std::optional<DriveStorageInfo> info = std::nullopt);

    const std::optional<DriveStorageInfo> &storageInfo() const { return m_info; }
    void setStorageInfo(std::optional<DriveStorageInfo> info) { m_info = std::move(info); }

    QString storageName() const;
    // The name itself up to 9 characters, else the localised "USB" or "HDD".
    QString shortName() const;
    float freeGBSpace() const;
    float totalGBSpace() const;
    // In use, the blocks reserved for root not counted.
    float usedGBSpace() const;
    // Used fraction 0...1 of what is used or available (as df); 0 for an empty volume.
    float diskPercentLoad() const;
    static float toGB(float value) { return value; }

private:
    std::optional<DriveStorageInfo> m_info;
};
