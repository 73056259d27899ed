/*
 * Converts a fan's five figures to and from a variant map and a keyed archive, both using the keys
 * f1 to f5. A key must keep its meaning in all four methods, or stored figures come back in the
 * wrong place.
 */
#include "measurement/FANInfo.h"

#include "platform/KeyedArchive.h"

namespace {
float number(const QVariantMap &map, const char *key)
{
    const QVariant v = map.value(QLatin1String(key));
    bool ok = false;
    // Text holding a number converts too: "1200" reads 1200, "abc" reads 0.
    const float f = v.toFloat(&ok);
    return ok ? f : 0.f;
}
} // namespace

QVariantMap FANInfo::dicionary() const
{
    return {{QStringLiteral("f1"), m_actual}, {QStringLiteral("f2"), m_min}, {QStringLiteral("f3"), m_max},
            {QStringLiteral("f4"), m_safe}, {QStringLiteral("f5"), m_target}};
}

FANInfo FANInfo::fromDictionary(const QVariantMap &map)
{
    return FANInfo(number(map, "f1"), number(map, "f2"), number(map, "f3"), number(map, "f4"), number(map, "f5"));
}

QByteArray FANInfo::archived() const
{
    KeyedArchiver out;
    out.encodeDouble("f1", m_actual);
    out.encodeDouble("f2", m_min);
    out.encodeDouble("f3", m_max);
    out.encodeDouble("f4", m_safe);
    out.encodeDouble("f5", m_target);
    return out.encodedData();
}

FANInfo FANInfo::fromArchive(const QByteArray &data)
{
    const auto in = KeyedUnarchiver::fromData(data);
    // Unreadable data gives a fan with all figures 0, not the -1 of a failed reading.
    if (!in)
        return FANInfo();
    auto read = [&in](const char *key) { return float(in->decodeDouble(key).value_or(0.0)); };
    return FANInfo(read("f1"), read("f2"), read("f3"), read("f4"), read("f5"));
}
