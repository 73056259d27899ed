#pragma once

#include <QString>
#include <QStringList>

// The XDG base directories as the base-directory rules read them: a variable
// that is unset, empty or holds a relative path is invalid and stands for its
// default (a relative entry of a list is left out). Every reader here goes
// through these, so a relative XDG_CONFIG_HOME never puts settings under the
// folder the app happened to be started from.
namespace BaseDirectories {

QString configHome();  // $XDG_CONFIG_HOME, else ~/.config
QString dataHome();    // $XDG_DATA_HOME, else ~/.local/share
QString cacheHome();   // $XDG_CACHE_HOME, else ~/.cache
QString runtimeDir();  // $XDG_RUNTIME_DIR, else empty (no default)
QStringList dataDirs(); // $XDG_DATA_DIRS, else /usr/local/share and /usr/share

// Qt's standard paths, GLib and the programs started from here read the
// variables themselves: invalid ones are taken out of the environment once at
// start, before any of them looks, and the log says which.
void dropInvalidFromEnvironment();

} // namespace BaseDirectories
