// Stored layouts: the saved widget states as the widget manager reads them at
// start (a JSON list of records, whole or salvaged record by record), each
// with its kind's settings.
#include "engine/StoredList.h"
#include "engine/WidgetManagerWidgetState.h"
#include "shell/WidgetKinds.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    registerWidgetKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    const QJsonArray list = error.error == QJsonParseError::NoError && doc.isArray() ? doc.array()
                                                                                      : StoredList::salvageRecords(bytes);
    for (const QJsonValue &record : list) {
        QString why;
        WidgetManagerWidgetState::fromJson(record, &why);
    }
    return 0;
}
