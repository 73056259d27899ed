#pragma once

#include <QAbstractButton>
#include <memory>

class QLabel;

// The small window that would show a button's tooltip text.
class QRLButtonTooltipWindow : public QWidget
{
    Q_OBJECT
public:
    QRLButtonTooltipWindow();
    QString text() const;
    void setText(const QString &text);

private:
    QLabel *m_text;
};

// A button that carries the text of a tooltip of its own and closes an
// attached tooltip window when the pointer leaves, a drag starts or editing
// mode ends. Nothing attaches a window yet, so no tooltip is shown and the
// button behaves as a plain one. Subclasses draw it.
class QRLButtonWithTooltip : public QAbstractButton
{
    Q_OBJECT
public:
    explicit QRLButtonWithTooltip(QWidget *parent = nullptr);
    ~QRLButtonWithTooltip() override;

    // Pointer enter and leave reach the button over its whole bounds.
    void updateTrackingArea();
    bool hasTrackingArea() const { return m_tracking; }

    bool dragActive() const { return m_dragActive; }
    void setDragActive(bool on);
    // True unless the owner's panel is higher than wide.
    bool isHorizontal() const { return m_isHorizontal; }
    void setIsHorizontal(bool on) { m_isHorizontal = on; }
    QString toolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString &text);

    QRLButtonTooltipWindow *toolTipController() const { return m_toolTipController.get(); }
    void setToolTipController(std::unique_ptr<QRLButtonTooltipWindow> window);
    // Closes the attached window on the next turn of the event loop.
    void closeTooltip();
    void didStopEditingMode() { closeTooltip(); }

protected:
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void closeNow();
    std::unique_ptr<QRLButtonTooltipWindow> m_toolTipController;
    QString m_toolTipText;
    bool m_dragActive = false;
    bool m_isHorizontal = true;
    bool m_tracking = false;
};
