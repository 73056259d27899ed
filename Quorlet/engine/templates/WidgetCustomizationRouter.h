#pragma once

#include <memory>

class WidgetManagerWidgetState;

// How the template store opens the customisation window (implemented by the
// application router). The state handed over is the window's own copy: edits
// and a cancel there never reach a stored template; "Save" in the window
// stores a new template through SavedWidgetsManager::saveState.
class WidgetCustomizationRouter
{
public:
    virtual ~WidgetCustomizationRouter() = default;
    // Opens the window centred on the main window for the state, or hands the
    // state to the window already open.
    virtual void openCustomizationWindowFromStore(std::shared_ptr<WidgetManagerWidgetState> state) = 0;
};
