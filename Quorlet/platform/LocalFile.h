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

// A picture from its file's bytes through QImageReader: null when the bytes
// are not a picture or its decoded size would pass maxAllocationBytes.
// The picture is turned as its metadata says.
QImage decodeImage(const QByteArray &bytes, const ImageSize &size = {},
                   qint64 maxAllocationBytes = kMaxImageAllocationBytes);

// The picture in the file at path: read() within maxBytes, then decodeImage().
QImage readImage(const QString &path, const ImageSize &size = {}, qint64 maxBytes = kMaxPictureBytes,
                 qint64 maxAllocationBytes = kMaxImageAllocationBytes);

} // namespace LocalFile
