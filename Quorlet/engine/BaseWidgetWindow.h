#pragma once

#include "platform/x11/WindowLevels.h"

#include <QGraphicsView>
#include <QPointer>
#include <QRectF>

class BaseWindowController;
class QGraphicsProxyWidget;
class WidgetContentView;

// The borderless window of one desktop widget. The content view is shown
// through one graphics proxy; the view's transform is the widget's scale, so
// text, strokes and hit tests scale together and the window is the scaled size.
// Frames are y-up global points; the platform converter turns them into Qt's.
class BaseWidgetWindow : public QGraphicsView
{
    Q_OBJECT
public:
    explicit BaseWidgetWindow(BaseWindowController *controller = nullptr);
    ~BaseWidgetWindow() override;

    void setContentView(WidgetContentView *view);
    WidgetContentView *contentView() const;
    WidgetContentView *takeContentView();

    void setScale(double scale);
    double scale() const { return m_scale; }

    // While set, every frame change is ignored (the context menu is open).
    bool blockChangePosition() const { return m_blockChangePosition; }
    void setBlockChangePosition(bool block) { m_blockChangePosition = block; }
    void setFrame(const QRectF &yUpFrame, bool display = true);
    QRectF frame() const;

    void setLevel(WindowLevels::Level level);
    WindowLevels::Level level() const { return m_level; }
    void setSupportMultipleDesktops(bool on);
    bool supportMultipleDesktops() const { return m_allDesktops; }
    // Distance between the window's top-left corner and its screen's.
    double rangeFromLeftTopCorner() const;
    void setAlphaValue(double alpha);

    // Whether windows draw translucent (a compositor runs); asked once.
    static bool translucencyAvailable();

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void applyNativeState();
    void updateGeometryForScale();

    BaseWindowController *m_controller;
    QGraphicsProxyWidget *m_proxy = nullptr;
    double m_scale = 1.0;
    bool m_blockChangePosition = false;
    bool m_prepared = false;
    bool m_dragging = false;
    WindowLevels::Level m_level = WindowLevels::Level::BelowNormal;
    bool m_allDesktops = false;
};
