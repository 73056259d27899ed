#pragma once

#include <QString>
#include <QVariantMap>

// Usage events of the app, sent through the analytics manager.
namespace UsageEvents {
void log(const QString &name, const QVariantMap &properties = {});
}
