#pragma once

#include <QString>
#include <optional>

// The two looks of a widget. The model itself works with isDark, which is
// always the negation of the widget state's isWhite.
enum class AppereanceStyle { light, dark };

inline QString appereanceStyleRawValue(AppereanceStyle style)
{
    return style == AppereanceStyle::light ? QStringLiteral("light") : QStringLiteral("dark");
}

inline std::optional<AppereanceStyle> appereanceStyleFromRawValue(const QString &raw)
{
    if (raw == QLatin1String("light"))
        return AppereanceStyle::light;
    if (raw == QLatin1String("dark"))
        return AppereanceStyle::dark;
    return std::nullopt;
}

inline AppereanceStyle appereanceStyle(bool isDark)
{
    return isDark ? AppereanceStyle::dark : AppereanceStyle::light;
}

inline bool isWhiteStyle(AppereanceStyle style) { return style == AppereanceStyle::light; }
