#pragma once

#include "engine/BaseWindowController.h"
#include "uikit/ViewModelDelegates.h"
#include "uikit/WidgetNoDataView.h"
#include "widgets/stocks/StockViewModel.h"
#include "widgets/stocks/views/StockWidgetContentView.h"

#include <QMenu>
#include <QPointer>
#include <memory>

class EditStockWindowController;

// What each design asks of its window: fall and rise colours, arrow image
// names, row kind and height. One row per layout name.
struct StockDesignValues
{
    QColor redColor;
    QColor greenColor;
    QString iconUpName;
    QString iconDown;
    QString cellName;
    double itemHeight = 0;
};
namespace StockDesigns {
// The values of a layout name (a neutral row for an unknown one).
StockDesignValues valuesFor(const QString &layoutName);
} // namespace StockDesigns

// The window controller of one stock widget: hands the view model's quotes to
// the design's content view, covers it when there is nothing to show, offers
// the chart period and the edit window in the widget's menu.
class StockWindow : public BaseWindowController,
                    public StockViewModelDelegate,
                    public WidgetNoDataViewDelegate,
                    public StockWidgetContentviewDataSource
{
    Q_OBJECT
public:
    StockWindow(const QString &nibName, std::unique_ptr<StockViewModel> viewModel,
                BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~StockWindow() override;

    static const QStringList &layoutNames();

    StockViewModel *viewModel() const { return m_viewModel.get(); }
    StockWidgetContentView *stockContentView() const { return m_stockContentView; }
    WidgetNoDataView *noDataView() const { return m_noDataView; }
    QMenu *periodMenu()
    {
        widgetControlMenu();
        return m_periodMenu;
    }
    EditStockWindowController *settingWindowController() const { return m_settingWindowController.get(); }

    // StockViewModelDelegate
    void stockDidUpdate() override;
    bool isManyTickers() override { return !m_isSingle; }
    // WidgetNoDataViewDelegate
    void didPressRefresh() override;
    // StockWidgetContentviewDataSource
    QColor redColor() const override { return m_values.redColor; }
    QColor greenColor() const override { return m_values.greenColor; }
    QString iconUpName() const override;
    QString iconDown() const override;
    QString cellName() const override { return m_values.cellName; }
    double itemHeight() const override { return m_values.itemHeight; }

    void updateAppereance() override;
    void willShowMenu() override;
    void needUpdateFrequncy(int raw);
    void openSettings();
    void closeEditWindow();
    void createEmptyView(bool hasTickers, double cornerRadius);
    void updateNoDataViewColor();

protected:
    WidgetContentView *makeContentView() override;
    QList<QAction *> widgetMenuItems() override;
    void windowDidLoad() override;
    void editingWindowDidLoad(EditingModeBackWindowController &editing) override;

private:
    QString iconSuffix() const;
    std::unique_ptr<StockViewModel> m_viewModel;
    QPointer<StockWidgetContentView> m_stockContentView;
    QPointer<WidgetNoDataView> m_noDataView;
    QPointer<QMenu> m_periodMenu;
    std::unique_ptr<EditStockWindowController> m_settingWindowController;
    StockDesignValues m_values;
    bool m_isSingle = false;
};

// Registers the stock widget (type 11) with the engine's factory.
void registerStockWidget();
