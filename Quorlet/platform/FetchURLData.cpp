/*
 * Runs a single GET through the shared URL session and turns its response into a body, or into a
 * usage event followed by an empty result. The URL is checked before anything is sent, and
 * isHttpLevelError() then decides whether an error still carries an answer. Error text passes
 * through errorTextWithoutQuery() before it is reported.
 */
#include "platform/FetchURLData.h"

#include "platform/URLSession.h"
#include "platform/UsageEventSink.h"

#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>
#include <atomic>

namespace {

// Errors that QNetworkReply reports for an HTTP answer that did arrive (a
// status it maps, or a server error): the body is still the answer's. Qt
// reports 400 (the usual answer to a bad symbol or key) as an invalid
// protocol operation.
bool isHttpLevelError(QNetworkReply::NetworkError error)
{
    // Qt numbers content errors from 201 and server errors from 401. A 404 arrives as 203 and a
    // 500 as 401, so both count as answers, while a timeout (4) does not.
    const int e = int(error);
    return error == QNetworkReply::NoError || error == QNetworkReply::ProtocolInvalidOperationError
           || (e >= 201 && e <= 299) || (e >= 401 && e <= 499);
}

std::atomic<int> g_deadlineMs{0};

} // namespace

int fetchURLDeadlineMs()
{
    // Read once, so the test and the result use the same value even if another thread changes it.
    // Zero and negative values both give the default.
    const int ms = g_deadlineMs.load();
    return ms > 0 ? ms : kFetchURLDeadlineMs;
}

void setFetchURLDeadlineForTesting(int milliseconds) { g_deadlineMs.store(milliseconds); }

QString errorTextWithoutQuery(const QString &errorText, const QString &urlText)
{
    const QUrl url(urlText);
    const QString path = url.path();
    QString text = errorText;
    for (const QString &form : {urlText, url.toString(), QString::fromLatin1(url.toEncoded()),
                                QUrl::fromPercentEncoding(urlText.toUtf8())}) {
        if (!form.isEmpty())
            text.replace(form, path);
    }
    // Whatever other spelling of the address is left: drop any query.
    static const QRegularExpression query(QStringLiteral("\\?\\S*"));
    text.remove(query);
    return text;
}

void fetchURLData(const QString &urlText, FetchURLCompletion completion, int transferTimeoutMs)
{
    const QUrl url(urlText, QUrl::StrictMode);
    // A relative text such as "a/b" parses as valid, so scheme and host are required separately.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) {
        if (completion)
            completion(std::nullopt, -1);
        return;
    }
    QNetworkRequest request(url);
    if (transferTimeoutMs > 0)
        request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(URLSession::MaxBodyBytesAttribute, kFetchURLMaxBodyBytes);
    request.setAttribute(URLSession::DeadlineAttribute, fetchURLDeadlineMs());
    URLSession::shared().send(request, QByteArrayLiteral("GET"), QByteArray(),
                              [completion, urlText](const URLResponse &response) {
                                  // The status is kept even when the transfer failed after the
                                  // headers came, so a failure can report 200 with no body.
                                  const int status = response.received ? response.status : -1;
                                  if (response.received && isHttpLevelError(response.error)) {
                                      if (completion)
                                          completion(response.body, status);
                                      return;
                                  }
                                  // NoError gets here only when nothing was received, and the
                                  // error text is then empty.
                                  reportUsageEvent(
                                      QStringLiteral("URLResponse.error"),
                                      {{QStringLiteral("resopnse"), status},
                                       {QStringLiteral("error"),
                                        response.error == QNetworkReply::NoError
                                            ? QString()
                                            : errorTextWithoutQuery(response.errorString, urlText)},
                                       {QStringLiteral("url"), QUrl(urlText).path()}});
                                  if (completion)
                                      completion(std::nullopt, status);
                              });
}
