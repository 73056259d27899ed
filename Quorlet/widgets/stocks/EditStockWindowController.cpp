/*
 * Builds and runs the window in which a widget's stock tickers are searched, added, removed and
 * reordered and its chart period is picked. The view model holds the ticker list, while this code
 * keeps the found tickers and the search flag. Each change of the list reads the tickers, makes a
 * changed copy, hands it to setTickers and calls reloadContent, which reloads the table.
 * showsSearchRows picks between two kinds of row, so countOfItem and configurateView must both go
 * by it. Search answers come back later through the main queue and are checked against the field
 * before use.
 */
#include "widgets/stocks/EditStockWindowController.h"

#include "platform/NotificationCenter.h"
#include "platform/Queues.h"
#include "platform/ScreenGeometry.h"
#include "uikit/EditWidgetWindowController.h"
#include "uikit/ImageHelpers.h"
#include "uikit/Localization.h"
#include "uikit/MovableWindows.h"
#include "uikit/Switches.h"
#include "uikit/WindowShape.h"
#include "widgets/stocks/StockViewModel.h"
#include "widgets/stocks/StockWidgetSettings.h"
#include "widgets/stocks/views/StockViewKit.h"

#include <QApplication>
#include <QToolButton>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGridLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kWindowWidth = 264;
constexpr int kWindowHeight = 356;

QString localizedText(const char *key)
{
    return Localization::localized(QString::fromLatin1(key));
}

QLabel *textLabel(QWidget *parent, double size, const QColor &color, const char *font = "SFCompactDisplay-Regular")
{
    QLabel *l = StockViewKit::label(parent, font, size);
    StockViewKit::setTextColor(l, color);
    return l;
}

QPixmap picture(const char *name, int points)
{
    const QImage image = QRLImage::named(QString::fromLatin1(name), QSize(points, points), false, 2.0);
    QPixmap pixmap = QPixmap::fromImage(image);
    // With a ratio of 2 the pixmap is drawn at half its pixel size, so a picture of 32 pixels
    // takes up 16 points. Without it the picture would come out twice as large as its label.
    pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

// The frameless card that holds the controls. It has no parent, so its lifetime is that of the
// controller's unique_ptr. The background is translucent, so whatever paintEvent leaves out stays
// see-through.
class EditStockWindow : public MovableWindow
{
public:
    EditStockWindow() : MovableWindow(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        WindowShape::followRounded(this, 12);
        setObjectName(QStringLiteral("EditStockWindowController"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        p.setBrush(QColor(0x1E, 0x1E, 0x22, 245));
        // The half-point inset keeps the one-point outline inside the window, where it would
        // otherwise be cut in half at the edges. The radius of 12 is the one given to
        // followRounded and should change together with it.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

// --- cells

EditStockSearchCell::EditStockSearchCell(QWidget *parent) : QWidget(parent)
{
    tickerLabel = textLabel(this, 14, Qt::white, "SFCompactDisplay-Bold");
    nameLabel = textLabel(this, 12, QColor(255, 255, 255, 128));
    addedImageView = new QLabel(this);
    addedImageView->setPixmap(picture("done", 16));
    setCursor(Qt::PointingHandCursor);
}

void EditStockSearchCell::configure(const Ticker &ticker, bool isAdded)
{
    StockViewKit::setText(tickerLabel, ticker.ticker());
    StockViewKit::setText(nameLabel, ticker.name());
    addedImageView->setVisible(isAdded);
}

void EditStockSearchCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT pressed();
}

void EditStockSearchCell::resizeEvent(QResizeEvent *)
{
    const int w = width();
    // The 56 taken off the width is 16 on the left and 40 for the mark. In a cell 264 wide the
    // text ends at 224 and the mark runs from 232 to 248.
    tickerLabel->setGeometry(16, 8, w - 56, 20);
    nameLabel->setGeometry(16, 28, w - 56, 16);
    addedImageView->setGeometry(w - 32, height() / 2 - 8, 16, 16);
}

EditStockPreviewCell::EditStockPreviewCell(QWidget *parent) : QWidget(parent)
{
    movingImageView = new QLabel(this);
    movingImageView->setPixmap(picture("EditStockMovingIcon", 16));
    movingImageView->setCursor(Qt::OpenHandCursor);
    tickerLabel = textLabel(this, 14, Qt::white, "SFCompactDisplay-Bold");
    nameLabel = textLabel(this, 12, QColor(255, 255, 255, 128));
    removeButton = new QPushButton(QStringLiteral("\u2212"), this);
    removeButton->setCursor(Qt::PointingHandCursor);
    removeButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255,59,48,200); border: none; border-radius: 9px;"
        " font-weight: bold; }"));
    connect(removeButton, &QPushButton::clicked, this, &EditStockPreviewCell::removeTicker);
}

void EditStockPreviewCell::configure(const Ticker &ticker, bool isSingle, EditStockPreviewCellDelegate *delegate,
                                     int row)
{
    m_ticker = ticker;
    // Held as a weak reference because the cell does not own its delegate. removeTicker tests it
    // before each call.
    m_delegate.reset(delegate);
    m_row = row;
    StockViewKit::setText(tickerLabel, ticker.ticker());
    StockViewKit::setText(nameLabel, ticker.name());
    movingImageView->setVisible(!isSingle);
    // A one-ticker widget has nothing to reorder, so the handle gives up its width as well as its
    // picture and the text moves left from 36 to 16.
    m_handleWidth = isSingle ? 0 : 20;
    // Changing the handle width does not change the size of the cell, so Qt would send no resize
    // event and the labels would keep their old places. The handler ignores its argument, which is
    // why null will do.
    resizeEvent(nullptr);
}

void EditStockPreviewCell::removeTicker()
{
    // Before the first configure there is no ticker, and a click then does nothing. The delegate
    // gets a reference to this cell's own copy of the ticker.
    if (m_ticker && m_delegate)
        m_delegate->didRemoveTicker(*m_ticker);
}

void EditStockPreviewCell::mousePressEvent(QMouseEvent *event)
{
    // Ignoring the press lets it travel on to the parent widget. Drags start from the handle
    // alone, through the controller's event filter.
    event->ignore();
}

void EditStockPreviewCell::resizeEvent(QResizeEvent *)
{
    const int w = width(), h = height();
    movingImageView->setGeometry(12, h / 2 - 8, m_handleWidth, 16);
    const int x = 16 + m_handleWidth;
    // The text stops 44 short of the right edge to leave room for the remove button. In a cell 264
    // wide with a handle it runs from 36 to 220, and the button starts at 230.
    tickerLabel->setGeometry(x, h / 2 - 18, w - x - 44, 20);
    nameLabel->setGeometry(x, h / 2 + 2, w - x - 44, 16);
    removeButton->setGeometry(w - 34, h / 2 - 9, 18, 18);
}

EditStockEmptyView::EditStockEmptyView(QWidget *parent) : QWidget(parent)
{
    titleLabel = textLabel(this, 14, QColor(255, 255, 255, 51));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    titleLabel->setText(localizedText("Add stocks, to be displayed in the widget"));
}

void EditStockEmptyView::resizeEvent(QResizeEvent *)
{
    titleLabel->setGeometry(rect().adjusted(24, 0, -24, 0));
}

EditStockEmptySearchView::EditStockEmptySearchView(QWidget *parent) : QWidget(parent)
{
    titleLabel = textLabel(this, 12, QColor(255, 255, 255, 51));
    titleLabel->setAlignment(Qt::AlignCenter);
    resetButton = new QPushButton(this);
    resetButton->setFlat(true);
    resetButton->setCursor(Qt::PointingHandCursor);
    connect(resetButton, &QPushButton::clicked, this, &EditStockEmptySearchView::resetButtonAction);
}

void EditStockEmptySearchView::configure()
{
    titleLabel->setText(localizedText("No stock with this name was found"));
    resetButton->setText(localizedText("Reset search"));
    resetButton->setFont(StockViewKit::font("SFCompactDisplay-Regular", 12));
    resetButton->setStyleSheet(QStringLiteral("QPushButton { color: rgb(0,131,250); border: none; background: none; }"));
}

void EditStockEmptySearchView::resetButtonAction()
{
    if (m_delegate)
        m_delegate->didPressReset(this);
}

void EditStockEmptySearchView::resizeEvent(QResizeEvent *)
{
    const int h = height();
    titleLabel->setGeometry(0, h / 2 - 22, width(), 20);
    resetButton->setGeometry(width() / 2 - 60, h / 2 + 2, 120, 22);
}

// --- controller

EditStockWindowController::EditStockWindowController(StockViewModel *viewModel)
    : m_viewModel(viewModel), m_window(std::make_unique<EditStockWindow>())
{
    // Needs m_window and m_viewModel, which the initialiser list has set by now: the controls are
    // made as children of the window, and the layout asks the view model whether it is a chart
    // design.
    buildWindow();
}

EditStockWindowController::~EditStockWindowController()
{
    // Rows call back into this object: they go first.
    m_window.reset();
}

std::unique_ptr<EditStockWindowController> EditStockWindowController::showWithViewModel(StockViewModel *viewModel,
                                                                                         QWidget *sender)
{
    auto controller = std::make_unique<EditStockWindowController>(viewModel);
    controller->showWindow(sender);
    return controller;
}

QString EditStockWindowController::titleFor(int raw)
{
    const auto f = StockWidgetSettingsUpdateFrequencies::fromRaw(raw);
    // A raw value that names no period gives an empty title instead of a guess.
    return f ? Localization::localized(StockWidgetSettingsUpdateFrequencies::titleKey(*f)) : QString();
}

TickerList EditStockWindowController::toggled(const TickerList &list, const Ticker &ticker, bool isSingle)
{
    // With A and B listed, choosing B leaves A, and choosing C gives A, B, C. For a one-ticker
    // widget that has A, choosing C gives just C, and choosing A again gives an empty list. This
    // test comes before the isSingle one so that a single ticker can be taken out too.
    if (list.contains(ticker)) {
        TickerList out = list;
        out.removeAll(ticker);
        return out;
    }
    if (isSingle)
        return {ticker};
    TickerList out = list;
    out.append(ticker);
    return out;
}

std::optional<int> EditStockWindowController::draggedRow(const QMimeData *mime, bool fromThisList, int rowCount)
{
    // Another widget's edit window uses the same type: only our own rows count.
    if (!mime || !fromThisList || !mime->hasFormat(QString::fromLatin1(dragDropType)))
        return std::nullopt;
    bool ok = false;
    const int row = QString::fromUtf8(mime->data(QString::fromLatin1(dragDropType))).trimmed().toInt(&ok, 10);
    // The payload is text, so it is checked as a number and as an index. With three rows "2" is
    // accepted, while "3", "-1" and "x" give nothing.
    if (!ok || row < 0 || row >= rowCount)
        return std::nullopt;
    return row;
}

TickerList EditStockWindowController::moved(const TickerList &list, int from, int to)
{
    TickerList out = list;
    // An index outside the list returns the list unchanged. takeAt below needs a valid one.
    if (from < 0 || from >= out.size())
        return out;
    const Ticker t = out.takeAt(from);
    // The target counts positions after the ticker was taken out. Moving 0 to 2 in A, B, C, D
    // leaves B, C, D and then gives B, C, A, D. The clamp uses the shortened size, so a target
    // that is too large appends.
    out.insert(std::clamp(to, 0, int(out.size())), t);
    return out;
}

void EditStockWindowController::buildWindow()
{
    MovableWindow *w = m_window.get();
    w->resize(kWindowWidth, kWindowHeight);

    m_titleLabel = textLabel(w, 17, Qt::white, "SFCompactDisplay-Bold");
    m_titleLabel->setText(localizedText("Stocks"));
    // Presses on the title pass through to the window beneath, as if the label were not there.
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_doneButton = new QPushButton(localizedText("Done"), w);
    m_doneButton->setCursor(Qt::PointingHandCursor);
    m_doneButton->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; background: rgba(255,255,255,30); border: none; border-radius: 8px; }"));
    connect(m_doneButton, &QPushButton::clicked, this, &EditStockWindowController::doneAction);

    m_segment = new QRLSettingsSegment(w);
    m_segment->setFirstTitle(QStringLiteral("Tickers"));
    m_segment->setSecondTitle(QStringLiteral("Chart period"));
    connect(m_segment, &QRLSettingsSegment::activated, this, &EditStockWindowController::updateLayout);

    m_stockView = new QWidget(w);
    m_searchField = new ZEPSearchField(m_stockView);
    m_searchField->setPlaceholderText(localizedText("Search"));
    m_searchField->setFont(StockViewKit::font("SFCompactDisplay-Regular", 14));
    // The same field as the other edit windows'.
    m_searchField->setStyleSheet(QStringLiteral(
        "QLineEdit { background: rgba(255,255,255,26); color: white; border: 1px solid rgba(255,255,255,40);"
        " border-radius: 8px; padding: 4px 6px; selection-background-color: #0A84FF; }"));
    // The filter is how the controller learns that the field got the focus. Text changes come
    // through the signal below.
    m_searchField->installEventFilter(this);
    connect(m_searchField, &QLineEdit::textChanged, this, &EditStockWindowController::searchTextDidChange);
    // The field's clear button leaves search mode (after the field emptied itself).
    connect(m_searchField->customCancelButton(), &QToolButton::clicked, this, &EditStockWindowController::cancelDidPress);
    m_table = new QRLContentScrollView(m_stockView);
    m_table->setDataSource(this);
    m_table->setAcceptDrops(true);
    // Drag and drop events are delivered to the viewport, not to the scroll view around it, so
    // both the filter and setAcceptDrops are needed there.
    m_table->viewport()->installEventFilter(this);
    m_table->viewport()->setAcceptDrops(true);
    m_emptyView = new EditStockEmptyView(m_stockView);
    m_emptySearchView = new EditStockEmptySearchView(m_stockView);
    m_emptySearchView->configure();
    m_emptySearchView->setDelegate(this);

    m_frequencyView = new QWidget(w);
    m_frequencyStack = new QGridLayout(m_frequencyView);
    m_frequencyStack->setContentsMargins(16, 8, 16, 8);
    m_frequencyStack->setSpacing(8);
    m_frequencyStack->setAlignment(Qt::AlignTop);

    QPointer<EditStockWindowController> self(this);
    // Redraws the period buttons when the period was changed elsewhere. Notifications are matched
    // by this string, so its spelling has to stay equal to the one used by the poster.
    NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("did_update_frequncy_from_menu"), this,
        [self](const Notification &) {
            if (self)
                self->reloadFrequencyButtons();
        },
        NotificationCenter::Delivery::MainThread);
    // Runs after all the controls exist, since both calls use them without null checks.
    layoutWindow();
    updateLayout();
}

void EditStockWindowController::layoutWindow()
{
    // Only a chart design has a chart period, so the segment is hidden and flattened for the
    // others and the content moves up from 84 to 52.
    const bool graph = m_viewModel && m_viewModel->isGraph();
    const int w = m_window->width(), h = m_window->height();
    const int top = graph ? 84 : 52;
    m_titleLabel->setGeometry(16, 12, w - 100, 28);
    m_doneButton->setGeometry(w - 76, 12, 60, 28);
    m_segment->setGeometry(16, 48, w - 32, graph ? 24 : 0);
    m_segment->setVisible(graph);
    m_stockView->setGeometry(0, top, w, h - top);
    m_frequencyView->setGeometry(0, top, w, h - top);
    m_searchField->setGeometry(16, 4, w - 32, 28);
    // These coordinates are relative to m_stockView. The list starts below the search field at 40
    // and stops 8 above the bottom: at a window height of 356 with the segment shown, the view is
    // 272 high and the list 224. The table and both empty views share this rectangle, and
    // visibility decides which is seen.
    const QRect list(0, 40, w, h - top - 48);
    m_table->setGeometry(list);
    m_emptyView->setGeometry(list);
    m_emptySearchView->setGeometry(list);
}

void EditStockWindowController::showWindow(QWidget *sender)
{
    // Laid out again on each showing, because isGraph may answer differently than when the window
    // was built.
    layoutWindow();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    QWidget *senderWindow = sender ? sender->window() : nullptr;
    if (senderWindow && senderWindow->isVisible()) {
        // The placement is worked out in the coordinates of ScreenGeometry, so the frame is
        // converted on the way in and the result is converted back before the move. Mixing the two
        // systems would misplace the window.
        const QRectF senderFrame = ScreenGeometry::fromQt(QRectF(senderWindow->frameGeometry()));
        const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
        const int i = ScreenGeometry::screenIndexFor(senderFrame, screens);
        // If no screen matches, or the sender is missing or hidden, the window is shown without
        // being moved.
        if (i >= 0) {
            // Beside the widget inside the visible frame (never under a panel).
            const QRectF placed = EditWidgetWindowController::placement(senderFrame, QSizeF(m_window->size()),
                                                                        screens.at(i).visibleFrame);
            m_window->move(ScreenGeometry::toQt(placed).topLeft().toPoint());
        }
    }
    reloadContent();
}

void EditStockWindowController::close()
{
    if (m_window)
        m_window->close();
}

void EditStockWindowController::doneAction()
{
    if (QApplication::activeModalWidget() == m_window.get())
        m_window->setWindowModality(Qt::NonModal);
    // Ends the search completely, so that the next showing starts with the ticker list and an
    // empty field.
    m_isSearch = false;
    m_searchField->clearFocus();
    m_searchField->clearQuietly();
    m_foundedTickers.clear();
    reloadContent();
    m_window->close();
}

void EditStockWindowController::cancelDidPress()
{
    // Emptying the field goes through searchTextDidChange, which turns the flag on, so it has to
    // be turned off afterwards. While it is on, drags are refused and rows keep the height of
    // search rows.
    m_isSearch = false;
    m_searchField->clearFocus();
    // The ticker list again, at its own row height and draggable.
    reloadContent();
}

bool EditStockWindowController::showsSearchRows() const
{
    // The flag alone is not enough: it is already on when the field has the focus but holds no
    // text, and the widget's own tickers are still listed then.
    return m_isSearch && !m_searchField->text().isEmpty();
}

void EditStockWindowController::updateLayout()
{
    m_stockView->setVisible(m_segment->selectedSegment() == 0);
    m_frequencyView->setVisible(m_segment->selectedSegment() == 1);
    reloadContent();
    reloadFrequencyButtons();
}

void EditStockWindowController::reloadContent()
{
    m_table->reloadData();
    // The two empty views never show together, because this one needs text in the field and the
    // other needs the field empty.
    m_emptySearchView->setVisible(m_isSearch && m_foundedTickers.isEmpty() && !m_searchField->text().isEmpty());
    const bool hasTickers = m_viewModel && m_viewModel->hasTickers();
    m_emptyView->setVisible(!hasTickers && m_searchField->text().isEmpty());
}

void EditStockWindowController::searchTextDidChange(const QString &text)
{
    m_isSearch = true;
    if (text.isEmpty()) {
        // With no text there is nothing to ask. Old results are dropped at once, so they cannot
        // flash up when typing starts again.
        m_foundedTickers.clear();
        reloadContent();
        return;
    }
    if (!m_viewModel)
        return;
    QPointer<EditStockWindowController> self(this);
    // No reload happens here: the table is reloaded when the answer is applied. The answer brings
    // back the text it belongs to, which lets applySearchAnswer drop it if the user has typed on.
    m_viewModel->searchWithText(text, [self](const TickerList &tickers, const QString &answered) {
        // The widgets may be touched only on the main thread, so the answer is passed on to it.
        // self is tested there, at the last moment, because the controller may have been destroyed
        // in the meantime.
        MainQueue::async([self, tickers, answered] {
            if (self)
                self->applySearchAnswer(tickers, answered);
        });
    });
}

void EditStockWindowController::applySearchAnswer(const TickerList &tickers, const QString &text)
{
    // Answers to an earlier text arrive late: only the current text's count.
    if (text != m_searchField->text())
        return;
    m_foundedTickers = tickers;
    reloadContent();
}

void EditStockWindowController::selectRow(int row)
{
    // The row is an index into the found tickers, so it means nothing outside a search. A press on
    // a row that a newer, shorter answer no longer has is dropped.
    if (!m_isSearch || !m_viewModel || row < 0 || row >= m_foundedTickers.size())
        return;
    m_viewModel->setTickers(toggled(m_viewModel->tickers(), m_foundedTickers[row], m_viewModel->isSingle()));
    // Refreshes the marks of the results. The search stays open, so several tickers can be chosen
    // in a row.
    reloadContent();
}

void EditStockWindowController::didRemoveTicker(const Ticker &ticker)
{
    if (!m_viewModel)
        return;
    // The ticker is a reference into the cell that was clicked. It must be used before
    // reloadContent, which may give that cell another ticker.
    TickerList list = m_viewModel->tickers();
    list.removeAll(ticker);
    m_viewModel->setTickers(list);
    reloadContent();
}

void EditStockWindowController::didPressReset(EditStockEmptySearchView *)
{
    m_searchField->clearQuietly();
    // Cleared by hand along with the field, so that reloadContent finds no results. The search
    // flag is left as it is.
    m_foundedTickers.clear();
    reloadContent();
}

bool EditStockWindowController::acceptDrop(const QMimeData *mime, bool fromThisList, int r)
{
    // In a search the rows are not the widget's list, and a single ticker has no order, so neither
    // takes a drop.
    if (m_isSearch || !m_viewModel || m_viewModel->isSingle())
        return false;
    const TickerList list = m_viewModel->tickers();
    const std::optional<int> a = draggedRow(mime, fromThisList, int(list.size()));
    // r counts gaps, not rows: three rows have gaps 0 to 3, and 3 is the one below the last row.
    // That is why r may equal the size while the dragged row may not.
    if (!a || r < 0 || r > list.size())
        return false;
    // Taking out a row above the gap shifts the gap up by one, which dropTarget makes up for. Row
    // 0 dropped into gap 3 of A, B, C, D goes to index 2, giving B, C, A, D. Row 3 dropped into
    // gap 1 goes to index 1, giving A, D, B, C.
    m_viewModel->setTickers(moved(list, *a, dropTarget(*a, r)));
    reloadContent();
    return true;
}

void EditStockWindowController::didUpdateCurrentPeriod(int raw)
{
    if (!m_viewModel || !StockWidgetSettingsUpdateFrequencies::fromRaw(raw))
        return;
    m_viewModel->updatePeriodTo(raw);
    reloadFrequencyButtons();
}

void EditStockWindowController::reloadFrequencyButtons()
{
    // The buttons are made anew each time. Deleting a widget also takes it out of its parent and
    // its layout, and the list is cleared next so that no dangling pointers stay in it.
    qDeleteAll(m_frequencyButtons);
    m_frequencyButtons.clear();
    // Without a view model, -1 matches no period and no button is marked.
    const int current = m_viewModel ? m_viewModel->currentPeriod() : -1;
    int i = 0;
    for (StockWidgetSettingsUpdateFrequency f : StockWidgetSettingsUpdateFrequencies::all()) {
        const int raw = int(f);
        auto *button = new QPushButton(titleFor(raw), m_frequencyView);
        button->setFixedHeight(24);
        button->setCursor(Qt::PointingHandCursor);
        button->setLayoutDirection(Qt::RightToLeft); // the image after the title
        const bool on = raw == current;
        if (on)
            button->setIcon(QIcon(picture("done", 12)));
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: rgba(255,255,255,13);"
                                             " border: none; border-radius: 6px; }")
                                  .arg(on ? QStringLiteral("white") : QStringLiteral("rgba(255,255,255,128)")));
        connect(button, &QPushButton::clicked, this, [this, raw] { didUpdateCurrentPeriod(raw); });
        // Two columns, filled row by row: button 5 goes to row 2, column 1.
        m_frequencyStack->addWidget(button, i / 2, i % 2);
        m_frequencyButtons << button;
        ++i;
    }
}

qint64 EditStockWindowController::countOfItem(QRLContentScrollView *)
{
    if (showsSearchRows())
        return m_foundedTickers.size();
    if (!m_viewModel)
        return 0;
    const qint64 n = m_viewModel->tickers().size();
    // A one-ticker widget shows its first ticker even if more are stored, so three stored tickers
    // still count as one row.
    return m_viewModel->isSingle() ? std::min<qint64>(n, 1) : n;
}

QWidget *EditStockWindowController::createView(QRLContentScrollView *)
{
    // Rows are made for whichever content shows; a row of the other kind is
    // replaced in configurateView.
    return new QWidget;
}

void EditStockWindowController::configurateView(QRLContentScrollView *, qint64 index, QWidget *view)
{
    // One child row of the right kind inside the scroll view's row holder.
    const bool search = showsSearchRows();
    // The holder comes from createView and is reused. Its child row is looked up by name among
    // direct children only, and stays if it is of the kind now wanted.
    QWidget *row = view->findChild<QWidget *>(QStringLiteral("row"), Qt::FindDirectChildrenOnly);
    const bool matches = row && (search ? qobject_cast<EditStockSearchCell *>(row) != nullptr
                                        : qobject_cast<EditStockPreviewCell *>(row) != nullptr);
    if (!matches) {
        // Deleting null is harmless in C++, so a fresh holder takes the same path as one with a
        // row of the other kind.
        delete row;
        if (search) {
            auto *cell = new EditStockSearchCell(view);
            // The index is read from the property when the press comes, not captured here, because
            // the same cell is later configured for other rows.
            connect(cell, &EditStockSearchCell::pressed, this, [this, cell] { selectRow(cell->property("index").toInt()); });
            row = cell;
        } else {
            auto *cell = new EditStockPreviewCell(view);
            cell->installEventFilter(this);
            cell->movingImageView->installEventFilter(this);
            row = cell;
        }
        row->setObjectName(QStringLiteral("row"));
        row->show();
        // A holder gets here again when its row is replaced. Qt keeps one entry per filter object,
        // so installing it twice does not handle events twice.
        view->installEventFilter(this);
    }
    row->setGeometry(view->rect());
    row->setProperty("index", int(index));
    if (auto *cell = qobject_cast<EditStockSearchCell *>(row)) {
        // The list may have become shorter since the table counted its rows. A row beyond its end
        // keeps what it showed.
        if (index < m_foundedTickers.size()) {
            const Ticker &t = m_foundedTickers[index];
            cell->configure(t, m_viewModel && m_viewModel->tickers().contains(t));
        }
    } else if (auto *cell = qobject_cast<EditStockPreviewCell *>(row)) {
        if (m_viewModel && index < m_viewModel->tickers().size())
            cell->configure(m_viewModel->tickers()[index], m_viewModel->isSingle(), this, int(index));
    }
}

void EditStockWindowController::startDrag(EditStockPreviewCell *cell)
{
    // The same conditions as in acceptDrop, so no drag starts that the list would refuse. A row of
    // -1 means the cell was never configured.
    if (m_isSearch || !m_viewModel || m_viewModel->isSingle() || cell->row() < 0)
        return;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(dragDropType), QByteArray::number(cell->row()));
    // The cell is the drag's source, and eventFilter uses this to tell its own rows from those of
    // another window. The drag takes ownership of the mime data.
    auto *drag = new QDrag(cell);
    drag->setMimeData(mime);
    drag->setPixmap(cell->grab());
    // Returns when the drag is over. The result is not needed, since the drop itself moves the row
    // in acceptDrop.
    drag->exec(Qt::MoveAction);
}

bool EditStockWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Search mode begins with the focus, before any text. The event is not consumed, so the field
    // still handles it.
    if (watched == m_searchField && event->type() == QEvent::FocusIn)
        m_isSearch = true;
    if (event->type() == QEvent::Resize) {
        if (auto *holder = qobject_cast<QWidget *>(watched))
            if (QWidget *row = holder->findChild<QWidget *>(QStringLiteral("row"), Qt::FindDirectChildrenOnly))
                row->setGeometry(holder->rect());
    }
    // A press on the drag handle starts the drag and is consumed. Presses on the other labels fall
    // through, because the label must be the handle of its own cell.
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *label = qobject_cast<QLabel *>(watched))
            if (auto *cell = qobject_cast<EditStockPreviewCell *>(label->parentWidget()))
                if (label == cell->movingImageView) {
                    startDrag(cell);
                    return true;
                }
    }
    if (watched == m_table->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both kinds of event.
            auto *e = static_cast<QDragMoveEvent *>(event);
            // The source is null for a drag from another application, and a cell of another edit
            // window does not lie inside this table.
            const bool own = e->source() && m_table->isAncestorOf(qobject_cast<QWidget *>(e->source()));
            const int count = int(countOfItem(m_table));
            if (!m_isSearch && draggedRow(e->mimeData(), own, count))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            const bool own = e->source() && m_table->isAncestorOf(qobject_cast<QWidget *>(e->source()));
            // The position is relative to the viewport, while rows are counted from the top of the
            // document. The document's y is negative once scrolled, so subtracting it adds the
            // scrolled distance.
            const double y = e->position().y() + (m_table->documentView() ? -m_table->documentView()->y() : 0);
            // Rounds to the nearest gap between rows. With rows 60 high, a pointer at 100 in a
            // list scrolled by 60 gives 160 / 60, about 2.67, and so gap 3; at 80 it would be gap
            // 2.
            const int gap = int(std::lround(y / heightForItem(m_table)));
            if (acceptDrop(e->mimeData(), own, gap))
                e->acceptProposedAction();
            else
                e->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
