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
// A label for a company's name: a name longer than the label ends in an ellipsis.
QLabel *nameLabel(QWidget *parent, const char *fontName, double points,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A label for a price: a price wider than the label is drawn smaller, and
// past the smallest size ends in an ellipsis, never with digits cut off.
QLabel *priceLabel(QWidget *parent, const char *fontName, double points,
                   Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
PriceChangeLabel *changeLabel(QWidget *parent, const char *fontName, double points,
                              Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// A price-change label for a company's name, ending in an ellipsis when too long.
PriceChangeLabel *changeNameLabel(QWidget *parent, const char *fontName, double points,
                                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
// Sets the text only when it differs (no relayout, no repaint otherwise).
void setText(QLabel *label, const QString &text);
void setTextColor(QLabel *label, const QColor &color);
QColor withAlpha(const QColor &color, double alpha);
// Faded out whole (0) or back in (above 0): the empty state only ever uses 0
// and 1, so no opacity effect inside a widget. Fading back in shows only what
// the fade hid.
void setAlpha(QWidget *view, double alpha);
// Hidden or shown for the owner's own reasons; a later fade-in does not undo it.
void setHidden(QWidget *view, bool hidden);
// A picture of the bundle at a size in points, drawn at twice the resolution;
// null for an empty or unknown name.
QImage image(const QString &name, const QSize &points);
} // namespace StockViewKit
