#pragma once

#include "uikit/ScrollViews.h"
#include "uikit/WeakTarget.h"
#include "widgets/stocks/Ticker.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class EditStockEmptySearchView;
class MovableWindow;
class QLineEdit;
class QMimeData;
class QPushButton;
class QRLSettingsSegment;
class QGridLayout;
class StockViewModel;
class ZEPSearchField;

class EditStockPreviewCellDelegate : public QRLWeakTarget
{
public:
    virtual void didRemoveTicker(const Ticker &ticker) = 0;
};

class EditStockEmptySearchViewDelegate : public QRLWeakTarget
{
public:
    virtual void didPressReset(EditStockEmptySearchView *view) = 0;
};

// A search result: symbol, name and a mark when the widget already has it.
class EditStockSearchCell : public QWidget
{
    Q_OBJECT
public:
    explicit EditStockSearchCell(QWidget *parent = nullptr);
    void configure(const Ticker &ticker, bool isAdded);
    QLabel *tickerLabel, *nameLabel, *addedImageView;

Q_SIGNALS:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// A ticker of the widget's list: drag handle (list widgets only), symbol,
// name and a remove button.
class EditStockPreviewCell : public QWidget
{
    Q_OBJECT
public:
    explicit EditStockPreviewCell(QWidget *parent = nullptr);
    void configure(const Ticker &ticker, bool isSingle, EditStockPreviewCellDelegate *delegate, int row);
    void removeTicker();
    QLabel *tickerLabel, *nameLabel, *movingImageView;
    QPushButton *removeButton;
    int movingImageViewWidth() const { return m_handleWidth; }
    const std::optional<Ticker> &ticker() const { return m_ticker; }
    int row() const { return m_row; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<Ticker> m_ticker;
    QRLWeakRef<EditStockPreviewCellDelegate> m_delegate;
    int m_handleWidth = 20;
    int m_row = -1;
};

class EditStockEmptyView : public QWidget
{
    Q_OBJECT
public:
    explicit EditStockEmptyView(QWidget *parent = nullptr);
    QLabel *titleLabel;

protected:
    void resizeEvent(QResizeEvent *event) override;
};

class EditStockEmptySearchView : public QWidget
{
    Q_OBJECT
public:
    explicit EditStockEmptySearchView(QWidget *parent = nullptr);
    void configure();
    void resetButtonAction();
    void setDelegate(EditStockEmptySearchViewDelegate *delegate) { m_delegate.reset(delegate); }
    QLabel *titleLabel;
    QPushButton *resetButton;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QRLWeakRef<EditStockEmptySearchViewDelegate> m_delegate;
};

// The settings window of one stock widget: search tickers and add them,
// remove and reorder the list, and (for chart designs) pick the chart period.
// Every change goes at once to the widget's view model.
class EditStockWindowController : public QObject,
                                  public QRLContentScrollViewDataSource,
                                  public EditStockPreviewCellDelegate,
                                  public EditStockEmptySearchViewDelegate
{
    Q_OBJECT
public:
    // The private type of row drags.
    static constexpr const char *dragDropType = "private.table-row";

    explicit EditStockWindowController(StockViewModel *viewModel);
    ~EditStockWindowController() override;

    static std::unique_ptr<EditStockWindowController> showWithViewModel(StockViewModel *viewModel, QWidget *sender);
    // The localised title of a chart period (raw 0 to 7).
    static QString titleFor(int raw);

    // Pure steps, shared by the window and its tests.
    // Choosing a result toggles it: a ticker already listed is taken out,
    // another is added at the end (or replaces the list of a one-ticker widget).
    static TickerList toggled(const TickerList &list, const Ticker &ticker, bool isSingle);
    // The row index a drag carries, when it comes from this window's own list
    // and names a row of it; nothing otherwise.
    static std::optional<int> draggedRow(const QMimeData *mime, bool fromThisList, int rowCount);
    // Where row a lands when dropped into the gap above row r.
    static int dropTarget(int a, int r) { return a < r ? r - 1 : r; }
    static TickerList moved(const TickerList &list, int from, int to);

    MovableWindow *window() const { return m_window.get(); }
    void showWindow(QWidget *sender);
    void close();
    void doneAction();
    void cancelDidPress();

    bool isSearch() const { return m_isSearch; }
    const TickerList &foundedTickers() const { return m_foundedTickers; }
    ZEPSearchField *searchField() const { return m_searchField; }
    QRLContentScrollView *table() const { return m_table; }
    QRLSettingsSegment *segmet() const { return m_segment; }
    EditStockEmptyView *emptyView() const { return m_emptyView; }
    EditStockEmptySearchView *emptySearchView() const { return m_emptySearchView; }
    QList<QPushButton *> frequencyButtons() const { return m_frequencyButtons; }
    bool showsSearchRows() const;

    // The search flow: every text change asks the view model; an answer is
    // applied only while it answers the text now in the field.
    void searchTextDidChange(const QString &text);
    void applySearchAnswer(const TickerList &tickers, const QString &text);
    void selectRow(int row);
    void didRemoveTicker(const Ticker &ticker) override;
    void didPressReset(EditStockEmptySearchView *view) override;
    // Accepts a drop of row data into the gap above row r; false when refused.
    bool acceptDrop(const QMimeData *mime, bool fromThisList, int r);
    void didUpdateCurrentPeriod(int raw);
    void updateLayout();
    void reloadContent();
    void reloadFrequencyButtons();

    // QRLContentScrollViewDataSource
    double heightForItem(QRLContentScrollView *) override { return m_isSearch ? 52 : 60; }
    qint64 countOfItem(QRLContentScrollView *) override;
    QWidget *createView(QRLContentScrollView *) override;
    void configurateView(QRLContentScrollView *, qint64 index, QWidget *view) override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void layoutWindow();
    void startDrag(EditStockPreviewCell *cell);

    QPointer<StockViewModel> m_viewModel;
    std::unique_ptr<MovableWindow> m_window;
    QLabel *m_titleLabel = nullptr;
    QPushButton *m_doneButton = nullptr;
    QRLSettingsSegment *m_segment = nullptr;
    QWidget *m_stockView = nullptr;
    QWidget *m_frequencyView = nullptr;
    QGridLayout *m_frequencyStack = nullptr;
    ZEPSearchField *m_searchField = nullptr;
    QRLContentScrollView *m_table = nullptr;
    EditStockEmptyView *m_emptyView = nullptr;
    EditStockEmptySearchView *m_emptySearchView = nullptr;
    QList<QPushButton *> m_frequencyButtons;
    TickerList m_foundedTickers;
    bool m_isSearch = false;
};
