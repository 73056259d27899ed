#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a file, without a copy when it is an uncompressed Qt resource
// (the returned array then points into the program image, which the kernel can
// page out and share). The bundled fonts are stored uncompressed for this: Qt
// and FreeType keep registered font data for the life of the process, and a
// heap copy of every face would cost megabytes all day.
QByteArray resourceBytes(const QString &path);
