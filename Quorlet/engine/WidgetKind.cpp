/*
 * Translates widget kind names into kinds and keeps one record per kind in a single shared
 * registry. Records enter through add(), each into the slot of its own number, and lookups hand
 * out pointers into those slots, so a pointer must not be used once its kind is removed.
 * Registration has to come first, since a lookup before it finds nothing. The record's own methods
 * work out layout names, preview names and availability from a design number.
 */
#include "engine/WidgetKind.h"

namespace {

// The enum's own names: the message about a kind without a record and the
// theme layout tables name kinds by them.
const char *enumName(int number)
{
    // Filled in list order but indexed by number, so the list must stay in ascending order; the
    // header's assertion checks only for gaps and duplicates.
    static const char *names[kWidgetKindCount] = {
#define QUORLET_KIND_NAME(name, number) #name,
        QUORLET_WIDGET_KIND_NUMBERS(QUORLET_KIND_NAME)
#undef QUORLET_KIND_NAME
    };
    return isWidgetKindNumber(number) ? names[number] : "?";
}

} // namespace

std::optional<WidgetKind> widgetKindNamed(const QString &name)
{
    for (int n = 0; n < kWidgetKindCount; ++n)
        if (name == QLatin1String(enumName(n)))
            return WidgetKind(n);
    return std::nullopt;
}

namespace {

bool hasBit(unsigned designs, int design)
{
    // Design 1 is bit 0, so design 3 tests mask value 4. The range test runs first, or design 0
    // would shift by -1.
    return design >= 1 && design <= WidgetKindRecord::kDesignCount && ((designs >> (design - 1)) & 1u);
}

} // namespace

QString WidgetKindRecord::nibName(int design) const
{
    if (hasBit(designsWithoutLayout, design))
        return QString();
    return design == 1 ? family : family + QString::number(design);
}

QString WidgetKindRecord::previewName(int design) const
{
    // A listed name wins; otherwise prefix "CPU" and design 2 give "CPU_preview_s2".
    const auto it = previewNames.constFind(design);
    if (it != previewNames.constEnd())
        return *it;
    return previewPrefix + QStringLiteral("_preview_s") + QString::number(design);
}

bool WidgetKindRecord::isOfferedIn(int design) const
{
    return !hasBit(designsWithoutLayout, design) && !hasBit(designsNotOffered, design);
}

WidgetKindRegistry &WidgetKindRegistry::shared()
{
    static WidgetKindRegistry registry;
    return registry;
}

void WidgetKindRegistry::add(WidgetKindRecord record)
{
    const int n = record.number();
    // A number outside the list has no slot, so its record is dropped silently.
    if (!isWidgetKindNumber(n))
        return;
    m_records[size_t(n)] = std::move(record);
}

void WidgetKindRegistry::remove(WidgetKind kind)
{
    if (isWidgetKindNumber(kindNumber(kind)))
        m_records[size_t(kindNumber(kind))].reset();
}

const WidgetKindRecord *WidgetKindRegistry::find(qint64 type) const
{
    // The range test must come first because it guards the array index.
    if (!isWidgetKindNumber(type) || !m_records[size_t(type)])
        return nullptr;
    return &*m_records[size_t(type)];
}

std::vector<const WidgetKindRecord *> WidgetKindRegistry::records() const
{
    std::vector<const WidgetKindRecord *> out;
    for (const auto &r : m_records)
        if (r)
            out.push_back(&*r);
    return out;
}

std::optional<QString> WidgetKindRegistry::missingKinds() const
{
    QStringList missing;
    for (int n = 0; n < kWidgetKindCount; ++n)
        if (!m_records[size_t(n)])
            missing.append(QStringLiteral("%1 (type %2)").arg(QLatin1String(enumName(n))).arg(n));
    if (missing.isEmpty())
        return std::nullopt;
    return QStringLiteral("widget kinds without a record: %1; every kind registers its record from its "
                          "folder (widgets/WidgetKindRecords.cpp)")
        .arg(missing.join(QStringLiteral(", ")));
}

namespace WidgetKinds {

const WidgetKindRecord *record(qint64 type) { return WidgetKindRegistry::shared().find(type); }

QString title(qint64 type)
{
    const WidgetKindRecord *r = record(type);
    return r ? r->title : QString();
}

double minimumScale(const QString &nibName)
{
    // The first record in number order that lists the name wins.
    for (const WidgetKindRecord *r : WidgetKindRegistry::shared().records()) {
        const auto it = r->minimumScales.constFind(nibName);
        if (it != r->minimumScales.constEnd())
            return *it;
    }
    return WidgetKindRecord::kDefaultMinimumScale;
}

} // namespace WidgetKinds
