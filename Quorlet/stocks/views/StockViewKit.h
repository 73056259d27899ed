#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QString>

class PriceChangeLabel;

// Small layout helpers of the stock designs.
namespace StockViewKit {
// The look's face at a size in design points; the application font at that
// size when the face is missing, so a layout always draws.
QFont font(const char *name, double points);
QLabel *label(QWidget *parent, const char *fontName, double points,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
PriceChangeLabel *changeLabel(QWidget *parent, const char *fontName, double points,
                              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// Sets the text only when it differs (no relayout, no repaint otherwise).
void setText(QLabel *label, const QString &text);
void setTextColor(QLabel *label, const QColor &color);
QColor withAlpha(const QColor &color, double alpha);
// Shown or faded out whole: 0 hides the view, anything above shows it (the
// empty state only ever uses 0 and 1; no opacity effect inside a widget).
void setAlpha(QWidget *view, double alpha);
// A picture of the bundle at a size in points, drawn at twice the resolution;
// null for an empty or unknown name.
QImage image(const QString &name, const QSize &points);
} // namespace StockViewKit
