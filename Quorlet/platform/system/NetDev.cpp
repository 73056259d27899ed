#include "platform/system/NetDev.h"
#include "platform/system/FileReader.h"

#include <QList>

NetDevTotals readNetDevTotals(const QString &root)
{
    NetDevTotals totals;
    QByteArray text;
    if (!SystemFiles::readInto(root + QStringLiteral("/proc/net/dev"), text))
        return totals;
    totals.ok = true;
    // "  eth0: rxbytes rxpackets ... (8 receive fields) txbytes ..."
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() == "lo")
            continue;
        const QList<QByteArray> fields = line.mid(colon + 1).simplified().split(' ');
        if (fields.size() < 9)
            continue;
        totals.received += fields.at(0).toULongLong();
        totals.sent += fields.at(8).toULongLong();
    }
    return totals;
}
