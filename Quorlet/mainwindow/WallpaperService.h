#pragma once

#include <QObject>
#include <QUrl>

// Sets a picture as the desktop wallpaper of every screen. Until the desktop
// backends exist it logs the request and changes nothing.
class WallpaperService : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kUseUserWallpaperKey = "need_use_user_wallpaper";

    explicit WallpaperService(QObject *parent = nullptr);

    // Unless the user keeps a wallpaper of their own, makes url the desktop picture.
    void updateWallpaper(const QUrl &url);
};
