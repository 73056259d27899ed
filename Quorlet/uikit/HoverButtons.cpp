/*
 * Buttons that change their look when the pointer enters, leaves or presses, and an event filter
 * that turns mouse presses on a widget into signals. NSHoverButton and HighlightButton save the
 * current colour on entry and put it back on leaving, while HoverButton switches between two fixed
 * colours.
 */
#include "uikit/HoverButtons.h"

#include <QEnterEvent>
#include <QMouseEvent>

void NSHoverButton::enterEvent(QEnterEvent *event)
{
    QRLButton::enterEvent(event);
    if (m_hoverColor) {
        // Saved anew at each entry and before the overwrite, so a colour set between two visits is
        // the one restored.
        m_baseColor = backgroundColor();
        setBackgroundColor(*m_hoverColor);
    }
}

void NSHoverButton::leaveEvent(QEvent *)
{
    if (m_baseColor)
        setBackgroundColor(*m_baseColor);
}

void HighlightButton::enterEvent(QEnterEvent *event)
{
    QRLButton::enterEvent(event);
    if (m_highlightColor) {
        m_baseColor = contentTintColor();
        // The saved tint may itself be empty, so a separate flag tells "no tint saved" from
        // "nothing saved yet".
        m_hasBaseColor = true;
        setContentTintColor(*m_highlightColor);
    }
}

void HighlightButton::leaveEvent(QEvent *)
{
    if (m_hasBaseColor)
        setContentTintColor(m_baseColor);
}

HoverButton::HoverButton(QWidget *parent) : QRLButton(parent)
{
    layer().setCornerRadius(4.0);
}

void HoverButton::enterEvent(QEnterEvent *)
{
    QColor c;
    c.setRgbF(1.0f, 0.99999994f, 1.0f, 0.1f);
    setBackgroundColor(c);
}

void HoverButton::leaveEvent(QEvent *)
{
    QColor c;
    c.setRgbF(1.0f, 0.99999994f, 1.0f, 0.0f);
    setBackgroundColor(c);
}

NSPressAnimatedButton::NSPressAnimatedButton(QWidget *parent) : QRLButton(parent) {}

void NSPressAnimatedButton::mousePressEvent(QMouseEvent *event)
{
    // The border goes on before the base handles the press and comes off after it has handled the
    // release.
    setBordered(true);
    setShowsBorderOnlyWhileMouseInside(true);
    QRLButton::mousePressEvent(event);
}

void NSPressAnimatedButton::mouseReleaseEvent(QMouseEvent *event)
{
    QRLButton::mouseReleaseEvent(event);
    setBordered(false);
}

QRLPressGestureRecognizer::QRLPressGestureRecognizer(QWidget *target) : QObject(target)
{
    // The target is also the parent, so it deletes the recognizer along with itself.
    if (target)
        target->installEventFilter(this);
}

bool QRLPressGestureRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        Q_EMIT began(static_cast<QMouseEvent *>(event)->position());
    else if (event->type() == QEvent::MouseButtonRelease)
        Q_EMIT ended(static_cast<QMouseEvent *>(event)->position());
    // QObject's version returns false, so the target still receives the event.
    return QObject::eventFilter(watched, event);
}
