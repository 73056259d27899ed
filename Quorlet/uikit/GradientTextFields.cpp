/*
 * Two labels with gradient text, made in different ways. The first puts a gradient mask on its
 * layer and renews it with each text colour; the second paints its text off-screen and recolours
 * it before copying it to the widget.
 */
#include "uikit/GradientTextFields.h"

#include "uikit/ColorHex.h"

#include <QPainter>

QRGradientTextField::QRGradientTextField(QWidget *parent) : CapHeightLabel(parent)
{
    makeGradientMask();
}

void QRGradientTextField::setTextColor(const std::optional<QColor> &color)
{
    // The base call comes first because makeGradientMask reads the colour back through
    // textColor().
    CapHeightLabel::setTextColor(color);
    makeGradientMask();
}

void QRGradientTextField::makeGradientMask()
{
    layer().setWantsLayer(true);
    layer().addGradientMask(textColor().value_or(palette().color(QPalette::WindowText)), {0.3, 1.0});
}

GradientTextField::GradientTextField(QWidget *parent) : QRLLabel(parent)
{
    m_gradient.startPoint = QPointF(0, 0.5);
    m_gradient.endPoint = QPointF(1, 0.5);
    m_gradient.colors = {colorWithHexValue(0xFFBD69), colorWithHexValue(0xFCE8D0), colorWithHexValue(0xFFD16B)};
}

void GradientTextField::drawContent(QPainter &painter)
{
    // Text drawn as a mask, then the gradient kept only where the text is.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The canvas is counted in device pixels: a 100 by 20 label at ratio 2 gets 200 by 40.
    QImage canvas(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        QRLTextStyle style = plainStyle();
        // The black never shows: SourceIn keeps only the text's alpha, and an opaque colour lets
        // the gradient through at full strength.
        style.color = Qt::black;
        drawStyledText(p, textRect(), text(), style);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(rect(), m_gradient.brushFor(rect()));
    }
    painter.drawImage(QPointF(0, 0), canvas);
}
