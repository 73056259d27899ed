/*
 * Collects receive and send byte counters for the interfaces that count as traffic. A reading
 * walks the sysfs class directory and falls back to the proc table only when that directory cannot
 * be opened. The sysfs path classifies an interface on first sight and caches the class with its
 * counter paths, so later passes read just two small files for it. The proc path has no such facts
 * and sorts by name each time.
 */
#include "platform/system/NetDev.h"
#include "platform/system/FileReader.h"

#include <QList>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool startsWith(const QByteArray &name, const char *prefix) { return name.startsWith(prefix); }

// A decimal unsigned 64-bit number, alone in text (blanks and a line break
// around it aside): "12abc" or "1.5" is no counter, rather than 12 or 1.
bool parseCounter(const char *text, long length, quint64 &value)
{
    long i = 0;
    while (i < length && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const long start = i;
    quint64 v = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9') {
        const quint64 digit = quint64(text[i++] - '0');
        // Checks before multiplying, so v never wraps. The largest value ends in 1615: with v at
        // 1844674407370955161 a further 5 still fits, while a 6 lowers the limit to
        // 1844674407370955160 and is refused.
        if (v > (~quint64(0) - digit) / 10)
            return false;
        v = v * 10 + digit;
    }
    if (i == start)
        return false;
    while (i < length && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    if (i != length)
        return false;
    // value is written only on success; after a refusal it keeps what it held.
    value = v;
    return true;
}

} // namespace

NetInterfaceClass classifyNetInterface(const NetInterfaceFacts &f)
{
    if (f.name == "lo")
        return NetInterfaceClass::Uncounted;
    // Comes before the test for virtual devices, because ppp links are virtual and would otherwise
    // go uncounted.
    if (f.devtype == "wwan" || f.type == 512 || f.type == 519 || startsWith(f.name, "ppp")
        || startsWith(f.name, "wwan"))
        return NetInterfaceClass::Wwan;
    if (!f.isVirtual && f.type == 1 && (f.devtype.isEmpty() || f.devtype == "wlan"))
        return NetInterfaceClass::Wifi;
    return NetInterfaceClass::Uncounted;
}

NetInterfaceClass classifyNetInterfaceByName(const QByteArray &name)
{
    if (startsWith(name, "ppp") || startsWith(name, "wwan"))
        return NetInterfaceClass::Wwan;
    // The prefixes stand in for the device facts: "enp3s0" and "wlan0" are counted, "docker0" and
    // "veth1" are not.
    if (startsWith(name, "en") || startsWith(name, "eth") || startsWith(name, "wl"))
        return NetInterfaceClass::Wifi;
    return NetInterfaceClass::Uncounted;
}

QString NetDevReader::defaultRoot()
{
    return QString::fromLocal8Bit(qgetenv("QUORLET_SYSFS_ROOT"));
}

NetDevReader::NetDevReader(const QString &root)
    : m_classDir((root + QStringLiteral("/sys/class/net/")).toLocal8Bit())
    , m_procNetDev(root + QStringLiteral("/proc/net/dev"))
{
}

bool NetDevReader::read(std::vector<NetInterfaceCounters> &out)
{
    out.clear();
    // An open directory with no counted interface is still a valid, empty reading and does not
    // lead to the fallback.
    if (readSysfs(out))
        return true;
    out.clear();
    return readProcNetDev(out);
}

NetDevReader::Known NetDevReader::classify(const QByteArray &name) const
{
    const QByteArray dir = m_classDir + name;
    NetInterfaceFacts facts;
    facts.name = name;
    // An unreadable type becomes -1, which matches no class by type; the name or DEVTYPE can still
    // make the interface Wwan.
    facts.type = int(SystemFiles::readInteger(QString::fromLocal8Bit(dir + "/type"), -1));
    QByteArray uevent;
    SystemFiles::readInto(QByteArray(dir + "/uevent").constData(), uevent);
    for (const QByteArray &line : uevent.split('\n')) {
        if (line.startsWith("DEVTYPE="))
            facts.devtype = line.mid(8).trimmed();
    }
    // /sys/class/net/<name> links to the device; virtual ones live under
    // /sys/devices/virtual. A tree without links (copied fixtures, old
    // kernels) tells by the "device" link that only real hardware has.
    char target[512];
    const ssize_t n = ::readlink(dir.constData(), target, sizeof target - 1);
    if (n > 0) {
        // readlink() does not end the text with a NUL, hence the byte held back in the size passed
        // to it.
        target[n] = 0;
        facts.isVirtual = QByteArray(target).contains("/devices/virtual/");
    } else {
        struct stat st;
        facts.isVirtual = ::stat((dir + "/device").constData(), &st) != 0;
    }
    Known known;
    known.cls = classifyNetInterface(facts);
    known.rxPath = dir + "/statistics/rx_bytes";
    known.txPath = dir + "/statistics/tx_bytes";
    return known;
}

bool NetDevReader::readSysfs(std::vector<NetInterfaceCounters> &out)
{
    DIR *dir = ::opendir(m_classDir.constData());
    if (!dir)
        return false;
    // Each pass has its own number; entries not stamped with it by the end of the walk belong to
    // interfaces that are gone.
    ++m_pass;
    while (dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const QByteArray name(entry->d_name);
        auto it = m_known.find(name);
        if (it == m_known.end())
            it = m_known.insert(name, classify(name));
        // Stamped before the class is tested, so that uncounted interfaces also stay cached and
        // are not classified again on each pass.
        it->seen = m_pass;
        if (it->cls == NetInterfaceClass::Uncounted)
            continue;
        NetInterfaceCounters c;
        c.name = name;
        c.cls = it->cls;
        // An interface whose counters cannot be read right now (going away)
        // is left out of this reading; one whose counters read as no number
        // is there but gives no sample.
        char buffer[32];
        const long rx = SystemFiles::readSmall(it->rxPath.constData(), buffer, sizeof buffer);
        if (rx <= 0)
            continue;
        c.readable = parseCounter(buffer, rx, c.received);
        const long tx = SystemFiles::readSmall(it->txPath.constData(), buffer, sizeof buffer);
        if (tx <= 0)
            continue;
        // Parsing stands first so that sent is read even when received failed, and the && keeps
        // that earlier failure.
        c.readable = parseCounter(buffer, tx, c.sent) && c.readable;
        out.push_back(std::move(c));
    }
    ::closedir(dir);
    // Forget interfaces that went away, so that one that comes back under
    // the same name is classified again.
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (it->seen != m_pass)
            it = m_known.erase(it);
        else
            ++it;
    }
    return true;
}

bool NetDevReader::readProcNetDev(std::vector<NetInterfaceCounters> &out)
{
    if (!SystemFiles::readInto(m_procNetDev, m_buffer))
        return false;
    // "  eth0: rxbytes rxpackets ... (8 receive fields) txbytes ..."
    for (const QByteArray &line : m_buffer.split('\n')) {
        // The table's heading lines hold no colon and are skipped here.
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const NetInterfaceClass cls = classifyNetInterfaceByName(name);
        if (cls == NetInterfaceClass::Uncounted)
            continue;
        const QList<QByteArray> fields = line.mid(colon + 1).simplified().split(' ');
        // Field 0 is received bytes and field 8, the first after the eight receive fields, is sent
        // bytes, so nine are needed.
        if (fields.size() < 9)
            continue;
        NetInterfaceCounters c;
        c.name = name;
        c.cls = cls;
        c.readable = parseCounter(fields.at(0).constData(), long(fields.at(0).size()), c.received)
                     && parseCounter(fields.at(8).constData(), long(fields.at(8).size()), c.sent);
        out.push_back(std::move(c));
    }
    return true;
}
