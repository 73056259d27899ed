#pragma once

#include <QGraphicsEffect>
#include <QWidget>

class QRLLayer;

// Draws a widget as its layer would: through the gradient mask, with the
// shadow under it, at the layer's opacity and under its transform.
class QRLLayerEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    QRLLayerEffect(QRLLayer *layer, QObject *parent);
    QRectF boundingRectFor(const QRectF &sourceRect) const override;
    void layerChanged();

protected:
    void draw(QPainter *painter) override;

private:
    QRLLayer *m_layer;
};
