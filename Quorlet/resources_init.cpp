#include <QtCore/QtGlobal>

// The bundle's resources live in a static library; this symbol gives the
// linker a reason to keep the library and lets callers force the registration.
void quorletInitResources()
{
}
