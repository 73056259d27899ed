/*
 * Recovers the readable elements of a JSON array by scanning its bytes once, using string and
 * nesting state to find the top-level commas, and parsing each slice on its own. The decode
 * template falls back to it when the whole text does not parse as a list.
 */
#include "engine/StoredList.h"

#include <QChar>
#include <QJsonDocument>

namespace StoredList {

QJsonArray salvageRecords(const QByteArray &data)
{
    QJsonArray records;
    qsizetype i = 0;
    while (i < data.size() && QChar::isSpace(uchar(data[i])))
        ++i;
    if (i >= data.size() || data[i] != '[')
        return records;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    qsizetype start = i + 1;
    // The scan starts on the opening bracket itself, which raises depth to 1, the level of the
    // list's own commas.
    for (; i < data.size(); ++i) {
        const char c = data[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        }
        // An element ends at a comma of the list itself, or at the list's end.
        const bool listComma = c == ',' && depth == 1;
        const bool listEnd = c == ']' && depth == 0;
        if (listComma || listEnd) {
            const QByteArray element = data.mid(start, i - start).trimmed();
            if (!element.isEmpty()) {
                // The brackets let a bare number or string parse as a document.
                const QJsonDocument one = QJsonDocument::fromJson("[" + element + "]");
                if (one.isArray() && one.array().size() == 1)
                    records.append(one.array().first());
            }
            start = i + 1;
            if (listEnd || depth < 0)
                break;
        }
    }
    // A cut-off tail (no closing bracket) is left out: it is not whole.
    return records;
}

} // namespace StoredList
