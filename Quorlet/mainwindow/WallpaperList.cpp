#include "mainwindow/WallpaperList.h"

#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// The catalogue's JSON, read once from start to end. Strings are decoded into
// reusable buffers, so the whole read makes no allocation per entry beyond the
// list's own growth. The grammar and its leniencies are QJsonDocument's:
// whitespace is space, tab, CR and LF; a UTF-8 byte order mark may lead; any
// value that is no string, list, object or word is a number, scanned as
// [-](0|digits)[.digits][(e|E)[+-]digits] (".5" among them) that must then
// convert to a finite double; an unknown escape stands for the character
// itself; raw UTF-8 must be valid; at most 1024 arrays and objects nest.
class CatalogueReader
{
public:
    explicit CatalogueReader(QByteArrayView json)
        : m_p(json.data())
        , m_end(json.data() + json.size())
    {
    }

    enum Field { Name, Original, Preview, Category, AddDate, FieldCount };

    // Calls entry() for each object of the top-level array, with the five
    // fields; false when the text is not such a list or entry() says so.
    template<typename Entry>
    bool read(Entry &&entry)
    {
        if (m_end - m_p >= 3 && uchar(m_p[0]) == 0xEF && uchar(m_p[1]) == 0xBB && uchar(m_p[2]) == 0xBF)
            m_p += 3;
        if (!token('['))
            return false;
        ++m_depth;
        if (!peek(']')) {
            do {
                if (!token('{') || !entryObject())
                    return false;
                if (!entry(m_fields, m_date))
                    return false;
            } while (token(','));
        }
        if (!token(']'))
            return false;
        skipSpace();
        return m_p == m_end;
    }

private:
    static constexpr int kMaxDepth = 1024;

    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\t' || *m_p == '\n' || *m_p == '\r'))
            ++m_p;
    }
    bool peek(char c)
    {
        skipSpace();
        return m_p < m_end && *m_p == c;
    }
    bool token(char c)
    {
        if (!peek(c))
            return false;
        ++m_p;
        return true;
    }

    // The members of one entry, after its "{": the last of each field counts.
    bool entryObject()
    {
        if (++m_depth > kMaxDepth)
            return false;
        bool isString[FieldCount] = {};
        bool isNumber = false;
        if (!peek('}')) {
            do {
                if (!token('"') || !string(m_key, false) || !token(':'))
                    return false;
                int field = FieldCount;
                for (int f = 0; f < FieldCount; ++f)
                    if (m_key == QLatin1StringView(kFieldNames[f]))
                        field = f;
                skipSpace();
                const bool str = m_p < m_end && *m_p == '"';
                const bool num = m_p < m_end && !std::strchr("\"[{tfn", *m_p);
                if (field < AddDate && str) {
                    ++m_p;
                    if (!string(m_fields[field]))
                        return false;
                } else if (field == AddDate && num) {
                    if (!number(&m_date))
                        return false;
                } else if (!value()) {
                    return false;
                }
                if (field < AddDate)
                    isString[field] = str;
                else if (field == AddDate)
                    isNumber = num;
            } while (token(','));
        }
        if (!token('}'))
            return false;
        --m_depth;
        return isString[Name] && isString[Original] && isString[Preview] && isString[Category] && isNumber;
    }

    // Any value, checked and passed over.
    bool value()
    {
        skipSpace();
        if (m_p >= m_end)
            return false;
        switch (*m_p) {
        case '"':
            ++m_p;
            return string(m_scratch);
        case '[':
        case '{': {
            const bool object = *m_p == '{';
            const char close = object ? '}' : ']';
            ++m_p;
            if (++m_depth > kMaxDepth)
                return false;
            if (!peek(close)) {
                do {
                    if (object && (!token('"') || !string(m_scratch) || !token(':')))
                        return false;
                    if (!value())
                        return false;
                } while (token(','));
            }
            if (!token(close))
                return false;
            --m_depth;
            return true;
        }
        case 't':
            return word("true");
        case 'f':
            return word("false");
        case 'n':
            return word("null");
        default: {
            // As QJsonDocument: whatever else stands here is read as a number.
            double ignored;
            return number(&ignored);
        }
        }
    }

    bool word(const char *w)
    {
        const qsizetype n = qsizetype(std::strlen(w));
        if (m_end - m_p < n || std::memcmp(m_p, w, size_t(n)) != 0)
            return false;
        m_p += n;
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool number(double *out)
    {
        const char *start = m_p;
        if (m_p < m_end && *m_p == '-')
            ++m_p;
        if (m_p < m_end && *m_p == '0')
            ++m_p;
        else
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        if (m_p < m_end && *m_p == '.') {
            ++m_p;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p < m_end && (*m_p == '-' || *m_p == '+'))
                ++m_p;
            while (m_p < m_end && isDigit(*m_p))
                ++m_p;
        }
        bool ok = false;
        *out = QByteArray::fromRawData(start, m_p - start).toDouble(&ok);
        return ok;
    }

    static int hex(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // A string's characters after its opening quote, up to and past the
    // closing one, into out (emptied first, its room kept). As QJsonDocument
    // gives them: a value's text drops a byte order mark written as bytes at
    // its very start; a key keeps it (and then names no field).
    bool string(QString &out, bool isValue = true)
    {
        out.resize(0);
        if (isValue && m_end - m_p >= 3 && uchar(m_p[0]) == 0xEF && uchar(m_p[1]) == 0xBB && uchar(m_p[2]) == 0xBF)
            m_p += 3;
        while (m_p < m_end) {
            // A run of plain bytes at once: ASCII straight, other text through the decoder.
            const char *run = m_p;
            bool ascii = true;
            while (m_p < m_end && *m_p != '"' && *m_p != '\\') {
                ascii = ascii && uchar(*m_p) < 0x80;
                ++m_p;
            }
            if (m_p > run) {
                if (ascii) {
                    out.append(QLatin1StringView(run, m_p - run));
                } else {
                    // Any other byte order mark is a character of the text.
                    QStringDecoder utf8(QStringDecoder::Utf8,
                                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
                    out.append(utf8.decode(QByteArrayView(run, m_p - run)));
                    if (utf8.hasError())
                        return false;
                }
            }
            if (m_p >= m_end)
                return false;
            if (*m_p++ == '"')
                return true;
            if (m_p >= m_end)
                return false;
            const char e = *m_p++;
            switch (e) {
            case 'b': out.append(QChar(0x08)); break;
            case 'f': out.append(QChar(0x0C)); break;
            case 'n': out.append(QChar(0x0A)); break;
            case 'r': out.append(QChar(0x0D)); break;
            case 't': out.append(QChar(0x09)); break;
            case 'u': {
                if (m_end - m_p < 4)
                    return false;
                int unit = 0;
                for (int k = 0; k < 4; ++k) {
                    const int h = hex(m_p[k]);
                    if (h < 0)
                        return false;
                    unit = unit * 16 + h;
                }
                m_p += 4;
                out.append(QChar(char16_t(unit)));
                break;
            }
            default: out.append(QChar(uchar(e))); break; // '"', '\\', '/' and any other
            }
        }
        return false;
    }

    static constexpr const char *kFieldNames[FieldCount] = {"name", "originalImage", "preview", "category", "addDate"};
    const char *m_p;
    const char *m_end;
    int m_depth = 0;
    QString m_key, m_scratch;
    QString m_fields[AddDate];
    double m_date = 0;
};

} // namespace

WallpaperList::WallpaperList(const QList<WallpaperElement> &elements)
{
    QHash<QString, quint32> categories;
    m_rows.reserve(elements.size());
    for (const WallpaperElement &e : elements) {
        Row row;
        const QString *fields[] = {&e.name, &e.originalImage, &e.preview};
        for (int f = 0; f < 3; ++f) {
            row.start[f] = quint32(m_text.size());
            m_text += *fields[f];
        }
        row.start[3] = quint32(m_text.size());
        auto c = categories.constFind(e.category);
        if (c == categories.constEnd()) {
            c = categories.insert(e.category, quint32(m_categories.size()));
            m_categories << e.category;
        }
        row.category = *c;
        row.addDate = e.addDate;
        m_rows << row;
    }
}

std::optional<WallpaperList> WallpaperList::fromJson(QByteArrayView json)
{
    WallpaperList list;
    // A catalogue names a handful of categories for tens of thousands of entries.
    QHash<QString, quint32> categories;
    CatalogueReader reader(json);
    const bool ok = reader.read([&](const QString (&fields)[4], double addDate) {
        Row row;
        for (int f = 0; f < 3; ++f) {
            row.start[f] = quint32(list.m_text.size());
            list.m_text += fields[f];
        }
        if (list.m_text.size() > std::numeric_limits<quint32>::max())
            return false;
        row.start[3] = quint32(list.m_text.size());
        auto c = categories.constFind(fields[3]);
        if (c == categories.constEnd()) {
            c = categories.insert(fields[3], quint32(list.m_categories.size()));
            list.m_categories << fields[3];
        }
        row.category = *c;
        row.addDate = addDate;
        list.m_rows << row;
        return true;
    });
    if (!ok)
        return std::nullopt;
    // The text grew by doubling: what is kept is only what it holds.
    list.m_text.squeeze();
    list.m_rows.squeeze();
    return list;
}

QString WallpaperList::text(qsizetype i, int field) const
{
    const Row &row = m_rows.at(i);
    return m_text.mid(row.start[field], row.start[field + 1] - row.start[field]);
}

WallpaperElement WallpaperList::at(qsizetype i) const
{
    return {name(i), originalImage(i), preview(i), category(i), addDate(i)};
}

WallpaperList WallpaperList::ordered() const
{
    WallpaperList list = *this;
    std::stable_sort(list.m_rows.begin(), list.m_rows.end(), [](const Row &a, const Row &b) { return a.addDate < b.addDate; });
    std::reverse(list.m_rows.begin(), list.m_rows.end());
    return list;
}

WallpaperList WallpaperList::withCategory(const QString &category) const
{
    WallpaperList list;
    list.m_text = m_text;
    list.m_categories = m_categories;
    const qsizetype c = m_categories.indexOf(category);
    if (c < 0)
        return list;
    for (const Row &row : m_rows)
        if (row.category == quint32(c))
            list.m_rows << row;
    return list;
}

QStringList WallpaperList::categories() const
{
    QList<bool> seen(m_categories.size(), false);
    for (const Row &row : m_rows)
        seen[row.category] = true;
    QStringList out;
    for (qsizetype c = 0; c < m_categories.size(); ++c)
        if (seen.at(c))
            out << m_categories.at(c);
    return out;
}

double WallpaperList::newestAddDate() const
{
    double newest = 0;
    if (!m_rows.isEmpty()) {
        newest = m_rows.first().addDate;
        for (const Row &row : m_rows)
            newest = std::max(newest, row.addDate);
    }
    return newest;
}
