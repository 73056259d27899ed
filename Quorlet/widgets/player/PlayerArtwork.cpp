/*
 * Turns a cover's URL into a size-limited image, from a local file or over HTTP. load() does it
 * all on the calling thread, waiting in fetch() for a download; loadAsync() lets the request's
 * callback pass the bytes to the picture queue, so no thread waits. Both end in decode(), and
 * failures travel as empty bytes or a null image.
 */
#include "widgets/player/PlayerArtwork.h"

#include "core/QRLRequest.h"
#include "platform/LocalFile.h"
#include "platform/Offline.h"
#include "platform/Queues.h"

#include <QPointer>
#include <QSemaphore>
#include <QUrl>
#include <memory>

namespace PlayerArtwork {

namespace {

QByteArray fetch(const QUrl &url, int timeoutMs)
{
    if (!Offline::allowed(url).isValid())
        return {};
    // Shared with the callback, because a reply that comes after the timeout still writes here
    // once fetch() has returned.
    struct Result
    {
        QSemaphore done;
        QByteArray body;
    };
    auto result = std::make_shared<Result>();
    QRLRequest::makeRequestWithPath(url.toString(), kMaxBytes, [result](const QByteArray &data) {
        // The body must be stored before the release, which lets the waiting thread read it.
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
    // Failed reads and downloads arrive here as empty bytes.
    if (bytes.isEmpty() || bytes.size() > kMaxBytes)
        return {};
    const QImage image = LocalFile::decodeImage(bytes, {QSize(kMaxSide, kMaxSide), Qt::KeepAspectRatio, true},
                                                kMaxPixels * 4);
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
        return decode(LocalFile::read(url.toLocalFile(), kMaxBytes).value_or(QByteArray()));
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return decode(fetch(url, timeoutMs));
    return {};
}

void loadAsync(const QString &text, QObject *context, std::function<void(const QImage &)> done)
{
    // The context is watched from here, on the calling thread: by the time a
    // worker delivers, it may be gone.
    const QPointer<QObject> guard(context);
    auto deliver = [guard, done](const QImage &image) {
        // The guard is tested on the main queue, immediately before the call, not when the worker
        // finishes.
        MainQueue::async([guard, done, image] {
            if (guard)
                done(image);
        });
    };
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url.isValid()) {
        if (!Offline::allowed(url).isValid()) {
            deliver(QImage());
            return;
        }
        QRLRequest::makeRequestWithPath(url.toString(), kMaxBytes, [deliver](const QByteArray &data) {
            PictureQueue::async([deliver, data] { deliver(decode(data)); });
        });
        return;
    }
    // Files go through load() on the picture queue, and so do empty, invalid and unsupported URLs,
    // which come back as null images.
    PictureQueue::async([deliver, text] { deliver(load(text)); });
}

} // namespace PlayerArtwork
