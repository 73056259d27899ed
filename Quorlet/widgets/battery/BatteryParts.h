#pragma once

#include "uikit/AppearanceTargets.h"
#include "widgets/common/PaintCache.h"

#include <QBasicTimer>
#include <QColor>
#include <QImage>
#include <QWidget>

// Small pictures of the battery layouts, drawn as paths so they stay sharp at
// every widget scale: the charging bolt and the plus and minus signs.
class BatteryGlyphView : public QWidget, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    enum class Glyph { Bolt, Plus, Minus };
    explicit BatteryGlyphView(Glyph glyph, QWidget *parent = nullptr);

    Glyph glyph() const { return m_glyph; }
    QColor color() const { return m_color; }
    void setShapeColor(const QColor &color) override;
    // A thin outline in the opposite tone, for a glyph laid over a fill of
    // any colour.
    void setOutlined(bool on);
    void setAlphaValue(double alpha) override;
    double alphaValue() const { return m_alpha; }
    // Kept for the layouts that pass the widget scale on; paths need no redraw.
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    QColor m_color = Qt::white;
    bool m_outlined = false;
    double m_alpha = 1.0;
    double m_scale = 1.0;
};

// The spinner shown while the time left is unknown. It turns once a second in
// eight steps, only while it is shown and started, repainting its own small
// square each step: a desktop without a battery shows it all day.
class BatteryTimeLoader : public QWidget
{
    Q_OBJECT
public:
    explicit BatteryTimeLoader(QWidget *parent = nullptr);
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_animating; }
    bool isTurning() const { return m_timer.isActive(); }
    int step() const { return m_step; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // A tick that finds the loader off screen (its window hidden, or a view
    // that was never shown) stops the timer; showing it starts it again. (A
    // view in a graphics scene counts as shown: the battery window stops the
    // animation while the widget window is hidden.)
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void updateTimer();
    void paintStep(QPainter &p, int step) const;
    QBasicTimer m_timer;
    bool m_animating = false;
    int m_step = 0;
    QColor m_color = Qt::white;
    // One picture per step: a widget without a battery turns it all day.
    PaintCache m_steps[8];
};

// The battery picture of variant 6, tinted by the price-change state: the
// falling (red) colour for state 0, the rising (green) colour otherwise. Only
// the share from the bottom up to the charge is drawn.
class BatteryBorderImageView6 : public QWidget, public QuorletPriceChangeView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit BatteryBorderImageView6(QWidget *parent = nullptr);

    // "battery6" or "battery6_critical".
    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name);
    int stateColor() const { return m_stateColor; }
    void setStateColor(int state);
    QColor greenColor() const { return m_green; }
    QColor redColor() const { return m_red; }
    QColor tint() const { return m_stateColor == 0 ? m_red : m_green; }
    void updateWithRedColor(const QColor &red, const QColor &green) override;
    // The share of the height shown, from the bottom (the mask).
    double maskHeight() const { return m_maskHeight; }
    void setMaskHeight(double height);
    void setAlphaValue(double alpha) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_imageName = QStringLiteral("battery6");
    int m_stateColor = 2;
    QColor m_green = QColor(40, 205, 65);
    QColor m_red = QColor(255, 59, 48);
    double m_maskHeight = 0;
    double m_alpha = 1.0;
};
