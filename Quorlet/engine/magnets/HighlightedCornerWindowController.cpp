/*
 * Puts a highlight view over a widget window, feeds it the corners to light, and takes it away
 * when the list is empty. The view is looked up under the host on each call instead of being kept
 * in a pointer, so a view deleted earlier is simply not found and a new one is made.
 */
#include "engine/magnets/HighlightedCornerWindowController.h"

#include "engine/BaseWidgetWindow.h"
#include "engine/magnets/CornerHighlightView.h"

CornerHighlightView *HighlightedCornerWindowController::cornerHighlightView() const
{
    return CornerHighlightView::findIn(highlightHost());
}

void HighlightedCornerWindowController::highlightCorners(const WidgetMagnitHighlightCorners &corners,
                                                         bool isAditional)
{
    if (corners.isEmpty()) {
        // Deleted at once: a later non-empty call in the same turn makes a new one.
        delete cornerHighlightView();
        return;
    }
    CornerHighlightView *view = cornerHighlightView();
    if (!view) {
        if (QWidget *host = highlightHost()) {
            view = new CornerHighlightView(host);
            view->show();
        }
    }
    // Done even when no view could be made: the window to undim and the host to cover come from
    // separate virtuals, and either may be null.
    if (QWidget *window = highlightWindow()) {
        if (auto *widgetWindow = qobject_cast<BaseWidgetWindow *>(window))
            widgetWindow->setAlphaValue(1.0);
        else
            window->setWindowOpacity(1.0);
    }
    if (!view)
        return;
    if (QWidget *host = view->parentWidget())
        view->setGeometry(host->rect());
    view->raise();
    view->setIsAditional(isAditional);
    view->setCorners(corners);
    view->setIsWhtie(isWhite());
    view->update();
}
