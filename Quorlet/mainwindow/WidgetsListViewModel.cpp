/*
 * Turns the design catalogue or the saved templates into cards addressed by section and item, and
 * carries out the drop, customise and delete commands of a card. A mode flag picks the source, and
 * the kind and style filters narrow it. Counts and cards are worked out afresh from the same
 * helpers, so an index holds only while mode, filters and underlying data stay unchanged. Built-in
 * cards draw nothing until asked for their picture, which comes from one cache shared by the model
 * and its cards. Saved cards wrap a row obtained from the templates manager instead.
 */
#include "mainwindow/WidgetsListViewModel.h"

#include "core/RateUs.h"
#include "core/UsageEvents.h"
#include "engine/PreviewWidgetFactory.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/templates/SavedWidgetCollectionItemObject.h"
#include "engine/templates/SavedWidgetsManager.h"
#include "mainwindow/AppWindowManager.h"
#include "platform/UserDefaults.h"
#include "platform/system/FreedHeap.h"
#include "themes/BaseSkin.h"

#include <QDebug>
#include <algorithm>

namespace {

// Whether the machine has what the kind needs (a battery, fans).
bool machineHasWhatItNeeds(int type, bool battery, bool fan)
{
    const WidgetKindRecord *record = WidgetKinds::record(type);
    // A kind without a record has no stated need and passes here; callers test isKindOffered as
    // well, so it still has to have a factory.
    if (!record)
        return true;
    switch (record->needs) {
    case WidgetKindRecord::Needs::Battery: return battery;
    case WidgetKindRecord::Needs::Fans: return fan;
    case WidgetKindRecord::Needs::Nothing: break;
    }
    return true;
}

struct DesignImages
{
    // Must be written in lower case: imagesFor lower-cases the title before comparing, so a key
    // with a capital would never match.
    const char *key;
    const char *backgroundPrefix;
    int logo;
};

const DesignImages kDesignImages[] = {
    {"flat", "Beginning_", 8},         {"luminous", "Neon_", 7},      {"haze", "Haze_", 4},
    {"the chosen one", "ChoosenOne_", 3}, {"east dream", "EastDream_", 2}, {"luxury", "Luxary_", 1},
    {"minimalism", "VelvetNight_", 5}, {"pixel", "GoldenAge_", 6},
};

// Returns a pointer into the static table, valid for the whole run, or nullptr for a title without
// pictures; the name functions turn that into an empty string.
const DesignImages *imagesFor(const QString &themeTitle)
{
    const QString key = themeTitle.toLower();
    for (const DesignImages &d : kDesignImages) {
        if (key == QLatin1String(d.key))
            return &d;
    }
    return nullptr;
}

// The card's form word: a light widget sits on a dark card.
QString formWord(bool isLightPreview)
{
    return isLightPreview ? QStringLiteral("dark") : QStringLiteral("light");
}

} // namespace

namespace WidgetCardImages {

// For "Flat" with a light preview the form word is "dark" and the logo 8, giving "Theme Logo dark
// 8".
QString titleImageName(const QString &themeTitle, bool isLightPreview)
{
    const DesignImages *d = imagesFor(themeTitle);
    if (!d)
        return QString();
    return QStringLiteral("Theme Logo %1 %2").arg(formWord(isLightPreview)).arg(d->logo);
}

QString backgroundImageName(const QString &themeTitle, bool isLightPreview, qint64 lineIndex)
{
    const DesignImages *d = imagesFor(themeTitle);
    if (!d)
        return QString();
    return QLatin1String(d->backgroundPrefix) + formWord(isLightPreview) + QStringLiteral("_card_0")
           + QString::number(lineIndex + 1);
}

double previewPadding(const QString &themeTitle)
{
    return themeTitle.toLower() == QLatin1String("flat") ? 8.0 : 0.0;
}

} // namespace WidgetCardImages

WidgetPreviewCache::WidgetPreviewCache(qint64 byteBudget)
    : m_budget(byteBudget)
{
}

// Runs when the last holder of the shared cache goes, which may be a card rather than the model.
// The pictures are cleared explicitly because members are destroyed only after this body, too late
// for the release below to hand their memory back.
WidgetPreviewCache::~WidgetPreviewCache()
{
    m_images.clear();
    // Pictures of card size come from the heap, not from mappings of their
    // own: what the list freed goes back to the system only when asked.
    releaseFreedHeap();
}

QString WidgetPreviewCache::keyOf(int type, const QString &nibName, bool isWhite, qreal ratio)
{
    return nibName + QLatin1Char('/') + QString::number(type) + (isWhite ? QStringLiteral("/w@") : QStringLiteral("/d@"))
           + QString::number(ratio);
}

// An entry from an earlier moment counts as absent, just as preview() would redraw it. Asking does
// not touch lastUse, so a mere check does not protect a picture from eviction.
bool WidgetPreviewCache::contains(int type, const QString &nibName, bool isWhite, qreal ratio) const
{
    auto it = m_images.constFind(keyOf(type, nibName, isWhite, ratio));
    return it != m_images.constEnd() && it->moment == PreviewWidgetFactory::pictureMoment(type);
}

// Answers from the cache when key and moment both match, otherwise draws, stores and trims. The
// result is an implicitly shared QImage, so the caller's copy stays valid even if the entry is
// evicted later.
QImage WidgetPreviewCache::preview(int type, const QString &nibName, bool isWhite, qreal ratio)
{
    // Written as a negated comparison so that NaN is caught along with zero and negative ratios.
    if (!(ratio > 0))
        ratio = 1.0;
    const QString key = keyOf(type, nibName, isWhite, ratio);
    // Read before drawing: if the minute turns while the picture is being drawn, the entry carries
    // the older moment and is redrawn at the next request rather than kept as current.
    const QString moment = PreviewWidgetFactory::pictureMoment(type);
    auto it = m_images.find(key);
    if (it != m_images.end() && it->moment == moment) {
        it->lastUse = ++m_useClock;
        return it->image;
    }
    // Drawn at the screen's pixels per point: sharp on the card and in the
    // drag window, and no bigger. The preview carries its own demonstration
    // data: no service of this machine is asked.
    QImage image = PreviewWidgetFactory::renderPreview(type, nibName, isWhite, std::nullopt, ratio);
    ++m_renders;
    // A null picture is stored too, at zero bytes, so a variant that cannot be drawn is not tried
    // again on every request, only after its moment changes or its entry is evicted.
    if (!image.isNull())
        image.setDevicePixelRatio(ratio);
    else
        qInfo().noquote() << "[PREVIEW] no preview for" << nibName;
    // Here the entry can only be an outdated one. Its bytes must be taken off before insert()
    // overwrites the key, or m_bytes would count both pictures and eviction would start too early.
    if (it != m_images.end()) {
        m_bytes -= it->image.sizeInBytes();
        m_freedSinceTrim += it->image.sizeInBytes();
        m_images.erase(it);
    }
    m_images.insert(key, Entry{moment, image, ++m_useClock});
    m_bytes += image.sizeInBytes();
    evictBeyondBudget(key);
    return image;
}

// Drops the least recently used pictures until the total fits, sparing the one just added even if
// it alone exceeds the budget. With a budget of 100 and pictures of 60, 30 and a new 40, used in
// that order, the total of 130 loses the 60 and ends at 70.
void WidgetPreviewCache::evictBeyondBudget(const QString &keep)
{
    while (m_bytes > m_budget && m_images.size() > 1) {
        auto oldest = m_images.end();
        for (auto it = m_images.begin(); it != m_images.end(); ++it) {
            // The use clock grows with every hit and insertion, so the smallest lastUse marks the
            // picture untouched for longest. Finding it scans the whole hash once per eviction.
            if (it.key() != keep && (oldest == m_images.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        if (oldest == m_images.end())
            break;
        m_bytes -= oldest->image.sizeInBytes();
        m_freedSinceTrim += oldest->image.sizeInBytes();
        m_images.erase(oldest);
    }
    // Handing freed heap back costs a walk of the heap: done once a few
    // megabytes have been freed, not for every picture.
    if (m_freedSinceTrim >= 4 * 1024 * 1024) {
        releaseFreedHeap();
        m_freedSinceTrim = 0;
    }
}

// ---- built-in card ----

WidgetsListViewModel::WidgetObjectPreview::WidgetObjectPreview(QString themeTitle, int type, QString nibName,
                                                               QSizeF size, std::shared_ptr<WidgetPreviewCache> cache)
    : m_themeTitle(std::move(themeTitle))
    , m_type(type)
    , m_nibName(std::move(nibName))
    , m_size(size)
    , m_cache(std::move(cache))
{
}

// May draw the widget on the spot, in the form and ratio set on the card, so both should be set
// before asking. Without a cache the result is a null image.
QImage WidgetsListViewModel::WidgetObjectPreview::preview() const
{
    return m_cache ? m_cache->preview(m_type, m_nibName, m_isLightPreview, m_ratio) : QImage();
}

// Without a cache the answer is true, because preview() then returns its null image at once and
// there is no drawing to wait for.
bool WidgetsListViewModel::WidgetObjectPreview::isPreviewReady() const
{
    return !m_cache || m_cache->contains(m_type, m_nibName, m_isLightPreview, m_ratio);
}

double WidgetsListViewModel::WidgetObjectPreview::previewPadding() const
{
    return WidgetCardImages::previewPadding(m_themeTitle);
}

// The same text the cache stores with a picture, so a change in it means the next preview() will
// draw again.
QString WidgetsListViewModel::WidgetObjectPreview::previewMoment() const
{
    return PreviewWidgetFactory::pictureMoment(m_type);
}

QString WidgetsListViewModel::WidgetObjectPreview::titleImageName() const
{
    return WidgetCardImages::titleImageName(m_themeTitle, m_isLightPreview);
}

QString WidgetsListViewModel::WidgetObjectPreview::backgroundImageName() const
{
    return WidgetCardImages::backgroundImageName(m_themeTitle, m_isLightPreview, m_lineIndex);
}

// ---- saved template card ----

SavedWidgetCard::SavedWidgetCard(std::unique_ptr<SavedWidgetCollectionItemObject> row)
    : m_row(std::move(row))
{
}
// Defaulted here rather than in the header because unique_ptr needs the complete row type to
// delete it.
SavedWidgetCard::~SavedWidgetCard() = default;
// This and the accessors below read the row without a check, so a card must be built on a non-null
// row; widgetPreviewFor ensures that.
int SavedWidgetCard::type() const { return m_row->type; }
QString SavedWidgetCard::nibName() const { return m_row->nibName; }
QString SavedWidgetCard::themeTitle() const { return m_row->themeTitle; }
QSizeF SavedWidgetCard::size() const { return m_row->size; }
// The card keeps the base class answers for isPreviewReady and previewMoment, so it reports its
// picture as at hand and never ageing.
QImage SavedWidgetCard::preview() const { return m_row->preview(); }
bool SavedWidgetCard::isLightPreview() const { return m_row->isLightPreview; }
// Written to the row itself, not to a copy in the card, so whoever reaches the template through
// row() sees the chosen form too.
void SavedWidgetCard::setIsLightPreview(bool light) { m_row->isLightPreview = light; }
qint64 SavedWidgetCard::lineIndex() const { return m_row->lineIndex; }
void SavedWidgetCard::setLineIndex(qint64 index) { m_row->lineIndex = index; }
bool SavedWidgetCard::canDelete() const { return m_row->canDelete; }
std::optional<QJsonObject> SavedWidgetCard::customization() const { return m_row->customization; }
double SavedWidgetCard::previewPadding() const { return m_row->previewPadding; }
QString SavedWidgetCard::titleImageName() const
{
    return WidgetCardImages::titleImageName(m_row->themeTitle, m_row->isLightPreview);
}
QString SavedWidgetCard::backgroundImageName() const { return m_row->backgroundImageName(); }

// ---- model ----

WidgetsListViewModel::WidgetsListViewModel(SkinManager *skinManager, AppWindowManager *windowManager,
                                           SavedWidgetsManager *savedWidgetsManager, QObject *parent)
    : QObject(parent)
    , m_skinManager(skinManager)
    , m_windowManager(windowManager)
    , m_savedWidgetsManager(savedWidgetsManager)
    , m_cache(std::make_shared<WidgetPreviewCache>())
{
}

// Cards handed out earlier hold their own share of the cache and can still draw after the model is
// gone.
WidgetsListViewModel::~WidgetsListViewModel() = default;

bool WidgetsListViewModel::isKindOffered(int type)
{
    return WidgetFactory::hasKind(type);
}

// Works on a copy and removes every occurrence of the word, matching case.
QString WidgetsListViewModel::eventWidgetName(const QString &nibName)
{
    QString name = nibName;
    return name.remove(QStringLiteral("Window"));
}

// The comparison only separates "Flat" from the rest and treats all others as equal, so the stable
// sort keeps their catalogue order: Haze, Flat, Pixel becomes Flat, Haze, Pixel. An unstable sort
// could shuffle the sections.
QList<std::shared_ptr<BaseSkin>> WidgetsListViewModel::designOrder(QList<std::shared_ptr<BaseSkin>> skins)
{
    const QString flat = QStringLiteral("Flat");
    std::stable_sort(skins.begin(), skins.end(), [&flat](const auto &a, const auto &b) {
        return a->name() == flat && b->name() != flat;
    });
    return skins;
}

QList<std::shared_ptr<BaseSkin>> WidgetsListViewModel::allSkins() const
{
    return BaseSkinHelper::allSkins();
}

// Translates the model's "negative means no filter" into the empty optional that the templates
// manager takes.
std::optional<int> WidgetsListViewModel::typeFilter() const
{
    return m_widgetTypeSort >= 0 ? std::optional<int>(m_widgetTypeSort) : std::nullopt;
}

bool WidgetsListViewModel::isBatteryAvailable() const
{
    return BaseSkinAvailability::shaerd().isBatteryAvailable();
}

bool WidgetsListViewModel::isFanAvailable() const
{
    return BaseSkinAvailability::shaerd().isFanAvailable();
}

// Headers appear only for the unfiltered built-in list; either filter, or the saved templates,
// puts all cards into a single section.
bool WidgetsListViewModel::needShowHeaderForWidgets() const
{
    return m_isDefaultWidgets && m_widgetTypeSort == -1 && !m_styleSort;
}

// Gives the designs that have something to show, in design order. This order defines the section
// numbers, so the counts, the cards and the header names must all go through it.
QList<std::shared_ptr<BaseSkin>> WidgetsListViewModel::availableDesigns() const
{
    const QList<std::shared_ptr<BaseSkin>> ordered = designOrder(allSkins());
    QList<std::shared_ptr<BaseSkin>> result;
    if (m_isDefaultWidgets) {
        for (const auto &skin : ordered) {
            // A design none of whose variants can be placed here has no section.
            if (cardsOf(*skin, m_widgetTypeSort).empty())
                continue;
            if (m_widgetTypeSort >= 0 && !skin->isWidgetAvailable(m_widgetTypeSort))
                continue;
            result << skin;
        }
        return result;
    }
    if (!m_savedWidgetsManager)
        return result;
    // The manager's owners only say which designs have templates; walking the ordered skins
    // outside keeps the design order. The break adds a design once even if several owners share
    // it.
    const QList<TemplateBaseSkin> owners = m_savedWidgetsManager->savedWidgetsThemes(typeFilter());
    for (const auto &skin : ordered) {
        for (const TemplateBaseSkin &owner : owners) {
            if (owner.design == skin->design()) {
                result << skin;
                break;
            }
        }
    }
    return result;
}

std::vector<std::unique_ptr<WidgetsListViewModel::WidgetObjectPreview>> WidgetsListViewModel::cardsOf(const BaseSkin &skin,
                                                                                              int type) const
{
    std::vector<std::unique_ptr<WidgetObjectPreview>> cards;
    const bool battery = isBatteryAvailable();
    const bool fan = isFanAvailable();
    const QList<BaseSkinWidgetItem> widgets = BaseSkinHelper::getAllWidgetsFor(skin);
    for (const BaseSkinWidgetItem &w : widgets) {
        if (type >= 0 && w.type != type)
            continue;
        if (!machineHasWhatItNeeds(w.type, battery, fan))
            continue;
        if (!isKindOffered(w.type))
            continue;
        cards.push_back(std::make_unique<WidgetObjectPreview>(skin.name(), w.type, w.nibName, w.size, m_cache));
    }
    return cards;
}

// Follows the catalogue order directly, without moving "Flat" to the front as the sections do.
// Both the count and the card lookup use this list, so their indexes agree.
std::vector<std::unique_ptr<WidgetsListViewModel::WidgetObjectPreview>> WidgetsListViewModel::flatList() const
{
    std::vector<std::unique_ptr<WidgetObjectPreview>> cards;
    for (const auto &skin : allSkins()) {
        if (m_styleSort && skin->name() != *m_styleSort)
            continue;
        auto of = cardsOf(*skin, m_widgetTypeSort);
        for (auto &card : of)
            cards.push_back(std::move(card));
    }
    return cards;
}

// With headers there is one section per listed design, possibly none; otherwise the answer is 1
// even when that section is empty.
int WidgetsListViewModel::countOfSections() const
{
    if (m_isDefaultWidgets && needShowHeaderForWidgets())
        return int(availableDesigns().size());
    return 1;
}

int WidgetsListViewModel::countOfWidgetsInSectionAt(int section) const
{
    if (m_isDefaultWidgets) {
        if (needShowHeaderForWidgets()) {
            const auto designs = availableDesigns();
            if (section < 0 || section >= designs.size())
                return 0;
            // Passing -1 loses nothing, since headers are shown only while no kind filter is set.
            // widgetPreviewFor has to make the same call, or items would not match this count.
            return int(cardsOf(*designs.at(section), -1).size());
        }
        return int(flatList().size());
    }
    if (!m_savedWidgetsManager)
        return 0;
    return m_savedWidgetsManager->countOfSavedWidgets(typeFilter(), m_styleSort);
}

// Selects cards exactly as the count does and gives the caller ownership of one. An index out of
// range or a missing manager yields nullptr. The whole list is rebuilt for each item, so fetching
// many cards repeats that work.
std::unique_ptr<WidgetCollectionItemObject> WidgetsListViewModel::widgetPreviewFor(int section, int item) const
{
    if (m_isDefaultWidgets) {
        std::vector<std::unique_ptr<WidgetObjectPreview>> cards;
        if (needShowHeaderForWidgets()) {
            const auto designs = availableDesigns();
            if (section < 0 || section >= designs.size())
                return nullptr;
            cards = cardsOf(*designs.at(section), -1);
        } else {
            cards = flatList();
        }
        if (item < 0 || item >= int(cards.size()))
            return nullptr;
        // Moved out of the vector, which then destroys the remaining cards; the move also converts
        // the pointer to the base type.
        return std::move(cards[item]);
    }
    if (!m_savedWidgetsManager)
        return nullptr;
    auto row = m_savedWidgetsManager->savedWidgetObject(item, typeFilter(), m_styleSort);
    if (!row)
        return nullptr;
    return std::make_unique<SavedWidgetCard>(std::move(row));
}

// Lists the kinds that can be chosen under the current style. The chosen kind itself is not
// consulted, so picking one does not shrink the list.
QList<int> WidgetsListViewModel::widgetsTypes() const
{
    QList<int> types;
    if (m_isDefaultWidgets) {
        const bool battery = isBatteryAvailable();
        const bool fan = isFanAvailable();
        QList<std::shared_ptr<BaseSkin>> filterDesigns;
        if (m_styleSort) {
            for (const auto &skin : allSkins()) {
                if (skin->name() == *m_styleSort)
                    filterDesigns << skin;
            }
        }
        for (int k = 0; k < kWidgetKindCount; ++k) {
            if (!machineHasWhatItNeeds(k, battery, fan) || !isKindOffered(k))
                continue;
            // With no style set, or a style no skin bears, filterDesigns is empty and the kind
            // passes; otherwise each matching skin must offer it.
            bool everyDesign = true;
            for (const auto &skin : filterDesigns)
                everyDesign = everyDesign && skin->isWidgetAvailable(k);
            if (everyDesign)
                types << k;
        }
        return types;
    }
    if (!m_savedWidgetsManager)
        return types;
    return m_savedWidgetsManager->savedWidgetTypes(m_styleSort);
}

int WidgetsListViewModel::countOfAvailableWidgetsPages() const
{
    return int(availableDesigns().size());
}

// Indexes all designs, including those without a card here. The numbering therefore differs from
// headerBaseSkinNameAt as soon as an earlier design is left out of the sections.
QString WidgetsListViewModel::baseSkinNameAt(int index) const
{
    const auto ordered = designOrder(allSkins());
    return index >= 0 && index < ordered.size() ? ordered.at(index)->name() : QString();
}

QString WidgetsListViewModel::headerBaseSkinNameAt(int index) const
{
    // The header names the section's design as the list shows it.
    const auto designs = availableDesigns();
    return index >= 0 && index < designs.size() ? designs.at(index)->name() : QString();
}

QString WidgetsListViewModel::baseSkinNamesFor(int section) const
{
    if (!needShowHeaderForWidgets())
        return QString();
    const auto designs = availableDesigns();
    return section >= 0 && section < designs.size() ? designs.at(section)->name() : QString();
}

// Takes the same index as baseSkinNameAt but stores the skin's themeName, not its name. An index
// out of range clears the choice. This does not filter the list; m_styleSort does that.
void WidgetsListViewModel::updateStyleNameAt(int index)
{
    const auto ordered = designOrder(allSkins());
    if (index >= 0 && index < ordered.size())
        m_styleName = ordered.at(index)->themeName();
    else
        m_styleName.reset();
}

QStringList WidgetsListViewModel::availableThemeNames() const
{
    QStringList names;
    for (const auto &skin : availableDesigns())
        names << skin->name();
    return names;
}

// Maps a displayed name to the skin's themeName by exact, case-sensitive match; an unknown name
// gives an empty string.
QString WidgetsListViewModel::baseSkinNameFor(const QString &name) const
{
    for (const auto &skin : designOrder(allSkins())) {
        if (skin->name() == name)
            return skin->themeName();
    }
    return QString();
}

bool WidgetsListViewModel::needHideWidgetsView() const
{
    if (m_isDefaultWidgets || !m_savedWidgetsManager)
        return false;
    // Counts all templates regardless of the filters, so filtering cannot change the answer: three
    // templates give false, four give true.
    return m_savedWidgetsManager->countOfSavedWidgets(std::nullopt, std::nullopt) > 3;
}

// The manager is held by a QPointer, which turns null once it is destroyed; the drop is then
// refused instead of reaching a dead object.
bool WidgetsListViewModel::widgetCanDropInFrame(int, const QRectF &frame)
{
    return m_windowManager && m_windowManager->canDropNewWidgetToFrame(frame);
}

QRectF WidgetsListViewModel::widgetPositionForFrame(int, const QRectF &frame, WidgetStorePreviewWindowController *)
{
    return m_windowManager ? m_windowManager->calculatePositionForWidgetFrame(frame, nullptr) : QRectF();
}

void WidgetsListViewModel::widgetDidDropInFrame(int type, const QRectF &frame, const QString &nibName,
                                                const QString &themeName, bool isDark,
                                                const std::optional<QJsonObject> &customization)
{
    if (!m_windowManager)
        return;
    // Asked again at the drop itself, because the answer given during the drag may have been for
    // another frame. Only an accepted drop is logged and sets the flag; editing mode starts after
    // a refused one too.
    if (m_windowManager->canDropNewWidgetToFrame(frame)) {
        UsageEvents::log(QStringLiteral("add_widget"), {{QStringLiteral("widget"), eventWidgetName(nibName)},
                                                         {QStringLiteral("theme"), themeName}});
        RateUs::showWithSoruce(RateUsSource::AddWidget);
        UserDefaults::standard().setBool(QStringLiteral("didSkinChange"), true);
        m_windowManager->dropNewWidgetToFrame(frame, nibName, type, isDark, customization);
    } else {
        m_windowManager->failDropNewWidget();
    }
    m_windowManager->startEditingMode();
}

// A saved card passes on its existing row, so that template is what gets customised. A built-in
// card has no template yet, so a fresh state is made from its kind, form and size, with the frame
// at the origin.
void WidgetsListViewModel::didPressCastomizeWindow(WidgetCollectionItemObject *object)
{
    if (!object || !m_savedWidgetsManager)
        return;
    if (auto *saved = dynamic_cast<SavedWidgetCard *>(object)) {
        m_savedWidgetsManager->customizeSavedWidget(*saved->row());
        return;
    }
    if (dynamic_cast<WidgetObjectPreview *>(object)) {
        auto state = std::make_shared<WidgetManagerWidgetState>(object->type(), object->nibName(),
                                                                object->isLightPreview(),
                                                                QRectF(QPointF(0, 0), object->size()), 1.0);
        m_savedWidgetsManager->customizeNewWidget(state);
    }
}

void WidgetsListViewModel::deleteCustomWidget(WidgetCollectionItemObject *object)
{
    // The cast gives null for a null object and for a built-in card, so both are ignored, in line
    // with canDelete() being false for built-in cards. The card object itself stays with the
    // caller.
    auto *saved = dynamic_cast<SavedWidgetCard *>(object);
    if (saved && m_savedWidgetsManager)
        m_savedWidgetsManager->deleteSavedWidget(*saved->row());
}
