#include "themes/BaseSkin.h"

#include "core/AppConfig.h"
#include "measurement/CPUService.h"
#include "measurement/SystemInfoManager.h"
#include "measurement/UpdateFrequencyManager.h"
#include "themes/OmbrelThemeInfo.h"
#include "uikit/Localization.h"

#include <QIcon>
#include <algorithm>

namespace {

int g_coreCount = 0; // 0: ask the machine

const char *kFamilies[14] = {"ClockWindow", "CalendarWindow", "BatteryWindow", "PlayerWindow", "HDDWindow",
                             "ProcessesWindow", "FANWindow", "RAMWindow", "CPUWindow", "EventsWindow",
                             "WeatherWindow", "StockWindow", "NetworkDataWindow", "NetworkSpeedWindow"};
const char *kPreviewPrefixes[14] = {"clock", "calendar", "battery", "music", "hdd", "processes", "fan",
                                    "ram", "cpu", "events", "wheater", "stock", "network_data", "network_speed"};

struct Wh
{
    int w, h;
};

// Unscaled sizes, kind by design (1..8). Rows that follow the drive or core
// count are resolved in sizeOf.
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
    case 1: return {{10, QStringLiteral("WeatherWindow1_1"), QSizeF(160, 80), QStringLiteral("wheater_preview_s1_2")}};
    case 2: return {{11, QStringLiteral("StockWindow2_1"), QSizeF(144, 80), QStringLiteral("stock_preview_s2_2")}};
    case 4: return {{10, QStringLiteral("WeatherWindow4_1"), QSizeF(480, 112), QStringLiteral("wheater_preview_s4_2")},
                    {11, QStringLiteral("StockWindow4_1"), QSizeF(296, 224), QStringLiteral("stock_preview_s4_2")}};
    case 5: return {{10, QStringLiteral("WeatherWindow5_1"), QSizeF(160, 304), QStringLiteral("wheater_preview_s5_2")},
                    {11, QStringLiteral("StockWindow5_1"), QSizeF(328, 272), QStringLiteral("stock_preview_s5_2")}};
    case 6: return {{10, QStringLiteral("WeatherWindow6_1"), QSizeF(328, 88), QStringLiteral("wheater_preview_s6_2")}};
    default: return {};
    }
}

// What a design offers at all, whatever this machine has.
bool offers(int design, qint64 type)
{
    if (type < 0 || type > 13)
        return false;
    if (design == 3 && (type == 6 || type == 7))
        return false;
    if (design == 8 && type == 6)
        return false;
    return true;
}

int coreCount() { return g_coreCount > 0 ? g_coreCount : CPUService::numOfCPU(); }

QSizeF sizeOf(int design, qint64 type)
{
    if (design < 1 || design > BaseSkinHelper::kDesignCount)
        return QSizeF();
    const int kind = (type >= 1 && type <= 13) ? int(type) : 0;
    const qint64 drives = BaseSkinAvailability::shaerd().countDrivesInfo();
    Wh s = kSizes[kind][design - 1];
    if (kind == 4 && drives >= 2) {
        s = kDisksTwoOrMore[design - 1];
        if (design == 5 && drives >= 3)
            s = {328, 168};
    }
    if (kind == 8 && design == 2 && coreCount() > 8)
        s = {176, 104};
    return QSizeF(s.w, s.h);
}

} // namespace

// --- BaseSkin ------------------------------------------------------------------

std::shared_ptr<BaseSkin> BaseSkin::make(int design)
{
    switch (design) {
    case 1: return std::make_shared<BaseSkin1>();
    case 2: return std::make_shared<BaseSkin2>();
    case 3: return std::make_shared<BaseSkin3>();
    case 4: return std::make_shared<BaseSkin4>();
    case 5: return std::make_shared<BaseSkin5>();
    case 6: return std::make_shared<BaseSkin6>();
    case 7: return std::make_shared<BaseSkin7>();
    case 8: return std::make_shared<BaseSkin8>();
    default: return nullptr;
    }
}

QString BaseSkin::nibName(qint64 type) const { return BaseSkinHelper::nibName(m_design, int((std::clamp<qint64>(type, -1, 99)))); }

QSizeF BaseSkin::originalSizeOfWidget(qint64 type) const { return sizeOf(m_design, type); }

bool BaseSkin::isWidgetAvailable(qint64 type) const
{
    if (type >= 14 || type < 0)
        return false;
    if (!offers(m_design, type))
        return false;
    return BaseSkinAvailability::shaerd().isWidgetAvailable(type);
}

QString BaseSkin::previewNameFor(qint64 type) const
{
    if (type < 0 || type > 13)
        return QString();
    if (m_design == 1 && type == 8)
        return QStringLiteral("clock_preview_s1-1");
    QString prefix = QString::fromLatin1(kPreviewPrefixes[type]);
    if (type == 10 && m_design >= 6)
        prefix = QStringLiteral("weather");
    return prefix + QStringLiteral("_preview_s") + QString::number(m_design);
}

QImage BaseSkin::previewFor(qint64 type) const
{
    const QString name = previewNameFor(type);
    if (name.isEmpty())
        return QImage();
    return QImage(QStringLiteral(":/images/%1.png").arg(name));
}

QString BaseSkin::name() const { return qrlLocalized(QStringLiteral("Base Skin %1").arg(m_design)); }

QString BaseSkin::themeName() const
{
    switch (m_design) {
    case 1: return qrlLocalized(QStringLiteral("Skin 1"));
    case 2: return qrlLocalized(QStringLiteral("Skin 4"));
    case 3: return qrlLocalized(QStringLiteral("Skin 5"));
    case 6: return qrlLocalized(QStringLiteral("Skin 12"));
    default: return name();
    }
}

QList<BaseSkinWidgetItem> BaseSkin::aditionalWidgets() const { return additional(m_design); }

QList<int> BaseSkin::baseSkinThemeTypes() const
{
    switch (m_design) {
    case 1: return {0, 1, 2};
    case 2: return {3};
    case 3: return {4};
    case 4: return {5, 6, 7, 8};
    case 5: return {13, 14};
    case 6: return {9, 10};
    case 7: return {15};
    case 8: return {16};
    default: return {};
    }
}

QList<std::shared_ptr<OmbrelThemeInfo>> BaseSkin::baseSkinThemes() const
{
    QList<std::shared_ptr<OmbrelThemeInfo>> themes;
    const qint64 drives = BaseSkinAvailability::shaerd().countDrivesInfo();
    for (int type : baseSkinThemeTypes())
        if (auto theme = OmbrelThemeInfo::themeWithType(quint64(type), drives))
            themes.append(theme);
    return themes;
}

// --- BaseSkinAvailability ------------------------------------------------------

BaseSkinAvailability &BaseSkinAvailability::shaerd()
{
    static BaseSkinAvailability *instance = new BaseSkinAvailability(); // lives for the whole run
    return *instance;
}

BaseSkinAvailability::BaseSkinAvailability()
{
    connect(&m_infoUpdateTimer, &QTimer::timeout, this, &BaseSkinAvailability::updateHDDsinfo);
    updateLastCountDrivesInfo();
}

BaseSkinAvailability::~BaseSkinAvailability() = default;

void BaseSkinAvailability::setSystemInfoManager(SystemInfoManager *manager) { m_systemInfoManager = manager; }

void BaseSkinAvailability::setConfig(std::unique_ptr<WidgetConfig> config) { m_config = std::move(config); }

bool BaseSkinAvailability::isWidgetAvailable(qint64 type) const
{
    if (type == 2 && !m_isBatteryAvailable)
        return false;
    if (type == 6 && !m_isFanAvailable)
        return false;
    if (!m_config)
        return false;
    return m_config->isAvailableWithType(int((std::clamp<qint64>(type, -1, 99))));
}

void BaseSkinAvailability::updateLastCountDrivesInfo()
{
    updateHDDsinfo();
    m_infoUpdateTimer.stop();
    m_infoUpdateTimer.start(UpdateFrequencyManager::timerIntervalMsecFor(5));
}

void BaseSkinAvailability::updateHDDsinfo()
{
    m_countDrivesInfo = m_systemInfoManager ? m_systemInfoManager->countOfSystemDrives() : 0;
}

void BaseSkinAvailability::resetForTesting()
{
    m_isBatteryAvailable = true;
    m_isFanAvailable = true;
    m_systemInfoManager = nullptr;
    m_config.reset();
    m_countDrivesInfo = 0;
    m_infoUpdateTimer.stop();
}

// --- catalogue -------------------------------------------------------------------

namespace BaseSkinHelper {

void setDriveCount(int count) { BaseSkinAvailability::shaerd().setCountDrivesInfo(count); }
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

QSizeF originalSize(int design, int type) { return sizeOf(design, type); }

QList<BaseSkinWidgetItem> designLayouts(int design, int type)
{
    QList<BaseSkinWidgetItem> items;
    if (design < 1 || design > kDesignCount || type < 0 || type > 13)
        return items;
    const QString own = nibName(design, type);
    if (!own.isEmpty()) {
        const Wh s = kSizes[type][design - 1];
        items.append({type, own, QSizeF(s.w, s.h), QString()});
    }
    for (const BaseSkinWidgetItem &extra : additional(design))
        if (extra.type == type)
            items.append(extra);
    return items;
}

QList<BaseSkinWidgetItem> getAllWidgetsFor(int design, int type)
{
    QList<BaseSkinWidgetItem> items;
    if (!offers(design, type))
        return items;
    const auto skin = BaseSkin::make(design);
    items.append({type, nibName(design, type), originalSize(design, type), skin->previewNameFor(type)});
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

QList<std::shared_ptr<BaseSkin>> allSkins()
{
    QList<std::shared_ptr<BaseSkin>> skins;
    for (int design = kDesignCount; design >= 1; --design)
        skins.append(BaseSkin::make(design));
    return skins;
}

QList<BaseSkinWidgetItem> getAllWidgetsFor(const BaseSkin &skin)
{
    QList<BaseSkinWidgetItem> items;
    for (int type = 0; type <= 13; ++type)
        if (skin.isWidgetAvailable(type))
            items.append({type, skin.nibName(type), skin.originalSizeOfWidget(type), skin.previewNameFor(type)});
    items.append(skin.aditionalWidgets());
    std::stable_sort(items.begin(), items.end(),
                     [](const BaseSkinWidgetItem &a, const BaseSkinWidgetItem &b) { return a.type < b.type; });
    return items;
}

QList<BaseSkinWidgetItem> getAllWidgetsFor(const BaseSkin &skin, int type)
{
    QList<BaseSkinWidgetItem> items;
    for (const BaseSkinWidgetItem &item : getAllWidgetsFor(skin))
        if (item.type == type)
            items.append(item);
    return items;
}

std::shared_ptr<BaseSkin> baseSkinForTypeNibName(int type, const QString &name)
{
    for (const auto &skin : allSkins())
        for (const BaseSkinWidgetItem &item : getAllWidgetsFor(*skin, type))
            if (item.nibName == name)
                return skin;
    return nullptr;
}

} // namespace BaseSkinHelper

QString widgetTypeTitle(qint64 type)
{
    static const char *titles[14] = {"Clock", "Calendar", "Battery", "Player", "HDD", "Processes", "FAN",
                                     "RAM", "CPU", "Events", "Weather", "Stock", "Network Data", "Network Speed"};
    return (type >= 0 && type <= 13) ? QString::fromLatin1(titles[type]) : QString();
}

// --- the engine's view of the designs --------------------------------------------

namespace {

class ThemeDesigns : public WidgetDesigns
{
public:
    QString nibName(int design, int type) const override { return BaseSkinHelper::nibName(design, type); }
    std::optional<int> baseSkin(int type, const QString &nibName) const override
    {
        return BaseSkinHelper::baseSkin(type, nibName);
    }
    std::optional<QSizeF> variantSize(int type, const QString &nibName) const override
    {
        return BaseSkinHelper::variantSize(type, nibName);
    }
    QList<BaseSkinWidgetItem> designLayouts(int design, int type) const override
    {
        return BaseSkinHelper::designLayouts(design, type);
    }
    std::shared_ptr<BaseSkin> baseSkinForTypeNibName(int type, const QString &nibName) const override
    {
        return BaseSkinHelper::baseSkinForTypeNibName(type, nibName);
    }
    qint64 countDrivesInfo() const override { return BaseSkinAvailability::shaerd().countDrivesInfo(); }
};

} // namespace

void installThemeDesigns()
{
    static const ThemeDesigns designs;
    WidgetDesigns::install(&designs);
}
