// The wallpaper catalogue's one-pass reader: any bytes, read to the end
// without a crash, and read as QJsonDocument reads them: the same texts
// refused, the same entries with the same values from the rest.
#include "mainwindow/WallpaperList.h"
#include "support/CatalogueThroughDocument.h"

#include <QCoreApplication>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray json(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto list = WallpaperList::fromJson(json);
    const auto expected = catalogueThroughDocument(json);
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
