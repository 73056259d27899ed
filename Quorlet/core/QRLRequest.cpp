/*
 * Checks the URL text, builds an uncached GET and hands it to the shared URL session, whose
 * completion passes the body on. Both overloads end in the second one.
 */
#include "core/QRLRequest.h"

#include "platform/URLSession.h"

#include <QNetworkRequest>
#include <QUrl>

void QRLRequest::makeRequestWithPath(const QString &path, std::function<void(const QByteArray &data)> callback)
{
    // Zero means no limit: the size attribute is set only for a positive maxBytes.
    makeRequestWithPath(path, 0, std::move(callback));
}

void QRLRequest::makeRequestWithPath(const QString &path, qint64 maxBytes,
                                     std::function<void(const QByteArray &data)> callback)
{
    const QUrl url(path, QUrl::StrictMode);
    // Relative text such as "page.html" parses as a valid QUrl, so scheme and host are checked
    // separately.
    if (path.isEmpty() || !url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return;
    QNetworkRequest request(url);
    request.setTransferTimeout(60 * 1000);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (maxBytes > 0)
        request.setAttribute(URLSession::MaxBodyBytesAttribute, maxBytes);
    URLSession::shared().send(request, QByteArrayLiteral("GET"), QByteArray(),
                              [callback = std::move(callback)](const URLResponse &response) {
                                  // The test is on arrival, not on status or size, so an empty
                                  // body still reaches the callback.
                                  if (response.received && callback)
                                      callback(response.body);
                              });
}
