#pragma once

#include <QPointer>
#include <QPushButton>
#include <memory>

class NetworkDataViewModel;

// A choice of the settings window: its title, and the mark "done_network_data"
// when it is the current value.
class NetworkDataChoiceButton : public QPushButton
{
    Q_OBJECT
public:
    NetworkDataChoiceButton(int tag, const QString &title, QWidget *parent = nullptr);
    int tag() const { return m_tag; }
    QString imageName() const { return m_image; }
    void setImageName(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_tag;
    QString m_image;
};

// The settings window of a network-data widget: the chart period (tags 100
// to 106), the reset interval of the running total (200 to 204) and a reset
// of the total now. Every choice goes straight through the view model; Done
// hides the window, which the widget keeps.
class EditNetworkDataWindowController : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPeriodTags[] = {100, 101, 102, 103, 104, 105, 106};
    static constexpr double kPeriods[] = {86400, 14400, 3600, 1800, 600, 60, 1};
    static constexpr int kResetTags[] = {200, 201, 202, 203, 204};
    static constexpr double kResets[] = {0, 1800, 3600, 14400, 86400};

    static std::unique_ptr<EditNetworkDataWindowController> showWithViewModel(NetworkDataViewModel *viewModel,
                                                                              QWidget *widgetWindow);
    explicit EditNetworkDataWindowController(NetworkDataViewModel *viewModel);
    ~EditNetworkDataWindowController() override;

    QWidget *window() const { return m_window.get(); }
    QWidget *chartView() const { return m_chartView; }
    QWidget *totalView() const { return m_totalView; }
    void showWindow(QWidget *sender);
    void close();
    NetworkDataChoiceButton *button(int tag) const;

    void updateChartPeriodMarks();
    void updateResetIntervalMarks();
    void periodChartAction(int tag);
    void totalDownloadResetAction(int tag);
    void resetAction();
    void doneAction();

    // Tag to value, values outside the tables to 1 s and 0 (never).
    static double periodForTag(int tag);
    static double resetForTag(int tag);

private:
    QPointer<NetworkDataViewModel> m_viewModel;
    std::unique_ptr<QWidget> m_window;
    QPointer<QWidget> m_chartView;
    QPointer<QWidget> m_totalView;
};
