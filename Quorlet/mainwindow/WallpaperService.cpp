#include "mainwindow/WallpaperService.h"

#include "platform/UserDefaults.h"

#include <QDebug>

WallpaperService::WallpaperService(QObject *parent)
    : QObject(parent)
{
}

void WallpaperService::updateWallpaper(const QUrl &url)
{
    if (UserDefaults::standard().boolForKey(QString::fromLatin1(kUseUserWallpaperKey)))
        return;
    qInfo().noquote() << "[WALLPAPER] not applied (no desktop backend yet):" << url.toDisplayString();
}
