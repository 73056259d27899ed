#include "mainwindow/WallpaperService.h"

#include "mainwindow/ThemePreviewWindow.h"
#include "platform/LocalFile.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/DesktopPictureSetter.h"
#include "platform/x11/RootBackground.h"
#include "uikit/ImageHelpers.h"
#include "uikit/Localization.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>
#include <QUuid>

namespace {
// What a file system keeps beyond a file's bytes (its blocks, a temporary
// file's name) when room is reckoned.
constexpr qint64 kRoomMargin = 64 * 1024;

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
    if (!image.save(&buffer, "PNG"))
        return url;
    if (!writeCopy(target, png, &error)) {
        qWarning().noquote() << "[WALLPAPER] Error copy wallpapers:" << error;
        // A picture file can still be shown from where it is; a drawing of
        // the app's own has no file to show, and the user hears why the
        // desktop did not change.
        if (url.isLocalFile() && !path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive))
            return url;
        Q_EMIT wallpaperNotSet(qrlLocalized(QStringLiteral("wallpaper_not_set")).arg(error));
        return QUrl();
    }
    return QUrl::fromLocalFile(target);
}

namespace {
// A copy of ours: 32 hex digits of its bytes' hash and ".png" (snapshots,
// catalogue pictures and anything else in the folder are named otherwise).
bool isCopy(const QString &fileName)
{
    static const QRegularExpression name(QStringLiteral("^[0-9a-f]{32}\\.png$"));
    return name.match(fileName).hasMatch();
}
} // namespace

QStringList WallpaperService::setPictures()
{
    QStringList files;
    for (const QString &file : {UserDefaults::standard().stringForKey(QString::fromLatin1(kLastAppliedKey)),
                                DesktopPictureSetter::instance().currentPicture()})
        if (!file.isEmpty())
            files << QFileInfo(file).absoluteFilePath();
    return files;
}

int WallpaperService::removeUnusedCopies(const QString &keep)
{
    const QString folder = cacheFolder();
    QStringList kept = setPictures();
    if (!keep.isEmpty())
        kept << QFileInfo(keep).absoluteFilePath();
    int removed = 0;
    for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::Hidden)) {
        if (!isCopy(file.fileName()) || kept.contains(file.absoluteFilePath()))
            continue;
        if (LocalFile::removeFile(cacheRoot(), file.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

bool WallpaperService::writeCopy(const QString &target, const QByteArray &png, QString *error)
{
    if (LocalFile::writeFile(cacheRoot(), target, png, error))
        return true;
    // A full cache: the copies no longer on the desktop make room first.
    if (removeUnusedCopies(target) > 0 && LocalFile::writeFile(cacheRoot(), target, png, error))
        return true;
    // Then the copy the desktop shows now, which this one replaces, when the
    // room it leaves is enough: else it stays, and so does the picture.
    const QString folder = QFileInfo(target).absolutePath();
    qint64 shown = 0;
    QStringList shownCopies;
    for (const QString &file : setPictures()) {
        const QFileInfo info(file);
        if (info.absolutePath() == folder && isCopy(info.fileName()) && info.isFile() && !shownCopies.contains(file)) {
            shown += info.size();
            shownCopies << file;
        }
    }
    const qint64 free = QStorageInfo(folder).bytesAvailable();
    if (shownCopies.isEmpty() || free < 0 || free + shown < png.size() + kRoomMargin)
        return false;
    for (const QString &file : std::as_const(shownCopies))
        LocalFile::removeFile(cacheRoot(), file);
    return LocalFile::writeFile(cacheRoot(), target, png, error);
}

void WallpaperService::updateWallpaperURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return;
    const QString file = url.toLocalFile();
    UserDefaults::standard().setObject(QString::fromLatin1(kLastAppliedKey), file);
    DesktopPictureSetter::instance().setPicture(file);
    // The copies of earlier pictures are shown no more.
    removeUnusedCopies(file);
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
