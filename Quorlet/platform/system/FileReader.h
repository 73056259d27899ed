#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

// Small files under /proc and /sys are read with one open/read/close into a
// buffer the caller keeps, so that a sampler that runs every second does not
// allocate on each pass.
namespace SystemFiles {

// Every reader here opens regular files only (a FIFO or a device in place of
// a /proc or /sys file is refused, never waited on or read without end).

// Reads the whole file at path into buffer (reusing its capacity). Returns
// false when the file cannot be opened or read, or holds more than maxBytes;
// buffer is then empty.
constexpr qsizetype kMaxSystemFileBytes = 16 * 1024 * 1024;
bool readInto(const char *path, QByteArray &buffer, qsizetype maxBytes = kMaxSystemFileBytes);
bool readInto(const QString &path, QByteArray &buffer, qsizetype maxBytes = kMaxSystemFileBytes);

// One open/read/close relative to an open directory into a fixed buffer: the
// cheapest way to read a /proc/[pid] or sysfs file that fits. Returns the
// byte count, or -1 when the file cannot be read or does not fit.
long readSmall(int directoryFd, const char *relativePath, char *buffer, size_t capacity);
long readSmall(const char *path, char *buffer, size_t capacity);
// A decimal integer at the start of text (after blanks), with its sign; false
// when there is none or it has more than 18 digits.
bool parseInteger(const char *text, long length, long long &value);
// The same, but the text must hold nothing else (trailing blanks and a line
// break aside): "45000abc" is no number.
bool parseWholeInteger(const char *text, long length, long long &value);

// The first line of a small sysfs attribute, trimmed; empty when unreadable.
QByteArray readAttribute(const QString &path);
// Writes text to an existing sysfs attribute (a regular file; no create, no
// wait). Empty on success, else the system's reason.
QString writeAttribute(const QString &path, const QByteArray &text);
// A sysfs attribute read as a signed integer; fallback when absent or not a number.
qint64 readInteger(const QString &path, qint64 fallback);

} // namespace SystemFiles
