#include "measurement/FANInfo.h"

#include <QCborMap>
#include <QCborValue>

namespace {
float number(const QVariantMap &map, const char *key)
{
    const QVariant v = map.value(QLatin1String(key));
    bool ok = false;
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
    return QCborValue(QCborMap::fromVariantMap(dicionary())).toCbor();
}

FANInfo FANInfo::fromArchive(const QByteArray &data)
{
    const QCborValue value = QCborValue::fromCbor(data);
    if (!value.isMap())
        return FANInfo();
    return fromDictionary(value.toMap().toVariantMap());
}
