#include "themes/SkinManager.h"

#include "platform/ScreenGeometry.h"

#include <algorithm>

namespace {

int g_driveCount = 0;
int g_coreCount = 4;

const char *kFamilies[14] = {"ClockWindow", "CalendarWindow", "BatteryWindow", "PlayerWindow", "HDDWindow",
                             "ProcessesWindow", "FANWindow", "RAMWindow", "CPUWindow", "EventsWindow",
                             "WeatherWindow", "StockWindow", "NetworkDataWindow", "NetworkSpeedWindow"};

struct Wh
{
    int w, h;
};

// Unscaled sizes, kind by design (1..8). Rows that depend on the drive or core
// count are resolved in originalSize.
const Wh kSizes[14][8] = {
    {{368, 152}, {608, 608}, {400, 64}, {560, 176}, {328, 184}, {312, 128}, {368, 160}, {272, 272}},
    {{232, 248}, {368, 232}, {304, 264}, {496, 72}, {344, 256}, {328, 184}, {296, 272}, {240, 264}},
    {{112, 72}, {32, 240}, {56, 248}, {120, 80}, {40, 528}, {32, 112}, {104, 96}, {144, 144}},
    {{248, 248}, {224, 224}, {296, 88}, {368, 104}, {328, 96}, {488, 48}, {296, 176}, {288, 88}},
    {{264, 72}, {176, 24}, {128, 192}, {368, 48}, {328, 88}, {328, 56}, {296, 64}, {224, 64}},
    {{264, 144}, {240, 152}, {216, 176}, {296, 240}, {344, 328}, {328, 200}, {296, 232}, {304, 288}},
    {{264, 40}, {176, 24}, {238, 19}, {392, 48}, {120, 88}, {352, 64}, {64, 120}, {64, 120}},
    {{264, 40}, {176, 24}, {227, 19}, {368, 48}, {264, 80}, {352, 64}, {296, 72}, {224, 96}},
    {{264, 40}, {176, 88}, {216, 64}, {368, 48}, {328, 184}, {368, 176}, {184, 120}, {288, 184}},
    {{224, 352}, {192, 192}, {280, 280}, {352, 224}, {328, 248}, {208, 240}, {296, 320}, {240, 240}},
    {{464, 144}, {416, 176}, {144, 88}, {280, 104}, {184, 144}, {170, 64}, {192, 80}, {224, 96}},
    {{168, 192}, {200, 192}, {192, 176}, {296, 576}, {304, 192}, {328, 64}, {296, 64}, {288, 80}},
    {{272, 96}, {336, 152}, {256, 136}, {320, 176}, {328, 96}, {312, 200}, {320, 104}, {360, 96}},
    {{240, 64}, {272, 112}, {256, 112}, {400, 136}, {328, 136}, {320, 128}, {320, 200}, {360, 144}},
};
const Wh kDisksTwoOrMore[8] = {{264, 144}, {176, 58}, {256, 192}, {368, 104}, {328, 130}, {328, 128}, {296, 140}, {224, 136}};

QList<BaseSkinWidgetItem> additional(int design)
{
    switch (design) {
    case 1: return {{10, QStringLiteral("WeatherWindow1_1"), QSizeF(160, 80)}};
    case 2: return {{11, QStringLiteral("StockWindow2_1"), QSizeF(144, 80)}};
    case 4: return {{10, QStringLiteral("WeatherWindow4_1"), QSizeF(480, 112)},
                    {11, QStringLiteral("StockWindow4_1"), QSizeF(296, 224)}};
    case 5: return {{10, QStringLiteral("WeatherWindow5_1"), QSizeF(160, 304)},
                    {11, QStringLiteral("StockWindow5_1"), QSizeF(328, 272)}};
    case 6: return {{10, QStringLiteral("WeatherWindow6_1"), QSizeF(328, 88)}};
    default: return {};
    }
}

bool offers(int design, int type)
{
    if (type < 0 || type > 13)
        return false;
    if (design == 3 && (type == 6 || type == 7))
        return false;
    if (design == 8 && type == 6)
        return false;
    return true;
}

} // namespace

namespace BaseSkinHelper {

void setDriveCount(int count) { g_driveCount = count; }
void setCoreCount(int count) { g_coreCount = count; }

QString nibName(int design, int type)
{
    if (design == 3 && (type == 6 || type == 7))
        return QString();
    const int kind = (type >= 1 && type <= 13) ? type : 0;
    QString name = QString::fromLatin1(kFamilies[kind]);
    if (design != 1)
        name += QString::number(design);
    return name;
}

QSizeF originalSize(int design, int type)
{
    if (design < 1 || design > kDesignCount)
        return QSizeF();
    const int kind = (type >= 1 && type <= 13) ? type : 0;
    Wh s = kSizes[kind][design - 1];
    if (kind == 4 && g_driveCount >= 2) {
        s = kDisksTwoOrMore[design - 1];
        if (design == 5 && g_driveCount >= 3)
            s = {328, 168};
    }
    if (kind == 8 && design == 2 && g_coreCount > 8)
        s = {176, 104};
    return QSizeF(s.w, s.h);
}

QList<BaseSkinWidgetItem> getAllWidgetsFor(int design, int type)
{
    QList<BaseSkinWidgetItem> items;
    if (!offers(design, type))
        return items;
    items.append({type, nibName(design, type), originalSize(design, type)});
    for (const BaseSkinWidgetItem &extra : additional(design))
        if (extra.type == type)
            items.append(extra);
    return items;
}

std::optional<int> baseSkin(int type, const QString &name)
{
    for (int design = 1; design <= kDesignCount; ++design)
        for (const BaseSkinWidgetItem &item : getAllWidgetsFor(design, type))
            if (item.nibName == name)
                return design;
    return std::nullopt;
}

std::optional<QSizeF> variantSize(int type, const QString &name)
{
    const auto design = baseSkin(type, name);
    if (!design)
        return std::nullopt;
    for (const BaseSkinWidgetItem &item : getAllWidgetsFor(*design, type))
        if (item.nibName == name)
            return item.size;
    return std::nullopt;
}

} // namespace BaseSkinHelper

std::shared_ptr<OmbrelSkin> SkinManager::builtInTheme()
{
    // Kinds in three columns from the top-left of the primary screen, 24 points
    // from its edges and 16 apart, at the first base skin's sizes.
    const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
    const QRectF screen = screens.isEmpty() ? QRectF(0, 0, 1440, 900) : screens.first().frame;
    static const int columns[3][5] = {{0, 10, 3, -1, -1}, {8, 7, 4, 6, 13}, {1, 9, 11, 12, 2}};
    QList<std::shared_ptr<WidgetsSkinInfos>> items;
    bool shown[14] = {};
    double x = screen.x() + 24;
    for (const auto &column : columns) {
        double top = screen.y() + screen.height() - 24;
        double widest = 0;
        for (int kind : column) {
            if (kind < 0)
                break;
            const QSizeF size = BaseSkinHelper::originalSize(1, kind);
            items.append(std::make_shared<WidgetsSkinInfoItem>(kind, BaseSkinHelper::nibName(1, kind), true,
                                                               QRectF(x, top - size.height(), size.width(), size.height()),
                                                               1.0));
            shown[kind] = true;
            top -= size.height() + 16;
            widest = std::max(widest, size.width());
        }
        x += widest + 16;
    }
    for (int kind = 0; kind < 14; ++kind)
        if (!shown[kind])
            items.append(std::make_shared<WidgetsSkinInfoItem>(kind, BaseSkinHelper::nibName(1, kind), true,
                                                               QRectF(QPointF(-10000, -10000),
                                                                      BaseSkinHelper::originalSize(1, kind)),
                                                               1.0));
    return std::make_shared<OmbrelSkin>(QStringLiteral("Default"), items);
}

std::shared_ptr<OmbrelSkin> SkinManager::currentTheme() const
{
    return m_currentTheme ? m_currentTheme : builtInTheme();
}

std::shared_ptr<const WidgetsSkinInfos> SkinManager::firstItem(int type) const
{
    const std::shared_ptr<OmbrelSkin> theme = currentTheme();
    for (const auto &item : theme->skinInfos())
        if (item && item->type() == type)
            return item;
    return nullptr;
}

QRectF SkinManager::defaultPositionToWidget(int type) const
{
    const auto item = firstItem(type);
    return item ? item->frame() : QRectF();
}

double SkinManager::scaleOfWidget(int type) const
{
    const auto item = firstItem(type);
    return item ? item->scale() : 1.0;
}

QString SkinManager::nibNameWidget(int type) const { return BaseSkinHelper::nibName(1, type); }
