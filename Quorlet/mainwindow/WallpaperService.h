#pragma once

#include "themes/WallpaperServiceInterface.h"

#include <QObject>
#include <QUrl>

// Sets a picture as the desktop wallpaper of every screen. Until the desktop
// backends exist it logs the request and changes nothing.
class WallpaperService : public QObject, public WallpaperServiceInterface
{
    Q_OBJECT
public:
    static constexpr const char *kUseUserWallpaperKey = "need_use_user_wallpaper";

    explicit WallpaperService(QObject *parent = nullptr);

    // Unless the user keeps a wallpaper of their own, makes url the desktop picture.
    void updateWallpaper(const QUrl &url) override;
    // No copy of the desktop picture is kept yet.
    QUrl currentWallpaperURL() override { return QUrl(); }
};
