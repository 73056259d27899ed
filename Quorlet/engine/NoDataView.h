#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <QPainterPath>
#include <QWidget>
#include <functional>

class RequiredAppWindowController;

// Placeholder of the sensor widgets (CPU, fan, processes) while no data comes:
// an alert icon while the system plugin is missing, a spinner while it runs.
// A press opens the popup that offers the plugin. The owning content view
// decides whether it is visible.
class NoDataView : public QWidget
{
    Q_OBJECT
public:
    explicit NoDataView(QWidget *parent = nullptr);
    ~NoDataView() override;

    void setWhite(bool isWhite);            // the spinner's light or dark look
    void setScale(double scale);            // the widget scale, for the popup's anchor
    void setDeniedShowPopup(bool denied) { m_deniedShowPopup = denied; }
    bool deniedShowPopup() const { return m_deniedShowPopup; }
    double scale() const { return m_scale; }
    bool isWaiting() const { return m_running; } // plugin runs: spinner, no icon
    bool isMouseHovered() const { return m_hovered; }

    // Refreshes the state from ExtensionDataProvider::isHelperRunned().
    void pluginDidChangeState();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateSpinner();
    bool m_running = false;
    bool m_white = false;
    bool m_hovered = false;
    bool m_deniedShowPopup = false;
    double m_scale = 1.0;
    int m_angle = 0;
    QTimer m_spin;
};

// The popup geometry in global points, y growing upward: the 340 x 148 frame
// under (or, near the bottom of the screen, above) the anchor point, kept on
// the main screen, with the arrow's tip in the frame's own coordinates.
struct RequiredPopupGeometry
{
    QRectF frame;
    QPointF arrow;
};
RequiredPopupGeometry requiredPopupGeometry(QPointF anchor, double mainScreenWidth, const QRectF &parentScreenFrame);

// The popup that says some widgets require the plugin, with a download button.
// It owns itself while open and closes on "close_required_window" or 0.3 s
// after the pointer left it.
class RequiredAppWindowController : public QWidget
{
    Q_OBJECT
public:
    // anchor in global y-up points; parentWindow may be null.
    static RequiredAppWindowController *open(QPointF anchor, QWidget *parentWindow);
    void closeWindow();
    void downloadAction();

    // Texts by key ("Some widgets require", "Download"); the key itself by default.
    static void setTextLookup(std::function<QString(const QString &)> lookup);

    RequiredPopupGeometry geometry() const { return m_geometry; }
    bool isMouseOnWindow() const { return m_mouseOn; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The bubble and its arrow: painted, and the window's shape without a compositor.
    QPainterPath bubblePath(const QSize &size) const;
    RequiredAppWindowController(const RequiredPopupGeometry &geometry, QWidget *parentWindow);
    RequiredPopupGeometry m_geometry;
    bool m_mouseOn = false;
};
