#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// One HTTP GET of a URL given as text. The callback gets the response body,
// whatever the status (a 404 page is passed on like any other body), and is
// not called at all when the text is not a valid URL or nothing arrived
// (connection failure, 60 s timeout). It runs on the URL session's thread,
// not on the main thread. No cache is used.
class QRLRequest
{
public:
    static void makeRequestWithPath(const QString &path, std::function<void(const QByteArray &data)> callback);
    // The same with a limit on the body: a longer answer counts as nothing
    // arrived (the callback is not called).
    static void makeRequestWithPath(const QString &path, qint64 maxBytes,
                                    std::function<void(const QByteArray &data)> callback);
};
