#pragma once

// What a wallpaper catalogue means when read through QJsonDocument: the
// answer the app's one-pass reader must give on any bytes (its test and its
// fuzz target both hold it to this).
#include "mainwindow/WallpaperList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

inline std::optional<QList<WallpaperElement>> catalogueThroughDocument(const QByteArray &json)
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
