#pragma once

#include "uikit/AppearanceTargets.h"
#include "widgets/common/PaintCache.h"

#include <QColor>
#include <QPainter>
#include <QWidget>

#include <optional>

class QTimeLine;

// A 270-degree arc gauge with a needle, centred in the view: a wide track arc
// and a narrower progress arc that fills from the lower-left end. The needle
// swings to the value in 0.1 s; a long swing goes through straight up so it
// never crosses the gap at the bottom.
class CPULoadLine7 : public QWidget, public WidgetProgressShapeColorView
{
    Q_OBJECT
public:
    explicit CPULoadLine7(QWidget *parent = nullptr);
    ~CPULoadLine7() override;

    float percent() const { return m_percent; }
    void setPercent(float percent);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;
    // Light needle on the white form, dark needle otherwise.
    void updateIsWhite(bool isWhite);
    bool isWhite() const { return m_white; }
    // The needle is drawn, so it follows the view's scale by itself; kept for
    // the callers that tell it.
    void setScale(double scale) { m_scale = scale; }
    // Needle straight up, without animation.
    void setZero();
    // Current needle angle (radians, anticlockwise, 0 = straight up).
    double needleRotation() const { return m_rotation; }
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startStage(double target, double seconds);

    float m_percent = 0;
    QColor m_color = Qt::white;
    bool m_colorSet = false;
    QColor m_fillColor;
    bool m_white = false;
    double m_scale = 1.0;
    double m_rotation = 0;
    bool m_pendingSecond = false;
    // The needle moves over pictures of the track (changes with its colour) and
    // of the load arc (changes with the load); the track is not drawn again
    // each time the load moves the arc.
    PaintCache m_track;
    PaintCache m_arcs;
    double m_secondTarget = 0;
    double m_secondSeconds = 0;
    QTimeLine *m_animation = nullptr;
    double m_stageFrom = 0;
    double m_stageTo = 0;
};

// The temperature gauge beside CPULoadLine7: a framed arc without a needle,
// filled to percent (not clamped: values above 1 draw the full arc).
class TemperatureArcLine : public QWidget, public WidgetProgressShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit TemperatureArcLine(QWidget *parent = nullptr);
    void setAlphaValue(double alpha) override;
    double alphaValue() const { return m_alpha; }
    float percent() const { return m_percent; }
    void setPercent(float percent);
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_percent = 0;
    double m_alpha = 1.0;
    QColor m_fill;
    QColor m_track = QColor(255, 255, 255, 26);
    std::optional<QColor> m_border;
    // Repainted with the needle gauge beside it; the temperature moves rarely.
    PaintCache m_picture;
};

// An arc-shaped window onto a coloured gauge: only the part of the arc up to
// percent shows the colours; the rest shows a faint track.
class CPUProgressView : public QWidget
{
    Q_OBJECT
public:
    explicit CPUProgressView(QWidget *parent = nullptr);
    float percent() const { return m_percent; }
    void setPercent(float percent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintGauge(QPainter &p);
    QRectF gaugeCircle() const;

    float m_percent = 0;
    PaintCache m_track; // the faint track, the same whatever the load
};
