#pragma once

#include <QString>
#include <QVariantMap>

// How code on the platform floor reports a usage event without knowing the
// usage-events service, which sits on a floor above (core/AnalityManager):
// that service installs itself here when it is linked in. Until one is
// installed an event is only logged, in the line the service itself logs
// while it sends nothing. Callable from any thread.
using UsageEventSink = void (*)(const QString &name, const QVariantMap &properties);
void setUsageEventSink(UsageEventSink sink);
void reportUsageEvent(const QString &name, const QVariantMap &properties);
