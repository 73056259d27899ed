#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QtGlobal>
#include <vector>

// Byte counters of the network interfaces, each interface sorted into one of
// the two classes the traffic widgets count.
//
// Class table (from /sys/class/net/<name>: its "type", DEVTYPE in "uevent",
// and whether the entry lives under /sys/devices/virtual):
//   wwan:  DEVTYPE "wwan", type 512 (PPP) or 519 (raw IP), or a name that
//          begins with "ppp" or "wwan";
//   wifi:  a physical device of type 1 (Ethernet framing) whose DEVTYPE is
//          empty (wired) or "wlan";
//   everything else (loopback, bridges, veth, tun/tap, docker, ifb, VPNs)
//   is not counted, so that bytes that only pass through the machine are
//   not counted twice.
enum class NetInterfaceClass { Uncounted, Wifi, Wwan };

struct NetInterfaceFacts
{
    QByteArray name;
    QByteArray devtype;
    int type = -1;
    bool isVirtual = false;
};
NetInterfaceClass classifyNetInterface(const NetInterfaceFacts &facts);
// Without sysfs only the name is known.
NetInterfaceClass classifyNetInterfaceByName(const QByteArray &name);

struct NetInterfaceCounters
{
    QByteArray name;
    NetInterfaceClass cls = NetInterfaceClass::Uncounted;
    quint64 received = 0;
    quint64 sent = 0;
    // False when the interface is there but its counters did not read as
    // whole decimal numbers: no sample this time, the counters are not used.
    bool readable = true;
};

// Where the readings come from; tests hand the traffic counter a fake.
class NetCounterSource
{
public:
    virtual ~NetCounterSource() = default;
    // Fills out with the counted interfaces. False when nothing could be read
    // at all (out is then empty).
    virtual bool read(std::vector<NetInterfaceCounters> &out) = 0;
};

// Reads <root>/sys/class/net/*/statistics/{rx,tx}_bytes, else <root>/proc/net/dev.
// Interfaces are classified once, when they first appear.
class NetDevReader : public NetCounterSource
{
public:
    // The root of the machine's files: QUORLET_SYSFS_ROOT when set, else "".
    static QString defaultRoot();
    explicit NetDevReader(const QString &root = defaultRoot());
    bool read(std::vector<NetInterfaceCounters> &out) override;

private:
    struct Known
    {
        NetInterfaceClass cls = NetInterfaceClass::Uncounted;
        QByteArray rxPath;
        QByteArray txPath;
        quint32 seen = 0;
    };
    bool readSysfs(std::vector<NetInterfaceCounters> &out);
    bool readProcNetDev(std::vector<NetInterfaceCounters> &out);
    Known classify(const QByteArray &name) const;

    QByteArray m_classDir;
    QString m_procNetDev;
    QHash<QByteArray, Known> m_known;
    quint32 m_pass = 0;
    QByteArray m_buffer;
};
