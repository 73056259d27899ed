#include "engine/WidgetScaleBounds.h"

#include <QHash>
#include <cmath>

namespace WidgetScaleBounds {

double minimumScale(const QString &nibName)
{
    static const QHash<QString, double> table = [] {
        QHash<QString, double> t;
        for (const char *n : {"HDDWindow", "HDDWindow2", "NetworkSpeedWindow2", "StockWindow2", "NetworkDataWindow2",
                              "StockWindow2_1", "EventsWindow2", "CPUWindow2", "RAMWindow2", "FANWindow2",
                              "EventsWindow7", "NetworkSpeedWindow6", "BatteryWindow3"})
            t.insert(QString::fromLatin1(n), 0.5);
        for (const char *n : {"NetworkSpeedWindow7", "FANWindow7", "PlayerWindow", "PlayerWindow2", "PlayerWindow7",
                              "BatteryWindow8"})
            t.insert(QString::fromLatin1(n), 0.6);
        for (const char *n : {"CPUWindow6", "PlayerWindow6", "PlayerWindow3", "PlayerWindow4", "PlayerWindow5",
                              "PlayerWindow8"})
            t.insert(QString::fromLatin1(n), 0.75);
        t.insert(QStringLiteral("BatteryWindow6"), 1.0);
        return t;
    }();
    return table.value(nibName, 0.3);
}

double clamp(const QString &nibName, double scale)
{
    const double low = minimumScale(nibName);
    if (std::isnan(scale))
        scale = 1.0;
    if (scale < low)
        return low;
    if (scale > kMaximumScale)
        return kMaximumScale;
    return scale;
}

} // namespace WidgetScaleBounds
