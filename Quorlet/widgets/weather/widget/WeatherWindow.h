#pragma once

#include "engine/BaseWindowController.h"
#include "uikit/ViewModelDelegates.h"
#include "uikit/WidgetNoDataView.h"
#include "widgets/weather/widget/WeatherViewModel.h"

#include <QPointer>
#include <memory>

class EditWidgetWindowController;
class WeatherContentView;

// The weather widget's window controller: hands the view model's weather,
// the widget's colour and the no-data state to the design's content view,
// covers the content with the no-data view (with its refresh button) while
// there is no weather, and opens the place editor.
class WeatherWindow : public BaseWindowController, public WeatherViewModelDelegate, public WidgetNoDataViewDelegate
{
    Q_OBJECT
public:
    WeatherWindow(const QString &nibName, std::unique_ptr<WeatherViewModel> viewModel,
                  BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~WeatherWindow() override;

    static const QStringList &layoutNames();

    WeatherViewModel *viewModel() const { return m_viewModel.get(); }
    WeatherContentView *widgetValueContentView() const;
    WidgetNoDataView *noDataView() const { return m_noDataView; }
    EditWidgetWindowController *settingWindowController() const { return m_settingWindowController.get(); }
    QString alternativeIconsName() const { return m_alternativeIconsName; }

    // A live widget shows its weather; a preview (not active) shows the
    // forecast service's test record.
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);

    void weatherDidUpdate() override;
    void updateWidget();
    void openSettings();
    void createEmptyView();
    void didPressRefresh() override;
    void updateAppereance() override;

protected:
    WidgetContentView *makeContentView() override;
    QList<QAction *> widgetMenuItems() override;
    void windowDidLoad() override;
    void editingWindowDidLoad(EditingModeBackWindowController &editing) override;

private:
    void updateStep();
    QColor coverColor() const;
    void closeSettingWindow();

    std::unique_ptr<WeatherViewModel> m_viewModel;
    QPointer<WidgetNoDataView> m_noDataView;
    std::unique_ptr<EditWidgetWindowController> m_settingWindowController;
    QString m_alternativeIconsName;
    bool m_isActive = true;
};

// Registers the weather widget (kind 10) and its settings class.
void registerWeatherWidget();
