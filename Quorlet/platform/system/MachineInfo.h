#pragma once

#include <QDateTime>
#include <QString>

// Facts about the machine from /proc and /sys.
namespace MachineInfo {
// Boot time from the "btime" line of <root>/proc/stat; invalid when unreadable.
QDateTime bootTime(const QString &root = QString());
// Milliseconds since boot on the boot clock, which runs through a suspend and
// does not move when the wall clock is set (what /proc/uptime shows).
qint64 msecsSinceBoot();
// The processor's brand text ("model name" of <root>/proc/cpuinfo), empty when absent.
QString cpuBrand(const QString &root = QString());
// The machine model from DMI (vendor and product name), empty when absent.
QString machineModel(const QString &root = QString());
// uname's machine field ("x86_64", "aarch64").
QString hardwareName();
} // namespace MachineInfo
