#pragma once

#include "engine/BaseWindowController.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/networkspeed/EditNetworkSpeedWindowController.h"
#include "widgets/networkspeed/NetworkSpeedContentView.h"
#include "widgets/networkspeed/NetworkSpeedViewModel.h"

#include <QPointer>
#include <memory>

class QAction;
class QMenu;

// The network-speed widget's window controller (type 13): passes each sample
// of the view model to the variant's content view, offers the sampling
// interval in an "Update Frequency" submenu and in the interval window that
// the editing-mode settings button opens (kept and reused).
class NetworkSpeedWindow : public BaseWindowController, public NetworkSpeedViewModelDelegate
{
    Q_OBJECT
public:
    static constexpr int kUpdateFrequencyTag = 247;
    static constexpr int kIntervalTags[] = {101, 102, 103, 105, 110};

    NetworkSpeedWindow(const QString &nibName, std::unique_ptr<NetworkSpeedViewModel> viewModel,
                       BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~NetworkSpeedWindow() override;

    static const QStringList &layoutNames();

    NetworkSpeedViewModel *speedViewModel() const { return m_viewModel.get(); }
    NetworkSpeedContentView *networkSpeedContentView() const { return m_content; }
    EditNetworkSpeedWindowController *settingWindowController() const { return m_settingWindowController.get(); }
    QMenu *intervalMenu() const { return m_intervalMenu.get(); }

    void networkSpeedDidUpdate() override;
    void updateAppereance() override;
    void willShowMenu() override;
    // From an item of the submenu: the interval is its tag minus 100 seconds.
    void setInterval(QAction *sender);
    void openSettings();
    void updateSetting();
    void didPressRefresh();

protected:
    WidgetContentView *makeContentView() override;
    QList<QAction *> widgetMenuItems() override;
    void windowDidLoad() override;
    void editingWindowDidLoad(EditingModeBackWindowController &editing) override;

private:
    std::unique_ptr<NetworkSpeedViewModel> m_viewModel;
    QPointer<NetworkSpeedContentView> m_content;
    std::unique_ptr<QMenu> m_intervalMenu;
    std::unique_ptr<EditNetworkSpeedWindowController> m_settingWindowController;
};

// Registers type 13 with the engine's factory.
void registerNetworkSpeedWidget();
