/*
 * Writes and reads records of named values as a CBOR map. KeyedArchiver collects values under
 * string keys, may nest other archivers as records, and serialises the whole map at the end.
 * KeyedUnarchiver checks size and shape once in fromData() and then looks up each key on demand,
 * returning nullopt when the value is missing or of another type, so that callers can choose their
 * own defaults.
 */
#include "platform/KeyedArchive.h"

#include <QBuffer>
#include <QCborArray>
#include <QCborValue>
#include <limits>

namespace {
// Keys become CBOR strings from Latin-1, matching the lookups in value() and contains(). Inserting
// a key a second time replaces its earlier value.
QCborValue keyOf(const char *key) { return QCborValue(QString::fromLatin1(key)); }
} // namespace

void KeyedArchiver::encodeBool(const char *key, bool value) { m_map.insert(keyOf(key), value); }
void KeyedArchiver::encodeInteger(const char *key, qint64 value) { m_map.insert(keyOf(key), value); }
void KeyedArchiver::encodeDouble(const char *key, double value) { m_map.insert(keyOf(key), value); }
// CBOR values hold doubles, so the float is widened, which is exact: casting the decoded double
// back gives the same float.
void KeyedArchiver::encodeFloat(const char *key, float value) { m_map.insert(keyOf(key), double(value)); }
void KeyedArchiver::encodeString(const char *key, const QString &value) { m_map.insert(keyOf(key), value); }
void KeyedArchiver::encodeData(const char *key, const QByteArray &value) { m_map.insert(keyOf(key), value); }
// Unlike a key that was never written, a null makes contains() true, although the typed decoders
// return nullopt for both.
void KeyedArchiver::encodeNull(const char *key) { m_map.insert(keyOf(key), QCborValue(nullptr)); }

void KeyedArchiver::encodeRect(const char *key, const QRectF &r)
{
    // The order is x, y, width, height, and decodeRect() relies on it. The array and the
    // dictionary form below are not interchangeable: each decoder accepts only its own.
    m_map.insert(keyOf(key), QCborArray{r.x(), r.y(), r.width(), r.height()});
}

void KeyedArchiver::encodeRectDictionary(const char *key, const QRectF &r)
{
    QCborMap dict;
    dict.insert(QStringLiteral("X"), r.x());
    dict.insert(QStringLiteral("Y"), r.y());
    dict.insert(QStringLiteral("Width"), r.width());
    dict.insert(QStringLiteral("Height"), r.height());
    m_map.insert(keyOf(key), dict);
}

void KeyedArchiver::encodeImage(const char *key, const QImage &value)
{
    QByteArray png;
    // A null image is stored as empty data, which decodeImage() turns back into a null image
    // instead of a failure.
    if (!value.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        value.save(&buffer, "PNG");
    }
    m_map.insert(keyOf(key), png);
}

// Stores the record's map as it is now; values added to the record afterwards do not appear here.
void KeyedArchiver::encodeRecord(const char *key, const KeyedArchiver &record) { m_map.insert(keyOf(key), record.m_map); }

void KeyedArchiver::encodeRecords(const char *key, const QList<KeyedArchiver> &records)
{
    // Order is kept. An empty list is written as an empty array, so it reads back as an empty list
    // and not as a missing one.
    QCborArray list;
    for (const KeyedArchiver &r : records)
        list.append(r.m_map);
    m_map.insert(keyOf(key), list);
}

QByteArray KeyedArchiver::encodedData() const { return QCborValue(m_map).toCbor(); }

std::optional<KeyedUnarchiver> KeyedUnarchiver::fromData(const QByteArray &data, qsizetype maxBytes)
{
    // The size is checked before parsing, so oversized input costs no decoding. A size equal to
    // maxBytes is accepted.
    if (data.isEmpty() || data.size() > maxBytes)
        return std::nullopt;
    QCborParserError error;
    const QCborValue root = QCborValue::fromCbor(data, &error);
    // Well-formed CBOR is not enough: a root that is a number or an array has no keys to look up.
    if (error.error != QCborError::NoError || !root.isMap())
        return std::nullopt;
    return KeyedUnarchiver(root.toMap());
}

// A missing key gives an undefined value, which fails every type test in the decoders, so none of
// them needs a separate check for presence.
QCborValue KeyedUnarchiver::value(const char *key) const { return m_map.value(QString::fromLatin1(key)); }

bool KeyedUnarchiver::contains(const char *key) const { return m_map.contains(QString::fromLatin1(key)); }

std::optional<bool> KeyedUnarchiver::decodeBool(const char *key) const
{
    const QCborValue v = value(key);
    return v.isBool() ? std::optional<bool>(v.toBool()) : std::nullopt;
}

std::optional<qint64> KeyedUnarchiver::decodeInteger(const char *key) const
{
    const QCborValue v = value(key);
    // A number written as a double, even 3.0, is not taken as an integer. decodeDouble() is the
    // lenient side and accepts both kinds.
    return v.isInteger() ? std::optional<qint64>(v.toInteger()) : std::nullopt;
}

std::optional<double> KeyedUnarchiver::decodeDouble(const char *key) const
{
    const QCborValue v = value(key);
    if (v.isDouble())
        return v.toDouble();
    if (v.isInteger())
        return double(v.toInteger());
    return std::nullopt;
}

std::optional<QString> KeyedUnarchiver::decodeString(const char *key) const
{
    const QCborValue v = value(key);
    return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
}

std::optional<QByteArray> KeyedUnarchiver::decodeData(const char *key) const
{
    const QCborValue v = value(key);
    return v.isByteArray() ? std::optional<QByteArray>(v.toByteArray()) : std::nullopt;
}

namespace {
// Applies the rule of decodeDouble() to a single element, so rectangles with whole-number
// coordinates are accepted. An undefined value gives nullopt.
std::optional<double> number(const QCborValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isInteger())
        return double(v.toInteger());
    return std::nullopt;
}
} // namespace

std::optional<QRectF> KeyedUnarchiver::decodeRect(const char *key) const
{
    const QCborValue v = value(key);
    if (!v.isArray() || v.toArray().size() != 4)
        return std::nullopt;
    const QCborArray a = v.toArray();
    double n[4];
    for (int i = 0; i < 4; ++i) {
        // One bad element rejects the whole rectangle: [0, 0, 100, "x"] gives nullopt, not a
        // partly filled result.
        const auto d = number(a.at(i));
        if (!d)
            return std::nullopt;
        n[i] = *d;
    }
    return QRectF(n[0], n[1], n[2], n[3]);
}

std::optional<QRectF> KeyedUnarchiver::decodeRectDictionary(const char *key) const
{
    const QCborValue v = value(key);
    if (!v.isMap())
        return std::nullopt;
    const QCborMap m = v.toMap();
    // A missing member comes back undefined and so fails in number(), which means all four must be
    // present and numeric.
    const auto x = number(m.value(QStringLiteral("X")));
    const auto y = number(m.value(QStringLiteral("Y")));
    const auto w = number(m.value(QStringLiteral("Width")));
    const auto h = number(m.value(QStringLiteral("Height")));
    if (!x || !y || !w || !h)
        return std::nullopt;
    return QRectF(*x, *y, *w, *h);
}

std::optional<QImage> KeyedUnarchiver::decodeImage(const char *key, qint64 maxPixels,
                                                  const LocalFile::ImageSize &size) const
{
    const auto data = decodeData(key);
    if (!data)
        return std::nullopt;
    // Three outcomes are kept apart: nullopt for absent or undecodable data, a null image for one
    // stored as null, and otherwise the picture.
    if (data->isEmpty())
        return QImage();
    // A limit of 1000 pixels gives a bound of 4000. The comparison with a quarter of the maximum
    // keeps the product from overflowing; limits outside that range, and those of zero or less,
    // pass 0.
    const qint64 bound = maxPixels > 0 && maxPixels < std::numeric_limits<qint64>::max() / 4 ? maxPixels * 4 : 0;
    QImage image = LocalFile::decodeImage(*data, size, bound);
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<KeyedUnarchiver> KeyedUnarchiver::decodeRecord(const char *key) const
{
    const QCborValue v = value(key);
    return v.isMap() ? std::optional<KeyedUnarchiver>(KeyedUnarchiver(v.toMap())) : std::nullopt;
}

std::optional<QList<KeyedUnarchiver>> KeyedUnarchiver::decodeRecords(const char *key, int *skipped) const
{
    const QCborValue v = value(key);
    if (!v.isArray())
        return std::nullopt;
    QList<KeyedUnarchiver> out;
    // Elements that are not maps are left out and the rest keep their order: [map, 5, map] gives
    // two records and adds 1 to *skipped. The count is added to the caller's value, which must be
    // initialised first.
    for (const QCborValue &e : v.toArray()) {
        if (e.isMap())
            out.append(KeyedUnarchiver(e.toMap()));
        else if (skipped)
            ++*skipped;
    }
    return out;
}
