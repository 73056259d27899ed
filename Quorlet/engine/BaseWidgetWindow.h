#pragma once

#include "platform/x11/WindowLevels.h"
#include "uikit/DesktopBackdrop.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class BaseWindowController;
class QGraphicsProxyWidget;
class QGraphicsView;
class WidgetContentView;

// The borderless window of one desktop widget. At scale 1 the content view is
// a plain child of the window once the window has been shown: one backing
// store, Qt's ordinary repaint. At any other scale (and before the first show)
// it is shown through a graphics proxy in a child graphics view whose
// transform is the widget's scale, so text, strokes and hit tests scale
// together and the window is the scaled size.
// Frames are y-up global points; the platform converter turns them into Qt's.
class BaseWidgetWindow : public QWidget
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
    // Paints the content as it is now, before returning: a changed look shows
    // at once, whatever work is queued on the main loop behind it (a closing
    // window's teardown).
    void displayNow();

    void setLevel(WindowLevels::Level level);
    WindowLevels::Level level() const { return m_level; }
    void setSupportMultipleDesktops(bool on);
    bool supportMultipleDesktops() const { return m_allDesktops; }
    // Distance between the window's top-left corner and its screen's.
    double rangeFromLeftTopCorner() const;
    void setAlphaValue(double alpha);

    // Whether windows draw translucent: a compositor runs now. Widget windows
    // follow its changes themselves.
    static bool translucencyAvailable();

    // The widget's form: light ink (true) or dark ink. Without a compositor
    // and without a desktop picture the window's flat background contrasts with it.
    void setIsWhite(bool isWhite);
    // What the window paints under its content when it cannot be translucent:
    // the desktop picture under it, else a flat colour. For tests.
    QImage backdrop() const { return m_backdrop.image(); }
    QColor flatBackdropColor() const;

    // The widget every press, move and release over the window reaches before
    // the content does (event filters watch it there). It is never shown: the
    // window hands it a copy of each such event first.
    QWidget *viewport() const { return m_pointerSurface; }
    // The graphics view the content is shown through; null at scale 1 once
    // the window has been shown.
    QGraphicsView *scaledView() const { return m_scaledView; }

    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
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
    // Translucent with a compositor, else the desktop picture as background.
    void applyBackingMode();
    // Hosts the content directly at scale 1, through the scaled view otherwise.
    void placeContent();
    void removeScaledView();
    void layOutContent();
    void watchNativeWindow();
    // A pointer event the native window received, before Qt delivers it to
    // the widget under the pointer: true when the window took it for itself.
    bool interceptPointer(QMouseEvent *event);
    void backdropChanged();

    BaseWindowController *m_controller;
    QPointer<WidgetContentView> m_content;
    QGraphicsView *m_scaledView = nullptr;
    QGraphicsProxyWidget *m_proxy = nullptr;
    QWidget *m_pointerSurface = nullptr;
    QPointer<QObject> m_watchedNativeWindow;
    // Set while the pointer surface handles a copy the window handed it.
    bool m_routing = false;
    bool m_intercepted = false;
    double m_scale = 1.0;
    bool m_blockChangePosition = false;
    bool m_prepared = false;
    bool m_shownOnce = false;
    bool m_dragging = false;
    WindowLevels::Level m_level = WindowLevels::Level::BelowNormal;
    bool m_allDesktops = false;
    bool m_isWhite = true;
    // Without a compositor: the desktop picture under the window, taken again
    // when the window moves or resizes and when the picture changes.
    bool m_opaque = false;
    DesktopBackdrop m_backdrop;
};
