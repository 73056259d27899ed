#pragma once

#include "engine/magnets/MagnetCorners.h"

class CornerHighlightView;
class QWidget;

// A window controller that can show magnet highlights over its window: the
// widget window controller and the preview dragged in from the widget list.
class HighlightedCornerWindowController
{
public:
    virtual ~HighlightedCornerWindowController() = default;

    // Shows the corners over the window, or removes the highlight for an empty
    // list. A window that shows highlights is never dimmed.
    void highlightCorners(const WidgetMagnitHighlightCorners &corners, bool isAditional);
    // Whether the highlight is drawn in white (the light form) or black.
    virtual bool isWhite() const = 0;

    // The window whose alpha is restored; null without one.
    virtual QWidget *highlightWindow() const = 0;
    // The widget the highlight view covers; by default the window itself.
    virtual QWidget *highlightHost() const { return highlightWindow(); }
    // The current highlight view, or null.
    CornerHighlightView *cornerHighlightView() const;
};
