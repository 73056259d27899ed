#pragma once

#include <QString>

// The folder of the bundle's font files. They ship as files beside the
// program rather than compiled in: registered by path, FreeType maps each file
// and reads only the tables and glyphs it draws, and those pages belong to the
// page cache that every process shares instead of to this process.
//
// Looked up beside the program (a build tree), then in the installed data
// folder (<prefix>/share/quorlet/fonts), then in the build tree this program
// was built in (tests and benchmarks run from folders of their own).
QString bundleFontDirectory();
