#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The widget kinds, by name and stored number. The numbers are the ones
// stored in layouts, theme files and settings: never renumber them. A kind is
// its folder under widgets/ plus its line here: the folder defines
// kindRecord<WidgetKind::Name>(), and this line registers it.
#define QUORLET_WIDGET_KIND_NUMBERS(KIND)                                                                              \
    KIND(Clock, 0)                                                                                                     \
    KIND(Calendar, 1)                                                                                                  \
    KIND(Battery, 2)                                                                                                   \
    KIND(Player, 3)                                                                                                    \
    KIND(Disk, 4)                                                                                                      \
    KIND(Processes, 5)                                                                                                 \
    KIND(Fan, 6)                                                                                                       \
    KIND(Memory, 7)                                                                                                    \
    KIND(CPU, 8)                                                                                                       \
    KIND(Events, 9)                                                                                                    \
    KIND(Weather, 10)                                                                                                  \
    KIND(Stocks, 11)                                                                                                   \
    KIND(NetworkData, 12)                                                                                              \
    KIND(NetworkSpeed, 13)

enum class WidgetKind : int {
#define QUORLET_KIND_ENUM(name, number) name = number,
    QUORLET_WIDGET_KIND_NUMBERS(QUORLET_KIND_ENUM)
#undef QUORLET_KIND_ENUM
};
inline constexpr int kWidgetKindCount = 0
#define QUORLET_KIND_COUNT(name, number) +1
    QUORLET_WIDGET_KIND_NUMBERS(QUORLET_KIND_COUNT)
#undef QUORLET_KIND_COUNT
    ;
inline constexpr int kindNumber(WidgetKind kind) { return int(kind); }
namespace WidgetKindDetail {
constexpr bool numbersRunWithoutGap()
{
    const int numbers[] = {
#define QUORLET_KIND_NUMBER(name, number) number,
        QUORLET_WIDGET_KIND_NUMBERS(QUORLET_KIND_NUMBER)
#undef QUORLET_KIND_NUMBER
    };
    bool seen[kWidgetKindCount] = {};
    for (int n : numbers) {
        if (n < 0 || n >= kWidgetKindCount || seen[n])
            return false;
        seen[n] = true;
    }
    return true;
}
} // namespace WidgetKindDetail
static_assert(WidgetKindDetail::numbersRunWithoutGap(), "widget kind numbers must run from 0 without a gap");
// A stored type number that names a kind (0 ... 13).
inline constexpr bool isWidgetKindNumber(qint64 type) { return type >= 0 && type < kWidgetKindCount; }

// The kind of an enum name ("NetworkSpeed"); none for another text.
std::optional<WidgetKind> widgetKindNamed(const QString &name);

// What the machine offers that a kind's size or presence follows.
struct WidgetKindMachine
{
    qint64 drives = 0;
    int cores = 0;
};

// A variant a design offers beside the kind's own layout in it.
struct WidgetKindExtraLayout
{
    int design = 0;
    QString nibName;
    QSizeF size;
    QString previewName;
};

// Everything the engine, the themes and the app's windows know about one
// widget kind. Each kind fills its record in its own folder; the tables of
// layout names, sizes, titles and the kind-specific rules are all read from
// here, so a kind is described once.
struct WidgetKindRecord
{
    static constexpr int kDesignCount = 8;

    WidgetKind kind = WidgetKind::Clock;
    // The layout names: the family in design 1 ("CPUWindow"), the family and
    // the design number in the others ("CPUWindow2").
    QString family;
    // English display title ("Network Speed").
    QString title;
    // The kind's key in the widget configuration's "availableWidgets".
    QString configKey;
    // Preview pictures are named prefix + "_preview_s" + design.
    QString previewPrefix;
    // Designs whose preview picture is named otherwise (design -> name).
    QHash<int, QString> previewNames;
    // The list of a theme's per-kind preview pictures: designs without an
    // entry (bit design - 1) and entries named otherwise (design -> name).
    unsigned designsWithoutThemePreview = 0;
    QHash<int, QString> themePreviewNames;

    // Unscaled size in points, design 1 to 8 (index design - 1).
    std::array<QSizeF, kDesignCount> designSizes{};
    // The size on this machine where it follows the drives or cores; none
    // keeps the design size.
    std::function<QSizeF(int design, const QSizeF &designSize, const WidgetKindMachine &machine)> sizeOnMachine;
    // Designs (bit design - 1) with no layout of the kind at all, and designs
    // that name a layout but do not offer it.
    unsigned designsWithoutLayout = 0;
    unsigned designsNotOffered = 0;
    // Further variants, in the order the designs list them.
    QList<WidgetKindExtraLayout> extraLayouts;

    // Smallest scale of a layout (layout name -> scale); others go down to kDefaultMinimumScale.
    static constexpr double kDefaultMinimumScale = 0.3;
    QHash<QString, double> minimumScales;

    // What the machine must have for the kind to be offered at all.
    enum class Needs { Nothing, Battery, Fans };
    Needs needs = Needs::Nothing;

    // Whether a widget state of the kind carries a settings record, and
    // whether a record whose settings do not decode is dropped (rather than
    // given default settings).
    bool hasSettings = false;
    bool settingsRequired = false;
    // Previews get fresh default settings when none are given.
    bool previewWithDefaultSettings = false;
    // The widget shows the time of day: a picture of it is good for a minute, not a day.
    bool showsTimeOfDay = false;
    // The widget keeps its top edge when its height changes (it grows downward).
    bool keepsTopEdge = false;
    // A layout placed from a profile's widget list is moved by this many
    // points (layout name -> y shift).
    QHash<QString, double> profilePlacementShift;
    // Placed from a profile's widget list over the given kind, it moves just above it.
    std::optional<WidgetKind> placedAbove;
    // Settings of a widget placed from a theme (the theme's settings and the
    // kind's defaults in, the placed widget's settings out), and the settings
    // a theme keeps of a placed widget. None: the settings as they are.
    std::function<QJsonObject(const QJsonObject &theme, const QJsonObject &defaults)> settingsPlacedFromTheme;
    std::function<QJsonObject(const QJsonObject &placed)> settingsKeptInTheme;

    // Registers the kind's factory, settings classes and the like with the
    // engine (once, at start-up).
    void (*attach)() = nullptr;

    int number() const { return kindNumber(kind); }
    // The layout name in a design (1..8); empty where the design has none.
    QString nibName(int design) const;
    QString previewName(int design) const;
    bool isOfferedIn(int design) const;
};

// A kind's record, defined in the kind's folder as a specialisation
// (template <> WidgetKindRecord kindRecord<WidgetKind::Clock>()).
template <WidgetKind kind>
WidgetKindRecord kindRecord();

// The records of the kinds. Every kind is registered before anything asks
// (widgets/install); the app checks at start that none is missing.
class WidgetKindRegistry
{
public:
    static WidgetKindRegistry &shared();

    // Replaces an earlier record of the same kind.
    void add(WidgetKindRecord record);
    void remove(WidgetKind kind);
    // The record of a type number; null for a number without a record.
    const WidgetKindRecord *find(qint64 type) const;
    const WidgetKindRecord *find(WidgetKind kind) const { return find(kindNumber(kind)); }
    // The records present, in kind order.
    std::vector<const WidgetKindRecord *> records() const;
    // The kinds of the enum without a record: a description of the gap, or
    // none when every kind has its record.
    std::optional<QString> missingKinds() const;

private:
    std::array<std::optional<WidgetKindRecord>, kWidgetKindCount> m_records;
};

// Short ways to the shared registry.
namespace WidgetKinds {
const WidgetKindRecord *record(qint64 type);
// The record's title; empty for a number without a record.
QString title(qint64 type);
// The smallest scale of a layout name among every kind's layouts.
double minimumScale(const QString &nibName);
} // namespace WidgetKinds
