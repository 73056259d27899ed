#pragma once

#include "engine/BaseWindowController.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/networkdata/EditNetworkDataWindowController.h"
#include "widgets/networkdata/NetworkDataContentView.h"
#include "widgets/networkdata/NetworkDataViewModel.h"

#include <QPointer>
#include <memory>

class QAction;
class QMenu;

// The network-data widget's window controller (type 12): hands the view
// model's series and total to the variant, offers the chart period and the
// reset interval of the running total in two submenus and in the settings
// window of the editing-mode settings button, and opens or closes the total
// pop-up for the total button.
class NetworkDataWindow : public BaseWindowController,
                          public NetworkDataViewModelDelegate,
                          public NetworkDataContentViewDelegate
{
    Q_OBJECT
public:
    static constexpr int kPeriodMenuTag = 247;
    static constexpr int kResetMenuTag = 248;
    static constexpr int kPeriodBase = 100000;
    static constexpr int kResetBase = 200000;
    static constexpr int kPeriods[] = {86400, 14400, 3600, 1800, 600, 60, 1};
    static constexpr int kResets[] = {0, 1800, 3600, 14400, 86400};

    NetworkDataWindow(const QString &nibName, std::unique_ptr<NetworkDataViewModel> viewModel,
                      BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~NetworkDataWindow() override;

    static const QStringList &layoutNames();

    NetworkDataViewModel *networkDataViewModel() const { return m_viewModel.get(); }
    NetworkDataContentView *networkDataContentView() const { return m_content; }
    EditNetworkDataWindowController *settingWindowController() const { return m_settingWindowController.get(); }

    void setScale(double scale) override;
    void updateAppereance() override;
    void willShowMenu() override;
    void setPeriod(QAction *sender);
    void setTotal(QAction *sender);
    void updateSetting();
    void openSettingsWindow();
    void didPressRefresh();

    // NetworkDataViewModelDelegate
    void networkDataDidUpdate() override;
    void activeLineUpdate() override;
    void totalDataDidClose() override;
    // NetworkDataContentViewDelegate
    void showTotalData(QWidget *source, bool upsideDown) override;

protected:
    WidgetContentView *makeContentView() override;
    QList<QAction *> widgetMenuItems() override;
    void windowDidLoad() override;
    void editingWindowDidLoad(EditingModeBackWindowController &editing) override;

private:
    std::unique_ptr<NetworkDataViewModel> m_viewModel;
    QPointer<NetworkDataContentView> m_content;
    std::unique_ptr<QMenu> m_periodMenu;
    std::unique_ptr<QMenu> m_resetMenu;
    std::unique_ptr<EditNetworkDataWindowController> m_settingWindowController;
};

// Registers type 12 with the engine's factory and installs the pop-ups.
void registerNetworkDataWidget();
