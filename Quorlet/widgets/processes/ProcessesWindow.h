/*
 * Declares the window that lists processes with their RAM and CPU load and lets the list be sorted
 * by either. New data is announced through processViewewModelDidUpdateData, and the content view
 * reads it through the data source methods, one row index at a time. A sort change can come from
 * the content view through updateSortWithIsSortedByCPU or be asked for with changeSort. Whether
 * CPU data can be shown is one flag, shared by both of its getters.
 */
#pragma once

#include "engine/BaseWindowController.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/processes/ProcessesContentView.h"
#include "widgets/processes/ProcessesViewModel.h"

#include <QPointer>
#include <memory>

class QAction;

// The processes widget's window controller: the view model's delegate, the
// content view's data source and delegate, and the owner of the sort item of
// the control menu.
class ProcessesWindow : public BaseWindowController,
                        public ProcessViewModelDelegate,
                        public ProcessesContentViewDataSource,
                        public ProcessesContentViewDelegate
{
    Q_OBJECT
public:
    ProcessesWindow(const QString &nibName, std::unique_ptr<ProcessesViewModel> viewModel,
                    BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~ProcessesWindow() override;

    static const QStringList &layoutNames();

    // Borrowed pointer: the window owns the view model, so the pointer must not outlive the
    // window.
    ProcessesViewModel *viewModel() const { return m_viewModel.get(); }
    ProcessesContentView *processesContentView() const;
    bool isAvailableCPUData() const { return m_isAvailableCPUData; }
    QAction *sortItem()
    {
        // Not a plain getter: the control menu is asked for before m_sortItem is read, so keep
        // this order. The result can be null, because the QPointer empties itself when the action
        // is deleted.
        widgetControlMenu();
        return m_sortItem;
    }

    void changeSort();
    void updateMenuSortItem();
    void willShowMenu() override;
    void updateAppereance() override;

    // ProcessViewModelDelegate
    void processViewewModelDidUpdateData() override;

    // ProcessesContentViewDataSource
    qint64 numberOfRows() const override;
    bool availableCPUData() const override { return m_isAvailableCPUData; }
    QString nameToProcessAt(qint64 row) const override;
    float ramLoadToProcessAt(qint64 row) const override;
    float cpuLoadToProcessAt(qint64 row) const override;
    bool isSortedByCPU() const override;
    float totalRAMLoad() const override;
    float totalCPULoad() const override;

    // ProcessesContentViewDelegate
    void updateRowForTooltip(qint64 row, const QSizeF &size) override;
    void updateSortWithIsSortedByCPU(bool byCPU) override;

    // The usage event of a sort change: "processes.changeSort" with "type".
    static void logSortEvent(bool byCPU);

protected:
    WidgetContentView *makeContentView() override;
    QList<QAction *> widgetMenuItems() override;
    void windowDidLoad() override;

private:
    std::unique_ptr<ProcessesViewModel> m_viewModel;
    QPointer<ProcessesContentView> m_content;
    QPointer<QAction> m_sortItem;
    // Starts false, so no CPU data is reported until something sets it.
    bool m_isAvailableCPUData = false;
};

void registerProcessesWidget();
