/*
 * Keeps the look of a widget (background, border, gradients, shadow, mask, alpha, scale and
 * rotation) and paints the background and border itself. What plain painting cannot do goes to a
 * graphics effect on the owner, which exists only while needsEffect() holds. Setters store their
 * value and call touch(), which brings the effect in line and asks for a repaint. Scale and
 * rotation have a model value and a presented one: animations drive the presented value, and
 * drawing uses it. The animations, the timer and the effect are children of the owner.
 */
#include "uikit/QRLLayer.h"

#include "uikit/ColorHex.h"
#include "uikit/QRLLayerEffect.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

QRLLayer::QRLLayer(QWidget *owner) : m_owner(owner) {}

QRLLayer::~QRLLayer()
{
    // The animations and the effect are children of the owner; stop the
    // animations so that no callback reaches a half-destroyed owner.
    if (m_scaleAnimation)
        m_scaleAnimation->disconnect();
    if (m_pendingScale)
        m_pendingScale->disconnect();
    if (m_spin)
        m_spin->disconnect();
    // The effect points at this layer; the owner's QWidget part outlives
    // this member, so take the effect away before it could use a dead layer.
    if (m_effect && m_owner->graphicsEffect() == m_effect)
        m_owner->setGraphicsEffect(nullptr);
}

// Every visible change ends here. syncEffect() may just have made or removed the effect, so
// m_effect is tested only after it.
void QRLLayer::touch()
{
    syncEffect();
    m_owner->update();
    if (m_effect)
        m_effect->layerChanged();
}

// The effect is there exactly while it has work: a pass-through effect is not
// harmless, Qt's own drawing of the source comes out empty or clipped when the
// owner is drawn through a graphics proxy or a transformed painter.
bool QRLLayer::syncEffect()
{
    // Returns true only when the effect was installed or taken away. An effect that someone else
    // has set on the owner in the meantime is not removed.
    const bool wanted = needsEffect();
    if (wanted && !m_effect) {
        m_effect = new QRLLayerEffect(this, m_owner);
        m_owner->setGraphicsEffect(m_effect);
        return true;
    }
    if (!wanted && m_effect && m_owner->graphicsEffect() == m_effect) {
        m_owner->setGraphicsEffect(nullptr); // deletes it
        return true;
    }
    return false;
}

void QRLLayer::childrenChanged()
{
    // Only a dimmed view's effect depends on its children.
    if (m_alpha < 1.0 && syncEffect())
        m_owner->update();
}

bool QRLLayer::hasEffect() const
{
    return m_effect && m_owner->graphicsEffect() == m_effect && m_effect->isEnabled();
}

bool QRLLayer::hasChildWidgets() const
{
    for (QObject *o : m_owner->children()) {
        // Child windows, such as dialogs, are drawn on their own and do not count.
        if (auto *child = qobject_cast<QWidget *>(o); child && !child->isWindow())
            return true;
    }
    return false;
}

// A view without child widgets paints its alpha; a view with children is
// dimmed as one picture (overlapping children must not let the view's own
// drawing show through), which only the effect can do.
bool QRLLayer::alphaByEffect() const
{
    return m_alpha < 1.0 && (!m_contentPainter || hasChildWidgets());
}

double QRLLayer::paintedAlpha() const
{
    // paintedAlpha() and effectAlpha() are a pair: one gives m_alpha and the other 1, so the alpha
    // is applied once. With alpha 0.5 and a shadow the effect dims by 0.5 and the painting uses 1;
    // using 0.5 in both places would give 0.25.
    return hasEffect() ? 1.0 : m_alpha;
}

double QRLLayer::effectAlpha() const
{
    return hasEffect() ? m_alpha : 1.0;
}

void QRLLayer::setWantsLayer(bool on)
{
    // Turning the layer off keeps the stored colours and sizes, but the background and border are
    // no longer painted. The background, corner, border and shadow setters turn it on again.
    m_wantsLayer = on;
    touch();
}

QColor QRLLayer::backgroundColor() const
{
    return m_wantsLayer && m_background.isValid() ? m_background : QColor(Qt::transparent);
}

void QRLLayer::setBackgroundColor(const QColor &color)
{
    m_wantsLayer = true;
    m_background = color;
    touch();
}

void QRLLayer::setCornerRadius(double radius)
{
    m_wantsLayer = true;
    m_cornerRadius = radius;
    touch();
}

std::optional<QColor> QRLLayer::borderColor() const
{
    return m_wantsLayer ? m_borderColor : std::nullopt;
}

void QRLLayer::setBorderColor(const std::optional<QColor> &color)
{
    m_wantsLayer = true;
    m_borderColor = color;
    touch();
}

void QRLLayer::setBorderWidth(double width)
{
    m_wantsLayer = true;
    m_borderWidth = width;
    touch();
}

void QRLLayer::setAlpha(double alpha)
{
    // NaN and infinite values count as fully opaque; others are clamped, so 1.7 becomes 1.
    m_alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    touch();
}

void QRLLayer::addShadow(const QColor &color, double blurRadius, const QSizeF &offset)
{
    m_wantsLayer = true;
    m_shadow = QRLShadow{color, std::max(0.0, blurRadius), offset};
    touch();
}

void QRLLayer::removeShadow()
{
    m_shadow.reset();
    touch();
}

double QRLLayer::shadowMargin() const
{
    // Room around the owner for the blurred shadow: a blur radius of 5 gives ceil(7.5) + 1 = 9.
    // Without a shadow it is 0.
    return m_shadow ? std::ceil(1.5 * m_shadow->blurRadius) + 1.0 : 0.0;
}

void QRLLayer::addGradientMask(const QColor &color, const QList<double> &locations, const QPointF &start,
                               const QPointF &end)
{
    // The mask runs from the colour itself to the same colour at alpha 0.1.
    addGradientMaskWithColors({color, colorWithAlpha(color, 0.1)}, locations, start, end);
}

void QRLLayer::addGradientMaskWithColors(const QList<QColor> &colors, const QList<double> &locations,
                                         const QPointF &start, const QPointF &end)
{
    // Unlike the shadow, a mask does not turn the layer on; without a layer the call is ignored. A
    // new mask replaces the old one.
    if (!m_wantsLayer)
        return;
    QRLGradient g;
    g.colors = colors;
    g.locations = locations;
    g.startPoint = start;
    g.endPoint = end;
    m_mask = g;
    touch();
}

void QRLLayer::removeMask()
{
    m_mask.reset();
    touch();
}

int QRLLayer::addGradient(const QRLGradient &gradient)
{
    // -1 tells the caller that nothing was added. Other ids come from a counter that only goes up,
    // so removing one gradient does not change the ids of the rest, as list indexes would.
    if (!m_wantsLayer)
        return -1;
    const int id = m_nextGradientId++;
    m_gradients.append({id, gradient});
    touch();
    return id;
}

void QRLLayer::removeGradient(int id)
{
    for (qsizetype i = 0; i < m_gradients.size(); ++i) {
        if (m_gradients[i].first == id) {
            m_gradients.removeAt(i);
            touch();
            return;
        }
    }
}

QList<QRLGradient> QRLLayer::gradients() const
{
    QList<QRLGradient> out;
    for (const auto &g : m_gradients)
        out.append(g.second);
    return out;
}

QPointF QRLLayer::position() const
{
    const QSizeF s = m_owner->size();
    // Only the offset from the anchor is stored, so the position follows the owner's size. With a
    // zero offset and anchor (0.5, 0.5), a 100 x 40 owner has position (50, 20).
    return m_positionDelta + QPointF(m_anchor.x() * s.width(), m_anchor.y() * s.height());
}

void QRLLayer::setAnchorPointWithoutMoving(const QPointF &point)
{
    // A repeated call must change nothing: the sum below would add the point's offset once more.
    if (point == m_anchor)
        return;
    const QSizeF s = m_owner->size();
    const QPointF oldPosition = position();
    const QPointF newPosition = oldPosition + QPointF(s.width() * point.x(), s.height() * point.y());
    m_anchor = point;
    m_positionDelta = newPosition - QPointF(point.x() * s.width(), point.y() * s.height());
    touch();
}

void QRLLayer::setAnchorPointWithAnchorPoint(const QPointF &point)
{
    const QSizeF s = m_owner->size();
    // Moves the anchor while the drawn picture stays where it is, by shifting the position as far
    // as the transform moves the anchor. At scale 2 and width 100, going from x anchor 0 to 0.5
    // maps to 0 and 100, so the position grows by 100 and the offset by 100 - 50 = 50. The model
    // transform is used, not a running animation's.
    const QTransform t = affineTransform();
    const QPointF newP = t.map(QPointF(s.width() * point.x(), s.height() * point.y()));
    const QPointF oldP = t.map(QPointF(s.width() * m_anchor.x(), s.height() * m_anchor.y()));
    const QPointF newPosition = position() - oldP + newP;
    m_anchor = point;
    m_positionDelta = newPosition - QPointF(point.x() * s.width(), point.y() * s.height());
    touch();
}

void QRLLayer::setScale(double scale)
{
    // Runs a waiting completion before the new scale is stored, so a scale set by that callback is
    // overwritten here.
    stopScaleAnimation(true);
    m_scale = scale;
    m_presentedScale = scale;
    touch();
}

void QRLLayer::setRotation(double radians)
{
    m_rotation = radians;
    touch();
}

double QRLLayer::presentedScale() const
{
    // m_presentedScale counts only while the animation runs; otherwise it may be left over from an
    // earlier run.
    return m_scaleAnimation && m_scaleAnimation->state() == QAbstractAnimation::Running ? m_presentedScale
                                                                                        : m_scale;
}

double QRLLayer::presentedRotation() const
{
    // While a spin angle is set, it wins over the model rotation.
    return m_spinAngle.value_or(m_rotation);
}

QTransform QRLLayer::affineTransform() const
{
    QTransform t;
    // The scale is the same on both axes, so the order of scaling and rotating does not matter.
    t.scale(m_scale, m_scale);
    t.rotateRadians(m_rotation);
    return t;
}

QTransform QRLLayer::drawTransform() const
{
    const QSizeF s = m_owner->size();
    const double h = s.height();
    QTransform t;
    t.scale(presentedScale(), presentedScale());
    t.rotateRadians(presentedRotation());
    const QTransform flip(1, 0, 0, -1, 0, h); // Qt <-> y-up, its own inverse
    const QPointF a(m_anchor.x() * s.width(), m_anchor.y() * s.height());
    const QPointF p = position();
    // QTransform products apply from left to right: turn to y-up, move the anchor to the origin,
    // scale and rotate, move to the position, turn back. Anchor (0, 0) is therefore the bottom
    // left corner: at scale 2 with no offset, a 100 x 40 owner keeps (0, 40) in place and its top
    // right (100, 0) goes to (200, -40). Positive angles turn counterclockwise on screen.
    return flip * QTransform::fromTranslate(-a.x(), -a.y()) * t * QTransform::fromTranslate(p.x(), p.y()) * flip;
}

void QRLLayer::setPresentedScale(double s)
{
    m_presentedScale = s;
    touch();
}

void QRLLayer::stopScaleAnimation(bool runCompletion)
{
    if (m_pendingScale)
        m_pendingScale->stop();
    // The pending model scale is dropped, not applied; finishAnimations() is the call that applies
    // it.
    m_pendingValue.reset();
    if (m_scaleAnimation && m_scaleAnimation->state() != QAbstractAnimation::Stopped) {
        // Blocked so that stopping cannot reach the finished handler; the completion runs below,
        // and only if asked for.
        m_scaleAnimation->blockSignals(true);
        m_scaleAnimation->stop();
        m_scaleAnimation->blockSignals(false);
    }
    if (runCompletion && m_scaleCompletion) {
        // Moved out and cleared before the call, because the callback may start another scale
        // change with a completion of its own.
        auto done = std::move(m_scaleCompletion);
        m_scaleCompletion = nullptr;
        done();
    }
}

void QRLLayer::startScaleAnimation(double from, double to, int ms)
{
    // Made once and reused, so the handlers are connected a single time.
    if (!m_scaleAnimation) {
        m_scaleAnimation = new QVariantAnimation(m_owner);
        m_scaleAnimation->setEasingCurve(QEasingCurve::Linear);
        QObject::connect(m_scaleAnimation, &QVariantAnimation::valueChanged, m_owner,
                         [this](const QVariant &v) { setPresentedScale(v.toDouble()); });
        QObject::connect(m_scaleAnimation, &QVariantAnimation::finished, m_owner, [this] {
            // The animation has stopped by now, so presentedScale() gives m_scale again. This
            // repaints with the model value and removes the effect if nothing needs it.
            touch();
            if (m_scaleCompletion) {
                auto done = std::move(m_scaleCompletion);
                m_scaleCompletion = nullptr;
                done();
            }
        });
    }
    m_wantsLayer = true;
    m_presentedScale = from;
    m_scaleAnimation->setStartValue(from);
    m_scaleAnimation->setEndValue(to);
    m_scaleAnimation->setDuration(std::max(1, ms));
    syncEffect();
    m_scaleAnimation->start();
}

void QRLLayer::applyPendingScale()
{
    if (!m_pendingValue)
        return;
    m_scale = *m_pendingValue;
    m_pendingValue.reset();
    touch();
}

void QRLLayer::changeScale(double scale, double seconds)
{
    // Read before stopping: a change made in the middle of an animation goes on from the scale on
    // screen, while after the stop this would give the model scale.
    const double from = presentedScale();
    stopScaleAnimation(true);
    if (!m_pendingScale) {
        m_pendingScale = new QTimer(m_owner);
        m_pendingScale->setSingleShot(true);
        QObject::connect(m_pendingScale, &QTimer::timeout, m_owner, [this] { applyPendingScale(); });
    }
    const int ms = std::max(0, int(std::lround(seconds * 1000.0)));
    startScaleAnimation(from, scale, ms);
    // Must follow stopScaleAnimation(), which clears it.
    m_pendingValue = scale;
    // The model takes the new scale 50 ms before the animation ends, so the picture does not jump
    // back when it stops. For 0.3 seconds the animation lasts 300 ms and the timer 250; below 50
    // ms the timer gets 0.
    m_pendingScale->start(std::max(0, ms - 50));
}

void QRLLayer::changeScaleWidget(double scale, std::function<void()> completion)
{
    if (!m_wantsLayer)
        m_wantsLayer = true;
    // For a scale of 0 nothing is animated and the completion is not called.
    if (scale == 0.0)
        return;
    double current = 0.0;
    QWidget *window = m_owner->window();
    const bool hasWindow = window != m_owner || m_owner->isVisible();
    // This ratio serves the log line alone; it stays 0 for a hidden top-level owner or one without
    // width.
    if (hasWindow && m_owner->width() > 0)
        current = double(window->width()) / double(m_owner->width());
    qInfo("[RESIZE] Scale diff %lf - %lf (%lf)", scale, current, std::abs(scale - current));

    // The animation starts from the model transform, as a layer's does.
    const double from = m_scale;
    stopScaleAnimation(true);
    startScaleAnimation(from, scale, 150);
    // Stored after stopScaleAnimation(), which would otherwise run it at once in place of the
    // previous one.
    m_scaleCompletion = std::move(completion);
    // The model changes immediately, unlike in changeScale(); drawing still follows the animation
    // while it runs.
    m_scale = scale == 1.0 ? 1.0 : scale;
    touch();
}

void QRLLayer::spin(double seconds, double angle)
{
    if (!m_wantsLayer)
        return;
    if (!m_spin) {
        m_spin = new QVariantAnimation(m_owner);
        QObject::connect(m_spin, &QVariantAnimation::valueChanged, m_owner, [this](const QVariant &v) {
            m_spinAngle = v.toDouble();
            touch();
        });
    }
    // start() does nothing on a running animation, so an earlier spin is stopped first and the new
    // one begins at 0.
    m_spin->stop();
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(angle);
    m_spin->setDuration(std::max(1, int(std::lround(seconds * 1000.0))));
    m_spinAngle = 0.0;
    syncEffect();
    m_spin->start();
}

bool QRLLayer::isAnimating() const
{
    return (m_scaleAnimation && m_scaleAnimation->state() == QAbstractAnimation::Running)
           || (m_pendingScale && m_pendingScale->isActive())
           || (m_spin && m_spin->state() == QAbstractAnimation::Running);
}

void QRLLayer::finishAnimations()
{
    // The pending scale goes first: jumping to the end fires the finished handler, which repaints
    // with m_scale and runs the completion, and both should meet the final value.
    if (m_pendingScale && m_pendingScale->isActive()) {
        m_pendingScale->stop();
        applyPendingScale();
    }
    if (m_scaleAnimation && m_scaleAnimation->state() == QAbstractAnimation::Running)
        m_scaleAnimation->setCurrentTime(m_scaleAnimation->duration());
    if (m_spin && m_spin->state() == QAbstractAnimation::Running)
        m_spin->setCurrentTime(m_spin->duration());
}

bool QRLLayer::needsEffect() const
{
    // Exact comparisons: the effect goes away only when scale and rotation are back at precisely 1
    // and 0.
    return alphaByEffect() || m_shadow.has_value() || m_mask.has_value() || presentedScale() != 1.0
           || presentedRotation() != 0.0 || !m_positionDelta.isNull();
}

void QRLLayer::paintBackground(QPainter &painter, const QRectF &rect) const
{
    if (!m_wantsLayer)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    if (m_cornerRadius > 0)
        clip.addRoundedRect(rect, m_cornerRadius, m_cornerRadius);
    else
        clip.addRect(rect);
    if (m_background.isValid() && m_background.alpha() > 0)
        painter.fillPath(clip, m_background);
    // Gradients lie over the background colour, in the order they were added.
    for (const auto &g : m_gradients)
        painter.fillRect(rect, g.second.brushFor(rect));
    painter.restore();
}

void QRLLayer::paintBorder(QPainter &painter, const QRectF &rect) const
{
    if (!m_wantsLayer || !m_borderColor || m_borderWidth <= 0 || m_borderColor->alpha() == 0)
        return;
    // The border lies inside the bounds, as a layer's does.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = m_borderWidth / 2.0;
    const QRectF r = rect.adjusted(half, half, -half, -half);
    QPen pen(*m_borderColor, m_borderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so the path is inset by half the width and its radius
    // shrinks as much. With width 4 and corner radius 10 the path has radius 8 and the outer edge
    // 10, matching the background. A radius not above half the width gives square corners.
    const double radius = std::max(0.0, m_cornerRadius - half);
    if (radius > 0)
        painter.drawRoundedRect(r, radius, radius);
    else
        painter.drawRect(r);
    painter.restore();
}
