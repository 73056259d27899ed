#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <optional>

// One preview picture of a widget template, kept as its PNG bytes. The bytes
// are absent when the picture could not be encoded; such an image still reads
// and writes (as an object without "data").
//
// JSON form: {"data": "<standard Base64 with padding>"}, or {} without data.
class SavedWidgetImage
{
public:
    SavedWidgetImage() = default;
    // PNG encoding of the picture; no data when that fails (a null picture).
    explicit SavedWidgetImage(const QImage &image);
    static SavedWidgetImage fromData(std::optional<QByteArray> data);

    const std::optional<QByteArray> &data() const { return m_data; }
    // The decoded picture; a null image when there is no data or it is not a picture.
    QImage image() const;

    QJsonObject encode() const;
    // Not an object, "data" not a text or not Base64: none, with the reason.
    static std::optional<SavedWidgetImage> decode(const QJsonValue &value, QString *why = nullptr);

    bool operator==(const SavedWidgetImage &other) const { return m_data == other.m_data; }

private:
    std::optional<QByteArray> m_data;
};
