#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/QRLLayer.h"

#include <QWidget>

// The base view of the kit: a QWidget that paints the layer-style properties
// itself (background colour, corner radius, border, gradient sublayers) and
// carries alpha, shadow, gradient mask, anchor point and scale through its
// QRLLayer. Subclasses draw their own content in drawContent(), between the
// background and the border.
class QRLView : public QWidget, public WidgetAlphaView, public WidgetCustomizableBackgroundView
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(double alpha READ alpha WRITE setAlpha)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
public:
    explicit QRLView(QWidget *parent = nullptr);
    ~QRLView() override;

    QRLLayer &layer() { return m_layer; }
    const QRLLayer &layer() const { return m_layer; }

    QColor backgroundColor() const { return m_layer.backgroundColor(); }
    void setBackgroundColor(const QColor &color) { m_layer.setBackgroundColor(color); }
    double cornerRadius() const { return m_layer.cornerRadius(); }
    void setCornerRadius(double radius) { m_layer.setCornerRadius(radius); }
    double alpha() const { return m_layer.alpha(); }
    void setAlpha(double alpha) { m_layer.setAlpha(alpha); }
    std::optional<QColor> borderColor() const { return m_layer.borderColor(); }
    void setBorderColor(const std::optional<QColor> &color) { m_layer.setBorderColor(color); }
    double borderWidth() const { return m_layer.borderWidth(); }
    void setBorderWidth(double width) { m_layer.setBorderWidth(width); }
    void addShadow(const QColor &color, double blurRadius, const QSizeF &offset)
    {
        m_layer.addShadow(color, blurRadius, offset);
    }
    void removeShadow() { m_layer.removeShadow(); }
    void changeScale(double scale, double seconds) { m_layer.changeScale(scale, seconds); }
    void changeScaleWidget(double scale, std::function<void()> completion = {})
    {
        m_layer.changeScaleWidget(scale, std::move(completion));
    }

    // Adds `subview` (when it is not a child yet) and makes it fill this view.
    // Nothing happens for nullptr.
    void pinSubview(QWidget *subview);

    // WidgetAlphaView
    void setAlphaValue(double alpha) override { setAlpha(alpha); }
    // WidgetCustomizableBackgroundView: the border is 2 points wide from the
    // first call on unless the view already has one.
    void customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;
    // Background, drawContent and border into any painter.
    void paintLayerContents(QPainter &painter);
    // The view's own drawing, in local coordinates; the default draws nothing.
    virtual void drawContent(QPainter &painter);

private:
    QRLLayer m_layer;
};

// Makes `subview` fill `container` with a zero-margin layout (the code form of
// pinning a nib's content view). Nothing happens when either is nullptr.
void pinSubview(QWidget *container, QWidget *subview);
