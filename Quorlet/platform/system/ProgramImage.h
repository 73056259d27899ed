#pragma once

#include <QList>
#include <QtGlobal>

// Data compiled into the program (the bundle's fonts) is paged in from the
// program file as it is read, and its pages then count as the program's
// resident memory for as long as the kernel leaves them there.
namespace ProgramImage {

struct Range
{
    const void *data = nullptr;
    qsizetype size = 0;
};

// Lets go of the resident pages of each range that lies in a read-only mapping
// of a file: the kernel drops them now and reads them back from the file if
// they are touched again. Anything else (heap, writable or anonymous memory)
// is left alone. Returns the bytes released.
qsizetype releasePages(const QList<Range> &ranges);

} // namespace ProgramImage
