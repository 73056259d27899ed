#pragma once

#include "appearance/ElementKey.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class WidgetAppereanceInfo;
class WidgetContentView;
class WidgetElementAppereanceConfig;
class WidgetManager;
class WidgetManagerWidgetState;
class WidgetRouter;

// What the presenter asks of the customisation window.
class CustomizationControllerView
{
public:
    virtual ~CustomizationControllerView() = default;
    // Rebuilds the panels from the presenter's elements and recolours the preview background.
    virtual void reloadElements() = 0;
    // Builds and shows a preview widget of the kind and variant.
    virtual void showPreview(const QString &nibName, int type, WidgetManager *widgetManager) = 0;
    virtual WidgetContentView *contentView() const = 0;
    // Closes the window (after a save: without asking).
    virtual void close() = 0;
};

// What the customisation window edits: a working copy of a widget's state
// (a placed widget's, or a template's), its look decoded for the panels, the
// look as it was when editing began (or at the last save), and which form
// (light or dark) is shown. Edits are live: every change is painted on the
// placed widget and on the preview at once and stored with the layout (the
// store is coalesced while a slider is dragged and always written before the
// window closes or turns to another widget). Closing without saving writes
// the kept look back.
//
// The kept look, the working copy and the placed widget's look are separate
// values: the working look is decoded from JSON, the widget is handed its own
// decoded copy, and the kept look is the stored JSON itself, so a discard
// restores exactly what was stored and nothing edits a stored template.
class CustomizationPresenter
{
public:
    // Asks "discard the unsaved changes?"; the answer comes later, true for "Close".
    using AlertRunner = std::function<void(std::function<void(bool close)>)>;

    CustomizationPresenter(CustomizationControllerView *view, std::shared_ptr<WidgetManagerWidgetState> state,
                           WidgetManager *widgetManager);
    CustomizationPresenter(CustomizationControllerView *view, WidgetRouter *router, WidgetManager *widgetManager);
    ~CustomizationPresenter();

    WidgetRouter *router() const;
    std::shared_ptr<WidgetManagerWidgetState> state() const { return m_state; }
    // The look under edit (its configs are the panels' own); null without one.
    std::shared_ptr<WidgetAppereanceInfo> appearance() const { return m_appearance; }
    std::optional<QJsonObject> originalApperance() const { return m_originalApperance; }
    WidgetManager *widgetManager() const;
    bool wasChanges() const { return m_wasChanges; }
    bool isWhite() const { return m_isWhite; }
    // Repaints the preview in the form and rebuilds the panels; marks no change.
    void setIsWhite(bool isWhite);
    QStringList appereanceKeys() const;
    const QList<ElementKey> &analityChangeKey() const { return m_analityChangeKey; }
    void setAlertRunner(AlertRunner runner) { m_alert = std::move(runner); }

    // The configs that get a panel, in panel order (first lowest in the column).
    QList<std::shared_ptr<WidgetElementAppereanceConfig>> elements() const;
    // Group of a config in the fallback order (opacity 0 ... background 5).
    static int groupOf(const WidgetElementAppereanceConfig &config);

    void elementDidChange();
    void noteChangedKey(ElementKey key);
    void resetToDefault();
    void randomize();
    void save();
    void restoreOriginalAppereance();
    // Another placed widget: asks first when there are unsaved changes; turns
    // (and then calls didSwitch) only when the answer is "Close" or nothing was asked.
    void changeWidget(WidgetRouter *router, WidgetManager *widgetManager, std::function<void()> didSwitch = {});
    // A template or list entry handed to the open window: the same question.
    void changeState(std::shared_ptr<WidgetManagerWidgetState> state, std::function<void()> didSwitch = {});
    void setWidget(WidgetRouter *router, WidgetManager *widgetManager);
    void setState(std::shared_ptr<WidgetManagerWidgetState> state);
    void reloadPreview();
    // Writes a coalesced layout store now (slider released, window closing).
    void flushPendingStore();
    // The properties of "Save_custom_tap".
    QVariantMap saveEventProperties() const;

private:
    void takeState(std::shared_ptr<WidgetManagerWidgetState> state);
    // Paints the working look on the placed widget and the preview and stores it.
    void pushAppearance(bool coalesce);
    void applyToPreview();
    void askThen(std::function<void()> action);
    void logSave();

    QPointer<WidgetRouter> m_router;
    std::shared_ptr<WidgetManagerWidgetState> m_state;
    std::shared_ptr<WidgetAppereanceInfo> m_appearance;
    std::optional<QJsonObject> m_originalApperance;
    QPointer<WidgetManager> m_widgetManager;
    bool m_wasChanges = false;
    CustomizationControllerView *m_view;
    bool m_isWhite = true;
    QList<ElementKey> m_analityChangeKey;
    AlertRunner m_alert;
    QTimer m_storeTimer;
    std::optional<QJsonObject> m_pendingStore;
    bool m_hasPendingStore = false;
};
