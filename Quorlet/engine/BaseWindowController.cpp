/*
 * Runs one desktop widget: it ties together the widget's window, the content shown in it, a blur
 * window behind it, a context menu and an editing frame. setUp() has to succeed first, since it
 * makes the window and installs this object as event filter on it. Pointer input comes from the
 * window and from the editing frame and ends in the same press, drag and release methods. Menu
 * actions mostly pass a request to the screen delegate, which answers by calling setters such as
 * setScale() or setIsInEditingMode(). Those setters store the state, then bring the window, blur,
 * menu titles and editing frame into line with it.
 */
#include "engine/BaseWindowController.h"

#include "core/AnalityManager.h"
#include "engine/BaseWidgetWindow.h"
#include "engine/BluryWindow.h"
#include "engine/NoDataView.h"
#include "engine/WidgetContentView.h"
#include "engine/editing/EditingModeBackWindowController.h"
#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "uikit/Localization.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>

namespace {

// Menu titles are keys of the strings table.
QString menuText(const char *key) { return Localization::localized(QString::fromUtf8(key)); }

// Tag 0 gives 0.75 and tag 2 gives 1.5; tag 1 and anything unknown give 1.0. The tags are the
// positions of Small, Normal and Large in the size submenu.
double scaleForTag(int tag) { return tag == 0 ? 0.75 : (tag == 2 ? 1.5 : 1.0); }

} // namespace

BaseWindowController::BaseWindowController(const QString &nibName, BaseWindowControllerScreenDelegate *screenDelegate,
                                           QObject *parent)
    : QObject(parent), m_nibName(nibName), m_screenDelegate(screenDelegate)
{
}

BaseWindowController::~BaseWindowController()
{
    if (m_window) {
        // The window outlives this body; its last events must not reach a half-destroyed filter.
        m_window->removeEventFilter(this);
        m_window->viewport()->removeEventFilter(this);
        m_window->hide();
    }
    // The blur window was given the widget window as its parent window, so it is destroyed here,
    // while m_window still exists, whatever the order of the members.
    m_blurWindow.reset();
}

// Builds the name from the runtime class and removes each "Window" in it: a BaseWindowController
// would report "BaseController".
QString BaseWindowController::analityName() const
{
    QString name = QString::fromLatin1(metaObject()->className());
    return name.remove(QStringLiteral("Window"));
}

// With this null result setUp() gives up, so a widget kind has to supply its own content.
WidgetContentView *BaseWindowController::makeContentView() { return nullptr; }

WidgetContentView *BaseWindowController::widgetContentView() const { return m_contentView.data(); }

NoDataView *BaseWindowController::popoverHandler() const { return m_popoverHandler.data(); }

void BaseWindowController::setPopoverHandler(NoDataView *view) { m_popoverHandler = view; }

QWidget *BaseWindowController::highlightWindow() const { return m_window.get(); }

// Returns false, with no window left behind, when there is no content to show.
bool BaseWindowController::setUp()
{
    m_window = std::make_unique<BaseWidgetWindow>(this);
    WidgetContentView *content = makeContentView();
    if (!content) {
        qWarning().noquote() << QStringLiteral("[WIDGETS] no content view for layout \"%1\"").arg(m_nibName);
        m_window.reset();
        return false;
    }
    m_contentView = content;
    content->setIsDemo(m_isDemo);
    // A handler set before setUp() wins over one found inside the content.
    if (!m_popoverHandler)
        m_popoverHandler = content->findChild<NoDataView *>();
    m_window->setContentView(content);
    // The size is taken over before the filter is installed, so this resize does not run the
    // Resize branch of eventFilter().
    m_window->resize(content->size());
    m_window->installEventFilter(this);
    // Qt runs the filter installed last first. This one therefore sees a press before the window's
    // own filter on the same surface, which consumes it.
    m_window->viewport()->installEventFilter(this);
    // A widget locked before set-up gets its blur window here, now that there is a window to put
    // it behind.
    updateBlurView();
    windowDidLoad();
    return true;
}

// Hands the content to the caller without a parent. The window stays, but later scale and look
// changes no longer reach the view.
WidgetContentView *BaseWindowController::takeWidgetContentView()
{
    WidgetContentView *view = m_window ? m_window->takeContentView() : nullptr;
    m_contentView = nullptr;
    return view;
}

QRectF BaseWindowController::frame() const { return m_window ? m_window->frame() : QRectF(); }

void BaseWindowController::setFrame(const QRectF &frame)
{
    if (m_window)
        m_window->setFrame(frame, true);
}

void BaseWindowController::showWindow()
{
    if (!m_window)
        return;
    m_window->show();
    QPointer<BaseWindowController> self(this);
    // The scale is applied again on a later turn of the main loop, after the show has gone
    // through. The guarded pointer covers a controller deleted before that turn comes.
    MainQueue::async([self] {
        if (self)
            self->setScale(self->m_scale);
    }, this);
}

void BaseWindowController::close()
{
    if (m_blurWindow)
        m_blurWindow->orderOut();
    if (m_editingWindowController)
        m_editingWindowController->close();
    if (m_window)
        m_window->close();
    // Emitted last, once the blur, the editing frame and the window have been dealt with; nothing
    // here touches the controller afterwards.
    Q_EMIT closed();
}

// The menu is built on first use, with titles taken from the state at that moment. Later state
// changes reach it through madeMenuItem().
QMenu *BaseWindowController::widgetControlMenu()
{
    if (!m_menu)
        createWidgetControlMenu();
    return m_menu.get();
}

QMenu *BaseWindowController::widgetScaleSubmenu()
{
    // Called for its side effect: m_scaleMenu is null until the whole menu has been built.
    widgetControlMenu();
    return m_scaleMenu;
}

void BaseWindowController::createWidgetControlMenu()
{
    m_menu = std::make_unique<QMenu>();
    // The tag is stored as the action's data, which is how madeMenuItem() finds an entry again
    // whatever its translated title.
    auto add = [this](QMenu *menu, const char *key, int tag, void (BaseWindowController::*slot)()) {
        QAction *a = menu->addAction(menuText(key));
        a->setData(tag);
        if (slot)
            connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add(m_menu.get(), "Remove the widget from desktop", 0, &BaseWindowController::closeWidgetFromMenu);
    add(m_menu.get(), "Remove all widget from desktop", 0, &BaseWindowController::closeAllWidgetFromMenu);
    add(m_menu.get(), m_locked ? "Unlock" : "Lock", TagLock, &BaseWindowController::lockOnScreen);
    add(m_menu.get(), "Restore defaults", TagRestore, &BaseWindowController::restoreDefaultPosition);
    // The title names the look a click leads to, not the present one: a white widget offers
    // "Dark".
    add(m_menu.get(), m_isWhite ? "Dark" : "White", TagChangeUI, &BaseWindowController::changeApereance);
    m_scaleMenu = new QMenu(menuText("Size"), m_menu.get());
    QAction *sizeItem = m_menu->addMenu(m_scaleMenu);
    sizeItem->setData(int(TagSize));
    const char *sizes[] = {"Small", "Normal", "Large"};
    for (int tag = 0; tag < 3; ++tag) {
        QAction *a = m_scaleMenu->addAction(menuText(sizes[tag]));
        a->setData(tag);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, tag] { changeSize(tag); });
    }
    for (QAction *extra : widgetMenuItems()) {
        // The menu becomes the parent of the extra actions, so they are deleted together with it.
        extra->setParent(m_menu.get());
        m_menu->addAction(extra);
    }
    m_menu->addSeparator();
    m_templatesMenu = new QMenu(menuText("Widget templates"), m_menu.get());
    QAction *templatesItem = m_menu->addMenu(m_templatesMenu);
    templatesItem->setData(int(TagTemplates));
    add(m_menu.get(), "Customize widget", TagCustomize, &BaseWindowController::openCustomizationControllerFromMenu);
    add(m_menu.get(), m_isInEditingMode ? "Stop Editing" : "Start Editing", TagEditing,
        &BaseWindowController::changeEditingMode);
    // willShowMenu() blocks frame changes while the menu is open. The block lasts another 500 ms
    // after hiding, during which the window still ignores setFrame(); a mouse release on the
    // widget lifts it sooner.
    connect(m_menu.get(), &QMenu::aboutToHide, this, [this] {
        QPointer<BaseWindowController> self(this);
        MainQueue::after(500, [self] {
            if (self && self->widgetWindow())
                self->widgetWindow()->setBlockChangePosition(false);
        }, this);
    });
}

QAction *BaseWindowController::menuItem(int tag)
{
    widgetControlMenu();
    return madeMenuItem(tag);
}

// Looks an entry up without building the menu, so a setter that runs before the menu's first use
// does not create it. Null means no menu or no such tag.
QAction *BaseWindowController::madeMenuItem(int tag) const
{
    if (!m_menu)
        return nullptr;
    // Searches the top level only, so the size entries, which carry 0 to 2 as data, cannot be
    // mistaken for main entries. The first match wins.
    for (QAction *a : m_menu->actions())
        if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == tag)
            return a;
    return nullptr;
}

void BaseWindowController::willShowMenu()
{
    // Drags are ignored while this is false; entering the widget or pressing on it sets it again.
    m_mouseOnWidget = false;
    if (m_window)
        m_window->setBlockChangePosition(true);
    if (QAction *a = menuItem(TagChangeUI))
        a->setText(menuText(m_isWhite ? "Dark" : "White"));
    if (m_templatesMenu) {
        // The rows are rebuilt at each opening, so templates added or removed since the last one
        // show up.
        m_templatesMenu->clear();
        // Rows carry the template's key, not its title: two templates saved
        // within the same second share a title.
        const auto items = m_screenDelegate ? m_screenDelegate->widgetTemplates()
                                            : QList<BaseWindowControllerScreenDelegate::TemplateMenuItem>();
        for (const auto &item : items) {
            QAction *a = m_templatesMenu->addAction(item.title);
            a->setCheckable(true);
            a->setChecked(item.isCurrent);
            a->setData(item.key);
            const QString key = item.key;
            connect(a, &QAction::triggered, this, [this, key] { didSelectTemplate(key); });
        }
        // A disabled row keeps the submenu from being empty.
        if (items.isEmpty())
            m_templatesMenu->addAction(QStringLiteral("No templates"))->setEnabled(false);
    }
}

// The window calls this just before it pops the menu up, on a Ctrl-click as well as on a context
// menu request.
void BaseWindowController::prepareMenuForOpening()
{
    widgetControlMenu();
    // Everything is enabled first and the exceptions are switched off after it; the other way
    // round this loop would undo them.
    for (QAction *a : m_menu->actions())
        a->setEnabled(true);
    if (QAction *restore = menuItem(TagRestore))
        restore->setEnabled(m_screenDelegate && m_screenDelegate->canWidgetRestoreDefaultPosition(this));
    if (m_scaleMenu) {
        const QList<QAction *> items = m_scaleMenu->actions();
        for (QAction *a : items) {
            const int tag = a->data().toInt();
            a->setChecked(false);
            // Without a delegate no size can be chosen.
            const bool allowed = m_screenDelegate && m_screenDelegate->canWidgetChangeScale(this, scaleForTag(tag));
            a->setEnabled(allowed);
        }
        // The three scales are exact in binary, so plain comparison works. A scale in between,
        // such as 1.2, leaves -1 and no size is checked.
        int checked = -1;
        if (m_scale == 1.0)
            checked = 1;
        else if (m_scale == 0.75)
            checked = 0;
        else if (m_scale == 1.5)
            checked = 2;
        for (QAction *a : items)
            if (a->data().toInt() == checked)
                a->setChecked(true);
    }
    willShowMenu();
}

// The argument is the template's key from the menu row, not its title.
void BaseWindowController::didSelectTemplate(const QString &name)
{
    if (m_screenDelegate)
        m_screenDelegate->applyTemplate(name);
}

void BaseWindowController::setLocked(bool locked)
{
    m_locked = locked;
    if (m_window)
        m_window->setLevel(locked ? WindowLevels::Level::AboveNormal : WindowLevels::Level::BelowNormal);
    // Only an existing blur window needs the new level. One made by updateBlurView() below starts
    // at AboveNormal, which fits because it is made only for a locked widget.
    if (m_blurWindow)
        m_blurWindow->setLevel(locked ? WindowLevels::Level::AboveNormal : WindowLevels::Level::BelowNormal);
    if (QAction *a = madeMenuItem(TagLock))
        a->setText(menuText(locked ? "Unlock" : "Lock"));
    updateBlurView();
    if (m_screenDelegate)
        m_screenDelegate->widgetSetLockedState(this, locked);
    if (m_editingWindowController)
        m_editingWindowController->reconfigurateView();
}

// Changes the look on this side only; the delegate is not told here, changeApereance() does that
// for a change made from the menu.
void BaseWindowController::setIsWhite(bool white)
{
    m_isWhite = white;
    if (QAction *a = madeMenuItem(TagChangeUI))
        a->setText(menuText(white ? "Dark" : "White"));
    updateBlurView();
    updateAppereance();
    if (m_editingWindowController)
        m_editingWindowController->reconfigurateView();
}

void BaseWindowController::setIsInEditingMode(bool on)
{
    m_isInEditingMode = on;
    // A long press still being timed must not act once the mode has changed.
    invalidateLongPressTimer();
    updateBlurView();
    if (m_menu && m_menu->actions().size() >= 6)
        if (QAction *a = madeMenuItem(TagEditing))
            a->setText(menuText(on ? "Stop Editing" : "Start Editing"));
    // The editing frame is made the first time editing starts and kept afterwards, so stopping
    // only calls stopEditing() on it. Without a window none is made, hence the second check below.
    if (on && !m_editingWindowController)
        makeEditingWindowController();
    if (m_editingWindowController) {
        if (on)
            m_editingWindowController->startEditing(m_mouseOnWidget);
        else
            m_editingWindowController->stopEditing();
        m_editingWindowController->reconfigurateView();
    }
}

EditingModeBackWindowController *BaseWindowController::makeEditingWindowController()
{
    if (!m_window)
        return nullptr;
    // The editing frame: its window reports the pointer back here.
    m_editingWindowController = std::make_unique<EditingModeBackWindowController>(this);
    EditingModeBackWindowController &editing = *m_editingWindowController;
    editing.window()->setDragDelegate(this);
    // Works through m_editingWindowController, so that member has to be assigned before this call.
    updateDragIndicatorPos();
    editingWindowDidLoad(editing);
    // Customisation comes after a kind's own settings button.
    if (m_contentView && m_contentView->hasAppereance()) {
        // The button's callback is held by the editing frame, so it checks that the controller
        // still exists.
        QPointer<BaseWindowController> self(this);
        editing.addCustomizationButton([self] {
            if (!self)
                return;
            self->openCustomizationController();
            AnalityManager::logEvent(QStringLiteral("Customize_widget"),
                                     {{QStringLiteral("type"), QStringLiteral("Button")},
                                      {QStringLiteral("source"), QStringLiteral("desktop")}});
        });
    }
    // The frame starts with the right marking even before the first drag, for a widget that
    // already stands where it may not.
    if (m_screenDelegate)
        editing.setIsWrongPlace(!m_screenDelegate->canWidgetMoveToPosition(this, frame()));
    editing.updateActionState();
    return m_editingWindowController.get();
}

void BaseWindowController::setScale(double scale)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // infinity is caught by the second test.
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    m_scale = scale;
    if (m_popoverHandler)
        m_popoverHandler->setScale(scale);
    if (m_contentView)
        m_contentView->setScale(scale);
    if (m_window)
        m_window->setScale(scale);
    // Comes last, so the editing frame is set up again from a content and window that already have
    // the new scale.
    if (m_editingWindowController)
        m_editingWindowController->reconfigurateView();
}

void BaseWindowController::setWidgetLevel(int code)
{
    m_currentWidgetLevel = code;
    // Codes 0 and 1 bring the window back to full opacity; any other code leaves the opacity as it
    // is.
    if ((code == 0 || code == 1) && m_window)
        m_window->setAlphaValue(1.0);
    if (m_editingWindowController)
        m_editingWindowController->updateActionState();
}

// Only stores the look; it shows at the next updateAppereance().
void BaseWindowController::setWidgetAppereance(std::shared_ptr<WidgetAppereanceInfo> appearance)
{
    m_appearance = std::move(appearance);
}

void BaseWindowController::setSupportMultipleDesktops(bool on)
{
    if (m_window)
        m_window->setSupportMultipleDesktops(on);
    // A blur window made later copies the setting from the widget window in updateBlurView().
    if (m_blurWindow)
        m_blurWindow->setSupportMultipleDesktops(on);
}

void BaseWindowController::updateAppereance()
{
    updateBlurView();
    if (m_popoverHandler)
        m_popoverHandler->setWhite(m_isWhite);
    if (m_window)
        m_window->setIsWhite(m_isWhite);
    if (!m_contentView)
        return;
    // Without a look of its own the widget is drawn with the content's default. The default is not
    // stored, so m_appearance stays null and a look set later takes over.
    if (m_appearance)
        m_contentView->updateAppereance(m_appearance, m_isWhite);
    else if (auto fallback = m_contentView->defaultAppereance())
        m_contentView->updateAppereance(fallback, m_isWhite);
}

QRectF BaseWindowController::blurParrentFrame() const { return frame(); }

// Safe to call after any change of lock, mode, look or geometry: it works everything out anew from
// the current state.
void BaseWindowController::updateBlurView()
{
    // The blur belongs to a locked widget at rest and disappears while it is being edited.
    const bool wanted = m_locked && !m_isInEditingMode;
    if (!m_blurWindow) {
        // Nothing is made until the blur is first needed. After that the window is kept and only
        // faded to 0 when unwanted.
        if (!wanted || !m_window)
            return;
        // A borderless, input-less window kept just below the widget.
        m_blurWindow = std::make_unique<BluryWindow>();
        m_blurWindow->setAlphaValue(0.0); // shown below, once laid out
        m_blurWindow->setParentWindow(m_window.get());
        m_blurWindow->setLevel(WindowLevels::Level::AboveNormal);
        m_blurWindow->setSupportMultipleDesktops(m_window->supportMultipleDesktops());
    }
    const QRectF parent = blurParrentFrame();
    // Reaches 14 points past the widget on each side: a 200 x 100 frame at (100, 100) becomes 228
    // x 128 at (86, 86).
    QRectF rect = parent.adjusted(-14, -14, 14, 14);
    // If the delegate finds no room for the wide margin, or there is no delegate, the margin
    // shrinks to 8 points: 216 x 116 at (92, 92) for the same frame.
    if (!m_screenDelegate || !m_screenDelegate->canWidgetMoveToPosition(this, rect))
        rect = parent.adjusted(-8, -8, 8, 8);
    m_blurWindow->setFrame(rect, false);
    // The tint contrasts with the ink: black at 20 % behind light ink, white behind dark.
    QColor tint = m_isWhite ? QColor(Qt::black) : QColor(Qt::white);
    tint.setAlphaF(0.2f);
    m_blurWindow->setColor(tint);
    m_blurWindow->setAlphaValue(wanted ? 1.0 : 0.0);
}

// At most one timer is held. A different one replaces and deletes the old; passing the same timer
// again leaves it running.
void BaseWindowController::setLongPressTimer(QTimer *timer)
{
    if (m_longPressTimer && m_longPressTimer != timer)
        invalidateLongPressTimer();
    m_longPressTimer = timer;
}

void BaseWindowController::invalidateLongPressTimer()
{
    if (!m_longPressTimer)
        return;
    QTimer *timer = m_longPressTimer.data();
    // Cleared before the timer is stopped, so a nested call finds nothing to do. deleteLater()
    // also allows this to run from inside the timer's own timeout.
    m_longPressTimer = nullptr;
    timer->stop();
    timer->deleteLater();
}

void BaseWindowController::mouseExited()
{
    invalidateLongPressTimer();
    mouseExitedFromWorkingLocation();
}

// Only watches: no branch consumes an event, so the window and the content still receive them as
// usual.
bool BaseWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_window)
        return QObject::eventFilter(watched, event);
    if (watched == m_window.get()) {
        switch (event->type()) {
        case QEvent::Resize:
            if (m_editingWindowController) {
                // Judge the new size once the resize is through.
                QPointer<BaseWindowController> self(this);
                MainQueue::async([self] {
                    if (self && self->m_editingWindowController && self->m_screenDelegate)
                        self->m_editingWindowController->setIsWrongPlace(
                            !self->m_screenDelegate->canWidgetMoveToPosition(self, self->frame()));
                }, this);
            }
            // The editing frame and the blur are separate windows, so they have to be placed again
            // whenever the widget's window moves or resizes.
            updateDragIndicatorPos();
            updateBlurView();
            break;
        case QEvent::Move:
            updateDragIndicatorPos();
            updateBlurView();
            break;
        case QEvent::Show:
            if (m_blurWindow)
                m_blurWindow->updateVisibility();
            if (m_editingWindowController)
                m_editingWindowController->updateWindowVisibility();
            break;
        case QEvent::Hide:
            if (m_blurWindow)
                m_blurWindow->orderOut();
            if (m_editingWindowController)
                m_editingWindowController->updateWindowVisibility();
            break;
        case QEvent::Leave:
            mouseExited();
            break;
        default:
            break;
        }
    } else if (watched == m_window->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *press = static_cast<QMouseEvent *>(event);
            // A long press is timed only for a plain left press outside editing mode; a Ctrl-click
            // opens the menu, and in editing mode a press starts a drag.
            if (press->button() == Qt::LeftButton && !(press->modifiers() & Qt::ControlModifier)
                && !m_isInEditingMode)
                startCheckLongPress(press->position());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            invalidateLongPressTimer();
        }
    }
    return QObject::eventFilter(watched, event);
}

// --- actions ---------------------------------------------------------------

void BaseWindowController::closeWidgetFromMenu() { closeWidget(); }

void BaseWindowController::closeWidget()
{
    if (m_screenDelegate)
        m_screenDelegate->widgetRequestsClose(this);
    AnalityManager::logEvent(QStringLiteral("remove_widget"), {{QStringLiteral("widget"), analityName()}});
}

void BaseWindowController::closeAllWidgetFromMenu()
{
    if (m_screenDelegate)
        m_screenDelegate->widgetRequestsCloseAllWidgets(this);
    AnalityManager::logEvent(QStringLiteral("remove_all_widget"), {{QStringLiteral("widget"), analityName()}});
}

// Asks for editing mode before the change. While editing is on, a freshly locked widget shows no
// blur; it appears when editing stops.
void BaseWindowController::lockOnScreen()
{
    if (!m_isInEditingMode)
        needStartEditMode();
    setLocked(!m_locked);
    // m_locked has already flipped here, so the event names the state just reached.
    AnalityManager::logEvent(m_locked ? QStringLiteral("lock_widget") : QStringLiteral("unlock_widget"),
                             {{QStringLiteral("widget"), analityName()}});
}

void BaseWindowController::restoreDefaultPosition()
{
    if (m_screenDelegate)
        m_screenDelegate->widgetRequestsRestoreDefaultPosition(this);
}

void BaseWindowController::changeApereance()
{
    if (!m_isInEditingMode)
        needStartEditMode();
    setIsWhite(!m_isWhite);
    // Told after the change, so the delegate finds the new look when it asks for it.
    if (m_screenDelegate)
        m_screenDelegate->widgetRequestsChangeAppereance(this);
}

void BaseWindowController::changeSize(int tag) { changeScaleTo(scaleForTag(tag)); }

// Only makes the request: m_scale stays as it was until setScale() is called.
void BaseWindowController::changeScaleTo(double scale)
{
    if (!m_isInEditingMode)
        needStartEditMode();
    if (m_screenDelegate)
        m_screenDelegate->widgetRequestsChangeScale(this, scale);
    AnalityManager::logEvent(QStringLiteral("scale.changed"), {{QStringLiteral("scale"), scale}});
}

// Steps back to normal size only: from 0.75 or 1.5 it requests 1.0 if the delegate allows it and
// returns true. At 1.0 it returns false. True means the request was sent, not that the scale has
// changed.
bool BaseWindowController::changeScaleToNext()
{
    const double before = m_scale;
    if (m_scale != 1.0 && m_screenDelegate && m_screenDelegate->canWidgetChangeScale(this, 1.0)) {
        changeScaleTo(1.0);
        return before != 1.0;
    }
    return false;
}

void BaseWindowController::changeEditingMode()
{
    invalidateLongPressTimer();
    if (m_screenDelegate)
        m_screenDelegate->widgetRequestChangeEditingMode(this);
}

// The request itself carries no direction, so this check keeps it from being sent when the widget
// is already being edited.
void BaseWindowController::needStartEditMode()
{
    if (!m_isInEditingMode)
        changeEditingMode();
}

void BaseWindowController::openCustomizationController()
{
    if (m_screenDelegate)
        m_screenDelegate->openCustomizationWindowFor(this);
}

void BaseWindowController::openCustomizationControllerFromMenu()
{
    openCustomizationController();
    AnalityManager::logEvent(QStringLiteral("Customize_widget"),
                             {{QStringLiteral("type"), QStringLiteral("Menu")}, {QStringLiteral("source"), QStringLiteral("desktop")}});
}

// --- pointer ---------------------------------------------------------------

void BaseWindowController::mouseEnter()
{
    m_mouseOnWidget = true;
    // Uses the lookup that does not build the menu, so merely passing over a widget does not
    // create one.
    if (QAction *restore = madeMenuItem(TagRestore))
        restore->setEnabled(m_screenDelegate && m_screenDelegate->canWidgetRestoreDefaultPosition(this));
    if (m_screenDelegate)
        m_screenDelegate->mouseHoveredOnWidget(this);
    // Without a compositor the editing frame is only a ring over the widget's
    // edges, and the widget window itself takes the pointer inside it.
    if (m_isInEditingMode && m_editingWindowController)
        m_editingWindowController->setMouseOnBack(true);
}

void BaseWindowController::mouseDoubleClicked() { needStartEditMode(); }

// Works out the frame for a pointer position; the size never changes. Pressed at (110, 120) on a
// frame at (100, 100) the offset is (10, 20), so a pointer at (150, 160) asks for the origin (140,
// 140).
QRectF BaseWindowController::widgetPositionForMove(const QPointF &point) const
{
    const QRectF current = frame();
    QPointF origin = point - m_dragStartOffset;
    if (!m_isGridOff) {
        // With the grid on, a shift under one point on both axes counts as no move, so the widget
        // is not snapped elsewhere by a mere click.
        if (std::abs(origin.x() - current.x()) < 1 && std::abs(origin.y() - current.y()) < 1)
            return current;
        if (m_screenDelegate)
            origin = m_screenDelegate->widgetCalculateGridPosition(const_cast<BaseWindowController *>(this), origin);
    }
    return QRectF(origin, current.size());
}

void BaseWindowController::mouseDownAtGlobalPosition(const QPointF &point)
{
    m_mouseOnWidget = true;
    // A drag never opens the no-data pop-up, and closes one that is open.
    if (m_popoverHandler)
        m_popoverHandler->setDeniedShowPopup(true);
    NotificationCenter::defaultCenter().post(QStringLiteral("close_required_window"));
    m_dragStartRect = frame();
    // Keeps the grabbed spot under the pointer during the drag. Frames are y-up, so topLeft() is
    // the corner with the smallest y, the lower left one on screen.
    m_dragStartOffset = point - m_dragStartRect.topLeft();
    m_dragActive = true;
    windowStartMove();
    if (m_screenDelegate)
        m_screenDelegate->mouseDownOnWidget(this);
}

void BaseWindowController::mouseDraggedWithScreenPosition(const QPointF &point)
{
    // Needs a press recorded by mouseDownAtGlobalPosition() and editing mode still on; the editing
    // frame's drags rely on this check too.
    if (!m_mouseOnWidget || !m_dragActive || !m_isInEditingMode || !m_window)
        return;
    const QRectF target = widgetPositionForMove(point);
    m_window->setFrame(target, false);
    // A forbidden place does not stop the drag, it is only marked; the release decides whether the
    // widget may stay.
    if (m_screenDelegate && m_editingWindowController)
        m_editingWindowController->setIsWrongPlace(!m_screenDelegate->canWidgetMoveToPosition(this, target));
    updateDragIndicatorPos();
}

void BaseWindowController::mouseUpInWorkingLocation()
{
    // While the widget is being scaled the drag stays active past this release.
    if (!m_isScaleInProgress)
        m_dragActive = false;
    // Has to come before the frame is put back below, because a blocked window ignores setFrame().
    if (m_window)
        m_window->setBlockChangePosition(false);
    if (m_screenDelegate)
        m_screenDelegate->mouseUpOnWidget(this);
    if (m_popoverHandler)
        m_popoverHandler->setDeniedShowPopup(false);
    windowEndMove();
    if (m_screenDelegate) {
        // The widget stays where it was dropped if the place is allowed, or if no start frame was
        // recorded to return to. Otherwise it jumps back to where the drag began.
        if (m_screenDelegate->canWidgetMoveToPosition(this, frame()) || m_dragStartRect.isEmpty())
            UserDefaults::standard().setBool(QStringLiteral("didSkinChange"), true);
        else if (m_window)
            m_window->setFrame(m_dragStartRect, false);
    }
    updateDragIndicatorPos();
    if (m_isInEditingMode && m_editingWindowController)
        m_editingWindowController->keepOnTop();
}

// --- editing frame ------------------------------------------------------------

DragIndicatorWindow *BaseWindowController::dragIndicatorWindow() const
{
    // Null until editing has started once, since the frame is made then.
    return m_editingWindowController ? m_editingWindowController->window() : nullptr;
}

void BaseWindowController::updateDragIndicatorPos()
{
    if (m_editingWindowController)
        m_editingWindowController->updateFrame(frame());
}

void BaseWindowController::setIsScaleInProgress(bool running)
{
    m_isScaleInProgress = running;
    // The delegate is told whether scaling has ended, hence the inverted flag.
    if (m_screenDelegate)
        m_screenDelegate->widgetDidEndLiveResize(this, !running);
    // Counts the pointer as on the widget again after scaling, since a drag is refused without
    // that.
    if (!running)
        m_mouseOnWidget = true;
}

void BaseWindowController::needScaleToScreenPoint(const QPointF &point, int side, const QRectF &windowStartFrame)
{
    if (m_screenDelegate)
        m_screenDelegate->widgetNeedScaleTo(this, point, side, windowStartFrame);
}

// The editing frame counts as part of the widget, so entering it is the same as entering the
// widget's window.
void BaseWindowController::mouseEnteredToDragIndicatorWindowAtPoint(const QPointF &) { mouseEnter(); }

void BaseWindowController::mouseDownInDragIndicatorWindowAtPoint(const QPointF &point)
{
    if (m_isInEditingMode)
        mouseDownAtGlobalPosition(point);
}

void BaseWindowController::mouseDraggedInDragIndicatorWindowAtPoint(const QPointF &point)
{
    mouseDraggedWithScreenPosition(point);
}

void BaseWindowController::mouseUpInDragIndicatorWindowAtPoint(const QPointF &)
{
    // A release with no press recorded before it is ignored, so it cannot move the widget back to
    // an old start frame.
    if (m_dragActive)
        mouseUpInWorkingLocation();
}

// Unlike mouseExited() this leaves a long-press timer alone.
void BaseWindowController::mouseExitedFromDragIndicatorWindowAtPoint(const QPointF &) { mouseExitedFromWorkingLocation(); }
