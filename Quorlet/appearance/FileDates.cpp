#include "appearance/FileDates.h"

#include <QFile>
#include <QFileInfo>

#include <sys/xattr.h>

namespace FileDates {

namespace {
constexpr const char *creationAttribute = "user.quorlet.creationDate";

std::optional<QDateTime> storedCreationDate(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    char buffer[64];
    const ssize_t length = ::getxattr(native.constData(), creationAttribute, buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::nullopt;
    bool ok = false;
    const qint64 msecs = QByteArray(buffer, int(length)).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
}

bool setFileTime(const QString &path, const QDateTime &date, QFileDevice::FileTime which)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    return file.setFileTime(date, which);
}
} // namespace

QDateTime creationDate(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QDateTime::currentDateTimeUtc();
    if (auto stored = storedCreationDate(path))
        return *stored;
    const QDateTime modified = info.lastModified();
    return modified.isValid() ? modified : QDateTime::currentDateTimeUtc();
}

void setCreationDate(const QString &path, const QDateTime &date)
{
    if (!date.isValid() || !QFileInfo::exists(path))
        return;
    const QByteArray native = QFile::encodeName(path);
    const QByteArray value = QByteArray::number(date.toMSecsSinceEpoch());
    if (::setxattr(native.constData(), creationAttribute, value.constData(), size_t(value.size()), 0) == 0)
        return;
    setFileTime(path, date, QFileDevice::FileModificationTime);
}

void modifyCreationDate(const QString &path, const std::function<void(QDateTime &)> &change)
{
    QDateTime date = creationDate(path);
    change(date);
    setCreationDate(path, date);
}

std::optional<QDateTime> contentModificationDate(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime date = info.lastModified();
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

void setContentModificationDate(const QString &path, const std::optional<QDateTime> &date)
{
    if (date && date->isValid())
        setFileTime(path, *date, QFileDevice::FileModificationTime);
}

std::optional<QDateTime> contentAccessDate(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime date = info.lastRead();
    return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

void setContentAccessDate(const QString &path, const std::optional<QDateTime> &date)
{
    if (date && date->isValid())
        setFileTime(path, *date, QFileDevice::FileAccessTime);
}

} // namespace FileDates
