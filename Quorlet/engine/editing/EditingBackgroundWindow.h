#pragma once

#include "engine/editing/EditingBackgroundWindowDelegate.h"
#include "uikit/DesktopBackdrop.h"
#include "uikit/EditingBackgroundViewSwitcher.h"

#include <QAbstractButton>
#include <QImage>
#include <QWidget>

class QLabel;
class QScreen;

// The editing-mode backdrop of one screen. It covers the screen just below the
// widgets and above the desktop, shows how to leave editing mode and the snap
// and overlay switches; a click on it ends editing mode (Escape comes through
// the router's key receiver). It keeps covering its screen when the screen's
// resolution changes or the window moves to another screen. The delegate (the
// application router) must outlive the window; the router closes every
// backdrop when editing ends.
class EditingBackgroundWindow : public QWidget
{
    Q_OBJECT
public:
    explicit EditingBackgroundWindow(EditingBackgroundWindowDelegate *delegate, QWidget *parent = nullptr);
    ~EditingBackgroundWindow() override;

    EditingBackgroundWindowDelegate *delegate() const { return m_delegate; }
    // Stops every request to the delegate (before the delegate goes away).
    void clearDelegate() { m_delegate = nullptr; }
    QLabel *exitTitleLabel() const { return m_exitTitleLabel; }
    EditingBackgroundViewSwitcher *snapSwitcher() const { return m_snapSwitcher; }
    EditingBackgroundViewSwitcher *overlaySwitcher() const { return m_overlaySwitcher; }

    // Covers the screen, follows its geometry and the window onto another screen.
    void showOnScreen(QScreen *screen);
    // The switches follow the delegate (on "didChangeSnapOrGrid").
    void updateSwitches();

    void didChangeSnap();
    void didChangeOverlayer();

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void finishEditing();
    void followScreen(QScreen *screen);

    EditingBackgroundWindowDelegate *m_delegate;
    QLabel *m_exitTitleLabel = nullptr;
    EditingBackgroundViewSwitcher *m_snapSwitcher = nullptr;
    EditingBackgroundViewSwitcher *m_overlaySwitcher = nullptr;
    QMetaObject::Connection m_screenGeometry;
    bool m_prepared = false;
    // Without a compositing manager: the desktop picture under the backdrop,
    // taken again after a move, a resize or a new wallpaper.
    DesktopBackdrop m_desktop;
    bool m_followsScreen = false;
};
