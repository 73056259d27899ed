#pragma once

#include <QRectF>
#include <QSizeF>

// Where a network widget's settings window goes beside its widget, all in
// y-up points: to the left 16 points apart, else to the right, kept inside
// the visible frame. Both network kinds place their settings windows so.
QRectF networkEditWindowPlacement(const QRectF &widget, const QSizeF &own, const QRectF &visible, const QRectF &full);
