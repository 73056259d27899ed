#pragma once

#include <QObject>
#include <QStringList>

// The wallpaper catalogue and the user's own wallpapers. Until the catalogue
// is fetched it lists nothing.
class WallpaperDownloadService : public QObject
{
    Q_OBJECT
public:
    explicit WallpaperDownloadService(QObject *parent = nullptr);

    QStringList categories() const { return {}; }
};
