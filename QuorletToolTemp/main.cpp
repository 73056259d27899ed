// QuorletToolTemp: prints the chip temperature in whole degrees Celsius as one
// line on standard output, or -1 when no sensor gives a value. Diagnostics go
// to standard error only, so the number is always the first and only line.
#include "measurement/SensorToolTemperature.h"
#include "platform/system/MachineInfo.h"
#include "platform/system/Sensors.h"

#include <QtGlobal>
#include <cstdio>
#include <csignal>

namespace {
void toStandardError(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

int main()
{
    // A closed output is reported through the exit status, not by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    qInstallMessageHandler(toStandardError);
    const QString root = QString::fromLocal8Bit(qgetenv("QUORLET_SYSFS_ROOT"));
    const long value = SensorTool::computeTemperature(MachineInfo::cpuBrand(root), defaultSensorSource());
    std::fflush(stderr);
    // The caller reads this line: when it cannot be written (a closed pipe, a
    // full disk) the run failed and the exit status says so.
    const bool written = std::printf("%ld\n", value) > 0;
    if (!written || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "QuorletToolTemp: could not write the result\n");
        return 1;
    }
    return 0;
}
