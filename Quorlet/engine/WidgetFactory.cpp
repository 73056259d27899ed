/*
 * Looks up a creator by type number, runs it and sets up the controller it returns; a null result
 * at any step means no widget.
 */
#include "engine/WidgetFactory.h"

#include "engine/BaseWindowController.h"

#include <QHash>

namespace {
// Built on first use, so a kind registering during static initialisation finds a constructed
// table.
QHash<int, WidgetFactory::Creator> &creators()
{
    static QHash<int, WidgetFactory::Creator> c;
    return c;
}
} // namespace

void WidgetFactory::registerKind(int type, Creator creator) { creators().insert(type, std::move(creator)); }

void WidgetFactory::unregisterKind(int type) { creators().remove(type); }

bool WidgetFactory::hasKind(int type) { return creators().contains(type); }

std::unique_ptr<BaseWindowController> WidgetFactory::makeWindowController(const WidgetCreationContext &context)
{
    const auto it = creators().constFind(context.type);
    // hasKind() is true even for an empty creator, but calling one would throw
    // std::bad_function_call.
    if (it == creators().constEnd() || !*it) {
        qWarning().noquote() << QStringLiteral("[WIDGETS] no widget kind registered for type %1 (\"%2\"): no widget made")
                                    .arg(context.type)
                                    .arg(context.nibName);
        return nullptr;
    }
    std::unique_ptr<BaseWindowController> controller = (*it)(context);
    if (!controller) {
        qWarning().noquote() << QStringLiteral("[WIDGETS] type %1 has no layout \"%2\": no widget made")
                                    .arg(context.type)
                                    .arg(context.nibName);
        return nullptr;
    }
    // The demo flag must be in place before setUp() builds the content view.
    controller->setIsDemo(context.isDemo);
    // A failed setup destroys the controller on return, without a log line here.
    if (!controller->setUp())
        return nullptr;
    return controller;
}
