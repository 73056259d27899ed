/*
 * Declares the disk content views and the interface through which they talk to their window.
 * HDDContentView holds the whole mechanism, from rows and scrolling to size requests, and its
 * virtual methods are the points where a design differs. Most designs only map element keys to row
 * widgets in variantViews; design 3 lays its rows out sideways, and design 5 adds a title and a
 * separator. Layout values are pulled from the data source, and size changes go back to it as
 * requests.
 */
#pragma once

#include "engine/WidgetContentView.h"
#include "engine/WidgetLayoutTable.h"
#include "uikit/AppearanceTargets.h"
#include "widgets/common/ShapeViews.h"
#include "widgets/disk/DiskInfoViewModel.h"

#include <QLabel>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class DiskBorderView;
class DiskInfoView;
class QScrollArea;

// What the disk content view asks of its window: the skin's layout values and
// the two resize requests (unscaled content points).
class HDDContentViewDataSource
{
public:
    // Virtual, so that an implementation can be deleted through this interface.
    virtual ~HDDContentViewDataSource() = default;
    virtual double itemHeight() const = 0;
    virtual double itemWidth() const = 0;
    // The number of rows the widget makes room for; the rest are reached by scrolling.
    virtual qint64 countOfVisible() const = 0;
    virtual double spaceBetweenHDD() const = 0;
    virtual double spaceBeforeFirstDisk() const = 0;
    virtual QString diskXibName() const = 0;
    virtual void updateWidgetHeightTo(double height) = 0;
    virtual void updateWidgetWidthTo(double width) = 0;
};

// Base of the disk content views: one row per volume in a scroll view. Rows
// are rebuilt only when the count or the size is wrong; a regular refresh
// only swaps the row models.
class HDDContentView : public WidgetContentView, public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    using RowModels = std::vector<std::shared_ptr<DiskInfoViewModel>>;

    HDDContentView(int variant, QWidget *parent = nullptr);
    ~HDDContentView() override;

    int variant() const { return m_variant; }
    HDDContentViewDataSource *dataSource() const { return m_dataSource; }
    // The pointer is not owned and must outlive its use here. Set it before the first
    // updateWithInfo, because no row can be made without it.
    void setDataSource(HDDContentViewDataSource *source) { m_dataSource = source; }
    const QList<DiskInfoView *> &views() const { return m_views; }
    bool isWhite() const { return m_isWhite; }
    QColor color() const { return m_color; }
    bool isNeedScrollToTop() const { return m_needScrollToTop; }

    // Space kept free above the scroll area, which takes the remaining height.
    virtual double scrollTopInset() const { return 0; }
    // Where the first frame starts along the stacking direction: from the left in design 3, from
    // the bottom in the others, whose frames are y-up.
    virtual double firstRowOffset() const { return 0; }
    virtual void updateAppereanceWithIsWhite(bool isWhite, const QColor &color);
    virtual void updateWithInfo(const RowModels &infos);
    void makePreviewData() override {}
    std::optional<double> contentHeightForCount(qint64 n) const;
    // Overridden where the height sum does not fit the design; design 3 leaves it empty because it
    // asks for a width.
    virtual void updateContentHeightForCount(qint64 n);
    // An override must fill m_views and m_rowFrames together and end with placeRows and
    // viewsChanged, as both versions do.
    virtual void rebuildRowsWithCount(qint64 n);
    DiskInfoView *makeRowViewWithFrame(const QRectF &frame);
    // Never null: the first call creates the area. Code that must not create it has to test
    // m_scroll instead.
    QScrollArea *scrollView();
    // The current vertical scroll offset (0 is the top of the document).
    int scrollOffset() const;

    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;

protected:
    void resizeEvent(QResizeEvent *) override;
    // The "background" element's fill and stroke, under the rows.
    virtual QList<QWidget *> variantViews(const QString &key) const;
    // Row outlets over all rows, rows without it skipped.
    QList<QWidget *> rowOutlets(const std::function<QWidget *(DiskInfoView *)> &outlet) const;
    // Places the rows (stacked upwards from the bottom of the document, the
    // first row lowest) and sizes the document.
    void placeRows(double extent);
    void scrollToTop();
    QWidget *documentView();
    // Called last in a rebuild, when the new rows are in place, for settings that rows do not get
    // by themselves.
    virtual void viewsChanged() {}

    // Runs parallel to m_rowFrames: the same index is the same volume in both. The widgets belong
    // to the document.
    QList<DiskInfoView *> m_views;
    std::vector<QRectF> m_rowFrames; // y-up frames in the document
    // Set once in the constructor of design 3; it switches placeRows, scrollOffset and the height
    // test in updateWithInfo.
    bool m_horizontal = false;

private:
    int m_variant;
    HDDContentViewDataSource *m_dataSource = nullptr;
    // Null until scrollView() is first called; as a child of this view it is deleted along with
    // it.
    QScrollArea *m_scroll = nullptr;
    bool m_isWhite = true;
    QColor m_color = Qt::white;
    // Starts true, so the first complete refresh begins at scroll position 0; each rebuild from
    // updateWithInfo sets it again.
    bool m_needScrollToTop = true;
};

class HDDContentView1 : public HDDContentView
{
    Q_OBJECT
public:
    explicit HDDContentView1(QWidget *parent = nullptr) : HDDContentView(1, parent) {}

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class HDDContentView2 : public HDDContentView
{
    Q_OBJECT
public:
    explicit HDDContentView2(QWidget *parent = nullptr) : HDDContentView(2, parent) {}
    void setScale(double scale) override;
    void updateBorderWidths();

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
    // New rows have not seen the current scale, so the widths are set again after each rebuild.
    void viewsChanged() override { updateBorderWidths(); }
};

// The only horizontal design: the number of volumes changes its width, not its height.
class HDDContentView3 : public HDDContentView
{
    Q_OBJECT
public:
    explicit HDDContentView3(QWidget *parent = nullptr);
    void rebuildRowsWithCount(qint64 n) override;
    void updateContentHeightForCount(qint64) override {}

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class HDDContentView4 : public HDDContentView
{
    Q_OBJECT
public:
    explicit HDDContentView4(QWidget *parent = nullptr) : HDDContentView(4, parent) {}

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class HDDContentView5 : public HDDContentView
{
    Q_OBJECT
public:
    explicit HDDContentView5(QWidget *parent = nullptr);
    // Leaves room for the title and for the separator, which sits at y 40.
    double scrollTopInset() const override { return 48; }
    // As frames are y-up, these 8 points lie below the lowest row.
    double firstRowOffset() const override { return 8; }
    void updateContentHeightForCount(qint64 n) override;
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void setScale(double scale) override;
    // Both are children of the view. QPointer turns null when the widget is deleted, which the
    // separator code tests before use.
    QPointer<QLabel> hddLabel;
    QPointer<QWidget> separatorLine;
    double separatorLineHeight() const;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
    void resizeEvent(QResizeEvent *) override;
};

// Its rows colour themselves through updateInterface(), so both appearance calls end in a refresh
// of each row.
class HDDContentView6 : public HDDContentView
{
    Q_OBJECT
public:
    explicit HDDContentView6(QWidget *parent = nullptr) : HDDContentView(6, parent) {}
    void updateAppereanceWithIsWhite(bool isWhite, const QColor &color) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class HDDContentView7 : public HDDContentView
{
    Q_OBJECT
public:
    explicit HDDContentView7(QWidget *parent = nullptr) : HDDContentView(7, parent) {}

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class HDDContentView8 : public HDDContentView
{
    Q_OBJECT
public:
    explicit HDDContentView8(QWidget *parent = nullptr) : HDDContentView(8, parent) {}

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

namespace HDDLayouts {
// "HDDWindow", "HDDWindow2" ... "HDDWindow8".
const WidgetLayoutTable<HDDContentView> &table();
} // namespace HDDLayouts
