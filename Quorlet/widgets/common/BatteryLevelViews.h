#pragma once

#include "uikit/AppearanceTargets.h"

#include <QColor>
#include <QWidget>
#include <memory>

class EventsBackgroundView;

// The drawing of a battery's charge. One base with the state the content
// views set on every sample and one skin per look. Every setter repaints only
// when the value changed, so four samples a second of an unchanged battery
// cost no drawing.
class MainBatteryView : public QWidget, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit MainBatteryView(QWidget *parent = nullptr);

    bool chargingActive() const { return m_chargingActive; }
    virtual void setChargingActive(bool on);
    bool isCritical() const { return m_isCritical; }
    virtual void setIsCritical(bool on);
    bool isWhite() const { return m_isWhite; }
    virtual void setIsWhite(bool on);
    bool isDemo() const { return m_isDemo; }
    void setIsDemo(bool on) { m_isDemo = on; }
    float batteryCapacity() const { return m_capacity; }
    void setBatteryCapacity(float capacity);
    QColor color() const { return m_color; }
    virtual void setColor(const QColor &color);
    // The outline carrier of skin 1; null in the other skins.
    virtual QWidget *contourView() const { return nullptr; }

    // The level's colour.
    virtual QColor batteryFillColor() const { return m_color; }
    // The share of a full level that is drawn: the capacity clamped to 0...1,
    // full when the capacity is not a number.
    double drawnLevel() const;

    void setShapeColor(const QColor &color) override { setColor(color); }
    void setAlphaValue(double alpha) override;
    double alphaValue() const { return m_alpha; }

protected:
    void paintEvent(QPaintEvent *event) override;
    virtual void paintLevel(QPainter &p) = 0;

private:
    bool m_chargingActive = false;
    bool m_isCritical = false;
    bool m_isWhite = false;
    bool m_isDemo = false;
    float m_capacity = 0.0f;
    QColor m_color = Qt::white;
    double m_alpha = 1.0;
};

// Skins 1 and 4 colour the level by state: the charging colour (`color`), the
// critical (red) or the normal (green) colour. In demo mode (the
// customisation window's preview) editing a colour switches to its state.
class StateColoredBatteryView : public MainBatteryView, public QuorletPriceChangeView
{
    Q_OBJECT
public:
    using MainBatteryView::MainBatteryView;
    QColor redColor() const { return m_red; }
    QColor greenColor() const { return m_green; }
    int stateColor() const { return m_stateColor; }
    void setStateColor(int state) { m_stateColor = state; }
    QColor batteryFillColor() const override;
    void updateWithRedColor(const QColor &red, const QColor &green) override;
    void setShapeColor(const QColor &color) override;

private:
    QColor m_red = QColor(255, 59, 48);
    QColor m_green = QColor(40, 205, 65);
    int m_stateColor = 2;
};

// Skin 1: an upright battery with a cap; its outline takes the colour and the
// alpha of the contour carrier (the "battery icon" element).
class MainBatteryView1 : public StateColoredBatteryView
{
    Q_OBJECT
public:
    explicit MainBatteryView1(QWidget *parent = nullptr);
    ~MainBatteryView1() override;
    QWidget *contourView() const override;
    // The carrier's colour; invalid until it has one.
    QColor contourColor() const;

protected:
    void paintLevel(QPainter &p) override;

private:
    std::unique_ptr<EventsBackgroundView> m_contour;
    double m_contourAlpha = 1.0;
};

// Skin 2: an outlined body without cap, the outline one screen point wide.
class MainBatteryView2 : public MainBatteryView, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    using MainBatteryView::MainBatteryView;
    QColor borderColor() const { return m_border.isValid() ? m_border : color(); }
    double scale() const { return m_scale; }
    void setScale(double scale); // 0 is ignored
    double borderWidth() const { return 1.0 / m_scale; }
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void paintLevel(QPainter &p) override;

private:
    QColor m_border;
    double m_scale = 1.0;
};

// Skin 3: a rounded track with a level; green while on AC until the look
// gives a fill colour of its own.
class MainBatteryView3 : public MainBatteryView, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    using MainBatteryView::MainBatteryView;
    QColor batteryFillColor() const override;
    QColor background() const { return m_background; }
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void paintLevel(QPainter &p) override;

private:
    QColor m_userColor;
    QColor m_background = QColor(255, 255, 255, 38);
};

// Skin 4: a bare level over the whole view, clipped to the corner radius.
class MainBatteryView4 : public StateColoredBatteryView
{
    Q_OBJECT
public:
    using StateColoredBatteryView::StateColoredBatteryView;
    void setCornerRadius(double radius) { m_radius = radius; update(); }

protected:
    void paintLevel(QPainter &p) override;

private:
    double m_radius = 1;
};

// Skin 5: a level that hangs from the top edge.
class MainBatteryView5 : public MainBatteryView
{
    Q_OBJECT
public:
    using MainBatteryView::MainBatteryView;

protected:
    void paintLevel(QPainter &p) override;
};

// Skin 7: a quarter ring (80 points radius) from the bottom-left up to the
// right: a wide band in the track colour and the level along it.
class MainBatteryView7 : public MainBatteryView, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    using MainBatteryView::MainBatteryView;
    QColor bateryBackgorundColor() const { return m_track; }
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void paintLevel(QPainter &p) override;

private:
    QColor m_track;
};

// Skin 8: a full ring painted with a warm gradient; the track shows it
// dimmed, the level (from three o'clock, clockwise, round ends) at the
// colour's alpha. The gradient is laid over the current size at every paint.
class MainBatteryView8 : public MainBatteryView
{
    Q_OBJECT
public:
    using MainBatteryView::MainBatteryView;
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    // The track's alpha: 0.2 in the white form, 0.5 otherwise.
    double trackAlpha() const { return isWhite() ? 0.2 : 0.5; }
    void setIsWhite(bool on) override;
    // The gradient for a size (start at the centre, end at the top-left corner).
    static QLinearGradient gradientFor(const QSizeF &size);

protected:
    void paintLevel(QPainter &p) override;

private:
    double m_lineWidth = 10;
};
