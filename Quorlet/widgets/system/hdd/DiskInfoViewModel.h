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
    // Used fraction 0...1; 0 for a volume of total size 0.
    float diskPercentLoad() const;
    static float toGB(float value) { return value; }

private:
    std::optional<DriveStorageInfo> m_info;
};
