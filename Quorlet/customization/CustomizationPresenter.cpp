/*
 * Holds a working copy of one widget's look while it is edited and carries each edit to the
 * preview, the placed widget and the stored layout. takeState sets the working copy and the
 * baseline that an undo goes back to; edits then run through pushAppearance, which updates the
 * state and preview at once and lets flushPendingStore write the layout at a slower pace. The
 * unsaved-changes flag decides whether a switch must ask first and whether a save adds a template.
 * Pending writes belong to the current router, so they have to be flushed or dropped before the
 * router or state is replaced.
 */
#include "customization/CustomizationPresenter.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "customization/CustomizationEvents.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/PreviewWidgetFactory.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "engine/WidgetRouterDelegate.h"
#include "engine/WidgetSettings.h"
#include "engine/templates/SavedWidgetsManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "themes/BaseSkin.h"
#include "uikit/DarkControls.h"
#include "uikit/Localization.h"

#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

using StorageType = WidgetElementAppereanceConfigStorageData::StorageType;

namespace {
// While a slider is dragged the layout is written at most this often.
constexpr int kStoreCoalesceMs = 300;

// The box is opened from the main queue, so the caller returns before the user has answered. Its
// answer is true only for the Close button; Cancel or dismissing the box gives false.
void defaultAlert(std::function<void(bool)> answer)
{
    MainQueue::async([answer = std::move(answer)] {
        QMessageBox box;
        box.setStyleSheet(DarkControls::styleSheet());
        box.setText(qrlLocalized(QStringLiteral("customization_alert_title")));
        QPushButton *close = box.addButton(qrlLocalized(QStringLiteral("Close")), QMessageBox::AcceptRole);
        box.addButton(qrlLocalized(QStringLiteral("Cancel")), QMessageBox::RejectRole);
        box.exec();
        answer(box.clickedButton() == static_cast<QAbstractButton *>(close));
    });
}
} // namespace

CustomizationPresenter::CustomizationPresenter(CustomizationControllerView *view,
                                               std::shared_ptr<WidgetManagerWidgetState> state,
                                               WidgetManager *widgetManager)
    : m_widgetManager(widgetManager)
    , m_view(view)
{
    m_storeTimer.setSingleShot(true);
    m_storeTimer.setInterval(kStoreCoalesceMs);
    // The timer is also the connection's context, so the lambda that captures this goes away
    // together with the member.
    QObject::connect(&m_storeTimer, &QTimer::timeout, &m_storeTimer, [this] { flushPendingStore(); });
    takeState(std::move(state));
}

CustomizationPresenter::CustomizationPresenter(CustomizationControllerView *view, WidgetRouter *router,
                                               WidgetManager *widgetManager)
    : CustomizationPresenter(view, router ? router->state() : nullptr, widgetManager)
{
    // Set after the delegated constructor, which loads the state without needing a router. A null
    // router gives a null state, and the presenter then has nothing to edit.
    m_router = router;
}

WidgetRouter *CustomizationPresenter::router() const
{
    return m_router;
}

WidgetManager *CustomizationPresenter::widgetManager() const
{
    return m_widgetManager;
}

CustomizationPresenter::~CustomizationPresenter()
{
    // An edit made within the last coalescing interval is still waiting here and would otherwise
    // never reach the layout.
    flushPendingStore();
}

void CustomizationPresenter::takeState(std::shared_ptr<WidgetManagerWidgetState> state)
{
    // Always a copy: the placed widget's (or the store's) record is written
    // only through the router, never by editing a shared object.
    m_state = state ? state->copy() : nullptr;
    m_originalApperance = m_state ? m_state->appereanceConfig() : std::nullopt;
    // Decoding builds a separate object to edit, while the baseline stays as untouched JSON for
    // restoreOriginalAppereance.
    m_appearance = m_originalApperance ? WidgetAppereanceInfo::decode(*m_originalApperance) : nullptr;
    m_isWhite = m_state ? m_state->isWhite() : true;
}

QStringList CustomizationPresenter::appereanceKeys() const
{
    return m_appearance ? m_appearance->keys() : QStringList();
}

// Rank used by the fallback sort in elements(), where higher ranks come first: background (5),
// types not listed here (3), labels (2), shapes (1), opacity (0). In a column that stacks its
// first panel lowest, this puts opacity at the top and background at the bottom.
int CustomizationPresenter::groupOf(const WidgetElementAppereanceConfig &config)
{
    switch (config.storageType()) {
    case StorageType::opacity: return 0;
    case StorageType::label:
    case StorageType::borderedLabel:
    case StorageType::stockChange: return 2;
    case StorageType::progressShape:
    case StorageType::shape: return 1;
    case StorageType::background: return 5;
    }
    return 3;
}

QList<std::shared_ptr<WidgetElementAppereanceConfig>> CustomizationPresenter::elements() const
{
    QList<std::shared_ptr<WidgetElementAppereanceConfig>> out;
    if (!m_appearance || !m_state)
        return out;
    // The element titles of the variant: the preview's when it is shown (the
    // same kind and variant), else one throwaway preview's.
    QStringList titles;
    if (m_view && m_view->contentView()) {
        titles = m_view->contentView()->sortTitles();
    } else {
        const PreviewWidgetFactory::Preview preview =
            PreviewWidgetFactory::makePreviewWidget(m_state->type(), m_state->nibName(), m_widgetManager);
        if (preview.contentView)
            titles = preview.contentView->sortTitles();
    }
    if (!titles.isEmpty()) {
        // Walked backwards because the panel column is stacked bottom-up, so the first title ends
        // up in the top panel. Titles without a config are skipped, and configs whose title is not
        // in the list get no panel.
        for (auto it = titles.crbegin(); it != titles.crend(); ++it)
            if (auto config = m_appearance->config(*it))
                out.append(config);
    } else {
        out = m_appearance->configs();
        // Titles are sorted descending within a group for the same bottom-up reason: "b" comes
        // before "a", so "a" is read first from the top.
        std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
            const int ga = groupOf(*a), gb = groupOf(*b);
            if (ga != gb)
                return ga > gb;
            return a->title() > b->title();
        });
    }
    // Only the returned list is filtered; m_appearance keeps the config, so its values survive
    // while the setting is off.
    if (!UserDefaults::standard().boolForKey(QStringLiteral("qrl_is_ampm_time")))
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [](const auto &c) { return c->title() == QLatin1String("am / pm"); }),
                  out.end());
    return out;
}

void CustomizationPresenter::applyToPreview()
{
    if (m_view && m_view->contentView() && m_appearance)
        m_view->contentView()->updateAppereance(m_appearance, m_isWhite);
}

// Writes the working look into m_state and shows it everywhere. Without a router only the state
// copy and the preview change, and nothing is queued for the layout.
void CustomizationPresenter::pushAppearance(bool coalesce)
{
    if (!m_appearance || !m_state)
        return;
    const QJsonObject json = m_appearance->encode();
    m_state->setAppereanceConfig(json);
    if (m_router) {
        // The placed widget is painted at once with its own copy of the look...
        if (BaseWindowController *widget = m_router->widget()) {
            widget->setWidgetAppereance(WidgetAppereanceInfo::decode(json));
            widget->updateAppereance();
            if (widget->widgetWindow())
                widget->widgetWindow()->displayNow();
        }
        // ...and the layout is written at most a few times a second.
        m_pendingStore = json;
        m_hasPendingStore = true;
        // A running timer is not restarted, otherwise a steady drag would keep postponing the
        // write. With edits at 0, 100 and 200 ms the timer fires at about 300 ms and stores the
        // look of the 200 ms edit, since each edit replaces m_pendingStore.
        if (!coalesce)
            flushPendingStore();
        else if (!m_storeTimer.isActive())
            m_storeTimer.start();
    }
    applyToPreview();
}

void CustomizationPresenter::flushPendingStore()
{
    m_storeTimer.stop();
    if (!m_hasPendingStore)
        return;
    // Cleared before the delegate is called, so a flush reached again from inside that call
    // returns early instead of writing the same look twice.
    m_hasPendingStore = false;
    if (m_router && m_router->delegate())
        m_router->delegate()->updateAppereanceWithRouter(m_router, m_pendingStore);
    m_pendingStore.reset();
}

// The panel has already changed its config in place, so there is no value to pass on here, only
// the whole look to push.
void CustomizationPresenter::elementDidChange()
{
    if (!m_appearance)
        return;
    m_wasChanges = true;
    pushAppearance(true);
}

void CustomizationPresenter::noteChangedKey(ElementKey key)
{
    if (!m_analityChangeKey.contains(key))
        m_analityChangeKey.append(key);
}

void CustomizationPresenter::resetToDefault()
{
    WidgetContentView *preview = m_view ? m_view->contentView() : nullptr;
    if (!preview)
        return;
    const std::shared_ptr<WidgetAppereanceInfo> defaults = preview->defaultAppereance();
    if (!defaults)
        return;
    // A copy, so that later edits do not alter the preview's own defaults. The panels still hold
    // configs of the previous object, which is why they are reloaded below.
    m_appearance = defaults->copy();
    m_wasChanges = true;
    pushAppearance(false);
    if (m_view)
        m_view->reloadElements();
}

void CustomizationPresenter::randomize()
{
    if (!m_appearance)
        return;
    m_wasChanges = true;
    for (const auto &config : m_appearance->configs())
        config->randomize(!m_isWhite);
    // A single click rather than a drag, so the layout is written without waiting for the timer.
    pushAppearance(false);
    if (m_view)
        m_view->reloadElements();
}

// Switches only which look is previewed and edited. It stores nothing and does not count as a
// change, so switching alone never triggers the unsaved-changes question.
void CustomizationPresenter::setIsWhite(bool isWhite)
{
    m_isWhite = isWhite;
    if (!m_appearance)
        return;
    applyToPreview();
    if (m_view)
        m_view->reloadElements();
}

void CustomizationPresenter::save()
{
    flushPendingStore();
    // Without an edit since the window opened (or since the last save) the
    // look is one the user has already: saving it would add a duplicate template.
    if (m_wasChanges && m_state && m_appearance) {
        if (m_router && m_router->widget())
            m_router->widget()->updateAppereance();
        // m_state already carries the current look, because pushAppearance writes it there on
        // every edit.
        if (m_widgetManager && m_widgetManager->savedWidgetsManager())
            m_widgetManager->savedWidgetsManager()->saveState(*m_state);
        // The saved look becomes the new baseline, so a later undo returns to it and not to the
        // look first loaded.
        m_originalApperance = m_appearance->encode();
        logSave();
    }
    m_wasChanges = false;
    reloadPreview();
    if (m_view)
        m_view->close();
}

void CustomizationPresenter::restoreOriginalAppereance()
{
    // The pending write is dropped, not flushed: a timer firing later would put the discarded edit
    // back over the restored look.
    m_storeTimer.stop();
    m_hasPendingStore = false;
    m_pendingStore.reset();
    if (!m_state || !m_originalApperance)
        return;
    // Nothing unsaved is left once the kept look is back.
    m_wasChanges = false;
    m_state->setAppereanceConfig(m_originalApperance);
    m_appearance = WidgetAppereanceInfo::decode(*m_originalApperance);
    if (m_router) {
        m_router->setAppereance(m_originalApperance);
        // The window usually closes right after: the old look is on the
        // desktop before its teardown runs.
        if (BaseWindowController *widget = m_router->widget(); widget && widget->widgetWindow())
            widget->widgetWindow()->displayNow();
    }
}

// Runs the action at once when nothing is unsaved. Otherwise it waits for the answer, and a
// refusal leaves both the edits and the current widget as they are.
void CustomizationPresenter::askThen(std::function<void()> action)
{
    if (!m_wasChanges) {
        action();
        return;
    }
    auto answer = [this, action = std::move(action)](bool close) {
        if (!close)
            return;
        // Must come before the action, which may replace the state and router that the undo works
        // on.
        restoreOriginalAppereance();
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kNeedUpdateWidgetsNotification));
        action();
    };
    if (m_alert)
        m_alert(std::move(answer));
    else
        defaultAlert(std::move(answer));
}

void CustomizationPresenter::changeWidget(WidgetRouter *router, WidgetManager *widgetManager,
                                          std::function<void()> didSwitch)
{
    // The answer can arrive much later, so both are held weakly; if the router has been deleted by
    // then, the switch and didSwitch are skipped.
    QPointer<WidgetRouter> target(router);
    QPointer<WidgetManager> manager(widgetManager);
    askThen([this, target, manager, didSwitch = std::move(didSwitch)] {
        if (!target)
            return;
        setWidget(target, manager);
        if (didSwitch)
            didSwitch();
    });
}

void CustomizationPresenter::changeState(std::shared_ptr<WidgetManagerWidgetState> state, std::function<void()> didSwitch)
{
    askThen([this, state = std::move(state), didSwitch = std::move(didSwitch)] {
        setState(state);
        if (didSwitch)
            didSwitch();
    });
}

void CustomizationPresenter::setWidget(WidgetRouter *router, WidgetManager *widgetManager)
{
    flushPendingStore();
    // Unsaved edits of the previous widget are undone on it.
    if (m_wasChanges)
        restoreOriginalAppereance();
    // Set before setState, which hands the manager to the new preview.
    m_widgetManager = widgetManager;
    setState(router ? router->state() : nullptr);
    // Has to follow setState, which clears the router.
    m_router = router;
}

void CustomizationPresenter::setState(std::shared_ptr<WidgetManagerWidgetState> state)
{
    flushPendingStore();
    m_wasChanges = false;
    // A bare state has no placed widget behind it, so edits stay in the copy and preview. The
    // flush above must run first, while the old router can still receive its look.
    m_router = nullptr;
    takeState(std::move(state));
    reloadPreview();
    if (m_view)
        m_view->reloadElements();
}

void CustomizationPresenter::reloadPreview()
{
    if (!m_view || !m_state)
        return;
    m_view->showPreview(m_state->nibName(), m_state->type(), m_widgetManager);
    if (!m_appearance)
        return;
    applyToPreview();
    // Once more after the preview's own start-up work.
    QPointer<QTimer> guard(&m_storeTimer);
    MainQueue::async([this, guard] {
        if (guard)
            applyToPreview();
    }, &m_storeTimer);
}

QVariantMap CustomizationPresenter::saveEventProperties() const
{
    QVariantMap props;
    // Every known key is reported, as true or false, and not just the changed ones.
    for (const ElementKey key : ElementKeys::allCases())
        props.insert(ElementKeys::analyticsName(key), m_analityChangeKey.contains(key));
    if (m_state) {
        if (const auto skin = BaseSkinHelper::baseSkinForTypeNibName(m_state->type(), m_state->nibName()))
            props.insert(QStringLiteral("theme"), skin->themeName());
        // Counts the manager's routers with the same nibName, including the edited widget if it is
        // among them: two matches out of three routers give 2. Without a manager the count is 0.
        int count = 0;
        if (m_widgetManager)
            for (WidgetRouter *r : m_widgetManager->routers())
                if (r->state() && r->state()->nibName() == m_state->nibName())
                    ++count;
        props.insert(QStringLiteral("count"), count);
    }
    return props;
}

void CustomizationPresenter::logSave()
{
    CustomizationEvents::log(QStringLiteral("Save_custom_tap"), saveEventProperties());
}
