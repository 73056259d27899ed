#pragma once

#include "uikit/CapHeightLabel.h"
#include "uikit/QRLLabel.h"

// A label whose text fades upwards: opaque up to 0.3 of its height from the
// bottom, one tenth at the top. The mask follows the text colour. It sits on
// its cap height as the clocks' other figures do.
class QRGradientTextField : public CapHeightLabel
{
    Q_OBJECT
public:
    explicit QRGradientTextField(QWidget *parent = nullptr);
    void setTextColor(const std::optional<QColor> &color) override;

private:
    void makeGradientMask();
};

// A label painted with a warm gradient from left to right
// (FFBD69, FCE8D0, FFD16B).
class GradientTextField : public QRLLabel
{
    Q_OBJECT
public:
    explicit GradientTextField(QWidget *parent = nullptr);
    QRLGradient gradient() const { return m_gradient; }

protected:
    void drawContent(QPainter &painter) override;

private:
    QRLGradient m_gradient;
};
