#pragma once

#include "themes/WallpaperServiceInterface.h"

#include <QList>
#include <QUrl>

// Records what the theme model asks of the wallpaper service.
class FakeWallpaperService : public WallpaperServiceInterface
{
public:
    void updateWallpaper(const QUrl &url) override { applied.append(url); }
    QUrl currentWallpaperURL() override { return current; }

    QList<QUrl> applied;
    QUrl current;
};
