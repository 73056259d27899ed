#pragma once

#include "engine/BaseWindowControllerScreenDelegate.h"

#include <QJsonObject>
#include <QObject>
#include <memory>
#include <optional>

class WidgetManager;
class WidgetManagerWidgetState;
class WidgetRouterDelegate;
class WidgetsGridManager;
struct MagnetResult;

// One placed widget: makes its window controller through the per-type factory,
// shows and configures it, and turns the controller's requests into reports to
// the widget manager. The router never writes its state; the manager does.
class WidgetRouter : public QObject, public BaseWindowControllerScreenDelegate
{
    Q_OBJECT
public:
    static constexpr double kWidgetScaleAnimationDuration = 0.3;

    // manager may be null (no services); delegate may be null (reports are skipped).
    WidgetRouter(std::shared_ptr<WidgetManagerWidgetState> state, WidgetManager *manager,
                 WidgetRouterDelegate *delegate, QObject *parent = nullptr);
    ~WidgetRouter() override;

    BaseWindowController *widget() const { return m_widget.get(); }
    std::shared_ptr<WidgetManagerWidgetState> state() const { return m_state; }
    WidgetRouterDelegate *delegate() const { return m_delegate; }
    void setDelegate(WidgetRouterDelegate *d) { m_delegate = d; }
    QString currentTemplate() const { return m_currentTemplate; }
    void setCurrentTemplate(const QString &name) { m_currentTemplate = name; }
    // The id of that template (empty when none).
    QString currentTemplateId() const { return m_currentTemplateId; }
    // Refreshes the current template's name and id from the delegate.
    void updateCurrentTemplate();
    // Applies a look (none: the variant's own) to the widget and reports it to the delegate, which saves it.
    void setAppereance(const std::optional<QJsonObject> &appearance);
    // The frame the widget would take at a scale (lower-left corner kept).
    std::optional<QRectF> frameForScale(double scale) const;

    // BaseWindowControllerScreenDelegate
    void mouseHoveredOnWidget(BaseWindowController *widget) override;
    void mouseExitFromWidget(BaseWindowController *widget) override;
    void mouseDownOnWidget(BaseWindowController *widget) override;
    void mouseUpOnWidget(BaseWindowController *widget) override;
    bool canWidgetMoveToPosition(BaseWindowController *widget, const QRectF &frame) override;
    bool canWidgetChangeScale(BaseWindowController *widget, double scale) override;
    void widgetRequestChangeEditingMode(BaseWindowController *widget) override;
    void widgetRequestsClose(BaseWindowController *widget) override;
    bool canWidgetRestoreDefaultPosition(BaseWindowController *widget) override;
    void widgetRequestsRestoreDefaultPosition(BaseWindowController *widget) override;
    void widgetRequestsCloseAllWidgets(BaseWindowController *widget) override;
    void widgetRequestsChangeScale(BaseWindowController *widget, double scale) override;
    void widgetRequestsChangeAppereance(BaseWindowController *widget) override;
    void widgetSetLockedState(BaseWindowController *widget, bool locked) override;
    QPointF widgetCalculateGridPosition(BaseWindowController *widget, const QPointF &origin) override;
    void widgetDidEndLiveResize(BaseWindowController *widget, bool ended) override;
    void openCustomizationWindowFor(BaseWindowController *widget) override;
    QStringList widgetTemplatesNames() override;
    bool templateIsCurrent(const QString &name) override;
    // Applies a template given by its id (or, for older callers, its name).
    void applyTemplate(const QString &name) override;

    // Magnets and scaling by a dragged side (bodies in WidgetRouterMagnets.cpp).
    // One pointer step of a resize handle: the widget scales to follow it.
    void widgetNeedScaleTo(BaseWindowController *widget, const QPointF &point, int side,
                           const QRectF &windowStartFrame) override;
    void scaleByPoint(BaseWindowController *widget, int side, const QPointF &point, const QRectF &windowStartFrame);
    // The smallest scale of the widget's variant, and that bound raised so that
    // neither side of a widget of the given unscaled size drops below 20 points.
    double minimumScale() const;
    double minimumScaleForSize(double width, double height) const;
    void showMagnitHighlights(BaseWindowController *widget, const MagnetResult &result);
    WidgetsGridManager *gridManager() const { return m_gridManager; }
    void setGridManager(WidgetsGridManager *gridManager) { m_gridManager = gridManager; }
    // Newest first, keyed by template id.
    QList<TemplateMenuItem> widgetTemplates() override;

    // Makes, shows and configures the window controller of a state, or null
    // when no kind is registered for its type or layout.
    static std::unique_ptr<BaseWindowController> makeWidgetController(const WidgetManagerWidgetState &state,
                                                                      WidgetManager *manager,
                                                                      BaseWindowControllerScreenDelegate *router);

private:
    WidgetRouterDelegate *m_delegate = nullptr;
    std::unique_ptr<BaseWindowController> m_widget;
    std::shared_ptr<WidgetManagerWidgetState> m_state;
    QString m_currentTemplate;
    WidgetsGridManager *m_gridManager = nullptr; // the manager's
    QString m_currentTemplateId;
};
