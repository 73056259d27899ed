#pragma once

#include "engine/BaseWindowController.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/battery/BatteryContentView.h"
#include "widgets/battery/BatteryViewModel.h"

#include <QPointer>
#include <memory>


// The battery widget's window controller (type 2): hands each changed sample
// of the view model to the variant's content view, and tells the view model
// whether the widget window is on screen. It passes the AC state, not the charging
// state, so the charging look stays while a full battery rests on AC.
class BatteryWindow : public BaseWindowController, public BatteryViewModelDelegate
{
    Q_OBJECT
public:
    BatteryWindow(const QString &nibName, std::unique_ptr<BatteryViewModel> viewModel,
                  BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~BatteryWindow() override;

    static const QStringList &layoutNames();

    BatteryViewModel *viewModel() const { return m_viewModel.get(); }
    BatteryContentView *widgetValueContentView() const { return m_content; }

    void batteryViewModelDidUpdateData() override;
    void updateAppereance() override;
    void updateInterface();

protected:
    WidgetContentView *makeContentView() override;
    void windowDidLoad() override;
    void editingWindowDidLoad(EditingModeBackWindowController &editing) override;
    // Tells the view model when the widget window shows and hides, besides
    // the base's watching of that window.

private:
    std::unique_ptr<BatteryViewModel> m_viewModel;
    QPointer<BatteryContentView> m_content;
};

// Registers type 2 with the engine's factory.
void registerBatteryWidget();
