#pragma once

#include "platform/x11/WindowLevels.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

class BluryView;

// The tinted backing that stands just below a locked widget's window. It never
// takes input. X11 offers no portable background blur behind a window, so the
// backing is the blur view's own soft, translucent rectangle of the tint
// colour; without a compositing manager it is not shown at all (it would draw
// as an opaque block).
class BluryWindow : public QWidget
{
    Q_OBJECT
public:
    // The style bit the engine's windows test: only a titled window takes new masks.
    static constexpr unsigned kTitledStyleMask = 1;

    BluryWindow();
    ~BluryWindow() override;

    BluryView *bluryView() const;

    // y-up global points; the blur view always fills the window.
    void setFrame(const QRectF &yUpFrame, bool display = true);
    QRectF frame() const;
    void setColor(const QColor &color);
    QColor color() const;

    // 0 keeps the window off screen; above 0 it stands under its parent window.
    void setAlphaValue(double alpha);
    double alphaValue() const { return m_alpha; }
    // The widget window it stands under (and follows in level and desktops).
    void setParentWindow(QWidget *parentWindow);
    void setLevel(WindowLevels::Level level);
    void setSupportMultipleDesktops(bool on);
    // Shows or hides the window as its alpha and its parent's visibility say.
    void updateVisibility();
    // Hides the window until the next updateVisibility with a visible parent.
    void orderOut();

    unsigned styleMask() const { return m_styleMask; }
    void setStyleMask(unsigned mask);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QPointer<BluryView> m_bluryView;
    QPointer<QWidget> m_parentWindow;
    double m_alpha = 1.0;
    unsigned m_styleMask = 0; // borderless
    WindowLevels::Level m_level = WindowLevels::Level::BelowNormal;
    bool m_allDesktops = false;
    bool m_prepared = false;
};
