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

} // namespace AppIdentity
