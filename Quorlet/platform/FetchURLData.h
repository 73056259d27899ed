#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The app's one-shot HTTP GET of a complete, already encoded URL text.
//
// A text that does not parse strictly as a URL: the completion runs at once,
// on the caller's thread, with no body and no event. Otherwise one GET on the
// shared URL session; the completion runs once, on the session's thread,
// with the body whatever the status (an error page is a body) and the HTTP
// status. No body (no connection, refused, timed out): the usage event
// "URLResponse.error" with the status or -1, the error text and the URL's path
// only (never its query, which may hold a key), then the completion with no
// body and the status or -1.
//
// transferTimeoutMs > 0 ends a transfer that stalls for that long. Every
// fetch is bounded besides: an answer longer than kFetchURLMaxBodyBytes, or
// one still arriving fetchURLDeadlineMs() after the start, is cut off and
// counts as no body, so that a flooding or trickling server can neither
// fill the memory nor hold a caller's request slot for good.
using FetchURLCompletion = std::function<void(const std::optional<QByteArray> &body, int status)>;
void fetchURLData(const QString &urlText, FetchURLCompletion completion, int transferTimeoutMs = 0);

constexpr qint64 kFetchURLMaxBodyBytes = 4 * 1024 * 1024;
constexpr int kFetchURLDeadlineMs = 60 * 1000;
int fetchURLDeadlineMs();
// Tests shorten the deadline; 0 restores kFetchURLDeadlineMs.
void setFetchURLDeadlineForTesting(int milliseconds);

// An error text with every mention of url reduced to its path, so that a
// query carrying a key never reaches a log or an event.
QString errorTextWithoutQuery(const QString &errorText, const QString &urlText);
