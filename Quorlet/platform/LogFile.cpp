#include "platform/LogFile.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Bound
{
    QMutex lock;
    QByteArray path;
    qint64 maxBytes = 0;
    QtMessageHandler previous = nullptr;
};

Bound &bound()
{
    static Bound *b = new Bound; // used by the message handler until the very end
    return *b;
}

int openForAppending(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0)
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    return fd;
}

bool rotate(const QByteArray &path, qint64 maxBytes)
{
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= maxBytes)
        return true;
    return ::rename(path.constData(), (path + ".1").constData()) == 0;
}

// Past the bound, the file is moved aside and the stream goes on in a new
// one. The caller holds the lock.
void keepWithinBound(Bound &b)
{
    struct stat st;
    if (::fstat(STDERR_FILENO, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= b.maxBytes)
        return;
    struct stat named;
    // Someone else (the helper, another Quorlet) moved it aside already: the
    // stream follows to the new file at the path.
    const bool alreadyMoved = ::lstat(b.path.constData(), &named) != 0 || named.st_ino != st.st_ino
                              || named.st_dev != st.st_dev;
    if (!alreadyMoved && ::rename(b.path.constData(), (b.path + ".1").constData()) != 0)
        return;
    const int fd = openForAppending(b.path);
    if (fd < 0)
        return;
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
}

void boundedHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Bound &b = bound();
    QMutexLocker locker(&b.lock);
    if (b.previous) {
        b.previous(type, context, message);
    } else {
        const QByteArray line = qFormatLogMessage(type, context, message).toLocal8Bit() + '\n';
        (void)!::write(STDERR_FILENO, line.constData(), size_t(line.size()));
    }
    keepWithinBound(b);
}

void installBound(const QByteArray &path, qint64 maxBytes)
{
    Bound &b = bound();
    QMutexLocker locker(&b.lock);
    b.path = path;
    b.maxBytes = maxBytes;
    if (!b.previous) {
        const QtMessageHandler previous = qInstallMessageHandler(boundedHandler);
        b.previous = previous == boundedHandler ? nullptr : previous;
    }
}

} // namespace

namespace LogFile {

bool rotateIfLarger(const QString &path, qint64 maxBytes)
{
    return rotate(QFile::encodeName(path), maxBytes);
}

bool redirectStandardError(const QString &path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    rotate(native, maxBytes);
    const int fd = openForAppending(native);
    if (fd < 0)
        return false;
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
    installBound(native, maxBytes);
    return true;
}

bool keepStandardErrorBounded(const QString &path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat stream;
    struct stat named;
    if (native.isEmpty() || ::fstat(STDERR_FILENO, &stream) != 0 || !S_ISREG(stream.st_mode)
        || ::lstat(native.constData(), &named) != 0 || named.st_ino != stream.st_ino
        || named.st_dev != stream.st_dev)
        return false;
    installBound(native, maxBytes);
    // A file that grew past the bound while nobody watched is moved aside now.
    QMutexLocker locker(&bound().lock);
    keepWithinBound(bound());
    return true;
}

} // namespace LogFile
