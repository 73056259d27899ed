#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class BaseWindowController;
class BaseWindowControllerScreenDelegate;
class WidgetManager;
class WidgetSettings;

// What a widget kind is given to build one widget.
struct WidgetCreationContext
{
    int type = -1;
    // The variant's layout name as stored in the widget state ("CPUWindow", "CPUWindow2", ...).
    QString nibName;
    // The state's settings, shared with the state. May be null or of another
    // kind's class (altered data): check with dynamic_cast and fall back to
    // fresh default settings.
    std::shared_ptr<WidgetSettings> settings;
    // The manager whose services the view model reads (systemInfoManager(),
    // fanManager(), trafficCounter(), ...). Null for previews: build a
    // demonstration view model then.
    WidgetManager *manager = nullptr;
    // Where the controller sends its requests (the widget's router, or a
    // do-nothing delegate for previews). Never owned.
    BaseWindowControllerScreenDelegate *screenDelegate = nullptr;
    // A preview: the content view shows demonstration data, never a
    // service's (see BaseWindowController::setIsDemo).
    bool isDemo = false;
};

// The per-type factory. The engine never includes widget kinds: each kind
// registers a creator for its widget type number at start-up, before the
// widget manager shows the stored layout.
//
// Registering a kind (from the attach hook of its record, e.g. registerCPUWidget()):
//
//     WidgetFactory::registerKind(kindNumber(WidgetKind::CPU), [](const WidgetCreationContext &ctx)
//                                        -> std::unique_ptr<BaseWindowController> {
//         if (!CPUWindow::layoutNames().contains(ctx.nibName))
//             return nullptr;                      // unknown variant: no widget
//         auto viewModel = std::make_unique<CPUViewModel>(ctx.manager ? ctx.manager->systemInfoManager() : nullptr, ...);
//         return std::make_unique<CPUWindow>(ctx.nibName, std::move(viewModel), ctx.screenDelegate);
//     });
//
// The creator only constructs: it must not call overridable set-up hooks from
// the constructor. The factory then calls controller->setUp() (which builds the
// window, content view and menu through the subclass's hooks) and configures
// the widget (lock, look, form, frame, scale). The controller owns its view
// model. A creator returns nullptr for a layout name it does not know.
class WidgetFactory
{
public:
    using Creator = std::function<std::unique_ptr<BaseWindowController>(const WidgetCreationContext &)>;

    // Replaces an earlier creator of the same type. Main thread.
    static void registerKind(int type, Creator creator);
    static void unregisterKind(int type);
    static bool hasKind(int type);

    // Constructs and sets up the window controller for a type and layout name,
    // or returns nullptr (unknown type or layout: logged, no widget).
    // The window is not shown yet.
    static std::unique_ptr<BaseWindowController> makeWindowController(const WidgetCreationContext &context);
};
