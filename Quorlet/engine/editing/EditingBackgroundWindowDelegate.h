#pragma once

// What the editing-mode backdrops ask of the application (its router).
class EditingBackgroundWindowDelegate
{
public:
    virtual ~EditingBackgroundWindowDelegate() = default;
    // Leave editing mode.
    virtual void needFinishEditing() = 0;
    // Magnet alignment on or off (the widget manager's grid switch).
    virtual bool isSnap() const = 0;
    virtual void setIsSnap(bool on) = 0;
    // Widgets may overlap one another and leave their screen.
    virtual bool isOverlay() const = 0;
    virtual void setIsOverlay(bool on) = 0;
};
