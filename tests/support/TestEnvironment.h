#pragma once

#include <QString>

namespace TestEnvironment {
// Points HOME and the XDG folders at a fresh temporary folder for this test
// process, so that no test reads or writes the user's own settings.
void isolateUserFolders();
QString fixturePath(const QString &relative);
// Starts every test with empty user defaults.
void resetUserDefaults();
} // namespace TestEnvironment
