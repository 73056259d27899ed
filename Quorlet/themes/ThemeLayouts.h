#pragma once

#include "engine/WidgetKind.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QSizeF>
#include <functional>

// The built-in themes' default places as data: one table per theme layout,
// kind -> x and y formulas over the screen frame S (y-up), the widget's own
// size w x h and the places of other kinds of the same theme, with cases for
// short screens (S.h <= 1000), tall ones and the drive count. One evaluator
// reads every table.
namespace ThemeLayouts {

// Layout tables, by theme class: 0 OmbrelThemeInfo (type 0), 1 ... 4 types 1 to
// 4, 5 types 5 and 6, 7 types 7 and 8, 9 types 9 and 10, 11 types 11 to 14,
// 15 type 15, 16 type 16.
enum Layout { Type0 = 0, Type1 = 1, Type2 = 2, Type3 = 3, Type4 = 4, Type5And6 = 5, Type7And8 = 7,
              Type9And10 = 9, Type11To14 = 11, Type15 = 15, Type16 = 16 };

struct Inputs
{
    QRectF screen;  // S, y-up; the zero rectangle without a screen
    qint64 drives = 0;
    // The scaled size of a kind in this theme (unscaled size x scale).
    std::function<QSizeF(int kind)> sizeOf;
    // The snapping step of a kind (8, or 8 x scale truncated in types 0 and 15).
    std::function<int(int kind)> stepOf;
};

// The snapped rectangle of every kind 0..13 of the layout, computed together
// (each reference is computed once). A kind that the layout does not place
// stands at (-10000, -10000).
struct Frames
{
    QRectF frame[kWidgetKindCount];
};
Frames framesFor(Layout layout, const Inputs &inputs);
QRectF frameFor(Layout layout, int kind, const Inputs &inputs);

// b = step x trunc(c / step); b + step when that is strictly nearer to c, else b.
double snap(double coordinate, int step);

// Every formula of every layout table, for a check of the whole set: the
// layout, the kind, the axis ('x' or 'y'), its text and why it places its
// widget wrongly, empty when it does not: a text that does not read whole, a
// name or kind or case that does not exist, a screen (short or tall, one drive
// or more) for which no case holds, a kind off on one axis only, or a
// reference to a kind the layout does not place on that screen or that refers
// back to it. Such a formula leaves its widget off the screens and is logged.
struct Formula
{
    Layout layout;
    int kind;
    char axis;
    QString text;
    QString problem;
};
QList<Formula> formulas();
// The same check of a table given as text, a row per kind.
struct FormulaRow
{
    int kind;
    QString x;
    QString y;
};
QList<Formula> checkTable(Layout layout, const QList<FormulaRow> &rows);

} // namespace ThemeLayouts
