#pragma once

#include "uikit/WeakTarget.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>

class QMimeData;
#include <vector>

class QLayout;
class QRLContentScrollView;

// Supplies and configures the rows of a QRLContentScrollView.
class QRLContentScrollViewDataSource : public QRLWeakTarget
{
public:
    virtual double heightForItem(QRLContentScrollView *scrollView) = 0;
    virtual qint64 countOfItem(QRLContentScrollView *scrollView) = 0;
    // A new row view; the scroll view owns it from then on.
    virtual QWidget *createView(QRLContentScrollView *scrollView) = 0;
    virtual void configurateView(QRLContentScrollView *scrollView, qint64 index, QWidget *view) = 0;
};

// A vertical list of equal rows stacked from the top. The document is as tall
// as every row together, but row views exist only for the rows the visible
// area can show (a row cut at each edge included): scrolling hands the views
// that leave the area to the rows that come in, configured again. A list of
// any length thus costs a screenful of views. Views are reused by every
// reload and made only when the area can show more rows than there are views.
class QRLContentScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit QRLContentScrollView(QWidget *parent = nullptr);
    ~QRLContentScrollView() override;

    QRLContentScrollViewDataSource *dataSource() const { return m_dataSource.get(); }
    void setDataSource(QRLContentScrollViewDataSource *dataSource) { m_dataSource.reset(dataSource); }
    double scale() const { return m_scale; }
    void setScale(double scale);
    // The row views in row order: views()[k] shows row firstRow() + k.
    const std::vector<QWidget *> &views() const { return m_views; }
    qint64 firstRow() const { return m_first; }
    // The number of rows at the last reload.
    qint64 rowCount() const { return m_count; }
    // The document view that holds the rows; null until the first reload.
    QWidget *documentView() const { return widget(); }

    virtual void reloadData();

Q_SIGNALS:
    // A resize let the list show more rows, and views were made for them
    // outside any reload: whoever styles the rows after a reload styles them.
    void viewsAdded();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUp();
    // Makes or drops views to match the rows the visible area can show;
    // true when it made any.
    bool fitViews(QRLContentScrollViewDataSource *source);
    void layoutRows(bool configureAll = false);
    // Gives the views to the rows at the current scroll offset; `all`
    // configures every view, else only those that changed rows.
    void placeRows(bool all);
    QRLWeakRef<QRLContentScrollViewDataSource> m_dataSource;
    std::vector<QWidget *> m_views;
    qint64 m_count = 0;
    qint64 m_first = 0;
    double m_scale = 1.0;
    bool m_setUp = false;
};

// A scroll view that also passes mostly vertical wheel motion on to the
// views behind it (a horizontal list inside a vertical page).
class OMVerticalScrollView : public QScrollArea
{
    Q_OBJECT
public:
    using QScrollArea::QScrollArea;

protected:
    void wheelEvent(QWheelEvent *event) override;
};

class DragAndDropScrollViewDelegate : public QRLWeakTarget
{
public:
    virtual void didDropURL(const QList<QUrl> &urls) = 0;
};

// A scroll view that takes dropped files. Only local files are handed on.
class DragAndDropScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit DragAndDropScrollView(QWidget *parent = nullptr);
    DragAndDropScrollViewDelegate *dragDelegate() const { return m_delegate.get(); }
    void setDragDelegate(DragAndDropScrollViewDelegate *delegate) { m_delegate.reset(delegate); }

    // The local files among dropped URLs, in order.
    static QList<QUrl> localFiles(const QList<QUrl> &urls);
    // A dropped picture read within the image reader's allocation limit and
    // scaled on read to fit `maxSize` (its aspect kept); null when the file is
    // not a picture or too large to decode.
    static QImage readPicture(const QUrl &url, const QSize &maxSize);
    // What a drop of this data does: the local files go to the delegate.
    void handleDrop(const QMimeData *mime);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QRLWeakRef<DragAndDropScrollViewDelegate> m_delegate;
};

// A horizontal scroll view whose document follows the width of the first
// row of views (a widget with a horizontal box layout) in it; 20 points high.
class HorizontalScrollView : public QScrollArea
{
    Q_OBJECT
public:
    explicit HorizontalScrollView(QWidget *parent = nullptr);
    void updateDocumentSize();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

// A 2-point scroller that draws only its knob, in the accent colour.
class CustomScroller : public QScrollBar
{
    Q_OBJECT
public:
    explicit CustomScroller(Qt::Orientation orientation, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    QRectF knobRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// Removes every widget of a stack (a box layout) in order, leaving it empty.
void clearStack(QLayout *stack);
