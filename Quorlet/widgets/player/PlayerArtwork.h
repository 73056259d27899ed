#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>

class QObject;

// The cover a player names in mpris:artUrl, read into an image. Blocking:
// runs on a player's own queue, never on the main thread.
namespace PlayerArtwork {

inline constexpr qint64 kMaxBytes = 10 * 1024 * 1024;
// Pictures larger than this many pixels are not decoded (a small file can
// claim a huge canvas).
inline constexpr qint64 kMaxPixels = 4096LL * 4096LL;
// Covers are kept at most this many pixels on a side.
inline constexpr int kMaxSide = 512;

// file:// (a regular file of at most kMaxBytes), http and https (through the
// app's URL loading, at most kMaxBytes, nothing off this machine while
// offline). Any other scheme, a failure or a picture that does not decode
// gives a null image.
QImage load(const QString &url, int timeoutMs = 10000);

// The same without blocking anyone: the file is read or the download arrives
// and is decoded on the picture threads (PictureQueue); `done` runs on the main thread while
// `context` lives, with a null image for nothing to show. A download that
// never answers never calls it.
void loadAsync(const QString &url, QObject *context, std::function<void(const QImage &)> done);

// Decodes with the size checked before any pixel is allocated, at most
// kMaxSide on a side; raster formats only (LocalFile::decodeImage).
QImage decode(const QByteArray &bytes);

} // namespace PlayerArtwork
