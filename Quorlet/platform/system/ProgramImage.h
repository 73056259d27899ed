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
// they are touched again. Anything else (heap, writable or anonymous memory,
// and any page of the mapping the process wrote, such as patched code or a
// debugger's breakpoint) is left alone, and so is a run of pages holding fewer
// than `leastPages` resident ones. Returns the bytes released.
qsizetype releasePages(const QList<Range> &ranges, int leastPages = 1);

// Lets go of the resident pages of the read-only segments of the program and
// of every library it loaded: symbol tables, code and constant data (the
// shipped fonts, the libraries' tables). Start-up runs and reads much of them
// once; what runs all day comes back from the files on first use. The part
// of each object's data the loader relocated (made read-only after it was
// written) is kept, and so is all of an object whose code was written to at
// load. Returns the bytes released.
qsizetype releaseProgramPages();

} // namespace ProgramImage
