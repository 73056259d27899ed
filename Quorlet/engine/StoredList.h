#pragma once

#include <QByteArray>
#include <QJsonArray>

// Stored lists of records (the layout, the templates) are JSON arrays.
namespace StoredList {

// The complete records of a stored list that does not parse as a whole (a bad
// number in one record, a cut-off tail): each top-level element is read on
// its own; an element that does not parse is left out. Empty when the data is
// no list at all.
QJsonArray salvageRecords(const QByteArray &data);

} // namespace StoredList
