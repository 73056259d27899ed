/*
 * Resolves a kind's table rows against the installed design catalogue once, at construction, and
 * answers name, variant and size queries from the result. The lists it fills run in parallel, so
 * one index describes one layout in all of them, and they must grow together.
 */
#include "engine/WidgetLayoutTable.h"

#include "engine/WidgetDesigns.h"

#include <QDebug>

WidgetLayoutCatalogue::WidgetLayoutCatalogue(int type, const std::vector<Row> &rows)
{
    for (size_t r = 0; r < rows.size(); ++r) {
        const Row &row = rows[r];
        const QList<BaseSkinWidgetItem> items = WidgetDesigns::installed().designLayouts(row.design, type);
        // The design's own layout comes first, its additional ones after it.
        const BaseSkinWidgetItem *item = nullptr;
        for (const BaseSkinWidgetItem &candidate : items) {
            const bool own = candidate.nibName == WidgetDesigns::installed().nibName(row.design, type);
            // An own row takes the candidate whose name matches the design's; an additional row
            // takes the first that does not.
            if (own != row.additional) {
                item = &candidate;
                break;
            }
        }
        if (!item) {
            qWarning().noquote() << QStringLiteral("[WIDGETS] design %1 gives kind %2 no %3 layout: left out")
                                        .arg(row.design)
                                        .arg(type)
                                        .arg(row.additional ? QStringLiteral("additional") : QStringLiteral("own"));
            continue;
        }
        m_names << item->nibName;
        m_designs.push_back(row.design);
        m_additional.push_back(row.additional);
        m_sizes.push_back(item->size.toSize());
        // Keeps the original row index, since skipped rows shift the lists: if row 1 of 0 to 2 is
        // left out, layout 1 still leads to row 2 and its make function.
        m_rows.push_back(int(r));
    }
}

int WidgetLayoutCatalogue::variantForName(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? 0 : m_designs[size_t(i)];
}

QSize WidgetLayoutCatalogue::designSize(int variant) const
{
    for (size_t i = 0; i < m_designs.size(); ++i)
        if (m_designs[i] == variant && !m_additional[i])
            return m_sizes[i];
    return QSize();
}

QSize WidgetLayoutCatalogue::designSize(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? QSize() : m_sizes[size_t(i)];
}
