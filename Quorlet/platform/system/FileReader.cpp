#include "platform/system/FileReader.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace SystemFiles {

bool readInto(const char *path, QByteArray &buffer)
{
    buffer.resize(0);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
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
    }
    ::close(fd);
    buffer.resize(ok ? used : 0);
    return ok;
}

bool readInto(const QString &path, QByteArray &buffer)
{
    return readInto(path.toLocal8Bit().constData(), buffer);
}

QByteArray readAttribute(const QString &path)
{
    QByteArray buffer;
    if (!readInto(path, buffer))
        return {};
    const qsizetype nl = buffer.indexOf('\n');
    if (nl >= 0)
        buffer.truncate(nl);
    return buffer.trimmed();
}

qint64 readInteger(const QString &path, qint64 fallback)
{
    const QByteArray text = readAttribute(path);
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok ? v : fallback;
}

} // namespace SystemFiles
