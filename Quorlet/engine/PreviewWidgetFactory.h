#pragma once

#include "engine/BaseWindowControllerScreenDelegate.h"

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

class BaseWindowController;
class WidgetContentView;
class WidgetManager;
class WidgetSettings;

// The do-nothing screen delegate of preview widgets.
using EmptyWindowControllerScreenDelegate = NullScreenDelegate;

// A live but inert copy of one widget: its window controller with demo data
// and a screen delegate that ignores every request. Its window is never
// shown; pictures come from rendering the content view.
class PreviewWidgetFactory
{
public:
    struct Preview
    {
        std::unique_ptr<EmptyWindowControllerScreenDelegate> delegate;
        std::unique_ptr<BaseWindowController> controller;
        WidgetContentView *contentView = nullptr;
    };
    // None (no controller, no view) for a kind with no registered factory or
    // a layout name it does not know. Without settings the kind's defaults
    // are used (a clock shows the system's time zone).
    static Preview makePreviewWidget(int type, const QString &nibName, WidgetManager *widgetManager = nullptr,
                                     std::shared_ptr<WidgetSettings> settings = nullptr);

    // The widget drawn in its light or dark form and its look at a scale, on a
    // transparent picture; a null picture when there is no preview widget.
    // With a widget manager the widget shows this machine's data instead of
    // demo data (for kinds that have no demo data of their own).
    static QImage renderPreview(int type, const QString &nibName, bool isWhite,
                                const std::optional<QJsonObject> &appereance, double scale,
                                WidgetManager *widgetManager = nullptr);
};
