#include "mainwindow/WallpaperDownloadService.h"

WallpaperDownloadService::WallpaperDownloadService(QObject *parent)
    : QObject(parent)
{
}
