#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

// Creation, modification and access dates of a file, read and written
// without ever reporting an error (the saved-theme store orders its files by
// creation date and stamps new ones).
//
// Linux has no settable creation date: it is kept in the extended attribute
// "user.quorlet.creationDate" (milliseconds since the epoch). A file without
// it reads its modification date; where the file system takes no user
// attributes, setting the creation date sets the modification date instead,
// so that what is read back is what was set.
namespace FileDates {

// The moment of reading when the file does not exist.
QDateTime creationDate(const QString &path);
void setCreationDate(const QString &path, const QDateTime &date);
void modifyCreationDate(const QString &path, const std::function<void(QDateTime &)> &change);

std::optional<QDateTime> contentModificationDate(const QString &path);
// nullopt cannot clear a Linux modification time and is ignored.
void setContentModificationDate(const QString &path, const std::optional<QDateTime> &date);

std::optional<QDateTime> contentAccessDate(const QString &path);
void setContentAccessDate(const QString &path, const std::optional<QDateTime> &date);

} // namespace FileDates
