#pragma once

#include "platform/LocalFile.h"

#include <QByteArray>
#include <QCborMap>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <optional>

// The app's one keyed-archive format: a record is a CBOR map from the
// record's own key names to values. Nested records are nested maps, lists of
// records are arrays of maps, pictures are PNG bytes. No class names are
// written and none are read back: every reader asks for a key as the type it
// must have and gets none when the stored value has another type, so a file
// can never choose what gets built from it.
//
//     KeyedArchiver out;
//     out.encodeString("title", title);
//     out.encodeFloat("scale", float(scale));
//     const QByteArray bytes = out.encodedData();
//
//     const auto in = KeyedUnarchiver::fromData(bytes);   // none: not an archive
//     const std::optional<QString> title = in->decodeString("title");
class KeyedArchiver
{
public:
    void encodeBool(const char *key, bool value);
    void encodeInteger(const char *key, qint64 value);
    void encodeDouble(const char *key, double value);
    // Narrowed to single precision first: the stored value is the float's.
    void encodeFloat(const char *key, float value);
    void encodeString(const char *key, const QString &value);
    void encodeData(const char *key, const QByteArray &value);
    // A rectangle as four numbers [x, y, width, height].
    void encodeRect(const char *key, const QRectF &value);
    // A rectangle as a dictionary {"X", "Y", "Width", "Height"}.
    void encodeRectDictionary(const char *key, const QRectF &value);
    // PNG bytes; a null image is written as empty data.
    void encodeImage(const char *key, const QImage &value);
    void encodeRecord(const char *key, const KeyedArchiver &record);
    void encodeRecords(const char *key, const QList<KeyedArchiver> &records);
    // Writes the CBOR null value: the key is present and holds nothing.
    void encodeNull(const char *key);

    QCborMap map() const { return m_map; }
    QByteArray encodedData() const;

private:
    QCborMap m_map;
};

class KeyedUnarchiver
{
public:
    explicit KeyedUnarchiver(QCborMap map) : m_map(std::move(map)) {}
    // None when the bytes are not one CBOR map (or more than maxBytes).
    static std::optional<KeyedUnarchiver> fromData(const QByteArray &data, qsizetype maxBytes = 64 * 1024 * 1024);

    bool contains(const char *key) const;
    std::optional<bool> decodeBool(const char *key) const;
    std::optional<qint64> decodeInteger(const char *key) const;
    // Any number (integer or floating point).
    std::optional<double> decodeDouble(const char *key) const;
    std::optional<QString> decodeString(const char *key) const;
    std::optional<QByteArray> decodeData(const char *key) const;
    std::optional<QRectF> decodeRect(const char *key) const;
    std::optional<QRectF> decodeRectDictionary(const char *key) const;
    // None when the value is not data or not a picture; maxPixels caps the
    // picture's own width x height. Decoded into size (LocalFile::decodeImage):
    // a record keeps the picture at the size it is shown, never larger.
    std::optional<QImage> decodeImage(const char *key, qint64 maxPixels = 64LL * 1024 * 1024,
                                      const LocalFile::ImageSize &size = {}) const;
    std::optional<KeyedUnarchiver> decodeRecord(const char *key) const;
    // None when the value is not a list; an element that is not a record is
    // left out (counted in skipped when given).
    std::optional<QList<KeyedUnarchiver>> decodeRecords(const char *key, int *skipped = nullptr) const;

    QCborMap map() const { return m_map; }

private:
    QCborValue value(const char *key) const;
    QCborMap m_map;
};
