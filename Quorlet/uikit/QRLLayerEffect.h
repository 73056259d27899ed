#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QImage>
#include <QWidget>

class QRLLayer;
struct QRLShadow;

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
    const QImage &shadowFor(const QImage &picture, const QRLShadow &shadow, int pad);

    struct ShadowCache
    {
        QImage image;
        size_t pixels = 0; // hash of the picture it was made from
        QSize size;
        qreal dpr = 0;
        QColor color;
        double blurRadius = 0;
        int pad = 0;
    };

    QRLLayer *m_layer;
    ShadowCache m_shadowCache;
};
