#pragma once

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;

class EditingBackgroundWindowDelegate
{
public:
    virtual ~EditingBackgroundWindowDelegate() = default;
    virtual void needFinishEditing() = 0;
    virtual bool isSnap() const = 0;
    virtual void setIsSnap(bool on) = 0;
    virtual bool isOverlay() const = 0;
    virtual void setIsOverlay(bool on) = 0;
};

// The editing-mode backdrop of one screen: a dimmed full-screen window below
// the widgets with the exit hint and the snap and overlay switches. A click on
// it or Escape ends the editing mode.
class EditingBackdropWindow : public QWidget
{
    Q_OBJECT
public:
    explicit EditingBackdropWindow(EditingBackgroundWindowDelegate *delegate, QWidget *parent = nullptr);

    // The switches follow the delegate (called on "didChangeSnapOrGrid").
    void refreshSwitches();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    EditingBackgroundWindowDelegate *m_delegate;
    QCheckBox *m_snap = nullptr;
    QCheckBox *m_overlay = nullptr;
};
