#include "platform/system/FileReader.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemFiles {

namespace {
// Opens a file for reading only when it is a regular file: a FIFO, a device
// (/dev/zero, /dev/urandom) or a socket put where a /proc or /sys file is
// expected must neither block the reader nor feed it without end. O_NONBLOCK
// keeps the open of a FIFO from waiting for a writer.
int openRegular(int directoryFd, const char *path)
{
    const int fd = ::openat(directoryFd, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}
} // namespace

bool readInto(const char *path, QByteArray &buffer, qsizetype maxBytes)
{
    buffer.resize(0);
    const int fd = openRegular(AT_FDCWD, path);
    if (fd < 0)
        return false;
    // /proc files report size 0, so read until EOF, growing the buffer; one
    // read() covers the usual case once the buffer has grown to fit.
    if (buffer.capacity() < 4096)
        buffer.reserve(4096);
    qsizetype used = 0;
    bool ok = true;
    for (;;) {
        if (buffer.capacity() - used < 1024)
            buffer.reserve(buffer.capacity() * 2);
        buffer.resize(buffer.capacity());
        const ssize_t n = ::read(fd, buffer.data() + used, size_t(buffer.size() - used));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (n == 0)
            break;
        used += n;
        if (used > maxBytes) {
            ok = false; // not the small file it should be
            break;
        }
    }
    ::close(fd);
    buffer.resize(ok ? used : 0);
    return ok;
}

bool readInto(const QString &path, QByteArray &buffer, qsizetype maxBytes)
{
    return readInto(path.toLocal8Bit().constData(), buffer, maxBytes);
}

long readSmall(int directoryFd, const char *relativePath, char *buffer, size_t capacity)
{
    const int fd = openRegular(directoryFd, relativePath);
    if (fd < 0)
        return -1;
    ssize_t n;
    do {
        n = ::read(fd, buffer, capacity);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    // A full buffer may mean more text follows: the caller must read it whole.
    if (n < 0 || size_t(n) >= capacity)
        return -1;
    return long(n);
}

long readSmall(const char *path, char *buffer, size_t capacity)
{
    return readSmall(AT_FDCWD, path, buffer, capacity);
}

bool parseInteger(const char *text, long length, long long &value)
{
    long i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const long start = i;
    long long v = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9' && i - start < 18)
        v = v * 10 + (text[i++] - '0');
    // More digits than fit are no number (cutting them off would give a wrong one).
    if (i == start || (i < length && text[i] >= '0' && text[i] <= '9'))
        return false;
    value = negative ? -v : v;
    return true;
}

bool parseWholeInteger(const char *text, long length, long long &value)
{
    long long v = 0;
    if (!parseInteger(text, length, v))
        return false;
    long i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        ++i;
    while (i < length && text[i] >= '0' && text[i] <= '9')
        ++i;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    if (i != length)
        return false;
    value = v;
    return true;
}

QByteArray readAttribute(const QString &path)
{
    QByteArray buffer;
    // Attributes are one short line; anything longer is not one.
    if (!readInto(path, buffer, 4096))
        return {};
    const qsizetype nl = buffer.indexOf('\n');
    if (nl >= 0)
        buffer.truncate(nl);
    return buffer.trimmed();
}

QString writeAttribute(const QString &path, const QByteArray &text)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return QStringLiteral("not a regular file");
    }
    ssize_t n;
    do {
        n = ::write(fd, text.constData(), size_t(text.size()));
    } while (n < 0 && errno == EINTR);
    const int writeError = n < 0 ? errno : 0;
    const bool closed = ::close(fd) == 0;
    if (n != text.size())
        return writeError ? QString::fromLocal8Bit(std::strerror(writeError)) : QStringLiteral("short write");
    if (!closed)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

qint64 readInteger(const QString &path, qint64 fallback)
{
    const QByteArray text = readAttribute(path);
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? v : fallback;
}

} // namespace SystemFiles
