#pragma once

#include "uikit/MovableWindows.h"

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <memory>

class NetworkSpeedViewModel;
class NetworkGlyphView;
class QPushButton;
class ValueLabel;

// One row of the interval list: the interval's title and a check mark.
class EditSpeedCell : public QWidget
{
    Q_OBJECT
public:
    explicit EditSpeedCell(QWidget *parent = nullptr);
    QPointer<ValueLabel> titleLabel;
    QPointer<QWidget> selectIcon;
    void configure(const QString &title, bool isSelected);

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

// The settings window of a network-speed widget: the five sampling
// intervals with a mark on the current one. A row click sets the widget's
// interval at once; Done hides the window, which the widget keeps.
class EditNetworkSpeedWindowController : public QObject
{
    Q_OBJECT
public:
    static constexpr double kRowHeight = 38;
    static constexpr int kRowCount = 5;
    static constexpr double kIntervals[kRowCount] = {1, 2, 3, 5, 10};

    // Creates the window for the view model and shows it beside the widget
    // window (a y-up frame on its screen).
    static std::unique_ptr<EditNetworkSpeedWindowController> showWithViewModel(NetworkSpeedViewModel *viewModel,
                                                                               QWidget *widgetWindow);
    explicit EditNetworkSpeedWindowController(NetworkSpeedViewModel *viewModel);
    ~EditNetworkSpeedWindowController() override;

    QWidget *window() const { return m_window.get(); }
    // Shows the window and places it beside `sender` when that is a window on a screen.
    void showWindow(QWidget *sender);
    void close();
    // Rebuilds every row from the current interval.
    void reloadData();
    // A row was chosen; rows beyond the list only reload.
    void selectRow(int row);
    void doneAction();
    EditSpeedCell *cell(int row) const;
    static QString rowTitle(int row);

    // Where the window goes beside a widget, all in y-up points: to the
    // left 16 points apart, else to the right, kept inside the visible frame.
    static QRectF placement(const QRectF &widget, const QSizeF &own, const QRectF &visible, const QRectF &full);

private:
    QPointer<NetworkSpeedViewModel> m_viewModel;
    std::unique_ptr<QWidget> m_window;
    QList<EditSpeedCell *> m_cells;
};
