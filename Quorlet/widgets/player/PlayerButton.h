#pragma once

#include "uikit/ScaledControls.h"

// A scaled picture button that dims itself with the painter (shuffle and
// repeat show "off" at half alpha). A graphics effect would render the button
// through a pixmap that the widget window's proxy at another scale does not draw.
class PlayerButton : public ScaledButton
{
    Q_OBJECT
public:
    using ScaledButton::ScaledButton;
    double alphaValue() const { return m_alpha; }
    void setAlphaValue(double alpha) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_alpha = 1.0;
};
