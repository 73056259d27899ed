/*
 * Keeps the saved templates in memory and writes the whole list back to the user defaults after
 * each add or delete. The constructor reads the stored list, and from then on the queries walk
 * only the list in memory, whose append order is also the age order they rely on. A new template
 * goes from a state through two rendered previews into a record, then a save, then a notification.
 * Customisation runs the other way: a state is prepared and handed to the router, and the list is
 * left alone.
 */
#include "engine/templates/SavedWidgetsManager.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "engine/BaseWindowController.h"
#include "engine/PreviewWidgetFactory.h"
#include "engine/StoredList.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/templates/SavedWidgetCollectionItemObject.h"
#include "engine/templates/WidgetCustomizationRouter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLayout>

namespace {
const QString kStorage = QString::fromLatin1(SavedWidgetsManager::kStorageKey);

// A preview widget of the state's kind and variant, built as every preview
// is: a demonstration view model and a screen delegate that does nothing.
// The window is made but never shown.
PreviewWidgetFactory::Preview makePreview(const WidgetManagerWidgetState &state)
{
    return PreviewWidgetFactory::makePreviewWidget(state.type(), state.nibName(), nullptr, state.settings());
}
} // namespace

SavedWidgetsManager::SavedWidgetsManager(WidgetCustomizationRouter *router, WidgetManager *widgetManager,
                                         QObject *parent)
    : QObject(parent), m_router(router), m_widgetManager(widgetManager)
{
    load();
}

SavedWidgetsManager::~SavedWidgetsManager() = default;

// Defined here because QPointer::data() casts down from QObject, which needs the full
// WidgetManager type that the header only declares. It gives null once the manager has been
// destroyed.
WidgetManager *SavedWidgetsManager::widgetManager() const { return m_widgetManager.data(); }

// --- stored list -----------------------------------------------------------

void SavedWidgetsManager::load()
{
    UserDefaults &defaults = UserDefaults::standard();
    // Without a stored value the list stays empty and nothing is written.
    if (!defaults.contains(kStorage))
        return;
    // The settings file may give the templates more than once: the value with
    // the most whole records is used, and every other one is kept aside.
    const auto loaded = StoredList::load<std::shared_ptr<StorageItems>>(
        defaults.dataForKey(kStorage), defaults.otherDataForKey(kStorage),
        [](const QJsonValue &record, QString *why) { return StorageItems::decode(record, why); });
    const auto &stored = loaded.read;
    for (const auto &other : loaded.others)
        backUpUndecoded(other.data, QStringLiteral("given twice in the settings file; the value with %1 "
                                                   "templates is used, one with %2 is not")
                                        .arg(stored.items.size())
                                        .arg(other.items.size()));
    // Puts the value that was used under the main key when a different one stands there. This
    // comes after the loop above, so the unused values have been handed to the backup before the
    // key is written.
    if (!loaded.others.isEmpty() && stored.data != defaults.dataForKey(kStorage))
        defaults.setData(kStorage, stored.data);
    // The same value can fail to parse and also have skipped records; the flag keeps it from being
    // backed up twice.
    bool keptAside = false;
    if (!stored.parsed) {
        // The reason is compared by its exact text, so if StoredList words it differently, that
        // wording is logged unchanged.
        const QString why = stored.why == QLatin1String("not a list") ? QStringLiteral("the stored value is not a list")
                                                                      : stored.why;
        qWarning().noquote() << QStringLiteral("decoder error = %1").arg(why);
        // One bad record must not cost the others: what is whole was read.
        backUpUndecoded(stored.data, QStringLiteral("%1; %2 whole records read").arg(why).arg(stored.records));
        keptAside = true;
    }
    for (const QString &why : stored.skipped)
        qWarning().noquote() << QStringLiteral("decoder error = template %1 skipped").arg(why);
    // Stored order is kept, because the position in this list is what the queries treat as age.
    // Nothing is saved or posted after loading.
    m_savedStates += stored.items;
    if (!stored.skipped.isEmpty() && !keptAside)
        backUpUndecoded(stored.data, QStringLiteral("%1 of %2 templates do not decode")
                                         .arg(stored.skipped.size())
                                         .arg(stored.records));
}

void SavedWidgetsManager::backUpUndecoded(const QByteArray &data, const QString &why)
{
    const QString key = QString::fromLatin1(kUndecodedBackupKey);
    // The two-argument arg() fills both places in one pass, so a "%2" that happens to be inside
    // the reason is not replaced by the key.
    qWarning().noquote() << QStringLiteral("[TEMPLATES] stored templates: %1; the stored data is kept under \"%2\"")
                                .arg(why, key);
    UserDefaults::standard().keepData(key, data, QStringLiteral("your saved widgets"));
}

bool SavedWidgetsManager::saveTemplates()
{
    QJsonArray list;
    for (const auto &item : m_savedStates)
        list.append(item->encode());
    const QByteArray data = QJsonDocument(list).toJson(QJsonDocument::Compact);
    // An empty list encodes as "[]", which is two bytes and not empty, so deleting the last
    // template is still written.
    if (data.isEmpty())
        return false;
    UserDefaults::standard().setData(kStorage, data);
    return true;
}

void SavedWidgetsManager::postDidUpdate()
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(kDidUpdateNotification));
}

QList<SavedWidgetsManager::Item> SavedWidgetsManager::savedStates() const
{
    // The caller gets a new list that shares the records. Later adds and deletes do not alter that
    // list, and a record in it stays alive after its template is deleted.
    QList<Item> out;
    out.reserve(m_savedStates.size());
    for (const auto &item : m_savedStates)
        out.append(item);
    return out;
}

SavedWidgetsManager::Item SavedWidgetsManager::templateWithId(const QString &id) const
{
    for (const auto &item : m_savedStates)
        if (item->id() == id)
            return item;
    return nullptr;
}

// --- adding and deleting ---------------------------------------------------

SavedWidgetsManager::Item SavedWidgetsManager::saveState(const WidgetManagerWidgetState &state)
{
    // Both previews are rendered before anything is stored, so a failure of either leaves the
    // list, the stored value and the observers untouched.
    const QImage white = renderPreview(state, AppereanceStyle::light);
    if (white.isNull())
        return nullptr;
    const QImage dark = renderPreview(state, AppereanceStyle::dark);
    if (dark.isNull())
        return nullptr;
    return addTemplate(state, dark, white);
}

SavedWidgetsManager::Item SavedWidgetsManager::addTemplate(const WidgetManagerWidgetState &state,
                                                           const QImage &darkImage, const QImage &whiteImage)
{
    // The record takes a deep copy of the state and encodes both pictures to PNG. A null picture
    // is accepted here and is stored without data; saveState() is the path that refuses one.
    auto item = std::make_shared<StorageItems>(state, darkImage, whiteImage);
    m_savedStates.append(item);
    saveTemplates();
    // Posted after the append and the save, so an observer that asks the store finds the new
    // template.
    postDidUpdate();
    return item;
}

QImage SavedWidgetsManager::renderPreview(const WidgetManagerWidgetState &state, AppereanceStyle style) const
{
    PreviewWidgetFactory::Look look;
    // The form comes from the argument and not from the state, so one unchanged state can give
    // both the light and the dark picture.
    look.isWhite = isWhiteStyle(style);
    // A state without a look of its own leaves this field of the Look at its default.
    if (const auto stored = state.appereanceConfig())
        look.appereance = WidgetAppereanceInfo::decode(*stored);
    const PreviewWidgetFactory::Preview preview =
        PreviewWidgetFactory::makePreviewWidget(state.type(), state.nibName(), nullptr, state.settings(), look);
    return PreviewWidgetFactory::picture(preview, 1.0);
}

bool SavedWidgetsManager::deleteSavedWidget(const SavedWidgetCollectionItemObject &item)
{
    // Only the id counts, so a row made earlier still removes its own template after other adds or
    // deletes have shifted the positions.
    return deleteTemplate(item.templateId());
}

bool SavedWidgetsManager::deleteTemplate(const QString &id)
{
    for (int i = 0; i < m_savedStates.size(); ++i) {
        if (m_savedStates.at(i)->id() != id)
            continue;
        m_savedStates.removeAt(i);
        saveTemplates();
        // On disk before anyone hears of it: whatever the news sets off, the delete is kept.
        UserDefaults::standard().synchronize();
        postDidUpdate();
        return true;
    }
    // An unknown id ends here with nothing saved and nothing posted, so deleting the same row
    // twice is harmless.
    return false;
}

// --- queries ---------------------------------------------------------------

SavedWidgetsManager::Item SavedWidgetsManager::templateFor(const WidgetManagerWidgetState &state) const
{
    // hasSameAppereance() alone decides; id and save date play no part. When the same look has
    // been saved twice, the older record is returned until it is deleted, and templateName() then
    // moves on to the newer one's name.
    for (const auto &item : m_savedStates)
        if (item->state()->hasSameAppereance(state))
            return item;
    return nullptr;
}

QString SavedWidgetsManager::templateName(const WidgetManagerWidgetState &state) const
{
    const Item item = templateFor(state);
    return item ? item->name() : QString();
}

QList<SavedWidgetsManager::Item> SavedWidgetsManager::templatesForNibName(const QString &nibName) const
{
    QList<Item> out;
    for (const auto &item : m_savedStates)
        if (item->state()->nibName() == nibName)
            out.append(item);
    return out;
}

QList<SavedWidgetsManager::Item> SavedWidgetsManager::filteredTemplates(std::optional<int> type,
                                                                        const std::optional<QString> &baseSkinName) const
{
    QList<Item> out;
    for (const auto &item : m_savedStates) {
        // state() returns a temporary shared_ptr, but the reference stays valid because the record
        // in the list owns the state too.
        const auto &state = *item->state();
        if (type && state.type() != *type)
            continue;
        if (baseSkinName) {
            // The comparison uses the title after localization, as forDesign() builds it, so
            // callers pass that title and not a design number. A widget without a base design
            // passes only when no title is asked for.
            const auto skin = TemplateBaseSkin::forWidget(state.type(), state.nibName());
            if (!skin || skin->name != *baseSkinName)
                continue;
        }
        out.append(item);
    }
    return out;
}

int SavedWidgetsManager::countOfSavedWidgets(std::optional<int> type, const std::optional<QString> &baseSkinName) const
{
    return int(filteredTemplates(type, baseSkinName).size());
}

std::unique_ptr<SavedWidgetCollectionItemObject>
SavedWidgetsManager::savedWidgetObject(int index, std::optional<int> type, const std::optional<QString> &baseSkinName) const
{
    const QList<Item> list = filteredTemplates(type, baseSkinName);
    // The index counts within the filtered list, so it is meaningful only with the same type and
    // skin name that were given to countOfSavedWidgets().
    if (index < 0 || index >= list.size())
        return nullptr;
    // Reads the oldest-first list from its end: with 5 matches, index 0 takes position 4 and index
    // 4 takes position 0.
    const Item &item = list.at(list.size() - 1 - index);
    const auto skin = TemplateBaseSkin::forWidget(item->state()->type(), item->state()->nibName());
    // Without a skin filter such a template is still counted by countOfSavedWidgets(), so a caller
    // must expect null even for an index below the count.
    if (!skin)
        return nullptr;
    // The row gets its own copy of the state, and both pictures are decoded from their PNG bytes
    // on each call, so fetching a row costs more than counting.
    return std::make_unique<SavedWidgetCollectionItemObject>(item->id(), item->stateCopy(), item->darkImage(),
                                                             item->whiteImage(), skin->name);
}

QList<int> SavedWidgetsManager::savedWidgetTypes(const std::optional<QString> &baseSkinName) const
{
    // Each kind is listed once, in the order of its oldest matching template.
    QList<int> types;
    for (const Item &item : filteredTemplates(std::nullopt, baseSkinName))
        if (!types.contains(item->state()->type()))
            types.append(item->state()->type());
    return types;
}

QList<TemplateBaseSkin> SavedWidgetsManager::savedWidgetsThemes(std::optional<int> type) const
{
    QStringList themeNames;
    for (const Item &item : filteredTemplates(type, std::nullopt))
        if (const auto skin = TemplateBaseSkin::forWidget(item->state()->type(), item->state()->nibName()))
            themeNames.append(skin->themeName);
    // Walking the catalogue instead of the templates gives design order and lists a design once,
    // however many templates use it: three templates of design 2 and then one of design 1 give
    // designs 1 and 2.
    QList<TemplateBaseSkin> out;
    for (const TemplateBaseSkin &skin : TemplateBaseSkin::allSkins())
        if (themeNames.contains(skin.themeName))
            out.append(skin);
    return out;
}

// --- customisation ---------------------------------------------------------

void SavedWidgetsManager::customizeSavedWidget(const SavedWidgetCollectionItemObject &item)
{
    // The window edits its own copy: changing the look there, or cancelling,
    // leaves the stored template as it was.
    std::shared_ptr<WidgetManagerWidgetState> state;
    // The stored record comes before the row's own state, so changes made to the row's copy are
    // not opened while the template exists. The row's state serves only when the template is gone,
    // and it is copied as well.
    if (const Item stored = templateWithId(item.templateId()))
        state = stored->stateCopy();
    else if (item.state)
        state = StorageItems::copyState(*item.state);
    if (!state)
        return;
    // Set on the copy, so the stored template keeps the form it was saved with.
    state->setIsWhite(item.isLightPreview);
    if (m_router)
        m_router->openCustomizationWindowFromStore(state);
}

void SavedWidgetsManager::customizeNewWidget(std::shared_ptr<WidgetManagerWidgetState> state)
{
    if (!state)
        return;
    // Here the caller's state itself is filled in and passed on, not a copy. The default look is
    // added only while the widget manager exists, and the state still has none if its variant
    // offers no default.
    if (!state->appereanceConfig() && m_widgetManager)
        state->setAppereanceConfig(defaultAppereanceForState(*state));
    if (m_router)
        m_router->openCustomizationWindowFromStore(state);
}

std::optional<QJsonObject> SavedWidgetsManager::defaultAppereanceForState(const WidgetManagerWidgetState &state)
{
    // The default look is asked of a content view built just for this call, so each call costs a
    // whole preview widget. Unlike renderPreview(), it passes no look to the factory.
    const PreviewWidgetFactory::Preview preview = makePreview(state);
    if (!preview.contentView)
        return std::nullopt;
    if (const auto appearance = preview.contentView->defaultAppereance())
        return appearance->encode();
    return std::nullopt;
}
