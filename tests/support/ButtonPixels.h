#pragma once

#include <QAbstractButton>
#include <QImage>
#include <algorithm>

// The lightest pixel of a button as it stands on its window: on the dark
// alerts that is the ink of its label (the button's own fill is a faint white
// over the dark background). Style sheets pick a rule per state when the
// button is drawn, so the drawn pixels, not the palette, tell which applied.
inline double buttonLabelLightness(QAbstractButton *button)
{
    QWidget *top = button->window();
    const QImage shot = top->grab(QRect(button->mapTo(top, QPoint(0, 0)), button->size())).toImage();
    double lightest = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            lightest = std::max(lightest, double(shot.pixelColor(x, y).lightnessF()));
    return lightest;
}
