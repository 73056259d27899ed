/*
 * Wraps one key of a user-defaults store as a typed value. Nothing is cached: reads and writes go
 * straight to the container, so two wrappers with the same key and container see each other's
 * changes. The type T picks the matching reader at compile time, and optionals are unwrapped by
 * recursion down to their inner type.
 */
#pragma once

#include "platform/UserDefaults.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <type_traits>

// One stored user-defaults value of type T with a default. Reading gives the
// stored value when it reads as T, else the default; writing stores it, and
// writing an empty optional removes the key.
template<typename T>
class UserDefault
{
public:
    UserDefault(QString key, T defaultValue, UserDefaults *container = nullptr)
        : m_key(std::move(key))
        , m_default(std::move(defaultValue))
        , m_container(container)
    {
    }

    const QString &key() const { return m_key; }
    const T &defaultValue() const { return m_default; }
    // Null selects the standard store, looked up at each use. A container passed in is not owned
    // and must outlive this object.
    UserDefaults &container() const { return m_container ? *m_container : UserDefaults::standard(); }

    T value() const
    {
        // With an optional T, a removed key reads as the default, not as empty: with a default of
        // 5, writing an empty optional makes the next read give 5.
        if (auto stored = read<T>())
            return *stored;
        return m_default;
    }
    void setValue(const T &value) { write(value); }
    operator T() const { return value(); }
    UserDefault &operator=(const T &v)
    {
        setValue(v);
        return *this;
    }

private:
    template<typename>
    struct IsOptional : std::false_type
    {
    };
    template<typename U>
    struct IsOptional<std::optional<U>> : std::true_type
    {
    };

    // Reads the stored value as V; nothing when absent or of another type.
    template<typename V>
    std::optional<V> read() const
    {
        UserDefaults &d = container();
        if constexpr (IsOptional<V>::value) {
            if (auto inner = read<typename V::value_type>())
                return V(*inner);
            // Being absent is reported one level up, so value() can tell a missing key from a
            // stored one and fall back to the default.
            return std::nullopt;
        } else if constexpr (std::is_same_v<V, bool>) {
            // bool is itself an integral type, so this branch has to stand before the integer one.
            return d.optionalBool(m_key);
        } else if constexpr (std::is_integral_v<V>) {
            if (auto v = d.optionalInteger(m_key))
                return static_cast<V>(*v);
            return std::nullopt;
        } else if constexpr (std::is_floating_point_v<V>) {
            if (auto v = d.optionalDouble(m_key))
                return static_cast<V>(*v);
            return std::nullopt;
        } else if constexpr (std::is_same_v<V, QString>) {
            return d.optionalString(m_key);
        } else if constexpr (std::is_same_v<V, QDateTime>) {
            return d.optionalDate(m_key);
        } else {
            const QVariant v = d.objectForKey(m_key);
            // Other types need a registered or built-in QVariant conversion; without one the
            // stored value counts as absent.
            if (!v.isValid() || !v.canConvert<V>())
                return std::nullopt;
            return v.value<V>();
        }
    }

    template<typename V>
    void write(const V &value)
    {
        if constexpr (IsOptional<V>::value) {
            if (!value.has_value())
                container().removeObject(m_key);
            else
                write(*value);
        } else {
            container().setObject(m_key, QVariant::fromValue(value));
        }
    }

    QString m_key;
    T m_default;
    UserDefaults *m_container;
};
