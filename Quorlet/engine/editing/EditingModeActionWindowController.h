#pragma once

#include "uikit/QRLButtonWithTooltip.h"

#include <QAbstractButton>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <memory>

class BaseWindowController;
class EditingModeBackWindowController;
class EditingModeScaleButton;
class QBoxLayout;

// A round button of the action panel showing one glyph.
class EditingModeActionButton : public QRLButtonWithTooltip
{
    Q_OBJECT
public:
    explicit EditingModeActionButton(const QString &imageName, QWidget *parent = nullptr);
    QString imageName() const { return m_imageName; }
    void setImageName(const QString &name);
    QSize sizeHint() const override { return QSize(32, 32); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_imageName;
    QImage m_image;
    bool m_hovered = false;
};

// The strip of buttons of a widget in editing mode (remove, light or dark,
// scale, pin, then any settings and customisation buttons), laid along the
// widget's top edge, or down its left edge when the widget is taller than wide.
// It is a window of its own, shown only while the editing frame asks for it.
class EditingModeActionWindowController : public QObject
{
    Q_OBJECT
public:
    EditingModeActionWindowController(BaseWindowController *widget, EditingModeBackWindowController *widgetBack);
    ~EditingModeActionWindowController() override;

    QWidget *window() const { return m_window.get(); }
    bool isGoBeyond() const { return m_isGoBeyond; }
    void setIsGoBeyond(bool on) { m_isGoBeyond = on; }

    QAbstractButton *removeButton() const { return m_removeButton; }
    EditingModeActionButton *whiteButton() const { return m_whiteButton; }
    EditingModeScaleButton *scaleButton() const { return m_scaleButton; }
    EditingModeActionButton *pinButton() const { return m_pinButton; }
    // The last button added with addAditionalButton, or null.
    QAbstractButton *settingButton() const { return m_settingButton; }
    bool isVertical() const;

    // Places the strip for the widget's window frame (y-up).
    void updateFrame(const QRectF &widgetFrame);
    void reconfigurateView();
    void addAditionalButton(QAbstractButton *button);

    // Shown (1) or hidden (0); hidden windows cost nothing while idle.
    void setAlphaValue(double alpha);
    double alphaValue() const { return m_alpha; }

    // Button actions.
    void removeWidget();
    void changeAppereance();
    void changeScale();
    void changePin();

    // Where the strip goes. R: the widget's frame, S: its screen's frame (all
    // zero without a screen), stack: the strip's size in its orientation
    // (vertical when the widget is tall), scale: the widget's scale. The
    // result stays on a non-empty screen at every edge.
    static bool isTall(const QRectF &widgetFrame) { return widgetFrame.height() > widgetFrame.width(); }
    static QRectF panelFrame(const QRectF &widgetFrame, const QRectF &screenFrame, const QSizeF &stack,
                             double scale, bool goBeyond);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<BaseWindowController> m_widget;
    QPointer<EditingModeBackWindowController> m_widgetBack;
    std::unique_ptr<QWidget> m_window;
    QBoxLayout *m_stack = nullptr;
    EditingModeActionButton *m_removeButton = nullptr;
    EditingModeActionButton *m_whiteButton = nullptr;
    EditingModeScaleButton *m_scaleButton = nullptr;
    EditingModeActionButton *m_pinButton = nullptr;
    QPointer<QAbstractButton> m_settingButton;
    bool m_isGoBeyond = false;
    double m_alpha = 0.0;
    bool m_prepared = false;
};
