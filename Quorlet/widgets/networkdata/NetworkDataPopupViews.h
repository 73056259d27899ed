#pragma once

#include "widgets/networkdata/NetworkDataPopups.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

class ValueLabel;
class WindowShape;
class QPushButton;
class QLabel;

// The total pop-up: a small tool window (104 x 89) above the total button
// (below it, upside down, for variant 6) that says since when the total is
// counted, with a refresh button that starts the count again. It closes on a
// press anywhere else in the application (a press on a total button is left
// to that button, which closes it itself) and when the application goes
// inactive; it deletes itself on close and tells its delegate once.
class NetworkTotalDataWindow : public QWidget, public NetworkTotalDataPopup
{
    Q_OBJECT
public:
    static constexpr int kWidth = 104;
    static constexpr int kHeight = 89;

    NetworkTotalDataWindow(double x, double y);
    ~NetworkTotalDataWindow() override;

    QObject *object() override { return this; }
    void setDelegate(NetworkTotalDataWindowDelegate *delegate) override { m_delegate = delegate; }
    void setIsUpsideDown(bool upsideDown) override;
    bool isUpsideDown() const { return m_upsideDown; }
    void setDateText(const QString &text) override;
    void close() override { closeWindow(); }
    void closeWindow();
    void refreshTotal();
    // Top-left of the window for an anchor (Qt screen coordinates, y down).
    static QRect frameFor(double x, double y, bool upsideDown);
    QString dateText() const;
    QPushButton *refreshButton() const { return m_refresh; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The bubble and its pointer: painted, and the window's shape without a compositor.
    QPainterPath bubblePath() const;

    NetworkTotalDataWindowDelegate *m_delegate = nullptr;
    WindowShape *m_shape = nullptr;
    QPointer<QLabel> m_dateLabel;
    QPointer<QPushButton> m_refresh;
    double m_x, m_y;
    bool m_upsideDown = false;
    double m_arrowX = kWidth / 2.0; // the bubble's pointer, from its left edge
    bool m_closed = false;
};

// The value pop-up of a selected bar: 68 x 68, the bar's date and amount,
// its top edge centred on the point it is given.
class NetworkDataInfoView : public QWidget, public NetworkDataInfoPopup
{
    Q_OBJECT
public:
    static constexpr int kSide = 68;
    NetworkDataInfoView(double x, double y);

    QObject *object() override { return this; }
    void moveTo(double x, double y) override;
    void setDateText(const QString &text) override;
    void setValueText(const QString &text) override;
    void close() override;
    static QRect frameFor(double x, double y);
    QString dateText() const;
    QString valueText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QPainterPath bubblePath();

    QPointer<ValueLabel> m_dateLabel;
    QPointer<ValueLabel> m_valueLabel;
};

// The pop-ups the network-data view models open.
class NetworkDataPopupViewFactory : public NetworkDataPopupFactory
{
public:
    NetworkTotalDataPopup *makeTotalDataWindow(double x, double y) override;
    NetworkDataInfoPopup *makeDataInfoView(double x, double y) override;
    // Installs one factory for the application (idempotent).
    static void install();
};
