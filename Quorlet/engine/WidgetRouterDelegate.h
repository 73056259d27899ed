#pragma once

#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <optional>

class BaseWindowController;
class WidgetRouter;

// The requests of a widget router to the widget manager (frames in y-up points).
class WidgetRouterDelegate
{
public:
    virtual ~WidgetRouterDelegate() = default;
    virtual bool windowsMovementActivated() const = 0;
    virtual void setWindowsMovementActivated(bool on) = 0;
    virtual void setWidgetsLevel(int code, BaseWindowController *exclude) = 0;
    virtual void toggleEditingMode() = 0;
    virtual void removeWithRouter(WidgetRouter *router) = 0;
    virtual bool canWithRouterMoveWidgetToPosition(WidgetRouter *router, const QRectF &frame) = 0;
    virtual void updateFrameWithRouter(WidgetRouter *router, const QRectF &frame) = 0;
    virtual void updateScaleWithRouter(WidgetRouter *router, double scale) = 0;
    virtual void requestCloseAllWithRouter(WidgetRouter *router) = 0;
    virtual void updateIsWhiteWithRouter(WidgetRouter *router, bool isWhite) = 0;
    virtual void updateIsLockedWithRouter(WidgetRouter *router, bool isLocked) = 0;
    virtual std::optional<QSizeF> unscaledSizeWithRouter(WidgetRouter *router) const = 0;
    virtual void resetCornersForAllWidgetsWithExclude(WidgetRouter *router) = 0;
    virtual void blackoutOtherWidgets(bool dim, WidgetRouter *exclude) = 0;
    virtual void openCustomizationWithRouter(WidgetRouter *router) = 0;
    virtual QStringList templatesWithRouter(WidgetRouter *router) = 0;
    virtual QString currentTemplateWithRouter(WidgetRouter *router) = 0;
};
