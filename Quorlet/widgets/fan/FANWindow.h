#pragma once

#include "engine/BaseWindowController.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/fan/FAN_ViewModel.h"
#include "widgets/fan/FanContentView.h"

#include <QPointer>
#include <memory>

class DiskInfoLine4;
class FANLine;
class FanTickStrip;
class ValueLabel;

// The fan widget's window controller (type 6). After every sample it hands
// the view model to the variant's content view and writes the values into
// the outlets its own layout binds (variant 8 has no content class: its
// layout's views are these outlets, found by name). Every outlet is optional.
class FANWindow : public BaseWindowController, public FANViewModelDelegate, public FanContentViewDataSource
{
    Q_OBJECT
public:
    FANWindow(const QString &nibName, std::unique_ptr<FAN_ViewModel> viewModel,
              BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~FANWindow() override;

    static const QStringList &layoutNames();

    FAN_ViewModel *viewModel() const { return m_viewModel.get(); }
    FanContentView *fanContentView() const { return m_fanContentView; }
    void setFanContentView(FanContentView *view);

    // FanContentViewDataSource.
    QString aditionalText() const override { return m_aditionalText.value_or(QString()); }
    bool aditionalTextIsSet() const { return m_aditionalText.has_value(); }
    float alphaForNonAvailableLabel() const override { return m_alphaForNonAvailableLabel; }
    bool hideFanLabel() const override { return m_hideFanLabel; }
    void setHideFanLabel(bool hide) { m_hideFanLabel = hide; }
    void setAlphaForNonAvailableLabel(float alpha);
    void setLabelsAlpha(double alpha);

    void fanViewModelDidUpdateValues() override;
    void updateAppereance() override;

    // The load's colour from 70 % on.
    static QColor highLoadColor() { return QColor::fromRgbF(1.0f, 62.0f / 255, 1.0f / 255); }

    // The window's own outlets (bound by variant 8's layout).
    QPointer<ValueLabel> funLoadValueLabel, percentLabel, fanLoadLabel, fanSpeedLabel, fanRPMLabel, fanLabel,
        fanLabel5;
    QPointer<FanTickStrip> backgroundProgressLine, fanProgressView;
    QPointer<QWidget> borderLine, noDataView, borderView, fanView;
    QPointer<DiskInfoLine4> progressLine;
    QPointer<FANLine> progressLine7;

protected:
    WidgetContentView *makeContentView() override;
    void windowDidLoad() override;

private:
    void bindOutlets(QWidget *root);

    std::unique_ptr<FAN_ViewModel> m_viewModel;
    QPointer<FanContentView> m_fanContentView;
    bool m_hideFanLabel = false;
    float m_alphaForNonAvailableLabel = 0;
    std::optional<QString> m_aditionalText;
};

// Registers type 6 with the engine's factory.
void registerFanWidget();
