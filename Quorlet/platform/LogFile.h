#pragma once

#include <QString>
#include <QtGlobal>

// Log files of our own that the standard error stream is sent to (the
// launch-at-login helper's, which the Quorlet it starts writes to as well;
// the extra log a setting asks for). People leave Quorlet running for weeks:
// such a file is kept to a bound, with one older file beside it ("<path>.1"),
// so that two bounds' worth is the most it ever takes.
namespace LogFile {

constexpr qint64 kMaximumBytes = 2 * 1024 * 1024;

// The variable through which the helper tells the Quorlet it starts which
// file its standard error stream is.
inline const char *environmentVariable() { return "QUORLET_LOG_FILE"; }

// Moves a file of more than maxBytes at path aside to "<path>.1", replacing
// an older one there. False when it should have been moved and could not.
bool rotateIfLarger(const QString &path, qint64 maxBytes = kMaximumBytes);

// Opens path (private to the user, appended to, never through a link) as the
// standard error stream, moving it aside first when it is over the bound,
// and keeps it bounded while the process runs. False, with the stream left
// where it was, when the file cannot be opened.
bool redirectStandardError(const QString &path, qint64 maxBytes = kMaximumBytes);

// Keeps path bounded while the process runs, when the standard error stream
// is that very file (as a parent process opened it); false otherwise. Each
// log line checks the file's size; past the bound it is moved aside and the
// stream continues in a new file at path.
bool keepStandardErrorBounded(const QString &path, qint64 maxBytes = kMaximumBytes);

} // namespace LogFile
