#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/WeakTarget.h"

#include <QColor>
#include <QWidget>

// Told while the user drags a player slider.
class PlayerSliderDelegate : public QRLWeakTarget
{
public:
    virtual void playerSliderDidStartUserInteraction() = 0;
    virtual void playerSliderDidChangedValueWithUserInteraction() = 0;
    virtual void playerSliderDidEndUserInteraction() = 0;
};

// The progress bar of a player widget: a track, the played part and a knob,
// coloured by the widget's look. It reacts to the mouse only while
// sliderEnabled (players that take a new position).
class PlayerSlider : public QWidget, public WidgetShapeColorView, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    explicit PlayerSlider(QWidget *parent = nullptr);

    bool sliderEnabled() const { return m_enabled; }
    void setSliderEnabled(bool on) { m_enabled = on; }
    bool hideKnob() const { return m_hideKnob; }
    // Once hidden the knob stays hidden.
    void setHideKnob(bool on);
    bool hideBackground() const { return m_hideBackground; }
    void setHideBackground(bool on);
    double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double height);
    double currentValue() const { return m_value; }
    // Clamped to 0...1; repaints only on a change.
    virtual void setCurrentValue(double value);
    void setDelegate(PlayerSliderDelegate *delegate) { m_delegate.reset(delegate); }

    QColor color() const { return m_color; }
    QColor trackColor() const { return m_track; }
    QColor fillColor() const { return m_fill; }
    void setColor(const QColor &color);
    void setShapeColor(const QColor &color) override;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
    // A soft glow under the bar.
    void setShadowColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    double valueAt(double x) const;

    QColor m_color = Qt::white;
    QColor m_track = QColor(255, 255, 255, 128);
    QColor m_fill = Qt::white;
    QColor m_knob = Qt::white;
    std::optional<QColor> m_border;
    QColor m_shadow;
    double m_value = 0;
    double m_lineHeight = 2.0;
    bool m_enabled = false;
    bool m_hideKnob = false;
    bool m_hideBackground = false;
    QRLWeakRef<PlayerSliderDelegate> m_delegate;
};

// A bar as high as the view with a ringed knob (variant 7).
class PlayerSlider7 : public PlayerSlider
{
    Q_OBJECT
public:
    using PlayerSlider::PlayerSlider;
    bool isWhite = false;
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A gradient bar with a round knob (variant 8); multicoloured until a look
// gives it its colours.
class PlayerSlider8New : public PlayerSlider
{
    Q_OBJECT
public:
    explicit PlayerSlider8New(QWidget *parent = nullptr);
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
    bool isGradient() const { return m_gradient; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_gradient = true;
    QColor m_background = Qt::red;
    QColor m_knobFill = Qt::green;
    std::optional<QColor> m_knobBorder = QColor(0, 0, 0, 168);
};
