#include "platform/LocalFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <limits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LocalFile {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the checks
// then apply to the very file that was opened, not to a name that may have
// changed since.
int openRegular(const QString &path, qint64 maxBytes, qint64 &size, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        setError(error, systemError(errno));
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        setError(error, QStringLiteral("not a regular file"));
        return -1;
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        setError(error, QStringLiteral("larger than %1 bytes").arg(maxBytes));
        return -1;
    }
    size = qint64(st.st_size);
    return fd;
}

std::optional<QByteArray> readResource(const QString &path, qint64 maxBytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        setError(error, QStringLiteral("larger than %1 bytes").arg(maxBytes));
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<QByteArray> read(const QString &path, qint64 maxBytes, QString *error)
{
    if (path.isEmpty()) {
        setError(error, QStringLiteral("no path"));
        return std::nullopt;
    }
    if (path.startsWith(QLatin1Char(':')))
        return readResource(path, maxBytes, error);
    qint64 size = 0;
    const int fd = openRegular(path, maxBytes, size, error);
    if (fd < 0)
        return std::nullopt;
    // The file may grow while it is read: read to its end, but never more
    // than one byte past the bound.
    QByteArray bytes;
    bytes.resize(qsizetype(qMin(size, maxBytes) + 1));
    qint64 used = 0;
    bool ok = true;
    for (;;) {
        if (used == bytes.size()) {
            if (used > maxBytes)
                break;
            bytes.resize(qsizetype(qMin(qMax<qint64>(used * 2, 4096), maxBytes + 1)));
        }
        const ssize_t n = ::read(fd, bytes.data() + used, size_t(bytes.size() - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setError(error, systemError(errno));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        used += n;
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    if (used > maxBytes) {
        setError(error, QStringLiteral("larger than %1 bytes").arg(maxBytes));
        return std::nullopt;
    }
    bytes.resize(qsizetype(used));
    return bytes;
}

bool isRegularFile(const QString &path, qint64 maxBytes)
{
    if (path.isEmpty())
        return false;
    if (path.startsWith(QLatin1Char(':'))) {
        const QFile file(path);
        return file.exists() && file.size() <= maxBytes;
    }
    qint64 size = 0;
    const int fd = openRegular(path, maxBytes, size, nullptr);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

namespace {

bool isRasterFormat(const QByteArray &format)
{
    static const QByteArray kFormats[] = {"png", "jpeg", "jpg", "gif", "bmp", "ico", "cur", "webp",
                                          "tif", "tiff", "pbm", "pgm", "ppm"};
    return std::find(std::begin(kFormats), std::end(kFormats), format.toLower()) != std::end(kFormats);
}

bool isDrawingFormat(const QByteArray &format)
{
    const QByteArray f = format.toLower();
    return f == "svg" || f == "svgz";
}

int allocationLimitMB(qint64 maxAllocationBytes)
{
    const qint64 mb = (std::max<qint64>(maxAllocationBytes, 0) + 1024 * 1024 - 1) / (1024 * 1024);
    return int(std::clamp<qint64>(mb, 1, std::numeric_limits<int>::max()));
}

// The reader over the bytes, when they are a picture this app decodes from
// there: its format known and allowed, its own size valid and within the bound.
bool prepare(QImageReader &reader, qint64 maxAllocationBytes, bool drawingsAllowed)
{
    reader.setAllocationLimit(allocationLimitMB(maxAllocationBytes));
    const QByteArray format = reader.format();
    if (!isRasterFormat(format) && !(drawingsAllowed && isDrawingFormat(format)))
        return false;
    const QSize source = reader.size();
    // The bound is for the picture at its own size: that is what the work of
    // decoding it grows with, even when it is scaled while read.
    if (!source.isValid() || source.isEmpty()
        || qint64(source.width()) * source.height() * 4 > maxAllocationBytes)
        return false;
    return true;
}

QImage decode(QIODevice *device, const ImageSize &size, qint64 maxAllocationBytes, bool drawingsAllowed)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    if (!prepare(reader, maxAllocationBytes, drawingsAllowed))
        return {};
    const QSize source = reader.size();
    if (size.box.isValid() && !size.box.isEmpty()) {
        // The box is for the picture as shown; the reader scales it before turning it.
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize box = turned ? size.box.transposed() : size.box;
        // Only ever smaller when asked: a picture that fills the box on one
        // side only would be made larger to fill it on both.
        const QSize scaled = source.scaled(box, size.mode).expandedTo(QSize(1, 1));
        if (!size.shrinkOnly || (scaled.width() <= source.width() && scaled.height() <= source.height() && scaled != source))
            reader.setScaledSize(scaled);
    }
    return reader.read();
}

} // namespace

QSize pictureSize(const QByteArray &bytes, qint64 maxAllocationBytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return prepare(reader, maxAllocationBytes, false) ? reader.size() : QSize();
}

QSize pictureFileSize(const QString &path, qint64 maxBytes, qint64 maxAllocationBytes)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char(':')))
        return {};
    qint64 size = 0;
    const int fd = openRegular(path, maxBytes, size, nullptr);
    if (fd < 0)
        return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    QImageReader reader(&file);
    return prepare(reader, maxAllocationBytes, false) ? reader.size() : QSize();
}

QImage decodeImage(const QByteArray &bytes, const ImageSize &size, qint64 maxAllocationBytes)
{
    if (bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer, size, maxAllocationBytes, false);
}

QImage readImage(const QString &path, const ImageSize &size, qint64 maxBytes, qint64 maxAllocationBytes)
{
    const std::optional<QByteArray> bytes = read(path, maxBytes);
    if (!bytes || bytes->isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    // Only the app's own drawings are drawn.
    return decode(&buffer, size, maxAllocationBytes, path.startsWith(QLatin1Char(':')));
}

} // namespace LocalFile
