#include "widgets/common/LoadMath.h"

#include <algorithm>
#include <cmath>

namespace LoadMath {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kLongMove = 2.0943951023931953; // 120 degrees
constexpr double kMoveSeconds = 0.1;
} // namespace

QString temperatureText(double celsius)
{
    if (!std::isfinite(celsius))
        return QStringLiteral("-- \u00B0C");
    const double rounded = std::round(celsius);
    if (std::abs(celsius - rounded) < 0.05)
        return QStringLiteral("%1 \u00B0C").arg(static_cast<long long>(rounded));
    return QStringLiteral("%1 \u00B0C").arg(celsius, 0, 'f', 1);
}

double temperatureFill(qint64 celsius)
{
    return std::clamp(static_cast<double>(celsius) / 120.0, 0.0, 1.0);
}

float meanLoad(const float *loads, int count)
{
    if (count <= 0 || !loads)
        return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < count; ++i)
        sum += loads[i];
    return sum / static_cast<float>(count);
}

long loadPercent(float load)
{
    if (!std::isfinite(load))
        return 0;
    const float scaled = load * 100.0f;
    // Keep absurd inputs inside a long; real loads are 0...1.
    return static_cast<long>(std::clamp(scaled, -1.0e6f, 1.0e6f));
}

std::optional<qint64> wholePercent(float fraction)
{
    const float p = fraction * 100.0f;
    // 9.2e18 lies just below 2^63; anything beyond would not convert.
    if (!std::isfinite(p) || std::fabs(p) >= 9.2e18f)
        return std::nullopt;
    return qint64(p); // truncates toward zero
}

QString loadText(const QString &prefix, float load)
{
    return prefix + QString::number(loadPercent(load)) + QStringLiteral(" %");
}

int gridRows(int cores)
{
    return cores < 9 ? 1 : 2;
}

int gridColumns(int cores)
{
    if (cores <= 0)
        return 0;
    const int rows = gridRows(cores);
    return (cores + rows - 1) / rows;
}

double barWidth(BarFamily family, int cores, double width)
{
    const int n = std::max(cores, 0);
    switch (family) {
    case BarFamily::Gradient:
        if (n <= 1)
            return width;
        if (n == 2)
            return 34;
        if (n <= 4)
            return 16;
        if (n <= 15)
            return 4;
        return 2;
    case BarFamily::Compact:
        if (n <= 1)
            return width;
        if (n == 2)
            return width * 0.5 - 4;
        if (n <= 4)
            return width / n - 2;
        if (n <= 15)
            return 6;
        return width / n - 4;
    case BarFamily::Fill:
        return n <= 1 ? width - 4 : width / n - 4;
    case BarFamily::Grid: {
        const int columns = gridColumns(n);
        return columns <= 0 ? width : width / columns - 4;
    }
    }
    return width;
}

std::vector<QRectF> barFrames(BarFamily family, int cores, double width, double height)
{
    std::vector<QRectF> frames;
    if (cores <= 0)
        return frames;
    frames.reserve(static_cast<size_t>(cores));
    const double w = std::max(0.0, barWidth(family, cores, width));
    if (family != BarFamily::Grid) {
        const double gap = cores > 1 ? (width - w * cores) / (cores - 1) : 0.0;
        for (int i = 0; i < cores; ++i)
            frames.emplace_back(i * (w + gap), 0.0, w, height);
        return frames;
    }
    const int rows = gridRows(cores);
    const int columns = gridColumns(cores);
    const double gap = columns > 1 ? (width - w * columns) / (columns - 1) : 0.0;
    const double rowHeight = height / rows;
    // The bottom row is filled first; with an odd count the top row is one short.
    for (int i = 0; i < cores; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        frames.emplace_back(column * (w + gap), row * rowHeight, w, std::max(0.0, rowHeight - 2));
    }
    return frames;
}

double needleAngle(double percent)
{
    return 3.0 * kPi / 4.0 - 3.0 * kPi / 2.0 * percent;
}

NeedleMove planNeedleMove(double current, double target)
{
    NeedleMove move;
    const double distance = std::abs(current - target);
    if (!(distance > kLongMove)) {
        move.firstTarget = target;
        move.firstSeconds = kMoveSeconds;
        return move;
    }
    // The first stage's share follows the original timing rule; it can come
    // out negative (right end back to the middle) or above the whole move, so
    // it is kept inside the move's 0.1 s.
    double first = (1.0 - std::abs((kLongMove - current) / (current - target))) * kMoveSeconds;
    if (!std::isfinite(first))
        first = kMoveSeconds * 0.5;
    first = std::clamp(first, 0.0, kMoveSeconds);
    move.twoStages = true;
    move.firstTarget = 0.0;
    move.firstSeconds = first;
    move.secondTarget = target;
    move.secondSeconds = kMoveSeconds - first;
    return move;
}

int historyLimit(double width, int columns)
{
    // W / (W / columns * 0.5) is 2 x columns whatever the width; computing it
    // from the width divides by zero for an empty view.
    Q_UNUSED(width);
    return columns > 0 ? 2 * columns + 2 : 2;
}

int combinedHistoryLimit(double width)
{
    if (!std::isfinite(width))
        return 1;
    return std::max(1, static_cast<int>((width - 26.0) * 0.5) + 1);
}

double percentForValue(double value, double maximumValue)
{
    if (value > 1.0 && maximumValue > 0.0)
        return value / maximumValue;
    return value;
}

} // namespace LoadMath
