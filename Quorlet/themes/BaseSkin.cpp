/*
 * Answers which layout, size and preview picture a widget kind has in each of the eight designs,
 * reading them from the kind's record in the engine's registry. Lookups by design number in
 * BaseSkinHelper mostly ignore the machine, while BaseSkin objects also ask the shared
 * BaseSkinAvailability about battery, fans, configuration and drives. The drive count held there
 * and the core count held here feed back into the sizes of kinds that follow the hardware. Kinds
 * have to be registered before the first lookup, or names and sizes come back empty. ThemeDesigns
 * at the end passes the same answers to the engine.
 */
#include "themes/BaseSkin.h"

#include "core/AppConfig.h"
#include "engine/WidgetKind.h"
#include "measurement/CPUService.h"
#include "measurement/SystemInfoManager.h"
#include "measurement/UpdateFrequencyManager.h"
#include "themes/OmbrelThemeInfo.h"
#include "uikit/Localization.h"

#include <QIcon>
#include <algorithm>

namespace {

int g_coreCount = 0; // 0: ask the machine

// The record of a stored type number; the clock's for a number without one
// (the designs name and size any other number as a clock).
const WidgetKindRecord *recordOrClock(qint64 type)
{
    if (const WidgetKindRecord *record = WidgetKinds::record(type))
        return record;
    // Still null when the clock itself has no record, so callers test the result before using it.
    return WidgetKinds::record(kindNumber(WidgetKind::Clock));
}

// Collects a design's extra layouts in registry order, with no check of whether the design or the
// machine offers the kind.
QList<BaseSkinWidgetItem> additional(int design)
{
    QList<BaseSkinWidgetItem> items;
    for (const WidgetKindRecord *record : WidgetKindRegistry::shared().records())
        for (const WidgetKindExtraLayout &extra : record->extraLayouts)
            if (extra.design == design)
                items.append({record->number(), extra.nibName, extra.size, extra.previewName});
    return items;
}

// What a design offers at all, whatever this machine has.
bool offers(int design, qint64 type)
{
    const WidgetKindRecord *record = WidgetKinds::record(type);
    return record && record->isOfferedIn(design);
}

int coreCount() { return g_coreCount > 0 ? g_coreCount : CPUService::numOfCPU(); }

QSizeF sizeOf(int design, qint64 type)
{
    // designSizes is indexed by design - 1, so a number outside 1..8 has to leave before the
    // lookup.
    if (design < 1 || design > BaseSkinHelper::kDesignCount)
        return QSizeF();
    const WidgetKindRecord *record = recordOrClock(type);
    if (!record)
        return QSizeF();
    const QSizeF size = record->designSizes[size_t(design - 1)];
    if (!record->sizeOnMachine)
        return size;
    // The table size is only the starting point here: the record's hook gets it with the current
    // drive and core counts and returns the final size, which can therefore change between calls.
    return record->sizeOnMachine(design, size, {BaseSkinAvailability::shaerd().countDrivesInfo(), coreCount()});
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

// Clamped before narrowing to int: 4294967296 would otherwise wrap to 0 and pass for another kind,
// whereas now it becomes 99.
QString BaseSkin::nibName(qint64 type) const { return BaseSkinHelper::nibName(m_design, int((std::clamp<qint64>(type, -1, 99)))); }

QSizeF BaseSkin::originalSizeOfWidget(qint64 type) const { return sizeOf(m_design, type); }

bool BaseSkin::isWidgetAvailable(qint64 type) const
{
    // The design's own offer is tested first; the shared availability knows nothing of designs and
    // answers only for the machine and the configuration.
    if (!offers(m_design, type))
        return false;
    return BaseSkinAvailability::shaerd().isWidgetAvailable(type);
}

QString BaseSkin::previewNameFor(qint64 type) const
{
    const WidgetKindRecord *record = WidgetKinds::record(type);
    return record ? record->previewName(m_design) : QString();
}

QImage BaseSkin::previewFor(qint64 type) const
{
    const QString name = previewNameFor(type);
    if (name.isEmpty())
        return QImage();
    return QImage(QStringLiteral(":/images/%1.png").arg(name));
}

QString BaseSkin::name() const { return qrlLocalized(QStringLiteral("Base Skin %1").arg(m_design)); }

// The displayed skin number is not the design number: design 2 shows as "Skin 4" and design 6 as
// "Skin 12". Designs without a case fall back to "Base Skin N".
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

// These numbers are the cases of OmbrelThemeInfo::themeWithType(), so the two switches have to
// change together.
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
    // Never deleted, so its timer and connections are not torn down among the static objects at
    // exit.
    static BaseSkinAvailability *instance = new BaseSkinAvailability(); // lives for the whole run
    return *instance;
}

// No manager is set yet, so this first count gives 0; it also starts the timer that keeps the
// count fresh.
BaseSkinAvailability::BaseSkinAvailability()
{
    connect(&m_infoUpdateTimer, &QTimer::timeout, this, &BaseSkinAvailability::updateHDDsinfo);
    updateLastCountDrivesInfo();
}

BaseSkinAvailability::~BaseSkinAvailability() = default;

void BaseSkinAvailability::setSystemInfoManager(SystemInfoManager *manager)
{
    // The old manager is cut off first, or its signal would go on triggering recounts after it was
    // replaced.
    if (m_systemInfoManager)
        disconnect(m_systemInfoManager, nullptr, this, nullptr);
    m_systemInfoManager = manager;
    // The count comes from the volume scan on its worker, a moment after the
    // start: taken when it does rather than at the next timer tick.
    if (manager)
        connect(manager, &SystemInfoManager::systemDrivesCountChanged, this, &BaseSkinAvailability::updateHDDsinfo);
}

void BaseSkinAvailability::setConfig(std::unique_ptr<WidgetConfig> config) { m_config = std::move(config); }

// Every test has to pass: a known kind, the hardware its record needs, then the configuration.
// Until setConfig() has supplied a configuration no kind is available, whatever the hardware.
bool BaseSkinAvailability::isWidgetAvailable(qint64 type) const
{
    const WidgetKindRecord *record = WidgetKinds::record(type);
    if (!record)
        return false;
    if (record->needs == WidgetKindRecord::Needs::Battery && !m_isBatteryAvailable)
        return false;
    if (record->needs == WidgetKindRecord::Needs::Fans && !m_isFanAvailable)
        return false;
    if (!m_config)
        return false;
    return m_config->isAvailableWithKey(record->configKey);
}

void BaseSkinAvailability::updateLastCountDrivesInfo()
{
    updateHDDsinfo();
    m_infoUpdateTimer.stop();
    m_infoUpdateTimer.start(UpdateFrequencyManager::timerIntervalMsecFor(5));
}

// Overwrites whatever setCountDrivesInfo() stored, so a count set by hand lasts until the next
// timer tick or drive signal. Without a manager, or once it has been destroyed and the QPointer is
// null, the count is 0.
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
    // The timer stays stopped, so a count set by a test is not replaced by a tick until
    // updateLastCountDrivesInfo() runs again.
    m_infoUpdateTimer.stop();
}

// --- catalogue -------------------------------------------------------------------

namespace BaseSkinHelper {

void setDriveCount(int count) { BaseSkinAvailability::shaerd().setCountDrivesInfo(count); }
// 0 or less returns to the machine's own processor count.
void setCoreCount(int count) { g_coreCount = count; }

QString nibName(int design, int type)
{
    const WidgetKindRecord *record = recordOrClock(type);
    return record ? record->nibName(design) : QString();
}

QSizeF originalSize(int design, int type) { return sizeOf(design, type); }

// Reads designSizes directly instead of calling sizeOf(), which keeps the hardware out of the
// result. An unknown kind gives an empty list here, with no fallback to the clock.
QList<BaseSkinWidgetItem> designLayouts(int design, int type)
{
    QList<BaseSkinWidgetItem> items;
    const WidgetKindRecord *record = WidgetKinds::record(type);
    if (design < 1 || design > kDesignCount || !record)
        return items;
    const QString own = record->nibName(design);
    if (!own.isEmpty())
        items.append({type, own, record->designSizes[size_t(design - 1)], QString()});
    for (const BaseSkinWidgetItem &extra : additional(design))
        if (extra.type == type)
            items.append(extra);
    return items;
}

// The standard entry carries the size adjusted to this machine, while extra variants keep the
// fixed size of their record.
QList<BaseSkinWidgetItem> getAllWidgetsFor(int design, int type)
{
    QList<BaseSkinWidgetItem> items;
    if (!offers(design, type))
        return items;
    // make() gives null outside 1..8 and the result is used directly, so this relies on offers()
    // having refused such a design.
    const auto skin = BaseSkin::make(design);
    items.append({type, nibName(design, type), originalSize(design, type), skin->previewNameFor(type)});
    for (const BaseSkinWidgetItem &extra : additional(design))
        if (extra.type == type)
            items.append(extra);
    return items;
}

// Searches upwards, so when two designs share a layout name for a kind the lower number wins;
// baseSkinForTypeNibName() searches downwards and would return the higher one.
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
    // Repeats the search inside the design just found and takes the first item of that name, so
    // the standard layout comes before an extra one with an equal name.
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
    for (int type = 0; type < kWidgetKindCount; ++type)
        if (skin.isWidgetAvailable(type))
            items.append({type, skin.nibName(type), skin.originalSizeOfWidget(type), skin.previewNameFor(type)});
    items.append(skin.aditionalWidgets());
    // Stable, so a kind's standard layout, appended first, stays ahead of its extra variants.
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

// Builds the full widget list again for each design it tries, and the answer follows the
// availability at the time of the call.
std::shared_ptr<BaseSkin> baseSkinForTypeNibName(int type, const QString &name)
{
    for (const auto &skin : allSkins())
        for (const BaseSkinWidgetItem &item : getAllWidgetsFor(*skin, type))
            if (item.nibName == name)
                return skin;
    return nullptr;
}

} // namespace BaseSkinHelper

QString widgetTypeTitle(qint64 type) { return WidgetKinds::title(type); }

// --- the engine's view of the designs --------------------------------------------

namespace {

// Holds no state and only forwards, so one constant instance can serve the whole engine.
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
    // Static because the engine is handed a pointer to it, which has to stay valid after this
    // function returns.
    static const ThemeDesigns designs;
    WidgetDesigns::install(&designs);
}
