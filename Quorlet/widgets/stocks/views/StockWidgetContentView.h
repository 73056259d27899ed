#pragma once

#include "engine/WidgetContentView.h"
#include "uikit/ScrollViews.h"
#include "uikit/WeakTarget.h"
#include "widgets/stocks/StockPriceValue.h"

#include <QColor>
#include <QLabel>
#include <QPointer>

class PriceChangeLabel;

// What a design's content view asks of its window: the fall and rise colours,
// the arrow image names, and the row kind and height of the list designs.
class StockWidgetContentviewDataSource : public QRLWeakTarget
{
public:
    virtual QColor redColor() const = 0;
    virtual QColor greenColor() const = 0;
    virtual QString iconUpName() const = 0;
    virtual QString iconDown() const = 0;
    virtual QString cellName() const = 0;
    virtual double itemHeight() const = 0;
};

// The data source of previews, shared for the life of the process. List
// designs write their row kind and height before each preview.
class PreviewMockPriceValueDataSource : public StockWidgetContentviewDataSource
{
public:
    static PreviewMockPriceValueDataSource &shared();
    QColor redColor() const override { return m_red; }
    QColor greenColor() const override { return m_green; }
    QString iconUpName() const override { return m_up; }
    QString iconDown() const override { return m_down; }
    QString cellName() const override { return m_cellName; }
    double itemHeight() const override { return m_itemHeight; }
    void setCellName(const QString &name) { m_cellName = name; }
    void setItemHeight(double height) { m_itemHeight = height; }

private:
    QColor m_red = Qt::red;
    QColor m_green = Qt::green;
    QString m_up;
    QString m_down;
    QString m_cellName = QStringLiteral("StockCell2");
    double m_itemHeight = 32.0;
};

// A made-up quote of previews: "QRL", "Quorlet, app", 777, with four history points.
class MockPriceValue : public StockPriceValue
{
public:
    MockPriceValue(const QString &change, int changeColor) : m_change(change), m_changeColor(changeColor) {}
    QString ticker() const override { return QStringLiteral("QRL"); }
    QString fullName() const override { return QStringLiteral("Quorlet, app"); }
    QString change() const override { return m_change; }
    int changeColor() const override { return m_changeColor; }
    QString priceString() const override { return QStringLiteral("777"); }
    QList<StockPriceHistory> history() const override;

private:
    QString m_change;
    int m_changeColor;
};

// Base of every stock design's content view: the light-form flag, the
// direction of the first quote shown, the data source that describes the
// design, fading when there is nothing to show, and preview data.
class StockWidgetContentView : public WidgetContentView,
                               public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    explicit StockWidgetContentView(QWidget *parent = nullptr);

    bool isWhite() const { return m_isWhite; }
    void setIsWhite(bool white) { m_isWhite = white; }
    int changeColor() const { return m_changeColor; }
    bool isNeedScroll() const { return m_isNeedScroll; }
    void setIsNeedScroll(bool on) { m_isNeedScroll = on; }
    StockWidgetContentviewDataSource *datasource() const { return m_datasource.get(); }
    void setDatasource(StockWidgetContentviewDataSource *source) { m_datasource.reset(source); }
    bool isPreviewGreen() const { return m_isPreviewGreen; }
    void setIsPreviewGreen(bool green) { m_isPreviewGreen = green; }

    virtual bool isSingleStock() const { return true; }
    virtual bool isGraph() const { return true; }
    virtual double emptyRadius() const { return 0.0; }
    virtual void updateAppereanceWithColor(const QColor &, bool) {}
    // Fades every direct child out (empty) or back in.
    virtual void updateIsEmpty(bool empty);
    // The base keeps the first value's direction; designs show the values.
    virtual void configurateWithValues(const StockPriceValues &values);
    virtual void scrollToTop() { m_isNeedScroll = false; }
    // Queued: the design shows made-up quotes on a later turn of the event loop.
    void makePreviewData() override;
    // The quotes previews show: one for single and chart designs, three (rise, fall, rise) for lists.
    StockPriceValues previewValues() const;

    // The design's element names and their default look.
    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    // "opacity" and "background" answer the view itself; designs add their own.
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;

    // The layout name of the design ("StockWindow", "StockWindow2_1", ...).
    QString layoutName() const { return m_layoutName; }
    void setLayoutName(const QString &name) { m_layoutName = name; }
    bool isInCustomizationWindow() const;

protected:
    virtual QList<QWidget *> designViews(const QString &key) const = 0;

private:
    bool m_isWhite = true;
    int m_changeColor = 2;
    bool m_isNeedScroll = true;
    bool m_isPreviewGreen = true;
    QRLWeakRef<StockWidgetContentviewDataSource> m_datasource;
    QString m_layoutName;
};

// One row of a stock list: ticker (optional), name, price and change; odd
// rows tinted with the form's colour at 10 %.
class StockCell2 : public QWidget
{
    Q_OBJECT
public:
    explicit StockCell2(QWidget *parent = nullptr);
    QPointer<QLabel> ticker;
    QPointer<QLabel> name;
    QPointer<QLabel> price;
    QPointer<PriceChangeLabel> priceChange;

    virtual void setBackgroundColor(const QColor &color, bool isOdd);
    virtual void configurateWithValue(const StockPriceValue &value, const QColor &color, bool isOdd);
    QColor tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    virtual void layoutRow();
    QColor m_tint = Qt::transparent;
};

// Rows of design 4: no stripes, a thin separator in the form's colour at 10 %.
class StockCell4 : public StockCell2
{
    Q_OBJECT
public:
    explicit StockCell4(QWidget *parent = nullptr);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);
    QColor separatorColor() const { return m_tint; }
    void setBackgroundColor(const QColor &color, bool isOdd) override;
    void configurateWithValue(const StockPriceValue &value, const QColor &color, bool isOdd) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void layoutRow() override;

private:
    double m_lineWidth = 1.0;
};

// Rows of design 5's list: name, price and change all coloured by the
// direction; the name place shows the ticker; no stripes.
class StockCell5 : public StockCell2
{
    Q_OBJECT
public:
    explicit StockCell5(QWidget *parent = nullptr);
    void setBackgroundColor(const QColor &, bool) override {}
    void configurateWithValue(const StockPriceValue &value, const QColor &color, bool isOdd) override;

protected:
    void layoutRow() override;
};

// The rows by their kind's name ("StockCell2", "StockCell4", "StockCell5");
// nullptr for another name.
StockCell2 *makeStockCell(const QString &cellName);

// A scrolling list of quotes, one row each.
class StockWidgetContentViewList : public StockWidgetContentView, public QRLContentScrollViewDataSource
{
    Q_OBJECT
public:
    explicit StockWidgetContentViewList(QWidget *parent = nullptr);

    QRLContentScrollView *scrolLView() const { return m_scrollView; }
    const StockPriceValues &values() const { return m_values; }
    std::shared_ptr<WidgetAppereanceInfo> currentAppereance() const { return m_currentAppereance; }

    bool isSingleStock() const override { return false; }
    bool isGraph() const override { return false; }
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void configurateWithValues(const StockPriceValues &values) override;
    void scrollToTop() override;

    // Rows of the list of a kind.
    template<class Cell>
    QList<Cell *> cells() const
    {
        QList<Cell *> out;
        for (QWidget *w : m_scrollView->views())
            if (auto *c = qobject_cast<Cell *>(w))
                out << c;
        return out;
    }

    double heightForItem(QRLContentScrollView *scrollView) override;
    qint64 countOfItem(QRLContentScrollView *scrollView) override;
    QWidget *createView(QRLContentScrollView *scrollView) override;
    void configurateView(QRLContentScrollView *scrollView, qint64 index, QWidget *view) override;

protected:
    // The colour handed to rows (white in the light form, black in the dark one).
    virtual QColor rowColor() const { return isWhite() ? QColor(Qt::white) : QColor(Qt::black); }
    // The row outlets of every StockCell2 for a row key ("ticker", "name", "price", "price change").
    QList<QWidget *> rowViews(const QString &role) const;
    QRLContentScrollView *m_scrollView;
    StockPriceValues m_values;
    std::shared_ptr<WidgetAppereanceInfo> m_currentAppereance;
};
