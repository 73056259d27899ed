#pragma once

#include "appearance/AppereanceStyle.h"
#include "engine/templates/SavedWidgetImage.h"
#include "engine/templates/SavedWidgetsStorageItems.h"
#include "engine/templates/TemplateBaseSkin.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class SavedWidgetCollectionItemObject;
class WidgetCustomizationRouter;
class WidgetManager;
class WidgetManagerWidgetState;

// The widget template store: every template the user saved, oldest first,
// kept as one JSON array in the standard user defaults under
// "SavedWidgetsManager_savedWidgets". The widget manager creates one in its
// constructor and owns it; the store loads the stored list at once.
//
// Stored data is never lost: records are read one by one (a bad one is
// skipped and logged), and a stored value with anything unreadable is copied
// to "SavedWidgetsManager_savedWidgets_undecoded" before the next save
// writes over it.
//
// Templates are values: the store keeps its own copy of every state it is
// given and hands out read-only records or copies, so neither the widget list,
// the customisation window nor a placed widget changes a stored template.
// Main thread only.
class SavedWidgetsManager : public QObject
{
    Q_OBJECT
public:
    using StorageItems = SavedWidgetsStorageItems;
    using Image = SavedWidgetImage;
    using Item = std::shared_ptr<const StorageItems>;

    static constexpr const char *kStorageKey = "SavedWidgetsManager_savedWidgets";
    static constexpr const char *kUndecodedBackupKey = "SavedWidgetsManager_savedWidgets_undecoded";
    // Posted on the default centre, no object, after a template is added or deleted.
    static constexpr const char *kDidUpdateNotification = "SavedWidgetsManager_didUpdateSavedWidgets";

    // router opens the customisation window (may be null: opening does nothing);
    // widgetManager is the owner, held weakly.
    SavedWidgetsManager(WidgetCustomizationRouter *router, WidgetManager *widgetManager, QObject *parent = nullptr);
    ~SavedWidgetsManager() override;

    WidgetCustomizationRouter *router() const { return m_router; }
    void setRouter(WidgetCustomizationRouter *router) { m_router = router; }
    WidgetManager *widgetManager() const;

    // All templates, oldest first.
    QList<Item> savedStates() const;
    Item templateWithId(const QString &id) const;

    // Writes the whole list; false when it could not be encoded (nothing written).
    bool saveTemplates();
    // Renders the light and the dark preview of the state and stores a new
    // template of a copy of it; none when a preview could not be rendered.
    Item saveState(const WidgetManagerWidgetState &state);
    // Appends a template of a copy of the state dated now, saves, notifies.
    Item addTemplate(const WidgetManagerWidgetState &state, const QImage &darkImage, const QImage &whiteImage);
    // The state's kind and variant drawn with its look in one form, one pixel
    // per point, from an unshown content view; a null image when the kind or
    // variant has no content view or the view is empty.
    QImage renderPreview(const WidgetManagerWidgetState &state, AppereanceStyle style) const;

    // Removes the row's template (by id); false when it is no longer stored.
    bool deleteSavedWidget(const SavedWidgetCollectionItemObject &item);
    bool deleteTemplate(const QString &id);

    // The oldest template with the same look as the state, or none.
    Item templateFor(const WidgetManagerWidgetState &state) const;
    // Its name ("HH:mm:ss dd.MM.yyyy"), empty when none.
    QString templateName(const WidgetManagerWidgetState &state) const;
    // The templates of one variant, oldest first.
    QList<Item> templatesForNibName(const QString &nibName) const;

    // The widget list's queries; a kind or base-skin name of none means all.
    int countOfSavedWidgets(std::optional<int> type, const std::optional<QString> &baseSkinName) const;
    // index 0 is the newest of the filtered templates; none when out of range
    // or the template's variant belongs to no base design.
    std::unique_ptr<SavedWidgetCollectionItemObject> savedWidgetObject(int index, std::optional<int> type,
                                                                       const std::optional<QString> &baseSkinName) const;
    QList<int> savedWidgetTypes(const std::optional<QString> &baseSkinName) const;
    QList<TemplateBaseSkin> savedWidgetsThemes(std::optional<int> type) const;

    // Opens the customisation window for a copy of the row's template in the
    // row's light or dark form. Nothing is stored or posted.
    void customizeSavedWidget(const SavedWidgetCollectionItemObject &item);
    // Opens the customisation window for a widget of the list that has no
    // template, with its variant's default look when it has none.
    void customizeNewWidget(std::shared_ptr<WidgetManagerWidgetState> state);
    // The default look of a state's kind and variant; none when the variant
    // has no content view or no customisable look.
    static std::optional<QJsonObject> defaultAppereanceForState(const WidgetManagerWidgetState &state);

private:
    void load();
    void backUpUndecoded(const QByteArray &data, const QString &why);
    QList<Item> filteredTemplates(std::optional<int> type, const std::optional<QString> &baseSkinName) const;
    void postDidUpdate();

    WidgetCustomizationRouter *m_router = nullptr;
    QPointer<WidgetManager> m_widgetManager;
    QList<std::shared_ptr<StorageItems>> m_savedStates;
};
