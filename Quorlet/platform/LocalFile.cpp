#include "platform/LocalFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <limits>
#include <cstring>
#include <utility>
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

// --- writing in the app's own folders ---------------------------------------

namespace {

// A file descriptor, closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    int get() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    int release() { return std::exchange(m_fd, -1); }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

// The names of the folders and the file that path is below root: empty for
// root itself, nothing when path is not below it. Both are cleaned first, so
// no name is empty, "." or "..".
std::optional<QStringList> namesBelow(const QString &root, const QString &path)
{
    const QString top = QDir::cleanPath(root);
    const QString clean = QDir::cleanPath(path);
    if (!QDir::isAbsolutePath(top) || !QDir::isAbsolutePath(clean))
        return std::nullopt;
    if (clean == top)
        return QStringList();
    const QString prefix = top.endsWith(QLatin1Char('/')) ? top : top + QLatin1Char('/');
    if (!clean.startsWith(prefix) || clean.size() == prefix.size())
        return std::nullopt;
    return clean.mid(prefix.size()).split(QLatin1Char('/'));
}

bool isLinkAt(int dir, const QByteArray &name)
{
    struct stat st {};
    return ::fstatat(dir, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

QString linkRefusal(const QString &path)
{
    return QStringLiteral("%1 is a link: left as it is").arg(path);
}

// The folder below root that names name, opened without following a link
// under root; made on the way when create. On failure, the errno in *code
// (ELOOP for a link met) and the reason in *error.
Descriptor openFolder(const QString &root, const QStringList &names, bool create, int *code, QString *error)
{
    *code = 0;
    const QString top = QDir::cleanPath(root);
    // The root is taken as it stands, links and all.
    if (create && !QDir().mkpath(top)) {
        *code = EACCES;
        setError(error, QStringLiteral("cannot make %1").arg(top));
        return Descriptor();
    }
    Descriptor dir(::open(QFile::encodeName(top).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.isOpen()) {
        *code = errno;
        setError(error, QStringLiteral("%1: %2").arg(top, systemError(*code)));
        return dir;
    }
    QString at = top;
    for (const QString &name : names) {
        at += QLatin1Char('/') + name;
        const QByteArray native = QFile::encodeName(name);
        if (create && ::mkdirat(dir.get(), native.constData(), 0777) != 0 && errno != EEXIST) {
            *code = errno;
            setError(error, QStringLiteral("cannot make %1: %2").arg(at, systemError(*code)));
            return Descriptor();
        }
        Descriptor next(::openat(dir.get(), native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen()) {
            *code = errno;
            if (isLinkAt(dir.get(), native)) {
                *code = ELOOP;
                setError(error, linkRefusal(at));
            } else {
                setError(error, QStringLiteral("%1: %2").arg(at, systemError(*code)));
            }
            return Descriptor();
        }
        dir = std::move(next);
    }
    return dir;
}

// A fresh name for the temporary file beside name, opened for writing.
Descriptor createTemporary(int dir, const QByteArray &name, mode_t mode, QByteArray *temp)
{
    // Hidden, and short enough for any file name's bound.
    const QByteArray stem = '.' + name.left(200) + '.';
    for (int attempt = 0; attempt < 16; ++attempt) {
        *temp = stem + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        Descriptor fd(::openat(dir, temp->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.isOpen() || errno != EEXIST)
            return fd;
    }
    return Descriptor();
}

// The folder that holds the file path names, opened as openFolder opens it,
// and the file's own name in it.
struct Parent
{
    Descriptor dir;
    QByteArray name;
    int code = 0; // the errno when dir is not open
};

Parent openParent(const QString &root, const QString &path, bool create, QString *error)
{
    Parent parent;
    std::optional<QStringList> names = namesBelow(root, path);
    if (!names || names->isEmpty()) {
        parent.code = EINVAL;
        setError(error, QStringLiteral("%1 is no file below %2").arg(path, root));
        return parent;
    }
    parent.name = QFile::encodeName(names->takeLast());
    parent.dir = openFolder(root, *names, create, &parent.code, error);
    return parent;
}

} // namespace

bool writeFile(const QString &root, const QString &path, const QByteArray &bytes, QString *error, int mode)
{
    const Parent parent = openParent(root, path, true, error);
    if (!parent.dir.isOpen())
        return false;
    const Descriptor &dir = parent.dir;
    const QByteArray &name = parent.name;
    // A link at the name stays a link and its target stays as it is. (One put
    // there after this look is replaced by the rename, never followed.)
    struct stat st {};
    if (::fstatat(dir.get(), name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            setError(error, linkRefusal(path));
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            setError(error, QStringLiteral("%1 is a folder or another thing that is not a file").arg(path));
            return false;
        }
        if (mode < 0)
            mode = int(st.st_mode & 07777);
    } else if (errno != ENOENT) {
        setError(error, QStringLiteral("%1: %2").arg(path, systemError(errno)));
        return false;
    }
    QByteArray temp;
    Descriptor out = createTemporary(dir.get(), name, mode < 0 ? 0666 : 0600, &temp);
    if (!out.isOpen()) {
        setError(error, QStringLiteral("cannot make a file beside %1: %2").arg(path, systemError(errno)));
        return false;
    }
    QString failure;
    if (mode >= 0 && ::fchmod(out.get(), mode_t(mode)) != 0)
        failure = QStringLiteral("cannot set its mode: ") + systemError(errno);
    qsizetype done = 0;
    while (failure.isEmpty() && done < bytes.size()) {
        const ssize_t n = ::write(out.get(), bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            failure = QStringLiteral("write: ") + systemError(n < 0 ? errno : ENOSPC);
        else
            done += n;
    }
    if (failure.isEmpty() && ::fdatasync(out.get()) != 0)
        failure = QStringLiteral("fdatasync: ") + systemError(errno);
    const int closed = ::close(out.release());
    if (closed != 0 && failure.isEmpty())
        failure = QStringLiteral("close: ") + systemError(errno);
    if (failure.isEmpty() && ::renameat(dir.get(), temp.constData(), dir.get(), name.constData()) != 0)
        failure = QStringLiteral("rename: ") + systemError(errno);
    if (!failure.isEmpty()) {
        ::unlinkat(dir.get(), temp.constData(), 0);
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, failure));
        return false;
    }
    // The new name must reach the disk too, or a crash may bring the old file back.
    ::fsync(dir.get());
    return true;
}

bool makeFolder(const QString &root, const QString &path, QString *error)
{
    const std::optional<QStringList> names = namesBelow(root, path);
    if (!names) {
        setError(error, QStringLiteral("%1 is no folder below %2").arg(path, root));
        return false;
    }
    int code = 0;
    return openFolder(root, *names, true, &code, error).isOpen();
}

bool removeFile(const QString &root, const QString &path, QString *error)
{
    const Parent parent = openParent(root, path, false, error);
    if (!parent.dir.isOpen())
        return parent.code == ENOENT;
    if (::unlinkat(parent.dir.get(), parent.name.constData(), 0) != 0 && errno != ENOENT) {
        setError(error, QStringLiteral("cannot remove %1: %2").arg(path, systemError(errno)));
        return false;
    }
    return true;
}

bool hasNoLinks(const QString &root, const QString &path, QString *error)
{
    if (QDir::cleanPath(path) == QDir::cleanPath(root))
        return true;
    const Parent parent = openParent(root, path, false, error);
    if (!parent.dir.isOpen())
        return parent.code == ENOENT;
    if (isLinkAt(parent.dir.get(), parent.name)) {
        setError(error, linkRefusal(path));
        return false;
    }
    return true;
}

} // namespace LocalFile
