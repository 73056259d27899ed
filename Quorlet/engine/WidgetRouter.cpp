/*
 * Stands between one widget's window controller and the delegate that stores widget state. On
 * construction it builds and shows a controller from the shared state record; afterwards it
 * answers the controller's questions and passes its requests on. Changes are applied to the live
 * widget where needed and reported to the delegate, while the state is only read here. Without a
 * delegate, reports are skipped and permission checks answer no. The delegate's movement flag ties
 * the mouse handlers together: a press sets it, hover and exit are ignored while it is set, and a
 * release clears it.
 */
#include "engine/WidgetRouter.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BaseWindowController.h"
#include "engine/ScreenSet.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetManager.h"
#include "engine/WidgetManagerWidgetState.h"
#include "engine/WidgetRouterDelegate.h"
#include "engine/WidgetScaleBounds.h"
#include "engine/templates/SavedWidgetsManager.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>

std::unique_ptr<BaseWindowController> WidgetRouter::makeWidgetController(const WidgetManagerWidgetState &state,
                                                                         WidgetManager *manager,
                                                                         BaseWindowControllerScreenDelegate *router)
{
    WidgetCreationContext context;
    context.type = state.type();
    context.nibName = state.nibName();
    context.settings = state.settings();
    context.manager = manager;
    context.screenDelegate = router;
    std::unique_ptr<BaseWindowController> controller = WidgetFactory::makeWindowController(context);
    // An empty result leaves the router with a null m_widget, which is why later methods test it
    // before use.
    if (!controller)
        return nullptr;
    // The lock comes first so that a locked widget already stands at its level
    // when it takes its frame.
    controller->setLocked(state.isLocked());
    // The controller gets a look of its own, decoded from the state's JSON.
    const auto stored = state.appereanceConfig();
    // A null look stands for the variant's own. Look and light or dark form are both set before
    // the closing updateAppereance call, so that one call sees the two together.
    controller->setWidgetAppereance(stored ? WidgetAppereanceInfo::decode(*stored) : nullptr);
    controller->setIsWhite(state.isWhite());
    // A stored frame on no screen (a screen gone, a layout from elsewhere) is
    // shown on the nearest one; the state keeps it until the user moves it.
    controller->setFrame(ScreenSet::frameOnNearestScreen(state.frame()));
    controller->setScale(state.scale());
    controller->showWindow();
    controller->updateAppereance();
    return controller;
}

WidgetRouter::WidgetRouter(std::shared_ptr<WidgetManagerWidgetState> state, WidgetManager *manager,
                           WidgetRouterDelegate *delegate, QObject *parent)
    : QObject(parent), m_delegate(delegate), m_state(std::move(state))
{
    // The controller reports its lock while being configured; those reports
    // repeat what the state already holds, so they are not sent on.
    WidgetRouterDelegate *saved = m_delegate;
    m_delegate = nullptr;
    // m_widget is still null while this call runs, so a callback made during configuration must
    // not count on it. The delegate is null as well, so permission questions asked in that time
    // are answered with no.
    m_widget = makeWidgetController(*m_state, manager, this);
    m_delegate = saved;
    m_gridManager = manager ? manager->gridManager() : nullptr;
    // The current template follows templates being added and deleted; the
    // observation ends with the router.
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(SavedWidgetsManager::kDidUpdateNotification), this,
        [this](const Notification &) { updateCurrentTemplate(); }, NotificationCenter::Delivery::MainThread);
}

// Defined here because unique_ptr needs the complete BaseWindowController type to delete it, and
// the class header only names that type.
WidgetRouter::~WidgetRouter() = default;

// Name and id are refreshed together so that they describe the same template; without a delegate
// both become empty.
void WidgetRouter::updateCurrentTemplate()
{
    m_currentTemplate = m_delegate ? m_delegate->currentTemplateWithRouter(this) : QString();
    m_currentTemplateId = m_delegate ? m_delegate->currentTemplateIdWithRouter(this) : QString();
}

// The report goes out even when there is no widget to show the look. The current template name and
// id are not touched here; applyTemplate sets them before it calls this.
void WidgetRouter::setAppereance(const std::optional<QJsonObject> &appearance)
{
    if (m_widget) {
        m_widget->setWidgetAppereance(appearance ? WidgetAppereanceInfo::decode(*appearance) : nullptr);
        m_widget->updateAppereance();
    }
    if (m_delegate)
        m_delegate->updateAppereanceWithRouter(this, appearance);
}

// With y pointing up, topLeft() holds the smallest x and y, which is the lower-left corner on
// screen. An unscaled size of 200 by 100 at (40, 60) and scale 1.5 gives (40, 60, 300, 150). Empty
// without a window, a delegate or an unscaled size.
std::optional<QRectF> WidgetRouter::frameForScale(double scale) const
{
    if (!m_widget || !m_widget->widgetWindow() || !m_delegate)
        return std::nullopt;
    const auto unscaled = m_delegate->unscaledSizeWithRouter(const_cast<WidgetRouter *>(this));
    if (!unscaled)
        return std::nullopt;
    return QRectF(m_widget->frame().topLeft(), *unscaled * scale);
}

void WidgetRouter::mouseHoveredOnWidget(BaseWindowController *widget)
{
    if (!m_delegate || m_delegate->windowsMovementActivated())
        return;
    widget->setWidgetLevel(1);
    m_delegate->setWidgetsLevel(2, widget);
}

void WidgetRouter::mouseExitFromWidget(BaseWindowController *)
{
    if (!m_delegate || m_delegate->windowsMovementActivated())
        return;
    m_delegate->setWidgetsLevel(1, nullptr);
}

// The widget's own level changes even without a delegate. The movement flag stays set until the
// release, so widgets passed over during a drag do not change levels through hover or exit.
void WidgetRouter::mouseDownOnWidget(BaseWindowController *widget)
{
    widget->setWidgetLevel(0);
    if (!m_delegate)
        return;
    m_delegate->setWindowsMovementActivated(true);
    m_delegate->setWidgetsLevel(3, widget);
}

// The flag is cleared before levels return to their hover values, 1 for this widget and 2 in the
// manager call. A refused position writes nothing, so the state keeps its last stored frame, but
// corners and blackout are reset either way.
void WidgetRouter::mouseUpOnWidget(BaseWindowController *widget)
{
    if (!m_delegate)
        return;
    m_delegate->setWindowsMovementActivated(false);
    widget->setWidgetLevel(1);
    m_delegate->setWidgetsLevel(2, widget);
    if (widget->widgetWindow() && canWidgetMoveToPosition(widget, widget->frame())) {
        // A frame and its scale are stored together or not at all.
        UserDefaults::Group oneWrite;
        m_delegate->updateFrameWithRouter(this, widget->frame());
        m_delegate->updateScaleWithRouter(this, widget->scale());
    }
    widget->highlightCorners(noHighlightCorners(), false);
    m_delegate->resetCornersForAllWidgetsWithExclude(this);
    m_delegate->blackoutOtherWidgets(false, nullptr);
}

bool WidgetRouter::canWidgetMoveToPosition(BaseWindowController *, const QRectF &frame)
{
    return m_delegate && m_delegate->canWithRouterMoveWidgetToPosition(this, frame);
}

bool WidgetRouter::canWidgetChangeScale(BaseWindowController *widget, double scale)
{
    if (scale < WidgetScaleBounds::minimumScale(m_state->nibName()) || !m_delegate)
        return false;
    const auto target = frameForScale(scale);
    return target && canWidgetMoveToPosition(widget, *target);
}

void WidgetRouter::widgetRequestChangeEditingMode(BaseWindowController *)
{
    if (m_delegate)
        m_delegate->toggleEditingMode();
}

void WidgetRouter::widgetRequestsClose(BaseWindowController *)
{
    if (m_widget && m_widget->widgetWindow()) {
        BaseWidgetWindow *window = m_widget->widgetWindow();
        const QRect from = window->geometry();
        // The window shrinks to a 2 by 2 square around its centre. For a window at (100, 100)
        // sized 200 by 100, QRect's integer centre is (199, 149), so the target starts at (198,
        // 148).
        const QRect to(from.center() - QPoint(1, 1), QSize(2, 2));
        auto *group = new QParallelAnimationGroup(window);
        auto *move = new QPropertyAnimation(window, "geometry", group);
        move->setDuration(int(kWidgetScaleAnimationDuration * 1000));
        move->setEndValue(to);
        auto *fade = new QPropertyAnimation(window, "windowOpacity", group);
        fade->setDuration(int(kWidgetScaleAnimationDuration * 1000));
        fade->setEndValue(0.0);
        group->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // The controller outlives the router for the length of the animation. The
    // manager keeps it meanwhile, so a quit during the animation destroys it
    // with the manager, while the application still exists.
    if (BaseWindowController *closing = m_widget.release()) {
        // Detached first, because the removal reported below may end this router while the
        // controller is still animating. Nothing after that report touches a member.
        closing->setScreenDelegate(nullptr);
        closing->setParent(dynamic_cast<QObject *>(m_delegate));
        // The controller is also the timer's context object, so if its parent destroys it early
        // the callback is dropped instead of running on a dead pointer. The delay equals the
        // animation length, 300 ms.
        QTimer::singleShot(int(kWidgetScaleAnimationDuration * 1000), closing, [closing] {
            closing->close();
            closing->deleteLater();
        });
    }
    if (m_delegate)
        m_delegate->removeWithRouter(this);
}

// A default frame equal to an empty QRectF means none was recorded, so there is nothing to
// restore.
bool WidgetRouter::canWidgetRestoreDefaultPosition(BaseWindowController *widget)
{
    if (!m_delegate || m_state->defaultFrame() == QRectF())
        return false;
    return canWidgetMoveToPosition(widget, m_state->defaultFrame());
}

void WidgetRouter::widgetRequestsRestoreDefaultPosition(BaseWindowController *widget)
{
    BaseWidgetWindow *window = widget->widgetWindow();
    if (window)
        window->setBlockChangePosition(false);
    const QRectF frame = m_state->defaultFrame();
    // The stored default scale is only a fallback. When the unscaled width is known and above
    // zero, the scale is derived from the default frame so the two agree: a frame 300 wide over an
    // unscaled 200 gives 1.5.
    double scale = m_state->defaultScale();
    if (m_delegate)
        if (const auto unscaled = m_delegate->unscaledSizeWithRouter(this); unscaled && unscaled->width() > 0)
            scale = frame.width() / unscaled->width();
    widget->setFrame(frame);
    widget->setScale(scale);
    if (window)
        window->setBlockChangePosition(true);
    if (m_delegate) {
        UserDefaults::Group oneWrite;
        m_delegate->updateScaleWithRouter(this, scale);
        m_delegate->updateFrameWithRouter(this, frame);
    }
}

void WidgetRouter::widgetRequestsCloseAllWidgets(BaseWindowController *)
{
    if (m_delegate)
        m_delegate->requestCloseAllWithRouter(this);
}

// The scale is taken as given; canWidgetChangeScale is the separate check for the minimum and the
// position. Scale and frame are stored as one group, which closes before the live widget is
// changed.
void WidgetRouter::widgetRequestsChangeScale(BaseWindowController *widget, double scale)
{
    if (!m_widget || !m_widget->widgetWindow() || !m_delegate)
        return;
    const auto unscaled = m_delegate->unscaledSizeWithRouter(this);
    if (!unscaled)
        return;
    const QRectF frame(widget->frame().topLeft(), *unscaled * scale);
    {
        UserDefaults::Group oneWrite;
        m_delegate->updateScaleWithRouter(this, scale);
        m_delegate->updateFrameWithRouter(this, frame);
    }
    qInfo().noquote() << QStringLiteral("New Scale = %1 size = (%2, %3)").arg(scale).arg(frame.width()).arg(frame.height());
    widget->widgetWindow()->setBlockChangePosition(false);
    widget->setFrame(frame);
    widget->setScale(scale);
}

// The form is read back from the controller, so the controller must already have switched when it
// calls this.
void WidgetRouter::widgetRequestsChangeAppereance(BaseWindowController *widget)
{
    if (m_delegate)
        m_delegate->updateIsWhiteWithRouter(this, widget->isWhite());
}

void WidgetRouter::widgetSetLockedState(BaseWindowController *, bool locked)
{
    if (m_delegate)
        m_delegate->updateIsLockedWithRouter(this, locked);
}

// While the resize runs, ended is false and the movement flag is set with level 3, as in a drag;
// at the end the flag clears and the level returns to 1.
void WidgetRouter::widgetDidEndLiveResize(BaseWindowController *widget, bool ended)
{
    if (!m_delegate)
        return;
    m_delegate->setWindowsMovementActivated(!ended);
    m_delegate->setWidgetsLevel(ended ? 1 : 3, widget);
}

void WidgetRouter::openCustomizationWindowFor(BaseWindowController *)
{
    if (m_delegate)
        m_delegate->openCustomizationWithRouter(this);
}

QStringList WidgetRouter::widgetTemplatesNames()
{
    QStringList names;
    for (const TemplateMenuItem &item : widgetTemplates())
        names.append(item.title);
    return names;
}

QList<BaseWindowControllerScreenDelegate::TemplateMenuItem> WidgetRouter::widgetTemplates()
{
    QList<TemplateMenuItem> items;
    if (!m_delegate)
        return items;
    const auto templates = m_delegate->templatesWithRouter(this);
    // Walked backwards, so a delegate list of A, B, C is offered as C, B, A. The current entry is
    // matched by id, so two templates sharing a name are not both marked.
    for (auto it = templates.crbegin(); it != templates.crend(); ++it)
        items.append({(*it)->id(), (*it)->name(), (*it)->id() == m_currentTemplateId});
    return items;
}

bool WidgetRouter::templateIsCurrent(const QString &name) { return name == m_currentTemplate; }

void WidgetRouter::applyTemplate(const QString &key)
{
    if (!m_delegate)
        return;
    const auto templates = m_delegate->templatesWithRouter(this);
    std::shared_ptr<const SavedWidgetsStorageItems> chosen;
    for (const auto &t : templates)
        if (t->id() == key) {
            chosen = t;
            break;
        }
    // Names are tried only after no id in the whole list matched, so a template whose name equals
    // another's id cannot win over it. Among equal names the first in the delegate's order is
    // taken.
    if (!chosen)
        for (const auto &t : templates)
            if (t->name() == key) {
                chosen = t;
                break;
            }
    // A template without a look changes nothing; passing its empty look on would reset the widget
    // to its variant's own.
    if (!chosen || !chosen->state()->appereanceConfig())
        return;
    // Set before the look is applied, so the delegate already finds the new template current when
    // the change is reported.
    m_currentTemplate = chosen->name();
    m_currentTemplateId = chosen->id();
    // Only the look is taken over; frame, scale, form and lock stay. The JSON
    // value is the widget's own copy.
    setAppereance(chosen->state()->appereanceConfig());
}
