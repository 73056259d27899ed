#pragma once

#include "uikit/MovableWindows.h"
#include "uikit/QRLButton.h"
#include "uikit/QRLLabel.h"
#include "uikit/ScrollViews.h"
#include "uikit/WeakTarget.h"

#include <QLineEdit>
#include <QPointer>
#include <functional>
#include <memory>

class QToolButton;

// One row of a list-and-search window: a title and an info line.
class SearchRezult
{
public:
    virtual ~SearchRezult() = default;
    virtual QString title() const = 0;
    virtual QString info() const = 0;
};
using SearchRezultPtr = std::shared_ptr<const SearchRezult>;

class EditWidgetWindowControllerDatasource : public QRLWeakTarget
{
public:
    // The single row shown while the search text is empty.
    virtual SearchRezultPtr defaultItem() = 0;
    virtual bool isSelectedDefault() = 0;
    virtual bool isSelectedItem(const SearchRezult &item) = 0;
    // Starts a search; `result` is called on the main thread with the items
    // found (at once or later).
    virtual void searchWithText(const QString &text, std::function<void(QList<SearchRezultPtr>)> result) = 0;
};

class EditWidgetWindowControllerDelegate : public QRLWeakTarget
{
public:
    virtual void selectDefaultValue() = 0;
    virtual void selectValue(const SearchRezultPtr &item) = 0;
};

class EditWidgetEmptyViewDelegate : public QRLWeakTarget
{
public:
    virtual void didPressResetSearch() = 0;
};

// Shown in place of the list when a search found nothing.
class EditWidgetEmptyView : public QWidget
{
    Q_OBJECT
public:
    explicit EditWidgetEmptyView(QWidget *parent = nullptr);
    void configurateTexts();
    void resetButtonAction();
    QRLLabel *titleLabel() const { return m_titleLabel; }
    QRLButton *resetButton() const { return m_resetButton; }
    EditWidgetEmptyViewDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(EditWidgetEmptyViewDelegate *delegate) { m_delegate.reset(delegate); }

private:
    QRLLabel *m_titleLabel;
    QRLButton *m_resetButton;
    QRLWeakRef<EditWidgetEmptyViewDelegate> m_delegate;
};

// A search field with a clear button of its own, drawn white, shown while
// there is text to clear.
class ZEPSearchField : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZEPSearchField(QWidget *parent = nullptr);
    QToolButton *customCancelButton() const { return m_cancel; }
    // Empties the field without telling anyone (no text signals), and takes
    // the clear button away with the text.
    void clearQuietly();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCancelButton();
    QToolButton *m_cancel;
};

// One 52-point row: title, info and a check mark for the current choice.
class EditWidgetCell : public QWidget
{
    Q_OBJECT
public:
    explicit EditWidgetCell(QWidget *parent = nullptr);
    void configureWithItem(const SearchRezultPtr &item, bool isSelected);
    QRLLabel *tickerLabel() const { return m_tickerLabel; }
    QRLLabel *nameLabel() const { return m_nameLabel; }
    QRLImageView *addedImageView() const { return m_addedImageView; }
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

Q_SIGNALS:
    void pressed(int row);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRLLabel *m_tickerLabel;
    QRLLabel *m_nameLabel;
    QRLImageView *m_addedImageView;
    int m_row = -1;
    bool m_hovered = false;
};

// The reusable settings window through which a widget picks one item out of
// a list found by typing (the weather widget its place, the clock its time
// zone). While the search field is empty the list has one row, the client's
// default item; with text it lists what the client's search returned. A check
// mark shows the current choice; a click hands the choice over at once.
class EditWidgetWindowController : public QObject,
                                   public QRLContentScrollViewDataSource,
                                   public EditWidgetEmptyViewDelegate
{
    Q_OBJECT
public:
    // The settings key of the weather service's attribution page ("Other
    // Source"); unset, the link is not shown.
    static constexpr const char *kOtherSourceURLKey = "weather_rest_attribution_url";

    EditWidgetWindowController(EditWidgetWindowControllerDatasource *datasource,
                               EditWidgetWindowControllerDelegate *delegate);
    ~EditWidgetWindowController() override;

    // Creates the controller, shows its window beside `sender` (a window)
    // and sets the header height.
    static std::unique_ptr<EditWidgetWindowController> showWithDatasource(
        EditWidgetWindowControllerDatasource *datasource, EditWidgetWindowControllerDelegate *delegate,
        QWidget *sender, bool highMenu);

    MovableWindow *window() const { return m_window.get(); }
    void showWindow(QWidget *sender);
    // The title and the empty list's line; a place picker's by default.
    void setTexts(const QString &title, const QString &nothingFound);
    bool highMenu() const { return m_highMenu; }
    void setHighMenu(bool on);
    void otherSourceAction();
    void doneAction();

    // The list
    QList<SearchRezultPtr> searchedItems() const { return m_searchedItems; }
    void setSearchedItems(const QList<SearchRezultPtr> &items);
    int numberOfRows() const;
    void selectRow(int row);
    // Typing: every change of the text starts a search; only the newest
    // search's answer is applied.
    void searchTextDidChange(const QString &text);

    ZEPSearchField *searchField() const { return m_searchField; }
    QRLContentScrollView *table() const { return m_table; }
    EditWidgetEmptyView *emptyView() const { return m_emptyView; }
    QRLLabel *titleLabel() const { return m_titleLabel; }
    QRLButton *otherSourceButton() const { return m_otherSourceButton; }
    QRLButton *doneButton() const { return m_doneButton; }
    int topConstraint() const { return m_topConstraint; }

    // Where the window goes beside a sender window (y-up frames): left of it
    // with the top edges level, else right of it, kept 16 points inside the
    // right and top and 8 points above the bottom of the visible frame.
    static QRectF placement(const QRectF &sender, const QSizeF &size, const QRectF &visibleFrame);

    // QRLContentScrollViewDataSource
    double heightForItem(QRLContentScrollView *) override { return 52; }
    qint64 countOfItem(QRLContentScrollView *) override { return numberOfRows(); }
    QWidget *createView(QRLContentScrollView *) override;
    void configurateView(QRLContentScrollView *, qint64 index, QWidget *view) override;

    // EditWidgetEmptyViewDelegate
    void didPressResetSearch() override;

private:
    void buildWindow();
    void reloadTable();
    void updateEmptyView();
    void layoutWindow();

    QRLWeakRef<EditWidgetWindowControllerDatasource> m_datasource;
    QRLWeakRef<EditWidgetWindowControllerDelegate> m_delegate;
    std::unique_ptr<MovableWindow> m_window;
    QRLLabel *m_titleLabel = nullptr;
    QRLButton *m_otherSourceButton = nullptr;
    QRLButton *m_doneButton = nullptr;
    QWidget *m_searchView = nullptr;
    ZEPSearchField *m_searchField = nullptr;
    QRLContentScrollView *m_table = nullptr;
    EditWidgetEmptyView *m_emptyView = nullptr;
    QList<SearchRezultPtr> m_searchedItems;
    quint64 m_searchNumber = 0;
    int m_topConstraint = 50;
    bool m_highMenu = false;
};
