#pragma once

#include "platform/x11/WindowLevels.h"

#include <QPointF>
#include <QRectF>
#include <QWidget>

// The pointer reports of the editing-mode frame that lies over a widget. Every
// point is in y-up global points.
class DragIndicatorWindowDelegate
{
public:
    virtual ~DragIndicatorWindowDelegate() = default;
    virtual void mouseEnteredToDragIndicatorWindowAtPoint(const QPointF &point) = 0;
    virtual void mouseDownInDragIndicatorWindowAtPoint(const QPointF &point) = 0;
    virtual void mouseDraggedInDragIndicatorWindowAtPoint(const QPointF &point) = 0;
    virtual void mouseUpInDragIndicatorWindowAtPoint(const QPointF &point) = 0;
    virtual void mouseExitedFromDragIndicatorWindowAtPoint(const QPointF &point) = 0;
};

// The window of the editing-mode frame: a borderless window over the widget
// that turns its pointer events into screen points for its drag delegate (the
// widget's window controller). A secondary press is handed on through
// rightMouseDown so that the frame's controller can open the widget's menu.
//
// The drag delegate is not owned; it must outlive the window or be cleared
// (in practice the controller owns the frame that owns this window).
class DragIndicatorWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr unsigned kTitledStyleMask = 1;
    static constexpr unsigned kResizableStyleMask = 8;

    explicit DragIndicatorWindow(QWidget *parent = nullptr);
    ~DragIndicatorWindow() override;

    DragIndicatorWindowDelegate *dragDelegate() const { return m_dragDelegate; }
    void setDragDelegate(DragIndicatorWindowDelegate *delegate) { m_dragDelegate = delegate; }
    bool isEntered() const { return m_isEntered; }

    void setFrame(const QRectF &yUpFrame, bool display = true);
    QRectF frame() const;
    void setAlphaValue(double alpha);
    double alphaValue() const { return windowOpacity(); }
    void setLevel(WindowLevels::Level level);
    // The editing frame shows on every desktop.
    void setSupportMultipleDesktops(bool on);

    // Borderless (the default) ignores every new mask; a titled window takes it
    // without the resizable bit.
    unsigned styleMask() const { return m_styleMask; }
    void setStyleMask(unsigned mask);
    // For a frame built titled (tests, debugging): the mask it starts with.
    void setInitialStyleMask(unsigned mask) { m_styleMask = mask; }

Q_SIGNALS:
    void rightMouseDown(const QPointF &screenPoint);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    DragIndicatorWindowDelegate *m_dragDelegate = nullptr;
    bool m_isEntered = false;
    unsigned m_styleMask = 0;
    WindowLevels::Level m_level = WindowLevels::Level::BelowNormal;
    bool m_allDesktops = true;
    bool m_prepared = false;
};
