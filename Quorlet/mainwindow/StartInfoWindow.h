#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>
#include <functional>

class QLabel;
class QRSwitch;
class QTimer;

// A small hint under the tray icon telling where the app went after its main
// window was closed the first time. It follows the icon when the tray moves
// it and closes from its own button or when the main window opens again.
class StartInfoWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr double kWidth = 223.0;
    static constexpr double kHeight = 170.0;

    // anchor: where the hint points (the icon), asked again to follow it.
    explicit StartInfoWindow(std::function<QRect()> anchor, QWidget *parent = nullptr);

    // y-up: horizontally centred under P, top edge at P.
    static QRectF frameForAnchor(const QPointF &p);
    // The anchor point of an icon frame in y-up points: its bottom centre.
    static QPointF anchorForItemFrame(const QRectF &itemFrame);
    // The hint's frame for an icon on a screen (y-up): under the icon; above
    // it when the panel is at the bottom and there is no room underneath; moved
    // sideways as far as needed to stay on the screen (an empty screen frame
    // leaves it where it is).
    static QRectF frameForItem(const QRectF &itemFrame, const QRectF &screenFrame);
    // Where the icon's place is unknown (trays of the StatusNotifierItem kind do
    // not tell it), in Qt's coordinates: the right end of the panel, under a
    // panel at the top, above one at the bottom.
    static QRectF frameWithoutItem(const QRect &screenGeometry, const QRect &availableGeometry);

    void updateFrame();
    void closeWindow();

    // Without a tray the way back is another launch of the app.
    void setHasTray(bool hasTray);
    QString text() const;
    // The first close turned launch at login on: say so, with a switch to
    // turn it off again.
    void showLaunchAtLogin(bool isOn, std::function<void(bool)> changed);
    QRSwitch *launchAtLoginSwitch() const { return m_loginSwitch; }

private:
    std::function<QRect()> m_anchor;
    QTimer *m_follow = nullptr;
    QLabel *m_text = nullptr;
    QWidget *m_loginRow = nullptr;
    QRSwitch *m_loginSwitch = nullptr;
    std::function<void(bool)> m_loginChanged;
};
