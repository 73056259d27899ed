#pragma once

#include <QString>
#include <QUrl>

// One mounted volume. Sizes in decimal gigabytes (10^9 bytes).
class DriveStorageInfo
{
public:
    DriveStorageInfo() = default;
    // A volume without reserved blocks: what is not available is in use.
    DriveStorageInfo(const QUrl &url, const QString &storageName, double freeSpace, double totalSpace,
                     bool isRemovable)
        : DriveStorageInfo(url, storageName, freeSpace, totalSpace - freeSpace, totalSpace, isRemovable)
    {
    }
    // usedSpace as df counts it (total less free blocks): with blocks reserved
    // for root, used + free is less than the total.
    DriveStorageInfo(const QUrl &url, const QString &storageName, double freeSpace, double usedSpace,
                     double totalSpace, bool isRemovable)
        : m_url(url), m_name(storageName), m_free(freeSpace), m_used(usedSpace), m_total(totalSpace),
          m_removable(isRemovable)
    {
    }

    QUrl storageURL() const { return m_url; }       // file:///media/usb
    QString storageName() const { return m_name; }  // the volume label, else the mount folder's name
    double freeSpace() const { return m_free; }     // GB available to the user
    double usedSpace() const { return m_used; }     // GB in use
    double totalSpace() const { return m_total; }   // GB capacity
    bool isRemovableStorage() const { return m_removable; }

    bool operator==(const DriveStorageInfo &o) const
    {
        return m_url == o.m_url && m_name == o.m_name && m_free == o.m_free && m_used == o.m_used && m_total == o.m_total
            && m_removable == o.m_removable;
    }

private:
    QUrl m_url;
    QString m_name;
    double m_free = 0;
    double m_used = 0;
    double m_total = 0;
    bool m_removable = false;
};
