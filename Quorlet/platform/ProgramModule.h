#pragma once

#include <QString>
#include <QtGlobal>

// Modules of the program's own: shared objects it opens when a feature is
// first needed, so that the libraries under them (Qt Multimedia for the
// videos, libecal for Evolution Data Server) stay out of the runs that never
// need them. A module is looked for beside the program, in ../lib/quorlet
// when installed, and in the build folder (tests and benchmarks run from
// folders of their own). It is never closed.
namespace ProgramModule {
// The entry point `symbol` of the module `fileName`, or null when the module
// is nowhere to be found or does not open; then the log says why and
// `missing` (both under `tag`).
QFunctionPointer resolve(const QString &fileName, const char *symbol, const char *tag, const char *missing);
} // namespace ProgramModule
