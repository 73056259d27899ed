#pragma once

#include "engine/BaseWindowController.h"
#include "widgets/clock/ClockWidgetViewModel.h"

#include <QTimer>
#include <memory>

class ClockContentView;
class EditWidgetWindowController;

// One clock widget's window controller. It ticks its skin once a second,
// aligned to the start of each second so the minute turns over on time, and
// faster for the skins with a moving second display (skin 2 thirty times a
// second, skin 8 three times). A skin's views repaint only what changed.
class ClockWindow : public BaseWindowController, public ClockViewModelDelegate
{
    Q_OBJECT
public:
    ClockWindow(const QString &nibName, std::unique_ptr<ClockWidgetViewModel> viewModel,
                BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~ClockWindow() override;

    static const QStringList &layoutNames();
    // Interval of the fast timer of a layout; 0 for none.
    static int secondsIntervalFor(const QString &nibName);

    ClockWidgetViewModel *viewModel() const { return m_viewModel.get(); }
    ClockContentView *widgetValueContentView() const;
    EditWidgetWindowController *settingWindowController() const { return m_settingWindowController.get(); }
    bool timersRunning() const { return m_interfaceUpdateTimer.isActive(); }
    bool secondsTimerRunning() const { return m_secondsUpdateTimer.isActive(); }

    void updateInterface();
    void updateSeconds();
    void updateAppereance() override;
    void clockViewModelDidUpdateData() override;
    void openSettings();

protected:
    WidgetContentView *makeContentView() override;
    QList<QAction *> widgetMenuItems() override;
    void windowDidLoad() override;
    void editingWindowDidLoad(EditingModeBackWindowController &editing) override;

private:
    void armSecondTick();
    void stopTimers();
    std::unique_ptr<ClockWidgetViewModel> m_viewModel;
    std::unique_ptr<EditWidgetWindowController> m_settingWindowController;
    QTimer m_interfaceUpdateTimer;
    QTimer m_secondsUpdateTimer;
};
