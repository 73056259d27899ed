/*
 * Turns an artwork address into a premultiplied ARGB image of limited size. Local files and web
 * downloads both end in decode, which checks the byte and pixel limits before it decodes anything.
 * load blocks its caller until the image is there or the wait runs out, while loadAsync returns at
 * once and hands the image over on the main queue. Each refusal or failure comes out as a null
 * image.
 */
#include "player/PlayerArtwork.h"

#include "platform/Offline.h"
#include "platform/Queues.h"
#include "shell/core/QRLRequest.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QSemaphore>
#include <QUrl>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlayerArtwork {

namespace {

// Opens without following the path twice: the checks apply to the file read.
QByteArray readLocalFile(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one; fstat then refuses both, as they are not regular
    // files.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > kMaxBytes) {
        ::close(fd);
        return {};
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    // One byte past the limit is asked for, so a file that grew after fstat is refused instead of
    // cut short.
    QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return {};
    return bytes;
}

QByteArray fetch(const QUrl &url, int timeoutMs)
{
    if (!Offline::allowed(url).isValid())
        return {};
    struct Result
    {
        QSemaphore done;
        QByteArray body;
    };
    // Shared with the callback, because the reply may come after the timeout has already ended
    // this function.
    auto result = std::make_shared<Result>();
    QRLRequest::makeRequestWithPath(url.toString(), kMaxBytes, [result](const QByteArray &data) {
        result->body = data;
        result->done.release();
    });
    if (!result->done.tryAcquire(1, timeoutMs))
        return {};
    return result->body;
}

} // namespace

QImage decode(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The product is taken in 64 bits: 70000 by 70000 is 4.9 billion, more than an int holds.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPixels)
        return {};
    if (size.width() > kMaxSide || size.height() > kMaxSide)
        reader.setScaledSize(size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage load(const QString &text, int timeoutMs)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return {};
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("file")) {
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            return {};
        return decode(readLocalFile(url.toLocalFile()));
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return decode(fetch(url, timeoutMs));
    return {};
}

void loadAsync(const QString &text, QObject *context, std::function<void(const QImage &)> done)
{
    auto deliver = [context, done](const QImage &image) {
        MainQueue::async([done, image] { done(image); }, context);
    };
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Web addresses do not go through load, whose fetch would hold a queue thread for the whole
    // download; only the decoding is queued.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url.isValid()) {
        if (!Offline::allowed(url).isValid()) {
            deliver(QImage());
            return;
        }
        QRLRequest::makeRequestWithPath(url.toString(), kMaxBytes, [deliver](const QByteArray &data) {
            GlobalQueue::async([deliver, data] { deliver(decode(data)); });
        });
        return;
    }
    GlobalQueue::async([deliver, text] { deliver(load(text)); });
}

} // namespace PlayerArtwork
