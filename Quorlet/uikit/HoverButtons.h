#pragma once

#include "uikit/QRLButton.h"

#include <QObject>

// A button whose background takes hoverColor while the pointer is over it
// and goes back to the colour it had before.
class NSHoverButton : public QRLButton
{
    Q_OBJECT
public:
    using QRLButton::QRLButton;
    std::optional<QColor> hoverColor() const { return m_hoverColor; }
    void setHoverColor(const std::optional<QColor> &color) { m_hoverColor = color; }
    std::optional<QColor> baseColor() const { return m_baseColor; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<QColor> m_hoverColor;
    std::optional<QColor> m_baseColor;
};

// A button whose content tint takes highlightColor under the pointer.
class HighlightButton : public QRLButton
{
    Q_OBJECT
public:
    using QRLButton::QRLButton;
    std::optional<QColor> highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const std::optional<QColor> &color) { m_highlightColor = color; }
    std::optional<QColor> baseColor() const { return m_baseColor; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    std::optional<QColor> m_highlightColor;
    std::optional<QColor> m_baseColor;
    bool m_hasBaseColor = false;
};

// Rounded (4 points) with a faint white wash under the pointer.
class HoverButton : public QRLButton
{
    Q_OBJECT
public:
    explicit HoverButton(QWidget *parent = nullptr);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

// Shows its bezel only while it is held down.
class NSPressAnimatedButton : public QRLButton
{
    Q_OBJECT
public:
    explicit NSPressAnimatedButton(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Reports a press the moment the button goes down, without waiting for a
// minimum press duration. Install on any widget.
class QRLPressGestureRecognizer : public QObject
{
    Q_OBJECT
public:
    explicit QRLPressGestureRecognizer(QWidget *target);
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void began(QPointF position);
    void ended(QPointF position);
};
