#pragma once

#include <QRectF>
#include <QString>

// What the engine asks of the current theme when it places widgets from the
// older profile or picks a kind's layout: the theme model (themes/SkinManager)
// answers.
class ThemeDefaults
{
public:
    virtual ~ThemeDefaults() = default;
    virtual QString nibNameWidget(int type) const = 0;
    // The frame of the current theme's first item of the kind (y-up points);
    // the zero rectangle when it has none.
    virtual QRectF defaultPositionToWidget(int type) const = 0;
    // The scale of that item; 1.0 when there is none.
    virtual double scaleOfWidget(int type) const = 0;
};
