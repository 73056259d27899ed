#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/ImageHelpers.h"
#include "uikit/QRLImageView.h"

// The picture fills the view without distortion; the excess is cropped.
class QRImageView : public QRLImageView
{
    Q_OBJECT
public:
    explicit QRImageView(QWidget *parent = nullptr);
};

// As QRImageView; setImageAnimated cross-fades from the old picture.
class QRImageContentView : public QRImageView
{
    Q_OBJECT
public:
    explicit QRImageContentView(QWidget *parent = nullptr);
    void setImageAnimated(const QImage &image);
    double fadeProgress() const { return m_fade; } // 1 when no fade runs

protected:
    void drawContent(QPainter &painter) override;

private:
    QImage m_previous;
    double m_fade = 1.0;
};

// The picture at a fixed contents scale of 3 (three pixels per point):
// stretched to the bounds, or at that scale in the centre. The picture lives
// only in the drawing: image() gives a null image.
class QRLLayerImageView : public QRLImageView
{
    Q_OBJECT
public:
    explicit QRLLayerImageView(QWidget *parent = nullptr, bool centred = false);
    QImage image() const override { return QImage(); }
    void setImage(const QImage &image) override;
    QImage layerImage() const { return m_layerImage; }

protected:
    void drawContent(QPainter &painter) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_layerImage;
    bool m_centred;
};

// The picture at its own size, centred horizontally on the bottom edge.
class AspectFillImage : public QRLImageView
{
    Q_OBJECT
public:
    explicit AspectFillImage(QWidget *parent = nullptr);
};

// An artwork slot: a border of the tint colour, 2 / scale points wide, while
// it has no picture.
class BorderScaleImageView : public QRLImageView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit BorderScaleImageView(QWidget *parent = nullptr);
    double scale() const { return m_scale; }
    void setScale(double scale);
    void setImage(const QImage &image) override;
    void setContentTintColor(const std::optional<QColor> &color) override;
    void setShapeColor(const QColor &color) override { setContentTintColor(color); }

private:
    void updateBorder();
    double m_scale = 1.0;
};

// The soft shadow behind a widget: a rectangle of `color`, 8 points smaller
// than the view, blurred with radius 4 and stretched over the view. The blur
// is redone only when the size or the colour changes.
class BluryView : public QRLImageView
{
    Q_OBJECT
public:
    explicit BluryView(QWidget *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Re-renders the blur when the size or the colour changed since the last time;
    // painting calls it, so a view that is never painted never renders.
    void layout();
    int renderCount() const { return m_renders; }
    QRLSizedImage blurred() const { return m_blurred; }
    // The rectangle that is blurred, for a view of the given size.
    static QSizeF blurredRectSize(const QSizeF &bounds) { return QSizeF(bounds.width() - 8, bounds.height() - 8); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void drawContent(QPainter &painter) override;

private:
    QColor m_color;
    QColor m_renderedColor;
    QSizeF m_renderedSize;
    QRLSizedImage m_blurred;
    int m_renders = 0;
};
