#pragma once

#include <QString>

// Names shared by Quorlet and its launch-at-login helper.
namespace AppIdentity {

// The application's identifier; also the well-known bus name it holds while it runs.
inline QString bundleIdentifier() { return QStringLiteral("org.quorlet.Quorlet"); }
// The helper's identifier and bus name: the application's followed by ".autorun".
inline QString autorunIdentifier() { return bundleIdentifier() + QStringLiteral(".autorun"); }
// Posted by the application at start; the helper quits on it.
inline QString killAutorunNotification() { return QStringLiteral("killOmbrelsAutorunApp"); }
// The user-info key that carries the posting application's identifier.
inline QString objectKey() { return QStringLiteral("object"); }
// File names of the two programs, installed side by side.
inline QString applicationExecutableName() { return QStringLiteral("Quorlet"); }
inline QString autorunExecutableName() { return QStringLiteral("autorun"); }
// Programs the application runs, installed beside it.
inline QString sensorToolExecutableName() { return QStringLiteral("QuorletToolTemp"); }
inline QString volumeToolExecutableName() { return QStringLiteral("QuorletToolVolumes"); }
// Where the program of that name installed with the application is: beside
// it, in ../libexec/quorlet, or one folder up (where a build's test programs
// find the build's). The first place when it is in none of them.
QString bundledProgramPath(const QString &name);
// The build folder that QUORLET_BUILD_TREE names, whose modules (in it) and
// fonts (in its fonts/) a program run from elsewhere in it uses: tests and
// benchmarks set it. Nothing of a build is compiled into the programs, so an
// installed Quorlet never opens a module or font that a build left behind
// (a build under /tmp could be anybody's). Empty when unset or relative (a
// relative path would depend on the folder the program was started in).
QString buildTreeDirectory();

} // namespace AppIdentity
