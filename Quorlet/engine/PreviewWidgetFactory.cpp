#include "engine/PreviewWidgetFactory.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "engine/BaseWindowController.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetSettings.h"
#include "uikit/AppearanceTargets.h"

#include <QLayout>

PreviewWidgetFactory::Preview PreviewWidgetFactory::makePreviewWidget(int type, const QString &nibName,
                                                                      WidgetManager *widgetManager,
                                                                      std::shared_ptr<WidgetSettings> settings)
{
    Preview preview;
    if (!WidgetFactory::hasKind(type))
        return preview;
    preview.delegate = std::make_unique<EmptyWindowControllerScreenDelegate>();
    WidgetCreationContext context;
    context.type = type;
    context.nibName = nibName;
    context.settings = std::move(settings);
    // A clock preview shows the system's own time zone unless told otherwise.
    if (type == 0 && !context.settings)
        context.settings = WidgetSettings::makeDefault(0);
    context.manager = widgetManager;
    context.screenDelegate = preview.delegate.get();
    context.isDemo = true;
    preview.controller = WidgetFactory::makeWindowController(context);
    if (!preview.controller || !preview.controller->widgetContentView()) {
        preview.controller.reset();
        return preview;
    }
    preview.contentView = preview.controller->widgetContentView();
    if (auto *customizable = dynamic_cast<CustomizableWidgetContentView *>(preview.contentView))
        customizable->makePreviewData();
    return preview;
}

QImage PreviewWidgetFactory::renderPreview(int type, const QString &nibName, bool isWhite,
                                           const std::optional<QJsonObject> &appereance, double scale,
                                           WidgetManager *widgetManager)
{
    Preview preview = makePreviewWidget(type, nibName, widgetManager);
    if (!preview.contentView)
        return QImage();
    preview.controller->setIsWhite(isWhite);
    if (appereance)
        preview.controller->setWidgetAppereance(WidgetAppereanceInfo::decode(*appereance));
    preview.controller->updateAppereance();
    WidgetContentView *view = preview.contentView;
    view->ensurePolished();
    if (QLayout *layout = view->layout())
        layout->activate();
    if (view->width() <= 0 || view->height() <= 0)
        return QImage();
    return view->renderImage(scale);
}
