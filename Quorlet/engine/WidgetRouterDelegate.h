#pragma once

#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <memory>
#include <optional>

class BaseWindowController;
class SavedWidgetsStorageItems;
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
    // The saved templates of the router's variant, oldest first, read-only.
    virtual QList<std::shared_ptr<const SavedWidgetsStorageItems>> templatesWithRouter(WidgetRouter *router) = 0;
    // The name of the template whose look the router's widget carries, empty when none.
    virtual QString currentTemplateWithRouter(WidgetRouter *router) = 0;
    // That template's id (names of templates saved within one second are equal).
    virtual QString currentTemplateIdWithRouter(WidgetRouter *router) = 0;
    // The router's widget took a new look (none clears it): store and save.
    virtual void updateAppereanceWithRouter(WidgetRouter *router, const std::optional<QJsonObject> &appearance) = 0;
};
