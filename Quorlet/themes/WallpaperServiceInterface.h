#pragma once

#include <QUrl>

// What the theme model asks of the wallpaper service: apply a theme's
// picture, and hand over a copy of the picture the desktop shows now (a file
// the service keeps) when the desktop is saved as a theme.
class WallpaperServiceInterface
{
public:
    virtual ~WallpaperServiceInterface() = default;
    // Makes the picture at url the desktop picture of every screen (unless the
    // user keeps a picture of their own).
    virtual void updateWallpaper(const QUrl &url) = 0;
    // A file URL of a copy of the present desktop picture; empty when there is none.
    virtual QUrl currentWallpaperURL() = 0;
};
