#pragma once

#include "uikit/QRLLabel.h"

#include <QRectF>

// Where a text field's text sits vertically. The rectangles are pure
// functions in the y-up coordinates of the field (origin bottom-left);
// titleRect is the base title rectangle and textHeight the height the text
// needs. Drawing and editing use the same rectangle.
namespace TextFieldCellGeometry {
// Centred on the title rectangle: (r.x, r.y + (r.h - h) / 2, r.w, h).
QRectF centered(const QRectF &titleRect, double textHeight);
// Placed by the title rectangle's height: (r.x, r.h - h, r.w, h); r.y is not added.
QRectF top(const QRectF &titleRect, double textHeight);
// Inset by 10 on both sides; at paddingTop from the top when it is not 0,
// else centred as above.
QRectF qrlCentered(const QRectF &titleRect, double textHeight, double paddingTop);
// The 22-point band centred on the bounds height, from x = 0.
QRectF qrlCenteredDrawingRect(const QRectF &bounds);
} // namespace TextFieldCellGeometry

enum class TextFieldCellPlacement { Centered, Top, QRLCentered };

// A label that places its text with one of the cell rules.
class QRLCellTextField : public QRLLabel
{
    Q_OBJECT
public:
    explicit QRLCellTextField(TextFieldCellPlacement placement = TextFieldCellPlacement::Centered,
                              QWidget *parent = nullptr);
    TextFieldCellPlacement placement() const { return m_placement; }
    void setPlacement(TextFieldCellPlacement placement);
    double paddingTop() const { return m_paddingTop; }
    void setPaddingTop(double padding);
    // The text rectangle in Qt coordinates (through the y-up rules).
    QRectF textRect() const override;

private:
    TextFieldCellPlacement m_placement;
    double m_paddingTop = 0.0;
};

