// QuorletToolTemp: prints the chip temperature in whole degrees Celsius as one
// line on standard output, or -1 when no sensor gives a value. Diagnostics go
// to standard error only, so the number is always the first and only line.
#include "measurement/SensorToolTemperature.h"
#include "platform/system/MachineInfo.h"
#include "platform/system/Sensors.h"

#include <QtGlobal>
#include <cstdio>

namespace {
void toStandardError(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

int main()
{
    qInstallMessageHandler(toStandardError);
    const QString root = QString::fromLocal8Bit(qgetenv("QUORLET_SYSFS_ROOT"));
    const long value = SensorTool::computeTemperature(MachineInfo::cpuBrand(root), defaultSensorSource());
    std::fflush(stderr);
    std::printf("%ld\n", value);
    std::fflush(stdout);
    return 0;
}
