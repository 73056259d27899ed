#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// Strict decoding of service answers: every listed key must be there with a
// value of its type; other keys are ignored. A failure throws JsonDecodeError
// with a description naming the key path, which decoders turn into their
// "error = ..." line.
struct JsonDecodeError
{
    QString description;
};

namespace JsonDecoding {

QJsonObject parseObject(const QByteArray &body);
QJsonArray parseArray(const QByteArray &body);

QJsonObject object(const QJsonObject &o, const char *key, const QString &path);
QJsonArray array(const QJsonObject &o, const char *key, const QString &path);
// Texts come in their one-line form (OutsideText): condition texts and place
// names are drawn as they are read, and no answer's text is kept whole.
QString string(const QJsonObject &o, const char *key, const QString &path);
double number(const QJsonObject &o, const char *key, const QString &path);
qint64 integer(const QJsonObject &o, const char *key, const QString &path);
bool boolean(const QJsonObject &o, const char *key, const QString &path);
QJsonObject objectAt(const QJsonArray &a, qsizetype index, const QString &path);

} // namespace JsonDecoding
