/*
 * Moves a preview picture between a QImage, PNG bytes in memory and Base64 text in JSON. The bytes
 * are the only state, so a picture that is read from JSON and written again keeps the same bytes,
 * and pixels are decoded anew on each image() call.
 */
#include "engine/templates/SavedWidgetImage.h"

#include "platform/LocalFile.h"

#include <QBuffer>
#include <QJsonValue>

namespace {
const QString kData = QStringLiteral("data");
// A widget's card is drawn at its design size and scale: a larger stored
// picture is read at this size.
constexpr int kMaxSide = 2048;
} // namespace

SavedWidgetImage::SavedWidgetImage(const QImage &image)
{
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The bytes are taken over only after save() succeeds, so a partly written buffer does not
    // become data.
    if (image.save(&buffer, "PNG"))
        m_data = png;
}

SavedWidgetImage SavedWidgetImage::fromData(std::optional<QByteArray> data)
{
    SavedWidgetImage image;
    image.m_data = std::move(data);
    return image;
}

QImage SavedWidgetImage::image() const
{
    // Absent and empty bytes both give a null picture here, but encode() tells them apart: {} for
    // absent, an empty "data" text for empty.
    if (!m_data || m_data->isEmpty())
        return QImage();
    // The stored picture is a widget's card: bounded like any picture from a file.
    return LocalFile::decodeImage(*m_data, {QSize(kMaxSide, kMaxSide), Qt::KeepAspectRatio, true});
}

QJsonObject SavedWidgetImage::encode() const
{
    QJsonObject o;
    if (m_data)
        o.insert(kData, QString::fromLatin1(m_data->toBase64()));
    return o;
}

std::optional<SavedWidgetImage> SavedWidgetImage::decode(const QJsonValue &value, QString *why)
{
    auto fail = [why](const QString &reason) -> std::optional<SavedWidgetImage> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (!value.isObject())
        return fail(QStringLiteral("image is not an object"));
    const QJsonObject o = value.toObject();
    if (!o.contains(kData))
        return SavedWidgetImage();
    const QJsonValue data = o.value(kData);
    if (!data.isString())
        return fail(QStringLiteral("image \"data\" is not a text"));
    // With this option a stray character fails the decode; the default would skip it and return
    // altered bytes. Whether the bytes are a picture is not checked until image() reads them.
    const auto decoded = QByteArray::fromBase64Encoding(data.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail(QStringLiteral("image \"data\" is not Base64"));
    return fromData(*decoded);
}
