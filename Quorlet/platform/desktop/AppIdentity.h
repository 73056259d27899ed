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

} // namespace AppIdentity
