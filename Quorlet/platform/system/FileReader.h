#pragma once

#include <QByteArray>
#include <QString>

// Small files under /proc and /sys are read with one open/read/close into a
// buffer the caller keeps, so that a sampler that runs every second does not
// allocate on each pass.
namespace SystemFiles {

// Reads the whole file at path into buffer (reusing its capacity). Returns
// false when the file cannot be opened or read; buffer is then empty.
bool readInto(const char *path, QByteArray &buffer);
bool readInto(const QString &path, QByteArray &buffer);

// The first line of a small sysfs attribute, trimmed; empty when unreadable.
QByteArray readAttribute(const QString &path);
// A sysfs attribute read as a signed integer; fallback when absent or not a number.
qint64 readInteger(const QString &path, qint64 fallback);

} // namespace SystemFiles
