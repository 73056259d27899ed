// Compiled into every program that links the themes (CMake adds it to their
// sources), so that the engine knows the designs before main runs, in the app
// and in every test alike: an object inside the static library would be left
// out of a program that names nothing of it.
#include "themes/BaseSkin.h"

namespace {
const bool g_installed = [] {
    installThemeDesigns();
    return true;
}();
} // namespace
