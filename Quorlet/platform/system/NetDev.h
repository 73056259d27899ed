#pragma once

#include <QString>
#include <QtGlobal>

// Byte counters of every network interface but loopback, summed, from
// <root>/proc/net/dev.
struct NetDevTotals
{
    quint64 received = 0;
    quint64 sent = 0;
    bool ok = false;
};

NetDevTotals readNetDevTotals(const QString &root = QString());
