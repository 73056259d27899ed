/*
 * Passes a usage event to one process-wide function pointer, or logs it while that pointer is
 * null.
 */
#include "platform/UsageEventSink.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>

namespace {
std::atomic<UsageEventSink> g_sink{nullptr};
} // namespace

void setUsageEventSink(UsageEventSink sink) { g_sink.store(sink); }

void reportUsageEvent(const QString &name, const QVariantMap &properties)
{
    // Loaded once, so the pointer tested is the one called even if another thread swaps it
    // meanwhile.
    if (const UsageEventSink sink = g_sink.load()) {
        sink(name, properties);
        return;
    }
    // An empty map adds no "{}" after the name.
    qInfo().noquote() << "[ANALYTICS] event" << name
                      << (properties.isEmpty()
                              ? QString()
                              : QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(properties))
                                                      .toJson(QJsonDocument::Compact)));
}
