#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <functional>

// What the standard settings file held at each of its writes while run ran.
// Meanwhile every change is written at once, as if the process could be
// killed right after any of them: a change that reaches the file in steps
// shows each step here. Each entry is one write, its values by key.
namespace SettingsWrites {
QList<QMap<QString, QVariant>> during(const std::function<void()> &run);
}
