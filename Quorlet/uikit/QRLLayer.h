#pragma once

#include "uikit/Gradient.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QPointF>
#include <QSizeF>
#include <QTransform>
#include <functional>
#include <optional>

class QPainter;
class QRectF;
class QTimer;
class QVariantAnimation;
class QWidget;
class QRLLayerEffect;

struct QRLShadow
{
    QColor color;
    double blurRadius = 0.0;
    QSizeF offset; // y-up: a positive height moves the shadow up
};

// The layer-style state of one widget: what a backing layer held for the
// original views. The owning widget paints background, gradients and border
// through paintBackground/paintBorder. Shadow, gradient mask, the
// scale/rotation transform and the alpha of a view with child widgets (the
// view and its children fade as one picture) go through a graphics effect
// this object installs on the owner only while it has such work: Qt's own
// pass-through drawing of an effect's source comes out empty under a graphics
// proxy or a transformed painter, so an idle effect would blank the view. A
// view without child widgets paints its alpha itself (paintedAlpha()), with
// no offscreen picture at all.
//
// Geometry follows the layer model in y-up coordinates local to the widget:
// anchorPoint is in the unit space of the bounds ((0, 0) bottom-left, which is
// also where a fresh layer has it), and the drawn picture is
// position + T * (point - anchor * size).
class QRLLayer
{
public:
    explicit QRLLayer(QWidget *owner);
    ~QRLLayer();
    QRLLayer(const QRLLayer &) = delete;
    QRLLayer &operator=(const QRLLayer &) = delete;

    QWidget *owner() const { return m_owner; }

    // Every write below turns the layer on; reads without a layer give the
    // defaults (clear colour, 0, none).
    bool wantsLayer() const { return m_wantsLayer; }
    void setWantsLayer(bool on);

    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    double cornerRadius() const { return m_wantsLayer ? m_cornerRadius : 0.0; }
    void setCornerRadius(double radius);
    std::optional<QColor> borderColor() const;
    void setBorderColor(const std::optional<QColor> &color);
    double borderWidth() const { return m_wantsLayer ? m_borderWidth : 0.0; }
    void setBorderWidth(double width);

    // The whole view's opacity, children included (0...1).
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha);
    // What the owner multiplies its painter's opacity by (1 while the effect
    // applies the alpha).
    double paintedAlpha() const;
    // Installs or removes the effect after the owner's children changed.
    void childrenChanged();

    void addShadow(const QColor &color, double blurRadius, const QSizeF &offset);
    void removeShadow();
    std::optional<QRLShadow> shadow() const { return m_shadow; }

    // A fading mask over the whole view: [color, color at alpha 0.1] from
    // start to end (unit y-up points). Replaces an earlier mask. Like the
    // original it needs the layer to be on already; without one it does nothing.
    void addGradientMask(const QColor &color, const QList<double> &locations,
                         const QPointF &start = QPointF(0, 0), const QPointF &end = QPointF(0, 1));
    void addGradientMaskWithColors(const QList<QColor> &colors, const QList<double> &locations,
                                   const QPointF &start, const QPointF &end);
    void removeMask();
    std::optional<QRLGradient> mask() const { return m_mask; }

    // Gradient sublayers, painted above the background in the order added.
    // Returns an id for removeGradient; -1 when the view has no layer.
    int addGradient(const QRLGradient &gradient);
    void removeGradient(int id);
    QList<QRLGradient> gradients() const;

    // Anchor point and position.
    QPointF anchorPoint() const { return m_anchor; }
    QPointF position() const; // y-up, local to the widget
    // Moves the anchor and shifts the position by size * point; keeps the
    // picture in place only when the old anchor was (0, 0). A point equal to
    // the current anchor does nothing.
    void setAnchorPointWithoutMoving(const QPointF &point);
    // Moves the anchor and keeps the picture in place under any transform.
    void setAnchorPointWithAnchorPoint(const QPointF &point);

    // The model transform (what a transform assignment sets) and the
    // presented one (what is drawn now, animations included).
    double scale() const { return m_scale; }
    void setScale(double scale);
    double rotation() const { return m_rotation; } // radians, counter-clockwise
    void setRotation(double radians);
    double presentedScale() const;
    double presentedRotation() const;
    bool isIdentityTransform() const { return m_scale == 1.0 && m_rotation == 0.0; }
    QTransform affineTransform() const; // y-up, model values
    // Maps the owner's local Qt coordinates to where they are drawn.
    QTransform drawTransform() const;

    // Animates the drawn scale to `scale` over `seconds` and sets the model
    // scale just before the animation ends. A later scale change cancels the
    // pending one, so an older request can never overwrite a newer scale.
    void changeScale(double scale, double seconds);
    // The scale change every widget goes through: 0.15 s linear from the
    // current transform; the model scale is set at once (identity for 1).
    // Scale 0 only turns the layer on. The completion runs when the animation
    // ends or is replaced by a newer one.
    void changeScaleWidget(double scale, std::function<void()> completion = {});
    // Turns the drawing from 0 to `angle` radians and stays there.
    void spin(double seconds, double angle);

    bool isAnimating() const;
    // Jumps every running animation to its end (deterministic tests, previews).
    void finishAnimations();

    // For owners' paintEvent: background colour with corner radius, then the
    // gradient sublayers; the border goes on top of the owner's own drawing.
    void paintBackground(QPainter &painter, const QRectF &rect) const;
    void paintBorder(QPainter &painter, const QRectF &rect) const;

    // The owner's own drawing (background, content, border) into any painter,
    // so that the layer can draw the owner where Qt gives it no picture.
    using ContentPainter = std::function<void(QPainter &)>;
    void setContentPainter(ContentPainter painter) { m_contentPainter = std::move(painter); }
    const ContentPainter &contentPainter() const { return m_contentPainter; }

    // Whether the effect has anything to do (used by the effect itself).
    bool needsEffect() const;
    // Whether the effect, rather than painting, applies the alpha.
    bool alphaByEffect() const;
    // The alpha the effect applies to the picture (1 without an effect).
    double effectAlpha() const;
    // Extra room the shadow needs around the view, in points.
    double shadowMargin() const;

private:
    void touch();
    bool syncEffect(); // true when it installed or removed the effect
    bool hasEffect() const;
    bool hasChildWidgets() const;
    void setPresentedScale(double s);
    void stopScaleAnimation(bool runCompletion);
    void startScaleAnimation(double from, double to, int ms);
    void applyPendingScale();

    QWidget *m_owner;
    ContentPainter m_contentPainter;
    QPointer<QRLLayerEffect> m_effect; // Qt deletes it when another effect replaces it
    bool m_wantsLayer = false;
    QColor m_background;
    double m_cornerRadius = 0.0;
    std::optional<QColor> m_borderColor;
    double m_borderWidth = 0.0;
    double m_alpha = 1.0;
    std::optional<QRLShadow> m_shadow;
    std::optional<QRLGradient> m_mask;
    QList<QPair<int, QRLGradient>> m_gradients;
    int m_nextGradientId = 1;

    QPointF m_anchor{0, 0};
    QPointF m_positionDelta{0, 0}; // position - anchor * size
    double m_scale = 1.0;
    double m_rotation = 0.0;

    QVariantAnimation *m_scaleAnimation = nullptr;
    QTimer *m_pendingScale = nullptr;
    std::optional<double> m_pendingValue;
    std::function<void()> m_scaleCompletion;
    double m_presentedScale = 1.0;
    QVariantAnimation *m_spin = nullptr;
    std::optional<double> m_spinAngle;
};
