#pragma once

#include "uikit/QRLLabel.h"

// A label that centres its text on the cap height instead of the font's whole
// line box, so large figures (a clock's 200-point digits) sit exactly in a
// tight frame and rows of different sizes share one optical middle line.
// setText repaints only when the text changed. An optional glow (a soft wide
// outline in one colour) is drawn under the text.
class CapHeightLabel : public QRLLabel
{
    Q_OBJECT
public:
    explicit CapHeightLabel(QWidget *parent = nullptr);

    void setText(const QString &text) override;
    // Transparent: no glow.
    void setGlowColor(const QColor &color);
    QColor glowColor() const { return m_glow; }

protected:
    void drawContent(QPainter &painter) override;

private:
    QColor m_glow = Qt::transparent;
};
