#pragma once

#include "engine/BaseWindowController.h"
#include "uikit/ViewModelDelegates.h"
#include "widgets/disk/HDDContentView.h"
#include "widgets/disk/HDDViewModel.h"

#include <QPointer>
#include <memory>

// The disk widget's window controller: feeds the row models to the content
// view, answers its layout questions and resizes the window with the number
// of rows (growing downwards, or for the column skin to both sides).
class HDDWindow : public BaseWindowController, public HDDViewModelDelegate, public HDDContentViewDataSource
{
    Q_OBJECT
public:
    struct LayoutValues
    {
        double itemHeight = 0;
        double itemWidth = 0;
        qint64 countOfVisible = 0;
        double spaceBetweenHDD = 0;
        double spaceBeforeFirstDisk = 0;
        QString diskXibName;
    };
    static LayoutValues layoutValuesFor(const QString &layoutName);
    static const QStringList &layoutNames();

    HDDWindow(const QString &nibName, std::unique_ptr<HDDViewModel> viewModel,
              BaseWindowControllerScreenDelegate *screenDelegate, QObject *parent = nullptr);
    ~HDDWindow() override;

    HDDViewModel *viewModel() const { return m_viewModel.get(); }
    HDDContentView *hddContentView() const;
    const HDDViewModel::RowModels &storageInfos() const;
    QRectF lastFrame() const { return m_lastFrame; }
    // Refreshes caused by the window's own geometry changes (for tests).
    int geometryRefreshCount() const { return m_geometryRefreshes; }

    void hddViewModelDidUpdateStoragesInfo() override;
    void updateAppereance() override;
    void restoreDefaultPositionAndRefresh();

    double itemHeight() const override { return m_layout.itemHeight; }
    double itemWidth() const override { return m_layout.itemWidth; }
    qint64 countOfVisible() const override { return m_layout.countOfVisible; }
    double spaceBetweenHDD() const override { return m_layout.spaceBetweenHDD; }
    double spaceBeforeFirstDisk() const override { return m_layout.spaceBeforeFirstDisk; }
    QString diskXibName() const override { return m_layout.diskXibName; }
    void updateWidgetHeightTo(double height) override;
    void updateWidgetWidthTo(double width) override;

    // True while a scale animation runs; refreshes wait for its end.
    bool isScaleInProgress() const { return m_scaleInProgress; }
    void setScaleInProgress(bool on) { m_scaleInProgress = on; }

protected:
    WidgetContentView *makeContentView() override;
    void windowDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyContentSize(const QSizeF &size, const std::optional<QRectF> &frame);

    std::unique_ptr<HDDViewModel> m_viewModel;
    LayoutValues m_layout;
    QRectF m_lastFrame;
    bool m_scaleInProgress = false;
    bool m_refreshQueued = false;
    int m_geometryRefreshes = 0;
};
