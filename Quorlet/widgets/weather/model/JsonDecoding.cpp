/*
 * Turns the bytes of a service answer into typed values and throws JsonDecodeError at the first
 * thing that does not fit. A decoder starts with parseObject or parseArray, then walks down with
 * object, array and objectAt and reads leaves with the other getters. Each getter for a key goes
 * through valueFor, so a missing key and a null are refused before the type is checked. The
 * functions keep no state; the path argument serves the error text alone.
 */
#include "widgets/weather/model/JsonDecoding.h"

#include "platform/text/OutsideText.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <cmath>

namespace JsonDecoding {

namespace {

QJsonValue valueFor(const QJsonObject &o, const char *key, const QString &path)
{
    const QString name = QString::fromLatin1(key);
    const auto it = o.constFind(name);
    if (it == o.constEnd())
        throw JsonDecodeError{QStringLiteral("No value associated with key \"%1\" at \"%2\"").arg(name, path)};
    if (it->isNull())
        throw JsonDecodeError{QStringLiteral("Expected a value for key \"%1\" at \"%2\" but found null").arg(name, path)};
    return *it;
}

// Being noreturn, this lets the getters go straight on to their conversion after the type check,
// which then sees a value of the right type.
[[noreturn]] void mismatch(const char *key, const QString &path, const char *type)
{
    throw JsonDecodeError{QStringLiteral("Expected %1 for key \"%2\" at \"%3\"")
                              .arg(QLatin1String(type), QString::fromLatin1(key), path)};
}

QJsonDocument parse(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        throw JsonDecodeError{QStringLiteral("The data is not valid JSON: %1").arg(error.errorString())};
    return doc;
}

} // namespace

QJsonObject parseObject(const QByteArray &body)
{
    const QJsonDocument doc = parse(body);
    if (!doc.isObject())
        throw JsonDecodeError{QStringLiteral("Expected an object at the top level")};
    return doc.object();
}

QJsonArray parseArray(const QByteArray &body)
{
    const QJsonDocument doc = parse(body);
    if (!doc.isArray())
        throw JsonDecodeError{QStringLiteral("Expected an array at the top level")};
    return doc.array();
}

QJsonObject object(const QJsonObject &o, const char *key, const QString &path)
{
    const QJsonValue v = valueFor(o, key, path);
    if (!v.isObject())
        mismatch(key, path, "an object");
    return v.toObject();
}

QJsonArray array(const QJsonObject &o, const char *key, const QString &path)
{
    const QJsonValue v = valueFor(o, key, path);
    if (!v.isArray())
        mismatch(key, path, "an array");
    return v.toArray();
}

QString string(const QJsonObject &o, const char *key, const QString &path)
{
    const QJsonValue v = valueFor(o, key, path);
    if (!v.isString())
        mismatch(key, path, "a string");
    return OutsideText::oneLine(v.toString());
}

double number(const QJsonObject &o, const char *key, const QString &path)
{
    const QJsonValue v = valueFor(o, key, path);
    if (!v.isDouble())
        mismatch(key, path, "a number");
    return v.toDouble();
}

qint64 integer(const QJsonObject &o, const char *key, const QString &path)
{
    const QJsonValue v = valueFor(o, key, path);
    const double d = v.toDouble();
    if (!v.isDouble() || std::trunc(d) != d || std::abs(d) > 9.0e15)
        mismatch(key, path, "an integer");
    return qint64(d);
}

bool boolean(const QJsonObject &o, const char *key, const QString &path)
{
    const QJsonValue v = valueFor(o, key, path);
    if (!v.isBool())
        mismatch(key, path, "a boolean");
    return v.toBool();
}

QJsonObject objectAt(const QJsonArray &a, qsizetype index, const QString &path)
{
    // An index outside the array yields an undefined value, which fails the object check and
    // throws like a wrong type.
    const QJsonValue v = a.at(index);
    if (!v.isObject())
        throw JsonDecodeError{QStringLiteral("Expected an object at \"%1[%2]\"").arg(path).arg(index)};
    return v.toObject();
}

} // namespace JsonDecoding
