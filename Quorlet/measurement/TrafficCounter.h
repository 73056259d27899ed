#pragma once

#include <QObject>
#include <QtGlobal>

// Reader of the network interfaces' byte counters (the sum over every
// interface but loopback). Made with no previous sample; each sample() gives
// the bytes moved since the previous one.
class TrafficCounter : public QObject
{
    Q_OBJECT
public:
    explicit TrafficCounter(QObject *parent = nullptr);

    struct Totals
    {
        quint64 received = 0;
        quint64 sent = 0;
    };
    // The counters now (from /proc/net/dev).
    static Totals readTotals();
    // Bytes since the previous sample; zeros on the first one and when the
    // counters went backwards (an interface was reset).
    Totals sample();

private:
    bool m_havePrevious = false;
    Totals m_previous;
};
