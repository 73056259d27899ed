/*
 * Returns a file's bytes, pointing straight at uncompressed resource data where it can and reading
 * a copy otherwise.
 */
#include "uikit/ResourceBytes.h"

#include <QFile>
#include <QResource>

QByteArray resourceBytes(const QString &path)
{
    if (path.startsWith(QLatin1Char(':'))) {
        const QResource resource(path);
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.data())
            return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size()));
    }
    // Compressed resources also come here, as QFile unpacks them.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
