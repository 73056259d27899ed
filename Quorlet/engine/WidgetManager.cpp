#include "engine/WidgetManager.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/OmbrelSkin.h"
#include "engine/ScreenSet.h"
#include "engine/StoredList.h"
#include "engine/ThemeDefaults.h"
#include "engine/UserProfileService.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetDesigns.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouter.h"
#include "engine/WidgetSettings.h"
#include "engine/magnets/WidgetsGridManager.h"
#include "engine/templates/SavedWidgetsManager.h"
#include "engine/templates/WidgetCustomizationRouter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QScreen>
#include <algorithm>
#include <utility>
#include <cmath>

namespace {
const QString kSavedStates = QString::fromLatin1(WidgetManager::kSavedStatesKey);
const QString kDidSkinChange = QStringLiteral("didSkinChange");

// Settings handed to a theme item or taken from one: the kind's own duplicate,
// or a copy of the values where the kind's duplicate would share the record
// (a theme must never change a placed widget's settings, nor the reverse).
std::shared_ptr<WidgetSettings> copySettings(int type, const std::shared_ptr<WidgetSettings> &settings)
{
    if (!settings)
        return nullptr;
    std::shared_ptr<WidgetSettings> copy = settings->duplicate(settings);
    if (!copy || copy == settings)
        copy = WidgetSettings::decode(type, settings->toJson());
    return copy;
}

// Settings from a theme item, made into the placed widget's as the kind's
// record says (a network-data widget takes a traffic history of its own);
// the settings as they are where the record says nothing.
std::shared_ptr<WidgetSettings> placedFromTheme(int type, const std::shared_ptr<WidgetSettings> &settings)
{
    const WidgetKindRecord *record = WidgetKinds::record(type);
    if (!settings || !record || !record->settingsPlacedFromTheme)
        return settings;
    const std::shared_ptr<WidgetSettings> fresh = WidgetSettings::makeDefault(type);
    const QJsonObject defaults = fresh ? fresh->toJson() : QJsonObject();
    const QJsonObject json = record->settingsPlacedFromTheme(settings->toJson(), defaults);
    const std::shared_ptr<WidgetSettings> made = WidgetSettings::decode(type, json);
    return made ? made : settings;
}

// A look given from outside (a theme item, the widget list): kept only when it
// reads as an appearance.
std::optional<QJsonObject> appearanceOrNone(const std::optional<QJsonObject> &look)
{
    if (!look || !WidgetAppereanceInfo::decode(*look))
        return std::nullopt;
    return look;
}
} // namespace

// A frame no screen can ever show (beyond what the window system can
// address, as a hand-edited 1e308 is) is placed on the nearest screen and
// stored so. A frame that is merely off the screens attached now stays as
// stored: its screen may come back.
static QRectF placedOnAScreen(const QRectF &frame)
{
    constexpr double kReach = 32767; // X11 positions and sizes are 16-bit
    const auto beyond = [](double v) { return !std::isfinite(v) || std::abs(v) > kReach; };
    if (!beyond(frame.x()) && !beyond(frame.y()) && !beyond(frame.right()) && !beyond(frame.bottom()))
        return frame;
    const QList<ScreenInfo> screens = ScreenSet::screens();
    if (screens.isEmpty())
        return frame;
    QRectF f = frame;
    if (beyond(f.width()) || beyond(f.height()) || f.width() <= 0 || f.height() <= 0)
        f.setSize(QSizeF(std::min(std::max(f.width(), 1.0), screens.first().frame.width()),
                         std::min(std::max(f.height(), 1.0), screens.first().frame.height())));
    f.moveTo(std::clamp(f.x(), -kReach, kReach), std::clamp(f.y(), -kReach, kReach));
    const QRectF placed = ScreenSet::frameOnNearestScreen(f, screens);
    qWarning().noquote() << QStringLiteral("[WIDGETS] stored frame (%1, %2, %3 x %4) is on no screen that can exist: "
                                           "placed at (%5, %6)")
                                .arg(frame.x())
                                .arg(frame.y())
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(placed.x())
                                .arg(placed.y());
    return placed;
}

WidgetManager::WidgetManager(const WidgetManagerServices &services, WidgetManagerShell *shell, QObject *parent)
    : QObject(parent), m_services(services), m_shell(shell)
{
    m_gridManager = std::make_unique<WidgetsGridManager>(this);
    // The application router opens the customisation window for templates too.
    m_savedWidgetsManager =
        std::make_unique<SavedWidgetsManager>(dynamic_cast<WidgetCustomizationRouter *>(shell), this);
    QPointer<WidgetManager> self(this);
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kNeedUpdateWidgetsNotification), this,
        [self](const Notification &) {
            // A settings change concerns a placed widget; with none placed it
            // came from a preview or a template and there is no layout to
            // write (a first start would store an empty one).
            if (self && !self->m_entries.empty())
                self->saveStates();
        },
        NotificationCenter::Delivery::MainThread);
    if (auto *app = qGuiApp) {
        auto follow = [this](QScreen *screen) {
            connect(screen, &QScreen::geometryChanged, this, &WidgetManager::screenParametersDidChange);
        };
        for (QScreen *s : QGuiApplication::screens())
            follow(s);
        connect(app, &QGuiApplication::screenAdded, this, [this, follow](QScreen *s) {
            follow(s);
            screenParametersDidChange();
        });
        connect(app, &QGuiApplication::screenRemoved, this, [this] { screenParametersDidChange(); });
    }
}

WidgetManager::~WidgetManager()
{
    for (Entry &e : m_entries)
        delete e.router;
    m_entries.clear();
}

bool WidgetManager::hasChanges() { return UserDefaults::standard().boolForKey(kDidSkinChange); }

void WidgetManager::setHasChanges(bool changed) { UserDefaults::standard().setBool(kDidSkinChange, changed); }

// --- switches --------------------------------------------------------------

void WidgetManager::setIsEditingMode(bool on)
{
    m_isEditingMode = on;
    for (const Entry &e : m_entries)
        if (BaseWindowController *w = e.router->widget())
            w->setIsInEditingMode(on);
}

void WidgetManager::setIsGrid(bool on)
{
    m_isGrid = on;
    for (const Entry &e : m_entries)
        if (BaseWindowController *w = e.router->widget())
            w->setIsGridOff(!on);
}

void WidgetManager::setIsOverlay(bool on)
{
    m_isOverlay = on;
    for (const Entry &e : m_entries)
        if (BaseWindowController *w = e.router->widget())
            w->setIsOverlayOff(!on);
}

void WidgetManager::setSupportMultipleDesktops(bool on)
{
    m_supportMultipleDesktops = on;
    for (const Entry &e : m_entries)
        if (BaseWindowController *w = e.router->widget())
            w->setSupportMultipleDesktops(on);
}

// --- layout ----------------------------------------------------------------

void WidgetManager::saveStates()
{
    // Inside a change of several steps a save would write a list that holds
    // only the steps made so far: a crash before the next one would leave a
    // mix of two layouts. The whole list is written once the change is over.
    if (m_changes > 0) {
        m_saveDeferred = true;
        return;
    }
    writeStates();
    setHasChanges(true);
}

WidgetManager::LayoutChange::LayoutChange(WidgetManager &manager) : m_manager(manager)
{
    ++m_manager.m_changes;
}

WidgetManager::LayoutChange::~LayoutChange()
{
    // The layout is set before the settings file's group closes and writes it.
    if (--m_manager.m_changes == 0)
        m_manager.finishChange();
}

void WidgetManager::finishChange()
{
    const bool restored = std::exchange(m_restoring, false);
    if (!std::exchange(m_saveDeferred, false))
        return;
    if (restored) {
        // A start that changed nothing writes nothing: the stored layout stays
        // byte for byte as it was.
        const QJsonDocument stored = QJsonDocument::fromJson(UserDefaults::standard().dataForKey(kSavedStates));
        if (!stored.isArray() || stored.array() != statesList())
            writeStates();
        return;
    }
    writeStates();
    setHasChanges(true);
}

QJsonArray WidgetManager::statesList() const
{
    QJsonArray list;
    for (const Entry &e : m_entries)
        list.append(e.state->toJson());
    return list;
}

void WidgetManager::writeStates()
{
    const QByteArray data = QJsonDocument(statesList()).toJson(QJsonDocument::Compact);
    UserDefaults::standard().setData(kSavedStates, data);
    Q_EMIT layoutSaved();
}

void WidgetManager::backUpUndecoded(const QByteArray &data, const QString &why)
{
    qWarning().noquote() << QStringLiteral("[WIDGETS] stored layout: %1; the stored data is kept under \"%2\"")
                                .arg(why, QString::fromLatin1(kUndecodedBackupKey));
    UserDefaults::standard().keepData(QString::fromLatin1(kUndecodedBackupKey), data,
                                      QStringLiteral("the widgets on your desktop"));
}


bool WidgetManager::showSavedWindows()
{
    UserDefaults &defaults = UserDefaults::standard();
    if (!defaults.contains(kSavedStates)) {
        if (m_shell)
            m_shell->displayAppMenu();
        return false;
    }
    // The settings file may give the layout more than once: the value with
    // the most widgets that read is used, and every other one is kept aside.
    const auto loaded = StoredList::load<std::shared_ptr<WidgetManagerWidgetState>>(
        defaults.dataForKey(kSavedStates), defaults.otherDataForKey(kSavedStates),
        [](const QJsonValue &record, QString *why) { return WidgetManagerWidgetState::fromJson(record, why); });
    const StoredList::Decoded<std::shared_ptr<WidgetManagerWidgetState>> &layout = loaded.read;
    for (const auto &other : loaded.others)
        backUpUndecoded(other.data, QStringLiteral("given twice in the settings file; the value with %1 "
                                                   "widgets is used, one with %2 is not")
                                        .arg(layout.items.size())
                                        .arg(other.items.size()));
    const QByteArray &data = layout.data;
    bool keptAside = false;
    if (!layout.parsed) {
        qWarning().noquote() << QStringLiteral("error = %1").arg(layout.why);
        // An empty value (a file cut inside its first bytes) holds nothing to keep.
        if (!data.isEmpty())
            backUpUndecoded(data, QStringLiteral("does not decode (%1); %2 whole records read")
                                      .arg(layout.why)
                                      .arg(layout.records));
        keptAside = true;
    } else if (layout.records == 0) {
        if (m_shell)
            m_shell->displayAppMenu();
        return true;
    }
    for (const QString &why : layout.skipped)
        qWarning().noquote() << QStringLiteral("[WIDGETS] stored widget %1 skipped").arg(why);
    if (!layout.skipped.isEmpty() && !keptAside)
        backUpUndecoded(data, QStringLiteral("%1 of %2 widgets do not decode")
                                  .arg(layout.skipped.size())
                                  .arg(layout.records));
    if (layout.items.isEmpty()) {
        // Nothing could be read. The value is kept aside and goes: stored
        // again as it is, it would bring the same empty desktop at every start.
        // When the older profile places nothing either, the main window opens
        // as at a first start: the way back to a layout.
        qWarning().noquote() << "[WIDGETS] no stored widget could be read: starting as at a first start";
        defaults.removeObject(kSavedStates);
        m_nothingRead = true;
        return false;
    }
    for (const auto &state : layout.items)
        showWidget(state);
    return true;
}

void WidgetManager::crateFromInfos(const QList<OMBWidgetInfo> &infos, const ThemeDefaults *skinManager)
{
    LayoutChange change(*this);
    m_restoring = true;
    m_nothingRead = false;
    const bool restored = showSavedWindows();
    if (!restored) {
        for (const OMBWidgetInfo &info : infos) {
            if (!info.widgetOnScreen)
                continue;
            auto state = WidgetManagerWidgetState::fromWidgetInfo(info);
            if (const WidgetKindRecord *record = WidgetKinds::record(state->type())) {
                const auto shift = record->profilePlacementShift.constFind(state->nibName());
                if (shift != record->profilePlacementShift.constEnd()) {
                    QRectF f = state->frame();
                    f.translate(0, *shift);
                    state->setFrame(f);
                }
            }
            if (skinManager) {
                state->setDefaultFrame(skinManager->defaultPositionToWidget(state->type()));
                state->setDefaultScale(skinManager->scaleOfWidget(state->type()));
            }
            showWidget(state);
        }
        if (m_nothingRead && m_entries.empty() && m_shell)
            m_shell->displayAppMenu();
        // A kind placed over the one it goes above (the weather over the
        // clock) moves just above it.
        for (const WidgetKindRecord *record : WidgetKindRegistry::shared().records()) {
            if (!record->placedAbove)
                continue;
            const Entry *upper = nullptr;
            const Entry *lower = nullptr;
            for (const Entry &e : m_entries) {
                if (!upper && e.state->type() == record->number())
                    upper = &e;
                if (!lower && e.state->type() == kindNumber(*record->placedAbove))
                    lower = &e;
            }
            if (!upper || !lower || !upper->state->frame().intersects(lower->state->frame()))
                continue;
            const QRectF u = upper->state->frame();
            const QRectF l = lower->state->frame();
            const QRectF moved(u.x(), l.y() + l.height(), u.width(), u.height());
            upper->state->setFrame(moved);
            saveStates();
            if (BaseWindowController *controller = upper->router->widget())
                if (BaseWidgetWindow *window = controller->widgetWindow()) {
                    const bool blocked = window->blockChangePosition();
                    window->setBlockChangePosition(false);
                    window->setFrame(moved, true);
                    window->setBlockChangePosition(blocked);
                }
        }
    }
}

WidgetRouter *WidgetManager::showWidget(std::shared_ptr<WidgetManagerWidgetState> state)
{
    if (const auto size = WidgetDesigns::installed().variantSize(state->type(), state->nibName())) {
        const QRectF stored = state->frame();
        QRectF f = stored;
        const double k = state->scale();
        const QSizeF scaled(size->width() * k, size->height() * k);
        // A size that is the variant's at this scale but for the last bits of
        // the arithmetic stays as stored: recomputed, it would change the
        // stored numbers (and a disk widget's y) at every start.
        const auto same = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b)); };
        if (!same(f.width(), scaled.width()) || !same(f.height(), scaled.height())) {
            const WidgetKindRecord *record = WidgetKinds::record(state->type());
            if (record && record->keepsTopEdge && f.height() != size->height())
                f.moveTop(f.y() + (f.height() - scaled.height()));
            f.setSize(scaled);
        }
        f = placedOnAScreen(f);
        if (f != stored)
            state->setFrame(f);
    } else if (const QRectF f = placedOnAScreen(state->frame()); f != state->frame()) {
        state->setFrame(f);
    }
    blackoutOtherWidgets(false, nullptr);
    auto *router = new WidgetRouter(state, this, this, nullptr);
    if (BaseWindowController *controller = router->widget()) {
        controller->setSupportMultipleDesktops(m_supportMultipleDesktops);
        controller->setIsGridOff(!m_isGrid);
        controller->setIsOverlayOff(!m_isOverlay);
        // The editing flag is not handed on here: a widget placed while editing
        // mode is on starts outside it and joins at the next switch (dropping a
        // widget from the list switches editing mode on again right after).
        // The backing's frame asks the place check, which needs the router in place.
        controller->updateBlurView();
    }
    m_entries.push_back(Entry{router, state});
    saveStates();
    // A widget without a look of its own stores its variant's default look.
    if (BaseWindowController *controller = router->widget())
        if (WidgetContentView *view = controller->widgetContentView())
            if (!state->appereanceConfig())
                if (const auto fallback = view->defaultAppereance()) {
                    controller->setWidgetAppereance(fallback->copy());
                    updateAppereanceWithRouter(router, fallback->encode());
                    controller->updateAppereance();
                }
    router->updateCurrentTemplate();
    return router;
}

void WidgetManager::addWidget(int type, const QString &nibName, bool isWhite, const QRectF &frame, double scale,
                              const QRectF &defaultFrame, double defaultScale,
                              const std::optional<QJsonObject> &customization)
{
    auto state = std::make_shared<WidgetManagerWidgetState>(type, nibName, isWhite, frame, scale);
    state->setAppereanceConfig(appearanceOrNone(customization));
    state->setDefaultFrame(defaultFrame);
    state->setDefaultScale(defaultScale);
    showWidget(state);
}

void WidgetManager::applyTheme(const OmbrelSkin &theme, QScreen *)
{
    LayoutChange change(*this);
    const QList<std::shared_ptr<WidgetsSkinInfos>> items = theme.skinInfos();
    requestCloseAllWithRouter(nullptr);
    for (const std::shared_ptr<WidgetsSkinInfos> &info : items) {
        if (!info)
            continue;
        std::shared_ptr<WidgetSettings> settings;
        std::optional<QJsonObject> appearance;
        if (const auto *item = dynamic_cast<const WidgetsSkinInfoItem *>(info.get())) {
            settings = item->settings();
            settings = placedFromTheme(item->type(), settings);
            appearance = appearanceOrNone(item->savedAppereance());
        }
        const QRectF frame = info->frame();
        const double scale = info->scale();
        if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width())
            || !std::isfinite(frame.height()) || !std::isfinite(scale) || !isWidgetKindNumber(info->type())) {
            qWarning().noquote() << QStringLiteral("[WIDGETS] theme \"%1\": item of type %2 skipped (values out of range)")
                                        .arg(theme.name())
                                        .arg(info->type());
            continue;
        }
        // Kinds a theme does not show stand far off every screen.
        if (std::min(frame.left(), frame.right()) < -5000)
            continue;
        auto state = std::make_shared<WidgetManagerWidgetState>(info->type(), info->nibName(), info->isWhite(), frame,
                                                                scale);
        // Settings that do not copy leave the kind's defaults in place, never none.
        if (const auto copied = settings ? copySettings(info->type(), settings) : nullptr)
            state->setSettings(copied);
        state->setAppereanceConfig(appearance);
        state->setDefaultFrame(frame);
        state->setDefaultScale(scale);
        showWidget(state);
    }
}

QList<std::shared_ptr<WidgetsSkinInfoItem>> WidgetManager::getSkinItems() const
{
    QList<std::shared_ptr<WidgetsSkinInfoItem>> items;
    for (const Entry &e : m_entries) {
        const WidgetManagerWidgetState &s = *e.state;
        items.append(std::make_shared<WidgetsSkinInfoItem>(s.type(), s.nibName(), s.isWhite(), s.frame(), s.scale(),
                                                           s.appereanceConfig(), copySettings(s.type(), s.settings())));
    }
    return items;
}

QRectF WidgetManager::calculatePositionForNewWidgetWithFrame(const QRectF &frame, BaseWindowController *movedWindow)
{
    if (!m_isGrid)
        return frame;
    resetCornersForAllWidgetsWithExclude(nullptr);
    blackoutOtherWidgets(true, nullptr);
    std::optional<ScreenInfo> screen;
    for (const ScreenInfo &s : ScreenSet::screens())
        if (s.frame.intersects(frame)) {
            screen = s;
            break;
        }
    if (!screen || !m_gridManager)
        return frame;
    const MagnetAlignment aligned = m_gridManager->alignFrame(nullptr, *screen, m_isOverlay, frame);
    for (const OtherRoutersHighlight &row : aligned.rows)
        if (HighlightedCornerWindowController *c = row.entitie->highlightController())
            c->highlightCorners(row.highlights, true);
    if (movedWindow)
        movedWindow->highlightCorners(aligned.corners, false);
    return QRectF(aligned.origin, frame.size());
}

QString WidgetManager::dateTemplateName(const QDateTime &date)
{
    return QLocale().toString(date.toLocalTime(), QStringLiteral("HH:mm:ss dd.MM.yyyy"));
}

void WidgetManager::screenParametersDidChange()
{
    for (const Entry &e : m_entries) {
        const QRectF f = e.state->frame();
        double k = e.state->scale();
        BaseWindowController *controller = e.router->widget();
        if (!controller)
            continue;
        if (const auto size = WidgetDesigns::installed().variantSize(e.state->type(), controller->nibName());
            size && size->width() > 0)
            k = f.width() / size->width();
        // The new screens may have none under the stored frame: the window
        // goes to the nearest one, the state stays as it is.
        if (BaseWidgetWindow *window = controller->widgetWindow())
            window->setFrame(ScreenSet::frameOnNearestScreen(f), true);
        controller->setScale(k);
    }
}

QList<WidgetRouter *> WidgetManager::routers() const
{
    QList<WidgetRouter *> out;
    for (const Entry &e : m_entries)
        out.append(e.router);
    return out;
}

int WidgetManager::indexOf(WidgetRouter *router) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].router == router)
            return int(i);
    return -1;
}

std::shared_ptr<WidgetManagerWidgetState> WidgetManager::stateOf(WidgetRouter *router) const
{
    const int i = indexOf(router);
    return i < 0 ? nullptr : m_entries[size_t(i)].state;
}

// --- router duties ---------------------------------------------------------

void WidgetManager::setWidgetsLevel(int code, BaseWindowController *exclude)
{
    qInfo().noquote() << QStringLiteral("[]Set to all widgets level = %1").arg(code);
    for (const Entry &e : m_entries) {
        BaseWindowController *w = e.router->widget();
        if (w && w != exclude)
            w->setWidgetLevel(code);
    }
}

void WidgetManager::toggleEditingMode()
{
    if (!m_shell)
        return;
    if (m_isEditingMode)
        m_shell->stopEditingMode();
    else
        m_shell->startEditingMode();
}

void WidgetManager::removeWithRouter(WidgetRouter *router)
{
    const int i = indexOf(router);
    if (i >= 0) {
        WidgetRouter *r = m_entries[size_t(i)].router;
        m_entries.erase(m_entries.begin() + i);
        r->setDelegate(nullptr);
        r->deleteLater();
    }
    saveStates();
}

bool WidgetManager::canWithRouterMoveWidgetToPosition(WidgetRouter *router, const QRectF &frame)
{
    if (m_isOverlay)
        return true;
    if (!frame.isValid() || !std::isfinite(frame.x()) || !std::isfinite(frame.y()))
        return false;
    bool onAScreen = false;
    for (const ScreenInfo &s : ScreenSet::screens()) {
        const QRectF overlap = s.frame.intersected(frame);
        if (overlap.width() == 0 && overlap.height() == 0)
            continue;
        onAScreen = true;
        if (std::abs(overlap.width() - frame.width()) > 0.1 || std::abs(overlap.height() - frame.height()) > 0.1)
            return false;
    }
    // A frame on no screen at all would put the widget out of reach.
    if (!onAScreen)
        return false;
    // A stored widget whose kind has no widget class in this build has no
    // window: it keeps its place in the stored layout but blocks nothing.
    for (const Entry &e : m_entries)
        if (e.router != router && e.router->widget() && frame.intersects(e.state->frame()))
            return false;
    return true;
}

void WidgetManager::updateFrameWithRouter(WidgetRouter *router, const QRectF &frame)
{
    if (auto state = stateOf(router))
        state->setFrame(frame);
    saveStates();
}

void WidgetManager::updateScaleWithRouter(WidgetRouter *router, double scale)
{
    if (auto state = stateOf(router))
        state->setScale(scale);
    saveStates();
}

void WidgetManager::requestCloseAllWithRouter(WidgetRouter *)
{
    LayoutChange change(*this);
    const QList<WidgetRouter *> snapshot = routers();
    for (WidgetRouter *r : snapshot)
        r->widgetRequestsClose(r->widget());
}

void WidgetManager::updateIsWhiteWithRouter(WidgetRouter *router, bool isWhite)
{
    if (auto state = stateOf(router))
        state->setIsWhite(isWhite);
    saveStates();
}

void WidgetManager::updateIsLockedWithRouter(WidgetRouter *router, bool isLocked)
{
    if (auto state = stateOf(router))
        state->setIsLocked(isLocked);
    saveStates();
}

void WidgetManager::updateAppereanceWithRouter(WidgetRouter *router, const std::optional<QJsonObject> &appearance)
{
    if (auto state = stateOf(router))
        state->setAppereanceConfig(appearance);
    saveStates();
}

std::optional<QSizeF> WidgetManager::unscaledSizeWithRouter(WidgetRouter *router) const
{
    const auto state = stateOf(router);
    if (!state)
        return std::nullopt;
    const QRectF f = state->frame();
    const double k = state->scale();
    if (!(k > 0))
        return std::nullopt;
    return QSizeF(f.width() / k, f.height() / k);
}

void WidgetManager::resetCornersForAllWidgetsWithExclude(WidgetRouter *router)
{
    for (const Entry &e : m_entries)
        if (e.router != router)
            if (BaseWindowController *w = e.router->widget())
                w->highlightCorners(noHighlightCorners(), false);
}

void WidgetManager::blackoutOtherWidgets(bool dim, WidgetRouter *exclude)
{
    for (const Entry &e : m_entries) {
        BaseWindowController *w = e.router->widget();
        if (!w || !w->widgetWindow())
            continue;
        if (dim && e.router != exclude)
            w->widgetWindow()->setAlphaValue(0.5);
        else if (!dim)
            w->widgetWindow()->setAlphaValue(1.0);
    }
}

void WidgetManager::openCustomizationWithRouter(WidgetRouter *router)
{
    if (m_shell)
        m_shell->openCustomizationWindow(router);
}

QList<std::shared_ptr<const SavedWidgetsStorageItems>> WidgetManager::templatesWithRouter(WidgetRouter *router)
{
    if (!router || !router->state())
        return {};
    return m_savedWidgetsManager->templatesForNibName(router->state()->nibName());
}

QString WidgetManager::currentTemplateWithRouter(WidgetRouter *router)
{
    if (!router || !router->state())
        return QString();
    return m_savedWidgetsManager->templateName(*router->state());
}

QString WidgetManager::currentTemplateIdWithRouter(WidgetRouter *router)
{
    if (!router || !router->state())
        return QString();
    const auto item = m_savedWidgetsManager->templateFor(*router->state());
    return item ? item->id() : QString();
}
