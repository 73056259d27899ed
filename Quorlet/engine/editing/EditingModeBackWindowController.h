#pragma once

#include "engine/editing/BaseWidgetResizeView.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QRectF>
#include <functional>
#include <memory>

class BaseWindowController;
class DragIndicatorWindow;
class EditingModeActionWindowController;
class QAbstractButton;

// The editing-mode frame of one widget: a window exactly over the widget that
// tints it (white or black by the widget's form, red or green while a move is
// judged), takes the presses that move it (they reach the widget's controller
// as the frame window's drag reports), carries the resize handles and owns the
// action panel. It exists for the widget's whole life; outside editing mode
// its windows are hidden, so an idle desktop pays nothing for them.
class EditingModeBackWindowController : public QObject, public BaseWidgetResizeViewDelegate
{
    Q_OBJECT
public:
    explicit EditingModeBackWindowController(BaseWindowController *widget);
    ~EditingModeBackWindowController() override;

    DragIndicatorWindow *window() const { return m_window.get(); }
    EditingModeActionWindowController *actionController() const { return m_actionController.get(); }
    BaseWidgetResizeView *resizeView() const { return m_resizeView; }
    QWidget *backView() const { return m_backView; }
    // The tint now laid over the widget (alpha 0.15).
    QColor backColor() const;

    bool isWrongPlace() const { return m_isWrongPlace; }
    bool mouseOnBack() const { return m_mouseOnBack; }
    bool mouseOnActions() const { return m_mouseOnActions; }
    bool isDragged() const { return m_isDragged; }
    // 1 in editing mode, 0 outside it.
    double alphaValue() const { return m_alpha; }

    void close();
    // Follows the widget's form, lock and scale; the geometry follows on the
    // next pass of the main queue, when a new scale has reached the window.
    void reconfigurateView();
    // The widget window's frame (y-up): the frame takes it, the panel is laid along it.
    void updateFrame(const QRectF &widgetFrame);
    void addCustomizationButton(std::function<void()> action);
    void addSettingsButton(std::function<void()> action);
    void openCustomization();
    void openSettings();
    void setIsWrongPlace(bool wrong);
    void updateWidgetColor();
    void setMouseOnBack(bool on);
    void setMouseOnActions(bool on);
    void updateActionState();
    void startEditing(bool mouseOnWidget);
    void stopEditing();
    void setIsGoBeyond(bool on);
    // Shows or hides the frame window as editing mode and the widget window's
    // visibility say.
    void updateWindowVisibility();
    // The frame (and its panel) over the widget window again: a click on the
    // widget inside the frame's ring makes the window manager raise the widget.
    void keepOnTop();

    // BaseWidgetResizeViewDelegate
    void didChangeScaleProgressStatusInProgres(bool inProgress) override;
    void needScaleToScreenPoint(const QPointF &point, int side, const QRectF &windowStartFrame) override;

    static QColor formColor(bool isWhite);
    static QColor judgementColor(bool isWrongPlace);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setBackColor(const QColor &color);
    void showWidgetMenu();
    void layoutContent();
    QAbstractButton *makeExtraButton(const QString &imageName, void (EditingModeBackWindowController::*slot)());

    QPointer<BaseWindowController> m_widget;
    std::unique_ptr<DragIndicatorWindow> m_window;
    QWidget *m_backView = nullptr;
    BaseWidgetResizeView *m_resizeView = nullptr;
    std::unique_ptr<EditingModeActionWindowController> m_actionController;
    std::function<void()> m_settingsAction;
    std::function<void()> m_customizationAction;
    bool m_isWrongPlace = false;
    bool m_mouseOnBack = false;
    bool m_mouseOnActions = false;
    bool m_isDragged = false;
    double m_alpha = 0.0;
    QTimer m_leaveGrace; // a pointer leaving the frame or the panel counts after it
};
