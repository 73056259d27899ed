#pragma once

#include <QString>
#include <QVariantMap>

// Usage events of the shell, sent through the analytics manager.
namespace UsageEvents {
void log(const QString &name, const QVariantMap &properties = {});
}
