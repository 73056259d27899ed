#pragma once

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

// A small borderless pop-up that explains the no-internet state, centred
// over an anchor point (y-up global points) with its bottom edge on it.
// Whoever creates it shows it; it closes at a left or right press anywhere
// outside it (the press still reaches its target), when the application stops
// being active, or by closeWindow, and deletes itself once closed.
class NoInternetSpeedInfoWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kWidth = 141;
    static constexpr double kHeight = 76;

    explicit NoInternetSpeedInfoWindow(const QPointF &point);
    ~NoInternetSpeedInfoWindow() override;

    // The pop-up while it is open; empty once it closed.
    QPointer<NoInternetSpeedInfoWindow> currentWindow() const { return m_currentWindow; }
    // The frame for an anchor, y-up: (x - 70.5, y, 141, 76).
    static QRectF frameForPoint(const QPointF &point);
    void updateFrame(const QPointF &point);
    void closeWindow();
    bool hasMonitor() const { return m_monitor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void addMonitor();
    void removeMonitor();

    QPointer<NoInternetSpeedInfoWindow> m_currentWindow;
    bool m_monitor = false;
};
