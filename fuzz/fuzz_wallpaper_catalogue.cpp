// The wallpaper catalogue's one-pass reader: any bytes, read to the end
// without a crash, and read as QJsonDocument reads them: the same texts
// refused, the same entries with the same values from the rest.
#include "mainwindow/WallpaperList.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

namespace {
std::optional<QList<WallpaperElement>> throughDocument(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<WallpaperElement> list;
    for (const QJsonValue &value : document.array()) {
        const QJsonObject o = value.toObject();
        for (const char *field : {"name", "originalImage", "preview", "category"})
            if (!o.value(QLatin1String(field)).isString())
                return std::nullopt;
        if (!o.value(QLatin1String("addDate")).isDouble())
            return std::nullopt;
        list.append({o.value(QLatin1String("name")).toString(), o.value(QLatin1String("originalImage")).toString(),
                     o.value(QLatin1String("preview")).toString(), o.value(QLatin1String("category")).toString(),
                     o.value(QLatin1String("addDate")).toDouble()});
    }
    return list;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto list = WallpaperList::fromJson(json);
    const auto expected = throughDocument(json);
    if (list.has_value() != expected.has_value())
        std::abort();
    if (list) {
        if (list->size() != expected->size())
            std::abort();
        for (qsizetype i = 0; i < list->size(); ++i)
            if (!(list->at(i) == expected->at(i)))
                std::abort();
        const WallpaperList ordered = list->ordered();
        for (const QString &category : ordered.categories())
            ordered.withCategory(category).ordered();
    }
    return 0;
}
