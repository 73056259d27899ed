#pragma once

#include "engine/BaseWindowController.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/cpu/CPUContentView.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class CPUContentView;
class CPUViewModel;

// Window controller of the CPU widget (type 8). Once per CPU sample it pushes
// the core count, every core's load, the temperature and the total load into
// the variant's content view, in that order.
class CPUWindow : public BaseWindowController, public CPUViewModelDelegate
{
    Q_OBJECT
public:
    CPUWindow(const QString &nibName, std::unique_ptr<CPUViewModel> viewModel,
              BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~CPUWindow() override;

    // "CPUWindow", "CPUWindow2" ... "CPUWindow8".
    static QStringList layoutNames();

    CPUViewModel *viewModel() const { return m_viewModel.get(); }
    CPUContentView *cpuContentView() const { return m_cpuContentView; }
    // Previews take the content view over and fill it with sample data.
    void setCpuContentView(CPUContentView *view) { m_cpuContentView = view; }
    QString aditionalText() const { return m_aditionalText; }
    void setAditionalText(const QString &text) { m_aditionalText = text; }
    bool showNonExistValues() const { return m_showNonExistValues; }
    void setShowNonExistValues(bool show) { m_showNonExistValues = show; }

    void updateAppereance() override;
    void updateStats();
    void cpuViewModelDidUpdateData() override;

    // Height of the framed variant: one row of bars up to 8 cores, two above.
    static int variant2Height(int cores);

protected:
    WidgetContentView *makeContentView() override;
    void windowDidLoad() override;

private:
    std::unique_ptr<CPUViewModel> m_viewModel;
    QPointer<CPUContentView> m_cpuContentView;
    QString m_aditionalText;
    bool m_showNonExistValues = false;
};
