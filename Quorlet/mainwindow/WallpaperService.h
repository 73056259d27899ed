#pragma once

#include "themes/WallpaperServiceInterface.h"

#include <QImage>
#include <QObject>
#include <QUrl>

class QScreen;

// Puts a picture on the desktop of every screen through the session's
// desktop-picture setter, keeping a copy of the picture it applies in the
// wallpapers cache folder (named by a hash of its bytes, so two pictures of
// one name never mix). Copies the desktop no longer shows leave the cache
// once another is applied. Main thread.
class WallpaperService : public QObject, public WallpaperServiceInterface
{
    Q_OBJECT
public:
    // Written by the theme previews while one is open; nothing reads it to
    // decide (the preview's toggle travels with the apply call) and it is
    // cleared at start, so a crash with the toggle on changes nothing later.
    static constexpr const char *kUseUserWallpaperKey = "need_use_user_wallpaper";
    // The file applied last (what the desktop shows when the setter cannot tell).
    static constexpr const char *kLastAppliedKey = "qrl_last_applied_wallpaper";

    explicit WallpaperService(QObject *parent = nullptr);

    // Copies the picture into the cache and applies the copy.
    void updateWallpaper(const QUrl &url) override;
    // A PNG snapshot of the current desktop picture in the cache.
    QUrl currentWallpaperURL() override;

    // The cache copy of a picture (a file or a bundle picture, drawn as PNG):
    // the source itself when it cannot be read, nothing (an empty URL, which
    // applies nothing) when the source is no picture file at all (a FIFO, a
    // device, a folder, larger than LocalFile::kMaxPictureBytes).
    QUrl copyWallpaper(const QUrl &url);
    // Applies the file on every screen now and once more 0.1 s later (a
    // screen connected meanwhile gets it too).
    void updateWallpaperURL(const QUrl &url);
    // Writes bytes to name + ".png" in the cache atomically; name is reduced to
    // a plain file name first.
    static QUrl createWallpaperURL(const QByteArray &data, const QString &name);
    static QString cacheFolder();

    // The picture the desktop of the screen shows: the setter's file, else
    // the last picture applied, else the X root window's published picture, else
    // "Custom Preset". Never a screen grab.
    static QImage desktopPicture(QScreen *screen);

Q_SIGNALS:
    // A picture that could not be put on the desktop (its copy could not be
    // written, even after the copies no longer shown made room); the desktop
    // keeps its picture. The message is for the user.
    void wallpaperNotSet(const QString &message);

private:
    // Writes a copy, making room in a full cache first when needed; false
    // with the reason in *error when it still cannot be written.
    bool writeCopy(const QString &target, const QByteArray &png, QString *error);
    // Removes the copies in the cache that the desktop does not show, except
    // keep; the number removed.
    static int removeUnusedCopies(const QString &keep = QString());
    // The files the desktop shows as far as the app knows.
    static QStringList setPictures();
};
