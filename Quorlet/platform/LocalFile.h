#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

// Reading files whose paths come from outside data: themes, wallpapers,
// covers, pictures the user dropped. Such a path may name anything: a FIFO
// (whose open waits for a writer for good), a device such as /dev/zero
// (endless), a directory or a file far larger than the kind it claims to be.
// Every read here opens without blocking, takes regular files only and stops
// at a size bound; every picture is decoded within an allocation bound.
//
// Paths starting with ":" are the app's compiled-in resources.
namespace LocalFile {

// Pictures of any kind the app reads from a path (wallpapers, covers, theme
// pictures): larger files are not pictures it shows.
constexpr qint64 kMaxPictureBytes = 64 * 1024 * 1024;
// The most bytes one decoded picture may take (4 bytes a pixel): about an
// 8K by 8K picture.
constexpr qint64 kMaxImageAllocationBytes = 256 * 1024 * 1024;

// The whole file at path when it is a regular file of at most maxBytes;
// nothing otherwise (missing, not regular, too big, unreadable), with the
// reason in *error when given.
std::optional<QByteArray> read(const QString &path, qint64 maxBytes, QString *error = nullptr);

// True when path names a regular file of at most maxBytes (checked on an
// open that cannot block).
bool isRegularFile(const QString &path, qint64 maxBytes);

// How a picture is decoded: at its own size, or scaled into box by mode
// (only ever made smaller when shrinkOnly).
struct ImageSize
{
    QSize box;
    Qt::AspectRatioMode mode = Qt::KeepAspectRatio;
    bool shrinkOnly = false;
};

// Pictures are decoded with bounded work whatever the bytes say. Raster
// formats only (PNG, JPEG, GIF, BMP, ICO, WebP, TIFF, PBM/PGM/PPM): a drawing
// (SVG) of a few kilobytes can ask for hours of work with nested <use>
// elements, which no byte or pixel bound catches, so drawings are drawn only
// from the app's own resources (paths starting with ":"). The decoder is told
// the size wanted before it reads, so a huge picture is scaled while it is
// read (PNG rows, JPEG blocks) instead of built at its own size first, and
// QImageReader's allocation limit holds for every format.

// The size a picture's bytes claim, when they are a picture of a raster
// format whose own size is within maxAllocationBytes; an invalid size
// otherwise. Reads the header only: no pixel is decoded.
QSize pictureSize(const QByteArray &bytes, qint64 maxAllocationBytes = kMaxImageAllocationBytes);

// The same for the file at path (a regular file of at most maxBytes, opened
// without blocking): its header only is read.
QSize pictureFileSize(const QString &path, qint64 maxBytes = kMaxPictureBytes,
                      qint64 maxAllocationBytes = kMaxImageAllocationBytes);

// A picture from its file's bytes: null when the bytes are not a picture of a
// raster format or its size at full scale would pass maxAllocationBytes.
// The picture is turned as its metadata says.
QImage decodeImage(const QByteArray &bytes, const ImageSize &size = {},
                   qint64 maxAllocationBytes = kMaxImageAllocationBytes);

// The picture in the file at path: read() within maxBytes, then decodeImage().
// A resource path (":...") may also be a drawing, drawn at the size asked.
QImage readImage(const QString &path, const ImageSize &size = {}, qint64 maxBytes = kMaxPictureBytes,
                 qint64 maxAllocationBytes = kMaxImageAllocationBytes);

// Writing in the app's own folders (its cache, settings, data and log
// folders). Something else may have left a link there, to a file elsewhere or
// to nothing, and a write that follows it changes a file the app does not own:
// QSaveFile resolves a link at its name and replaces the link's target, and
// mkpath and open follow links in the folders on the way. Every write below
// goes from root down without following a link: each folder under root is
// opened with O_NOFOLLOW (made when missing), and the final name is never
// followed. A link met on the way is left as it is and the write is refused.
// root itself is taken as the user set it up (a dotfiles manager may have
// linked the whole folder) and is made when missing; path is root or a path
// below it, anything else is refused. The reason for a refusal or a failure
// goes to *error when given.

// Replaces the file at path with bytes atomically: a temporary file in the
// same folder, written and synced, then renamed over the name (a rename
// replaces a name and never follows a link; a crash leaves the old file or
// the new one). The file gets mode when one is given; else a file that was
// there keeps its mode and a new one gets 0666 less the umask. Folders on the
// way are made.
bool writeFile(const QString &root, const QString &path, const QByteArray &bytes, QString *error = nullptr,
               int mode = -1);

// Makes the folder path and those between root and it.
bool makeFolder(const QString &root, const QString &path, QString *error = nullptr);

// Removes the file (or a link itself) at path; true when nothing is there
// afterwards. Never removes through a linked folder.
bool removeFile(const QString &root, const QString &path, QString *error = nullptr);

// For a writer that opens its files itself (SQLite): true when no folder from
// root down to path, nor path itself, is a link. Missing ones are no links.
bool hasNoLinks(const QString &root, const QString &path, QString *error = nullptr);

} // namespace LocalFile
