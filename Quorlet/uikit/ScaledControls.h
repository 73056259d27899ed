#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/QRLButton.h"
#include "uikit/QRLImageView.h"

// Controls that keep the picture they were given (the original image) and
// show it redrawn for their bounds times the widget scale.

// Plain redraw; the result keeps the template flag, so the content tint
// colours it.
class ScaledButton : public QRLButton, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit ScaledButton(QWidget *parent = nullptr);
    QImage image() const override { return m_original; }
    void setImage(const QImage &image) override;
    bool isTemplate() const { return m_isTemplate; }
    void setIsTemplate(bool on) { m_isTemplate = on; } // takes effect at the next redraw
    double scale() const { return m_scale; }
    void setScale(double scale);
    void setShapeColor(const QColor &color) override;
    QImage redrawnImage() const { return shownImage(); }

private:
    void redraw();
    QImage m_original;
    bool m_isTemplate = true;
    double m_scale = 1.0;
};

class ScaledImageView : public QRLImageView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit ScaledImageView(QWidget *parent = nullptr);
    QImage image() const override { return m_original; }
    void setImage(const QImage &image) override;
    bool isTemplate() const { return m_isTemplate; }
    void setIsTemplate(bool on) { m_isTemplate = on; }
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Shows the original itself, neither redrawn nor outlined, until the next redraw.
    void resetToOriginalImage();
    void setShapeColor(const QColor &color) override { setContentTintColor(color); }
    QImage redrawnImage() const { return shownImage(); }

private:
    void redraw();
    QImage m_original;
    bool m_isTemplate = true;
    double m_scale = 1.0;
};

// Tinted and outlined in black (3 px), then redrawn; never a template.
class BorderScaledButton : public QRLButton, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit BorderScaledButton(QWidget *parent = nullptr);
    QImage image() const override { return m_original; }
    void setImage(const QImage &image) override;
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Opaque tint; the colour's alpha becomes the button's alpha.
    void setShapeColor(const QColor &color) override;
    QImage redrawnImage() const { return shownImage(); }
    virtual QImage borderedImage(const QImage &image) const;

private:
    void renderImage(const QImage &image);
    QImage m_original;
    double m_scale = 1.0;
};

// Tinted and outlined with a soft grey band (10 px): lighter for the light
// form (isWhite), darker and stronger for the dark one.
class BorderScaledImageView : public QRLImageView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit BorderScaledImageView(QWidget *parent = nullptr);
    QImage image() const override { return m_original; }
    void setImage(const QImage &image) override;
    double scale() const { return m_scale; }
    void setScale(double scale);
    bool isWhite() const { return m_isWhite; }
    void setIsWhite(bool on);
    void resetToOriginalImage();
    void setShapeColor(const QColor &color) override;
    QImage redrawnImage() const { return shownImage(); }
    virtual QImage borderedImage(const QImage &image) const;
    static QColor outlineColor(bool isWhite);

private:
    void renderImage(const QImage &image);
    QImage m_original;
    double m_scale = 1.0;
    bool m_isWhite = true;
};

// A plain button that takes the shape colour as its tint.
class TintShapeButton : public QRLButton, public WidgetShapeColorView
{
    Q_OBJECT
public:
    using QRLButton::QRLButton;
    void setShapeColor(const QColor &color) override { setContentTintColor(color); }
};
