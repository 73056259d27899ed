/*
 * Builds a widget's real window controller against a screen delegate that ignores requests, and
 * turns its content view into a picture. makePreviewWidget creates the controller, applies the
 * look and then fills in the demonstration data. renderPreview runs that and passes the result to
 * picture, while setIsWhite changes a preview that is kept. The view in a Preview is a plain
 * pointer obtained from its controller, so use it only while the Preview lives.
 */
#include "engine/PreviewWidgetFactory.h"

#include "appearance/WidgetAppereanceInfo.h"
#include "engine/BaseWindowController.h"
#include "engine/WidgetContentView.h"
#include "engine/WidgetFactory.h"
#include "engine/WidgetKind.h"
#include "engine/WidgetSettings.h"
#include "platform/time/WallClock.h"
#include "uikit/AppearanceTargets.h"

#include <QLayout>

PreviewWidgetFactory::Preview PreviewWidgetFactory::makePreviewWidget(int type, const QString &nibName,
                                                                      WidgetManager *widgetManager,
                                                                      std::shared_ptr<WidgetSettings> settings,
                                                                      const std::optional<Look> &look)
{
    Preview preview;
    if (!WidgetFactory::hasKind(type))
        return preview;
    // The context gets only a plain pointer to the delegate, so the Preview owns it on the heap,
    // where its address survives a move. It is declared before the controller and is therefore
    // destroyed after it.
    preview.delegate = std::make_unique<EmptyWindowControllerScreenDelegate>();
    WidgetCreationContext context;
    context.type = type;
    context.nibName = nibName;
    context.settings = std::move(settings);
    // A clock preview shows the system's own time zone unless told otherwise.
    const WidgetKindRecord *record = WidgetKinds::record(type);
    if (record && record->previewWithDefaultSettings && !context.settings)
        context.settings = WidgetSettings::makeDefault(type);
    context.manager = widgetManager;
    context.screenDelegate = preview.delegate.get();
    context.isDemo = true;
    preview.controller = WidgetFactory::makeWindowController(context);
    // A controller without a content view is dropped too, so callers can test either the
    // controller or the view.
    if (!preview.controller || !preview.controller->widgetContentView()) {
        preview.controller.reset();
        return preview;
    }
    preview.contentView = preview.controller->widgetContentView();
    preview.showsLiveData = widgetManager != nullptr;
    // The form and look first: a controller that draws them also pushes its
    // view model's figures into the view (a player without a player shows
    // "-"), so the demonstration data goes in last, at once, before anyone
    // takes a picture.
    if (look) {
        preview.controller->setWidgetAppereance(look->appereance);
        preview.controller->setIsWhite(look->isWhite);
    }
    fillPreviewData(preview);
    return preview;
}

void PreviewWidgetFactory::setIsWhite(Preview &preview, bool isWhite)
{
    if (!preview.controller)
        return;
    preview.controller->setIsWhite(isWhite);
    if (!preview.showsLiveData)
        fillPreviewData(preview);
}

void PreviewWidgetFactory::fillPreviewData(Preview &preview)
{
    // The cast gives null for a null view as well as for a view of another type, so both cases do
    // nothing.
    if (auto *customizable = dynamic_cast<CustomizableWidgetContentView *>(preview.contentView))
        customizable->makePreviewData();
}

QImage PreviewWidgetFactory::renderPreview(int type, const QString &nibName, bool isWhite,
                                           const std::optional<QJsonObject> &appereance, double scale,
                                           WidgetManager *widgetManager, std::shared_ptr<WidgetSettings> settings)
{
    Look look;
    look.isWhite = isWhite;
    if (appereance)
        look.appereance = WidgetAppereanceInfo::decode(*appereance);
    Preview preview = makePreviewWidget(type, nibName, widgetManager, std::move(settings), look);
    return picture(preview, scale);
}

QImage PreviewWidgetFactory::picture(const Preview &preview, double scale)
{
    WidgetContentView *view = preview.contentView;
    if (!view)
        return QImage();
    // A widget that was never shown may not have been styled or laid out yet. Both are forced
    // here, before the size is tested and the view is drawn.
    view->ensurePolished();
    if (QLayout *layout = view->layout())
        layout->activate();
    if (view->width() <= 0 || view->height() <= 0)
        return QImage();
    return view->renderImage(scale);
}

QString PreviewWidgetFactory::pictureMoment(int type)
{
    // A clock's picture is good for its minute; every other kind's (a
    // calendar's day, dated demo figures) for its day.
    const WidgetKindRecord *record = WidgetKinds::record(type);
    const bool minute = record && record->showsTimeOfDay;
    // For a kind that shows the time, the text ends in 1405 at 14:05 and in 1406 a minute later.
    // Without the flag, or without a record, it changes at midnight.
    return WallClock::localNow().toString(minute ? QStringLiteral("yyyyMMddHHmm") : QStringLiteral("yyyyMMdd"));
}
