#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

// Small files under /proc and /sys are read with one open/read/close into a
// buffer the caller keeps, so that a sampler that runs every second does not
// allocate on each pass.
namespace SystemFiles {

// Reads the whole file at path into buffer (reusing its capacity). Returns
// false when the file cannot be opened or read; buffer is then empty.
bool readInto(const char *path, QByteArray &buffer);
bool readInto(const QString &path, QByteArray &buffer);

// One open/read/close relative to an open directory into a fixed buffer: the
// cheapest way to read a /proc/[pid] or sysfs file that fits. Returns the
// byte count, or -1 when the file cannot be read or does not fit.
long readSmall(int directoryFd, const char *relativePath, char *buffer, size_t capacity);
long readSmall(const char *path, char *buffer, size_t capacity);
// A decimal integer at the start of text (after blanks), with its sign.
bool parseInteger(const char *text, long length, long long &value);

// The first line of a small sysfs attribute, trimmed; empty when unreadable.
QByteArray readAttribute(const QString &path);
// A sysfs attribute read as a signed integer; fallback when absent or not a number.
qint64 readInteger(const QString &path, qint64 fallback);

} // namespace SystemFiles
