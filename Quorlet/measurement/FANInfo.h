#pragma once

#include <QVariantMap>

// One fan, speeds in rpm; -1 for a figure that could not be read.
class FANInfo
{
public:
    FANInfo() = default;
    FANInfo(float actualSpeed, float minSpeed, float maxSpeed, float safeSpeed, float targetSpeed)
        : m_actual(actualSpeed), m_min(minSpeed), m_max(maxSpeed), m_safe(safeSpeed), m_target(targetSpeed)
    {
    }

    float actualSpeed() const { return m_actual; }
    float minSpeed() const { return m_min; }
    float maxSpeed() const { return m_max; }
    float safeSpeed() const { return m_safe; }
    float targetSpeed() const { return m_target; }

    // {"f1": actual, "f2": min, "f3": max, "f4": safe, "f5": target}; the
    // spelling of dicionary is the stored format's.
    QVariantMap dicionary() const;
    // A missing or non-numeric key reads 0.
    static FANInfo fromDictionary(const QVariantMap &map);
    // Keyed archive form (the same keys), for the plugin's shared suite.
    QByteArray archived() const;
    static FANInfo fromArchive(const QByteArray &data);

    bool operator==(const FANInfo &o) const
    {
        return m_actual == o.m_actual && m_min == o.m_min && m_max == o.m_max && m_safe == o.m_safe
            && m_target == o.m_target;
    }

private:
    float m_actual = 0, m_min = 0, m_max = 0, m_safe = 0, m_target = 0;
};
