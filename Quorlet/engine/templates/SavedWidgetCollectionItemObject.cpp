/*
 * Builds a saved widget item from a template id, a widget state and two preview images, reading
 * the preview fields out of the state once, at construction.
 */
#include "engine/templates/SavedWidgetCollectionItemObject.h"

#include "engine/WidgetManagerWidgetState.h"

SavedWidgetCollectionItemObject::SavedWidgetCollectionItemObject(QString templateId,
                                                                 std::shared_ptr<WidgetManagerWidgetState> state_,
                                                                 const QImage &darkImage_, const QImage &whiteImage_,
                                                                 const QString &themeTitle_)
    : state(std::move(state_)), darkImage(darkImage_), whiteImage(whiteImage_), themeTitle(themeTitle_),
      m_templateId(std::move(templateId))
{
    // Tests the member because state_ is empty after the move. A null state is accepted, and the
    // fields below are then not assigned here.
    if (state) {
        customization = state->appereanceConfig();
        isLightPreview = state->isWhite();
        type = state->type();
        nibName = state->nibName();
        size = state->defaultFrame().size();
    }
}

QString SavedWidgetCollectionItemObject::backgroundImageName() const
{
    return isLightPreview ? QStringLiteral("customized_widget_background_light")
                          : QStringLiteral("customized_widget_background_dark");
}
