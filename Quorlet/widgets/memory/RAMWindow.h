#pragma once

#include "engine/BaseWindowController.h"
#include "engine/WidgetContentView.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/memory/RAMViewModel.h"

#include <QImage>
#include <QPointer>
#include <memory>

class RamContentView;

// The memory widget's window controller: reads the view model's figures and
// hands them, with the unit text and the window's look, to the content view.
class RAMWindow : public BaseWindowController, public RAMViewModelDelegate
{
    Q_OBJECT
public:
    RAMWindow(const QString &nibName, std::unique_ptr<RAMViewModel> viewModel,
              BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~RAMWindow() override;

    static const QStringList &layoutNames();
    static QString stringWithRAMDisplayUnits(qint64 units);

    RAMViewModel *viewModel() const { return m_viewModel.get(); }
    RamContentView *ramContentView() const;
    QImage ramImage() const { return m_ramImage; }
    void setRamImage(const QImage &image);

    void ramViewModelDidUpdateValues() override;
    void updateAppereance() override;

protected:
    WidgetContentView *makeContentView() override;
    void windowDidLoad() override;

private:
    std::unique_ptr<RAMViewModel> m_viewModel;
    QImage m_ramImage;
};
