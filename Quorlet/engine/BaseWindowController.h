#pragma once

#include "engine/BaseWindowControllerScreenDelegate.h"
#include "engine/DragIndicatorWindow.h"
#include "engine/magnets/HighlightedCornerWindowController.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <memory>

class BaseWidgetWindow;
class BluryWindow;
class EditingModeBackWindowController;
class NoDataView;
class QAction;
class QTimer;
class QMenu;
class WidgetAppereanceInfo;
class WidgetContentView;

// Base of every widget's window controller (one subclass per widget kind).
//
// Two-phase set-up: a subclass constructor only stores what it is given; the
// factory then calls setUp(), which builds the window, asks the subclass for its
// content view (makeContentView) and menu items (widgetMenuItems) and runs
// windowDidLoad(). Virtual calls never happen from a constructor.
//
// The controller owns its window, its content view (through the window) and,
// in subclasses, its view model. Requests that concern the layout go to the
// screen delegate (the widget's router), held without ownership.
class BaseWindowController : public QObject, public HighlightedCornerWindowController, public DragIndicatorWindowDelegate
{
    Q_OBJECT
public:
    // Context menu item tags.
    enum MenuTag { TagLock = 1, TagRestore = 2, TagChangeUI = 3, TagSize = 4, TagEditing = 5,
                   TagCustomize = 6, TagTemplates = 7 };

    BaseWindowController(const QString &nibName, BaseWindowControllerScreenDelegate *screenDelegate,
                         QObject *parent = nullptr);
    ~BaseWindowController() override;

    // Second phase; returns false when the window could not be built.
    bool setUp();
    // A preview (a card, a theme picture, the customisation window): its
    // content view is marked as a demonstration before the kind's set-up
    // runs, so that it shows demonstration data and asks no service. Set
    // before setUp().
    void setIsDemo(bool demo) { m_isDemo = demo; }
    bool isDemo() const { return m_isDemo; }

    QString nibName() const { return m_nibName; }
    BaseWindowControllerScreenDelegate *screenDelegate() const { return m_screenDelegate; }
    void setScreenDelegate(BaseWindowControllerScreenDelegate *d) { m_screenDelegate = d; }
    WidgetContentView *widgetContentView() const;
    // Detaches the content view (previews take it over); the caller owns it then.
    WidgetContentView *takeWidgetContentView();
    BaseWidgetWindow *widgetWindow() const { return m_window.get(); }
    // Magnet highlights are drawn over the widget window.
    QWidget *highlightWindow() const override;
    // The widget's menu is made the first time it is asked for: most widgets
    // never open theirs, and a menu with its actions and submenus costs tens of
    // kilobytes a widget.
    QMenu *widgetControlMenu();
    QMenu *widgetScaleSubmenu();
    // The no-data placeholder of kinds that have one (found in the content view
    // when the window is built): no pop-up opens from it while a drag runs, and
    // it follows the widget's scale and form.
    NoDataView *popoverHandler() const;
    void setPopoverHandler(NoDataView *view);
    // Class name without "Window" ("CPUWindow" -> "CPU") for usage events.
    QString analityName() const;

    bool locked() const { return m_locked; }
    bool isWhite() const override { return m_isWhite; }
    double scale() const { return m_scale; }
    bool isInEditingMode() const { return m_isInEditingMode; }
    bool isGridOff() const { return m_isGridOff; }
    bool isOverlayOff() const { return m_isOverlayOff; }
    int currentWidgetLevel() const { return m_currentWidgetLevel; }
    std::shared_ptr<WidgetAppereanceInfo> widgetAppereance() const { return m_appearance; }
    QColor whiteColor() const { return m_whiteColor.isValid() ? m_whiteColor : QColor(Qt::white); }
    QColor blackColor() const { return m_blackColor.isValid() ? m_blackColor : QColor(Qt::black); }
    void setWhiteColor(const QColor &c) { m_whiteColor = c; }
    void setBlackColor(const QColor &c) { m_blackColor = c; }
    virtual QColor currentColor() const { return m_isWhite ? whiteColor() : blackColor(); }

    // The window frame in y-up global points; the zero rectangle without a window.
    QRectF frame() const;
    void setFrame(const QRectF &frame);

    void showWindow();
    void close();

    void setLocked(bool locked);
    void setIsWhite(bool white);
    void setIsInEditingMode(bool on);
    virtual void setScale(double scale);
    void setWidgetLevel(int code);
    void setWidgetAppereance(std::shared_ptr<WidgetAppereanceInfo> appearance);
    void setIsGridOff(bool off) { m_isGridOff = off; }
    void setIsOverlayOff(bool off) { m_isOverlayOff = off; }
    void setSupportMultipleDesktops(bool on);
    virtual void updateAppereance();
    // The tinted backing under a locked widget: its frame follows the window
    // (grown by 14 points, or by 8 where 14 would be refused), its tint the
    // form; shown only while locked and out of editing mode. The window is
    // made the first time it is wanted: most widgets are never locked.
    void updateBlurView();
    BluryWindow *blurWindow() const { return m_blurWindow.get(); }
    // A kind that detects long presses keeps its timer here; the base stops it
    // at a release, when the pointer leaves and when editing mode toggles.
    QTimer *longPressTimer() const { return m_longPressTimer.data(); }
    void setLongPressTimer(QTimer *timer);
    void invalidateLongPressTimer();
    void mouseExited();

    // Menu actions.
    void closeWidgetFromMenu();
    void closeWidget();
    void closeAllWidgetFromMenu();
    void lockOnScreen();
    void restoreDefaultPosition();
    void changeApereance();
    void changeSize(int tag);
    void changeScaleTo(double scale);
    bool changeScaleToNext();
    void changeEditingMode();
    void needStartEditMode();
    void openCustomizationController();
    void openCustomizationControllerFromMenu();

    // Refreshes titles, enabled states and the templates submenu before the
    // menu shows (also run when the menu opens).
    virtual void willShowMenu();
    void prepareMenuForOpening();
    QAction *menuItem(int tag);

    // Pointer handling, in y-up global points; the window forwards its events here.
    void mouseEnter();
    void mouseDownAtGlobalPosition(const QPointF &yUpPoint);
    void mouseDraggedWithScreenPosition(const QPointF &yUpPoint);
    void mouseUpInWorkingLocation();
    void mouseDoubleClicked();
    QRectF widgetPositionForMove(const QPointF &yUpPoint) const;

    // Editing mode: the frame over the widget (tint, handles, action panel).
    // It is made when editing mode first starts (many widgets never see it)
    // and from then on follows the widget on every move; null before that.
    EditingModeBackWindowController *editingWindowController() const { return m_editingWindowController.get(); }
    DragIndicatorWindow *dragIndicatorWindow() const;
    void updateDragIndicatorPos();
    bool dragActive() const { return m_dragActive; }
    bool isScaleInProgress() const { return m_isScaleInProgress; }
    void setIsScaleInProgress(bool running);
    // A resize handle was dragged; the router scales the widget by it.
    void needScaleToScreenPoint(const QPointF &yUpPoint, int side, const QRectF &windowStartFrame);

    // DragIndicatorWindowDelegate: the editing frame's pointer reports.
    void mouseEnteredToDragIndicatorWindowAtPoint(const QPointF &point) override;
    void mouseDownInDragIndicatorWindowAtPoint(const QPointF &point) override;
    void mouseDraggedInDragIndicatorWindowAtPoint(const QPointF &point) override;
    void mouseUpInDragIndicatorWindowAtPoint(const QPointF &point) override;
    void mouseExitedFromDragIndicatorWindowAtPoint(const QPointF &point) override;

Q_SIGNALS:
    void closed();

protected:
    // An item of the menu if the menu has been made, else null: for updates
    // that a menu made later takes from the current state anyway.
    QAction *madeMenuItem(int tag) const;
    // Builds the variant's content view at its design size; the window takes it over.
    virtual WidgetContentView *makeContentView();
    // The kind's own menu items, placed after "Size". The menu takes ownership.
    virtual QList<QAction *> widgetMenuItems() { return {}; }
    // Runs at the end of setUp(), when window, content view and menu exist.
    virtual void windowDidLoad() {}
    // Runs once the editing frame exists, before the customisation button is
    // added: a kind adds its settings button or adjusts the frame here.
    virtual void editingWindowDidLoad(EditingModeBackWindowController &editing) { Q_UNUSED(editing); }
    virtual void windowStartMove() {}
    virtual void windowEndMove() {}
    // The frame the blur backing is laid around; the window frame by default.
    virtual QRectF blurParrentFrame() const;
    // A plain press outside editing mode (window point); the base starts no long press.
    virtual void startCheckLongPress(const QPointF &localPoint) { Q_UNUSED(localPoint); }
    virtual void mouseExitedFromWorkingLocation() {}
    // Watches the widget window's moves, visibility and pointer without taking events.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createWidgetControlMenu();
    void didSelectTemplate(const QString &name);

    QString m_nibName;
    BaseWindowControllerScreenDelegate *m_screenDelegate = nullptr;
    std::unique_ptr<BaseWidgetWindow> m_window;
    QPointer<WidgetContentView> m_contentView;
    QPointer<NoDataView> m_popoverHandler;
    std::unique_ptr<QMenu> m_menu;
    QMenu *m_scaleMenu = nullptr;
    QMenu *m_templatesMenu = nullptr;
    std::unique_ptr<BluryWindow> m_blurWindow;
    QPointer<QTimer> m_longPressTimer;
    std::shared_ptr<WidgetAppereanceInfo> m_appearance;
    QColor m_whiteColor;
    QColor m_blackColor;
    bool m_locked = false;
    bool m_isDemo = false;
    bool m_isWhite = true;
    double m_scale = 1.0;
    bool m_isInEditingMode = false;
    bool m_isGridOff = false;
    bool m_isOverlayOff = false;
    int m_currentWidgetLevel = 0;
    bool m_dragActive = false;
    bool m_mouseOnWidget = false;
    QPointF m_dragStartOffset;
    QRectF m_dragStartRect;
    bool m_isScaleInProgress = false;
    // Declared after the window: destroyed before it.
    std::unique_ptr<EditingModeBackWindowController> m_editingWindowController;
    EditingModeBackWindowController *makeEditingWindowController();
};
