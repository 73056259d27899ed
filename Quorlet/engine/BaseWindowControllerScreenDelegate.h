#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QStringList>

class BaseWindowController;

// The requests of a widget window controller to its owner (the widget's router;
// previews use a delegate that does nothing). Frames are y-up global points.
class BaseWindowControllerScreenDelegate
{
public:
    virtual ~BaseWindowControllerScreenDelegate() = default;

    virtual void mouseHoveredOnWidget(BaseWindowController *widget) = 0;
    virtual void mouseExitFromWidget(BaseWindowController *widget) = 0;
    virtual void mouseDownOnWidget(BaseWindowController *widget) = 0;
    virtual void mouseUpOnWidget(BaseWindowController *widget) = 0;
    virtual bool canWidgetMoveToPosition(BaseWindowController *widget, const QRectF &frame) = 0;
    virtual bool canWidgetChangeScale(BaseWindowController *widget, double scale) = 0;
    virtual void widgetRequestChangeEditingMode(BaseWindowController *widget) = 0;
    virtual void widgetRequestsClose(BaseWindowController *widget) = 0;
    virtual bool canWidgetRestoreDefaultPosition(BaseWindowController *widget) = 0;
    virtual void widgetRequestsRestoreDefaultPosition(BaseWindowController *widget) = 0;
    virtual void widgetRequestsCloseAllWidgets(BaseWindowController *widget) = 0;
    virtual void widgetRequestsChangeScale(BaseWindowController *widget, double scale) = 0;
    virtual void widgetRequestsChangeAppereance(BaseWindowController *widget) = 0;
    virtual void widgetSetLockedState(BaseWindowController *widget, bool locked) = 0;
    virtual QPointF widgetCalculateGridPosition(BaseWindowController *widget, const QPointF &origin) = 0;
    virtual void widgetDidEndLiveResize(BaseWindowController *widget, bool ended) = 0;
    virtual void openCustomizationWindowFor(BaseWindowController *widget) = 0;
    virtual QStringList widgetTemplatesNames() = 0;
    virtual bool templateIsCurrent(const QString &name) = 0;
    virtual void applyTemplate(const QString &name) = 0;
    // One row of the templates submenu: the title shown, the key handed back to
    // applyTemplate and whether the widget carries that template's look. Routers
    // key rows by the template's id, since templates saved within the same
    // second have the same title.
    struct TemplateMenuItem
    {
        QString key;
        QString title;
        bool isCurrent = false;
    };
    // By default one row per name, keyed by the name.
    virtual QList<TemplateMenuItem> widgetTemplates()
    {
        QList<TemplateMenuItem> items;
        for (const QString &name : widgetTemplatesNames())
            items.append({name, name, templateIsCurrent(name)});
        return items;
    }
    // A resize handle was dragged: the pointer is at point (y-up global), side is
    // the raw value of WidgetResizeSide (0 top ... 7 bottomRight) and
    // windowStartFrame the widget's frame when the press began. Routers scale the
    // widget by it; others ignore it.
    virtual void widgetNeedScaleTo(BaseWindowController *widget, const QPointF &point, int side,
                                   const QRectF &windowStartFrame)
    {
        Q_UNUSED(widget) Q_UNUSED(point) Q_UNUSED(side) Q_UNUSED(windowStartFrame)
    }
};

// For previews: answers no to every check and does nothing.
class NullScreenDelegate : public BaseWindowControllerScreenDelegate
{
public:
    void mouseHoveredOnWidget(BaseWindowController *) override {}
    void mouseExitFromWidget(BaseWindowController *) override {}
    void mouseDownOnWidget(BaseWindowController *) override {}
    void mouseUpOnWidget(BaseWindowController *) override {}
    bool canWidgetMoveToPosition(BaseWindowController *, const QRectF &) override { return false; }
    bool canWidgetChangeScale(BaseWindowController *, double) override { return false; }
    void widgetRequestChangeEditingMode(BaseWindowController *) override {}
    void widgetRequestsClose(BaseWindowController *) override {}
    bool canWidgetRestoreDefaultPosition(BaseWindowController *) override { return false; }
    void widgetRequestsRestoreDefaultPosition(BaseWindowController *) override {}
    void widgetRequestsCloseAllWidgets(BaseWindowController *) override {}
    void widgetRequestsChangeScale(BaseWindowController *, double) override {}
    void widgetRequestsChangeAppereance(BaseWindowController *) override {}
    void widgetSetLockedState(BaseWindowController *, bool) override {}
    QPointF widgetCalculateGridPosition(BaseWindowController *, const QPointF &origin) override { return origin; }
    void widgetDidEndLiveResize(BaseWindowController *, bool) override {}
    void openCustomizationWindowFor(BaseWindowController *) override {}
    QStringList widgetTemplatesNames() override { return {}; }
    bool templateIsCurrent(const QString &) override { return false; }
    void applyTemplate(const QString &) override {}
};
