#include "mainwindow/WallpaperService.h"

#include "mainwindow/ThemePreviewWindow.h"
#include "platform/LocalFile.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/DesktopPictureSetter.h"
#include "platform/x11/RootBackground.h"
#include "uikit/ImageHelpers.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

namespace {
QString safeName(const QString &name)
{
    QString base = QFileInfo(name).fileName();
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        base = QStringLiteral("wallpaper");
    return base;
}
} // namespace

WallpaperService::WallpaperService(QObject *parent)
    : QObject(parent)
{
    UserDefaults::standard().removeObject(QString::fromLatin1(kUseUserWallpaperKey));
}

namespace {
// The app's own cache folder: nothing below it is written through a link.
QString cacheRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Quorlet");
}

bool writeCached(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (!LocalFile::writeFile(cacheRoot(), path, bytes, &error)) {
        qWarning().noquote() << "[WALLPAPER] Error copy wallpapers:" << error;
        return false;
    }
    return true;
}
} // namespace

QString WallpaperService::cacheFolder()
{
    const QString folder = cacheRoot() + QStringLiteral("/wallpapers");
    QString error;
    if (!LocalFile::makeFolder(cacheRoot(), folder, &error))
        qWarning().noquote() << "[WALLPAPER]" << error;
    return folder;
}

void WallpaperService::updateWallpaper(const QUrl &url)
{
    if (url.isEmpty())
        return;
    updateWallpaperURL(copyWallpaper(url));
}

QUrl WallpaperService::copyWallpaper(const QUrl &url)
{
    const QString path = url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
    QString error;
    const std::optional<QByteArray> read = LocalFile::read(path, LocalFile::kMaxPictureBytes, &error);
    if (!read) {
        qWarning().noquote() << "[WALLPAPER] Error copy wallpapers:" << error;
        // Something that is there but is no picture file (a FIFO, a device,
        // a folder, a huge file) is not handed to the desktop either.
        const QFileInfo info(path);
        const bool noPictureFile = info.exists() && (!info.isFile() || info.size() > LocalFile::kMaxPictureBytes);
        return noPictureFile ? QUrl() : url;
    }
    const QByteArray bytes = *read;
    // Named by the bytes: a different picture of the same name gets its own file.
    const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(32));
    const QString target = cacheFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    if (QFileInfo::exists(target))
        return QUrl::fromLocalFile(target);
    // The desktop shows it no larger than the largest screen: a drawing (the
    // app's own) becomes a picture of that size, a larger picture is read at it.
    QSize size(1920, 1080);
    for (QScreen *screen : QGuiApplication::screens())
        size = size.expandedTo(screen->geometry().size() * screen->devicePixelRatio());
    QImage image;
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
        image = themeWallpaperImage(url, size);
    else
        image = LocalFile::decodeImage(bytes, {size, Qt::KeepAspectRatioByExpanding, true});
    if (image.isNull()) {
        qWarning().noquote() << "[WALLPAPER] Error copy wallpapers: not a picture:" << path;
        return url;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || !writeCached(target, png))
        return url;
    return QUrl::fromLocalFile(target);
}

void WallpaperService::updateWallpaperURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return;
    const QString file = url.toLocalFile();
    UserDefaults::standard().setObject(QString::fromLatin1(kLastAppliedKey), file);
    DesktopPictureSetter::instance().setPicture(file);
    QTimer::singleShot(100, this, [file]() { DesktopPictureSetter::instance().setPicture(file); });
}

QUrl WallpaperService::createWallpaperURL(const QByteArray &data, const QString &name)
{
    const QString target = cacheFolder() + QLatin1Char('/') + safeName(name) + QStringLiteral(".png");
    writeCached(target, data);
    return QUrl::fromLocalFile(target);
}

QUrl WallpaperService::currentWallpaperURL()
{
    const QImage picture = desktopPicture(nullptr);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "PNG"))
        return QUrl();
    return createWallpaperURL(png, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

QImage WallpaperService::desktopPicture(QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1440, 900);
    const auto picture = [&size](const QString &file) {
        if (file.isEmpty() || !QFileInfo::exists(file))
            return QImage();
        return LocalFile::readImage(file, {size, Qt::KeepAspectRatioByExpanding});
    };
    // What the desktop shows, as its setter tells: not what Quorlet set last,
    // which another program may have replaced since.
    if (const QImage shown = picture(DesktopPictureSetter::instance().currentPicture()); !shown.isNull())
        return shown;
    // On X11 the root window's published picture (what feh and most setters leave there).
    if (screen && RootBackground::instance().hasPicture()) {
        const QRect g = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        const QImage root = RootBackground::instance().grab(
            QRect(QPoint(int(g.x() * ratio), int(g.y() * ratio)), g.size() * ratio));
        if (!root.isNull())
            return root;
    }
    // A desktop that can be asked nothing: the picture Quorlet set last.
    if (const QImage applied = picture(UserDefaults::standard().stringForKey(QString::fromLatin1(kLastAppliedKey)));
        !applied.isNull())
        return applied;
    return QRLImage::named(QStringLiteral("Custom Preset"), size);
}
