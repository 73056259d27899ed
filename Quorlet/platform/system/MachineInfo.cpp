/*
 * Answers single questions about the machine from proc and sysfs text files, clock_gettime() and
 * uname(). The functions share no state and read afresh on each call. A root put before the file
 * paths lets them read a copied tree, while the clock and uname() ask the running kernel.
 */
#include "platform/system/MachineInfo.h"
#include "platform/system/FileReader.h"

#include <ctime>
#include <sys/utsname.h>

namespace MachineInfo {

QDateTime bootTime(const QString &root)
{
    QByteArray text;
    if (!SystemFiles::readInto(root + QStringLiteral("/proc/stat"), text))
        return {};
    // The leading line break ties the match to the start of a line. With a match at 100 the digits
    // begin at 107, and a line end at 117 gives a length of 10.
    const qsizetype at = text.indexOf("\nbtime ");
    if (at < 0)
        return {};
    const qsizetype end = text.indexOf('\n', at + 1);
    bool ok = false;
    const qint64 seconds = text.mid(at + 7, end < 0 ? -1 : end - at - 7).trimmed().toLongLong(&ok);
    return ok ? QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC) : QDateTime();
}

qint64 msecsSinceBoot()
{
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
        return 0;
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

QString cpuBrand(const QString &root)
{
    QByteArray text;
    if (!SystemFiles::readInto(root + QStringLiteral("/proc/cpuinfo"), text))
        return {};
    // The first matching line with a colon wins, so further processors are not looked at.
    for (const QByteArray &line : text.split('\n')) {
        // x86 says "model name"; some ARM kernels say "Model" or "Hardware".
        if (line.startsWith("model name") || line.startsWith("Model") || line.startsWith("Hardware")) {
            const qsizetype colon = line.indexOf(':');
            if (colon >= 0)
                return QString::fromUtf8(line.mid(colon + 1).trimmed());
        }
    }
    return {};
}

QString machineModel(const QString &root)
{
    const QString dmi = root + QStringLiteral("/sys/devices/virtual/dmi/id/");
    const QByteArray vendor = SystemFiles::readAttribute(dmi + QStringLiteral("sys_vendor"));
    const QByteArray product = SystemFiles::readAttribute(dmi + QStringLiteral("product_name"));
    if (product.isEmpty()) {
        // Device-tree machines (ARM boards, Apple silicon under Asahi).
        QByteArray model;
        SystemFiles::readInto(root + QStringLiteral("/proc/device-tree/model"), model);
        // Device-tree strings end in a NUL byte, which would otherwise stay in the text.
        return QString::fromUtf8(model).remove(QChar(0)).trimmed();
    }
    return QString::fromUtf8((vendor.isEmpty() ? product : vendor + ' ' + product).trimmed());
}

QString hardwareName()
{
    struct utsname name;
    if (::uname(&name) != 0)
        return {};
    return QString::fromLatin1(name.machine);
}

} // namespace MachineInfo
