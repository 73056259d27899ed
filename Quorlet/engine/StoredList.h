#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Stored lists of records (the layout, the templates) are JSON arrays.
namespace StoredList {

// The complete records of a stored list that does not parse as a whole (a bad
// number in one record, a cut-off tail): each top-level element is read on
// its own; an element that does not parse is left out. Empty when the data is
// no list at all.
QJsonArray salvageRecords(const QByteArray &data);

// One stored list read record by record. A list that does not parse as a
// whole gives its whole records; a record that does not decode is left out
// and said why.
template<class T>
struct Decoded
{
    QByteArray data;        // the value read
    bool parsed = false;    // the value is a JSON list as a whole
    QString why;            // why it is not
    qsizetype records = 0;  // records found
    QList<T> items;         // the records that decode
    QStringList skipped;    // "index: why" for each record that does not
};

template<class T>
using RecordDecoder = std::function<T(const QJsonValue &record, QString *why)>;

template<class T>
Decoded<T> decode(const QByteArray &data, const RecordDecoder<T> &decodeRecord)
{
    Decoded<T> out;
    out.data = data;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    QJsonArray list;
    if (parseError.error != QJsonParseError::NoError || !doc.isArray()) {
        out.why = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                               : QStringLiteral("not a list");
        list = salvageRecords(data);
    } else {
        out.parsed = true;
        list = doc.array();
    }
    out.records = list.size();
    for (qsizetype i = 0; i < list.size(); ++i) {
        QString why;
        if (T item = decodeRecord(list.at(i), &why))
            out.items.append(std::move(item));
        else
            out.skipped << QStringLiteral("%1: %2").arg(i).arg(why);
    }
    return out;
}

// A stored list whose key the settings file may give more than once (a
// second [General] of a hand edit or a merge): every value is decoded and the
// one with the most records that decode is read; `others` are the rest, for
// the caller to keep aside.
template<class T>
struct Loaded
{
    Decoded<T> read;
    QList<Decoded<T>> others;
};

template<class T>
Loaded<T> load(const QByteArray &data, const QList<QByteArray> &otherValues, const RecordDecoder<T> &decodeRecord)
{
    QList<Decoded<T>> values{decode(data, decodeRecord)};
    for (const QByteArray &other : otherValues)
        values.append(decode(other, decodeRecord));
    qsizetype best = 0;
    for (qsizetype i = 1; i < values.size(); ++i)
        if (values.at(i).items.size() > values.at(best).items.size())
            best = i;
    Loaded<T> out;
    out.read = values.takeAt(best);
    out.others = std::move(values);
    return out;
}

} // namespace StoredList
