/*
 * Holds one process-wide pointer to the design catalogue and answers with an empty catalogue while
 * it is null, so callers need no null check.
 */
#include "engine/WidgetDesigns.h"

namespace {

class NoDesigns : public WidgetDesigns
{
public:
    QString nibName(int, int) const override { return QString(); }
    std::optional<int> baseSkin(int, const QString &) const override { return std::nullopt; }
    std::optional<QSizeF> variantSize(int, const QString &) const override { return std::nullopt; }
    QList<BaseSkinWidgetItem> designLayouts(int, int) const override { return {}; }
    std::shared_ptr<BaseSkin> baseSkinForTypeNibName(int, const QString &) const override { return nullptr; }
};

// Not owned: the installed object must outlive its use here, and installing null brings the empty
// catalogue back.
const WidgetDesigns *g_designs = nullptr;

} // namespace

void WidgetDesigns::install(const WidgetDesigns *designs) { g_designs = designs; }

const WidgetDesigns &WidgetDesigns::installed()
{
    static const NoDesigns none;
    return g_designs ? *g_designs : none;
}
