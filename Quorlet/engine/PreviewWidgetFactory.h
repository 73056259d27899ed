#pragma once

#include "engine/BaseWindowControllerScreenDelegate.h"

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

class BaseWindowController;
class WidgetAppereanceInfo;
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
        // Built with a widget manager: its view model shows this machine's
        // figures once they come, so a change of form does not refill it.
        bool showsLiveData = false;
    };
    // The form and look a preview is drawn in; no appearance means the
    // variant's default look.
    struct Look
    {
        bool isWhite = true;
        std::shared_ptr<WidgetAppereanceInfo> appereance;
    };
    // None (no controller, no view) for a kind with no registered factory or
    // a layout name it does not know. Without settings the kind's defaults
    // are used (a clock shows the system's time zone). The preview comes back
    // in its look (when given) and filled with its demonstration data, which
    // goes in last so that nothing the controller draws overwrites it.
    static Preview makePreviewWidget(int type, const QString &nibName, WidgetManager *widgetManager = nullptr,
                                     std::shared_ptr<WidgetSettings> settings = nullptr,
                                     const std::optional<Look> &look = std::nullopt);
    // Another form for a preview that stays on screen; a preview of
    // demonstration data is filled again over what the controller pushed.
    static void setIsWhite(Preview &preview, bool isWhite);
    // The content view's demonstration data, now.
    static void fillPreviewData(Preview &preview);

    // The widget drawn in its light or dark form and its look at a scale, on a
    // transparent picture; a null picture when there is no preview widget.
    // With a widget manager the widget shows this machine's data instead of
    // demo data (for kinds that have no demo data of their own).
    static QImage renderPreview(int type, const QString &nibName, bool isWhite,
                                const std::optional<QJsonObject> &appereance, double scale,
                                WidgetManager *widgetManager = nullptr,
                                std::shared_ptr<WidgetSettings> settings = nullptr);
    // The picture of a built preview at a scale; null without a view.
    static QImage picture(const Preview &preview, double scale);

    // The moment a kind's picture stays right for, as a text that changes
    // when the picture must be drawn again: the minute for the clock, the day
    // for every other kind.
    static QString pictureMoment(int type);
};
