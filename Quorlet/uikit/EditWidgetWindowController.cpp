/*
 * Runs a small dark window in which the user searches for an item and picks it. Typed text goes to
 * the datasource, whose answer returns through setSearchedItems and refills the table; a press on
 * a row goes through selectRow to the delegate. While the search field is empty the table shows a
 * single default row instead of results. Each change of the text takes a new number, and answers
 * carrying an older one are dropped. The controller owns the window, and the table asks it for row
 * counts and row contents.
 */
#include "uikit/EditWidgetWindowController.h"

#include "platform/Offline.h"
#include "platform/ScreenGeometry.h"
#include "platform/UserDefaults.h"
#include "uikit/ColorHex.h"
#include "uikit/ImageHelpers.h"
#include "uikit/Localization.h"
#include "uikit/QRLFont.h"
#include "uikit/WindowShape.h"

#include <QApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kWindowWidth = 340;
constexpr int kWindowHeight = 430;
constexpr int kSearchStripHeight = 48;

// Localised text, or the given English when the tables have none.
QString localizedOr(const char *key, const char *fallback)
{
    const QString k = QString::fromLatin1(key);
    // A result equal to the key counts as missing: if "Choose location" comes back unchanged, the
    // title reads "Location".
    const QString t = Localization::localized(k);
    return t.isEmpty() || t == k ? QString::fromLatin1(fallback) : t;
}

// The window: a dark rounded panel that can be dragged by its background.
class EditWidgetWindow : public MovableWindow
{
public:
    EditWidgetWindow() : MovableWindow(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        // Needed for the rounded corners: the pixels outside the painted panel stay clear.
        setAttribute(Qt::WA_TranslucentBackground);
        WindowShape::followRounded(this, 12);
        setWindowTitle(QStringLiteral("Quorlet"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 255, 255, 40), 1));
        p.setBrush(colorWithHexValue(0x1C1C1E));
        // The inset of half a pixel puts the one-pixel outline on pixel centres, so its straight
        // sides are sharp and stay inside the window.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    }
};

} // namespace

// --- empty view --------------------------------------------------------------

EditWidgetEmptyView::EditWidgetEmptyView(QWidget *parent)
    : QWidget(parent), m_titleLabel(new QRLLabel(this)), m_resetButton(new QRLButton(this))
{
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(QRLFont::rubikMediumWithSize(14));
    m_titleLabel->setTextColor(QColor(255, 255, 255, 200));
    m_resetButton->setFont(QRLFont::rubikMediumWithSize(13));
    m_resetButton->setTitleColor(QColor(Qt::white));
    m_resetButton->setBackgroundColor(colorWithHexValue(0x0A84FF));
    m_resetButton->layer().setCornerRadius(8);
    m_resetButton->setCursor(Qt::PointingHandCursor);
    connect(m_resetButton, &QAbstractButton::clicked, this, &EditWidgetEmptyView::resetButtonAction);
    auto *column = new QVBoxLayout(this);
    // The spare height is shared 1 to 2, so the label and button sit above the middle, with a
    // third of the free space over them.
    column->addStretch(1);
    column->addWidget(m_titleLabel);
    column->addSpacing(12);
    column->addWidget(m_resetButton, 0, Qt::AlignHCenter);
    column->addStretch(2);
    configurateTexts();
}

void EditWidgetEmptyView::configurateTexts()
{
    m_titleLabel->setText(localizedOr("No city with this name was found", "No city with this name was found"));
    m_resetButton->setText(localizedOr("Reset search", "Reset search"));
    // The fixed size comes from the new text, so it has to be set after setText. The 28 extra
    // pixels are side padding, 14 on each side.
    m_resetButton->setFixedSize(m_resetButton->sizeHint().width() + 28, 30);
}

void EditWidgetEmptyView::resetButtonAction()
{
    if (auto *d = m_delegate.get())
        d->didPressResetSearch();
}

// --- search field ------------------------------------------------------------

ZEPSearchField::ZEPSearchField(QWidget *parent) : QLineEdit(parent), m_cancel(new QToolButton(this))
{
    m_cancel->setAutoRaise(true);
    m_cancel->setCursor(Qt::ArrowCursor);
    m_cancel->setFocusPolicy(Qt::NoFocus);
    m_cancel->setStyleSheet(QStringLiteral("QToolButton { border: none; color: rgba(255,255,255,204); "
                                           "font-size: 15px; padding: 0; }"));
    m_cancel->setText(QStringLiteral("\u2715"));
    m_cancel->setToolTip(localizedOr("Clear", "Clear"));
    m_cancel->hide();
    connect(m_cancel, &QToolButton::clicked, this, [this] {
        clear();
        // clear() sends textChanged but not textEdited, which QLineEdit keeps for edits by the
        // user. A press on this button is such an edit, so the signal is sent by hand.
        Q_EMIT textEdited(QString());
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) { m_cancel->setVisible(!t.isEmpty()); });
    // The right margin reserves room for the clear button, which lies on top of the field.
    setTextMargins(6, 0, 24, 0);
}

void ZEPSearchField::clearQuietly()
{
    // With signals blocked, no search hears of the change. The handler that hides the clear button
    // does not run either, hence the explicit hide below.
    const QSignalBlocker quiet(this);
    clear();
    m_cancel->hide();
}

void ZEPSearchField::placeCancelButton()
{
    // In a field 34 high the button is 22 square, 4 pixels from the right edge and 6 from the top.
    // A field lower than 22 shrinks the button to its own height.
    const int side = std::min(22, height());
    m_cancel->setGeometry(width() - side - 4, (height() - side) / 2, side, side);
}

void ZEPSearchField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    placeCancelButton();
}

// --- row ---------------------------------------------------------------------

EditWidgetCell::EditWidgetCell(QWidget *parent)
    : QWidget(parent), m_tickerLabel(new QRLLabel(this)), m_nameLabel(new QRLLabel(this)),
      m_addedImageView(new QRLImageView(this))
{
    m_tickerLabel->setFont(QRLFont::rubikMediumWithSize(14));
    m_tickerLabel->setTextColor(QColor(Qt::white));
    m_nameLabel->setFont(QRLFont::rubikRegularWithSize(12));
    m_nameLabel->setTextColor(QColor(255, 255, 255, 140));
    m_addedImageView->setImage(QRLImage::named(QStringLiteral("checkmark"), QSize(16, 16), false, 2.0));
    m_addedImageView->hide();
    // The children let presses through, so a click on a label or the check mark reaches the cell,
    // which knows its row number.
    for (QWidget *w : {static_cast<QWidget *>(m_tickerLabel), static_cast<QWidget *>(m_nameLabel),
                       static_cast<QWidget *>(m_addedImageView)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
}

void EditWidgetCell::configureWithItem(const SearchRezultPtr &item, bool isSelected)
{
    m_tickerLabel->setText(item ? item->title() : QString());
    m_nameLabel->setText(item ? item->info() : QString());
    m_addedImageView->setVisible(isSelected);
    // The layout uses the current width, so the cell must be resized before this call, as
    // configurateView does. At a width of 332 the texts span 16 to 292 and the check mark starts
    // at 300, leaving a gap of 8.
    const int w = width();
    m_tickerLabel->setGeometry(16, 8, std::max(0, w - 56), 20);
    m_nameLabel->setGeometry(16, 28, std::max(0, w - 56), 16);
    m_addedImageView->setGeometry(w - 32, 18, 16, 16);
}

void EditWidgetCell::mousePressEvent(QMouseEvent *event)
{
    // The row is chosen on the press, not the release. Nothing of the cell is used after the
    // signal, because the connected selectRow reloads the table before it returns.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        Q_EMIT pressed(m_row);
        return;
    }
    QWidget::mousePressEvent(event);
}

void EditWidgetCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // No selection highlight: the check mark is the only mark. A hover wash
    // and a hairline under every row.
    if (m_hovered)
        p.fillRect(rect().adjusted(8, 0, -8, 0), QColor(255, 255, 255, 16));
    p.fillRect(QRectF(16, height() - 1, width() - 32, 1), QColor(255, 255, 255, 24));
}

void EditWidgetCell::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void EditWidgetCell::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    update();
}

// --- controller --------------------------------------------------------------

EditWidgetWindowController::EditWidgetWindowController(EditWidgetWindowControllerDatasource *datasource,
                                                       EditWidgetWindowControllerDelegate *delegate)
    : m_datasource(datasource), m_delegate(delegate), m_window(std::make_unique<EditWidgetWindow>())
{
    buildWindow();
}

EditWidgetWindowController::~EditWidgetWindowController()
{
    // Rows and the empty view call back into this object: they go first.
    m_window.reset();
}

std::unique_ptr<EditWidgetWindowController> EditWidgetWindowController::showWithDatasource(
    EditWidgetWindowControllerDatasource *datasource, EditWidgetWindowControllerDelegate *delegate, QWidget *sender,
    bool highMenu)
{
    // The caller must keep the returned controller for as long as the window is wanted, since its
    // destructor deletes the window.
    auto controller = std::make_unique<EditWidgetWindowController>(datasource, delegate);
    controller->showWindow(sender);
    controller->setHighMenu(highMenu);
    return controller;
}

void EditWidgetWindowController::setTexts(const QString &title, const QString &nothingFound)
{
    // These replace the standard wording set while the window was built. Calling configurateTexts
    // on the empty view afterwards would put its standard text back.
    m_titleLabel->setText(title);
    m_emptyView->titleLabel()->setText(nothingFound);
}

void EditWidgetWindowController::buildWindow()
{
    MovableWindow *w = m_window.get();
    w->resize(kWindowWidth, kWindowHeight);

    m_titleLabel = new QRLLabel(localizedOr("Choose location", "Location"), w);
    m_titleLabel->setFont(QRLFont::rubikBoldWithSize(17));
    m_titleLabel->setTextColor(QColor(Qt::white));
    // The title is part of the background: presses on it move the window.
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_doneButton = new QRLButton(w);
    m_doneButton->setText(localizedOr("Done", "Done"));
    m_doneButton->setFont(QRLFont::rubikMediumWithSize(13));
    m_doneButton->setTitleColor(QColor(Qt::white));
    m_doneButton->setBackgroundColor(QColor(255, 255, 255, 30));
    m_doneButton->layer().setCornerRadius(8);
    m_doneButton->setCursor(Qt::PointingHandCursor);
    connect(m_doneButton, &QAbstractButton::clicked, this, &EditWidgetWindowController::doneAction);

    m_otherSourceButton = new QRLButton(w);
    m_otherSourceButton->setFont(QRLFont::rubikRegularWithSize(13));
    m_otherSourceButton->setTitleColor(colorWithHexValue(0x64D2FF));
    m_otherSourceButton->setCursor(Qt::PointingHandCursor);
    m_otherSourceButton->hide();
    connect(m_otherSourceButton, &QAbstractButton::clicked, this, &EditWidgetWindowController::otherSourceAction);

    m_searchView = new QWidget(w);
    m_searchField = new ZEPSearchField(m_searchView);
    m_searchField->setPlaceholderText(localizedOr("Search", "Search"));
    m_searchField->setFont(QRLFont::rubikRegularWithSize(14));
    m_searchField->setStyleSheet(QStringLiteral(
        "QLineEdit { background: rgba(255,255,255,26); color: white; border: 1px solid rgba(255,255,255,40);"
        " border-radius: 8px; padding: 4px 6px; selection-background-color: #0A84FF; }"));
    // textChanged also reports changes made by code, so the reset in didPressResetSearch passes
    // through the same handler as typing.
    connect(m_searchField, &QLineEdit::textChanged, this, &EditWidgetWindowController::searchTextDidChange);

    // The search field has to exist before the table gets its data source, because numberOfRows
    // and configurateView both read the field.
    m_table = new QRLContentScrollView(w);
    m_table->setDataSource(this);

    m_emptyView = new EditWidgetEmptyView(w);
    m_emptyView->configurateTexts();
    m_emptyView->setDelegate(this);

    // Both calls need all the views above: layoutWindow places them, and reloadTable shows or
    // hides the empty view.
    layoutWindow();
    reloadTable();
}

void EditWidgetWindowController::layoutWindow()
{
    const int w = m_window->width();
    const int h = m_window->height();
    m_titleLabel->setGeometry(20, 12, w - 120, 26);
    m_doneButton->setGeometry(w - 86, 11, 70, 28);
    m_otherSourceButton->setGeometry(20, 56, w - 40, 28);
    m_searchView->setGeometry(0, m_topConstraint, w, kSearchStripHeight);
    m_searchField->setGeometry(16, 6, w - 32, 34);
    // With the top at 50 the strip ends at 98 and the table is 430 - 98 - 12 = 320 high. With the
    // top at 108 the table starts at 156 and is 262 high; the link button, from 56 to 84, fits in
    // the gap above the strip.
    const int tableTop = m_topConstraint + kSearchStripHeight;
    m_table->setGeometry(4, tableTop, w - 8, std::max(0, h - tableTop - 12));
    m_emptyView->setGeometry(m_table->geometry());
    // Rows take their width from the viewport, so they are configured again once the table has its
    // new size.
    if (m_table->dataSource())
        m_table->reloadData();
}

void EditWidgetWindowController::setHighMenu(bool on)
{
    m_highMenu = on;
    m_topConstraint = on ? 108 : 50;
    const QUrl url = Offline::allowed(
        QUrl(UserDefaults::standard().stringForKey(QLatin1String(kOtherSourceURLKey)).trimmed()));
    // The link shows just for a web address in the high layout. Without one the button is hidden,
    // but the strip still moves down, because the top depends on the flag alone.
    const bool link = on && url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    m_otherSourceButton->setText(localizedOr("Other Source", "Other Source"));
    QFont f = m_otherSourceButton->font();
    f.setUnderline(true);
    m_otherSourceButton->setFont(f);
    m_otherSourceButton->setVisible(link);
    layoutWindow();
}

void EditWidgetWindowController::otherSourceAction()
{
    // The setting is read again at the press, so an address changed since the button was shown is
    // the one used.
    const QUrl url = Offline::allowed(
        QUrl(UserDefaults::standard().stringForKey(QLatin1String(kOtherSourceURLKey)).trimmed()));
    if (!url.isValid() || url.isEmpty()) {
        qInfo().noquote() << "[APP] no web address set under" << kOtherSourceURLKey;
        return;
    }
    QDesktopServices::openUrl(url);
}

void EditWidgetWindowController::doneAction()
{
    // A modal run of this window ends with it.
    if (QApplication::activeModalWidget() == m_window.get())
        m_window->setWindowModality(Qt::NonModal);
    m_window->close();
}

void EditWidgetWindowController::showWindow(QWidget *sender)
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Without a visible sender, or when no screen matches it, the window stays where it first
    // appeared.
    QWidget *senderWindow = sender ? sender->window() : nullptr;
    if (!senderWindow || !senderWindow->isVisible())
        return;
    // placement works with y pointing up, so the sender's frame is converted from Qt's y-down
    // coordinates here and the result is converted back before the move.
    const QRectF senderFrame = ScreenGeometry::fromQt(QRectF(senderWindow->frameGeometry()));
    const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
    const int i = ScreenGeometry::screenIndexFor(senderFrame, screens);
    if (i < 0)
        return;
    const QRectF placed = placement(senderFrame, QSizeF(m_window->size()), screens.at(i).visibleFrame);
    m_window->move(ScreenGeometry::toQt(placed).topLeft().toPoint());
}

// Puts a window of the given size beside the frame s, with their top edges level, and then pulls
// it inside the visible frame v. It uses nothing but its arguments, and all the rectangles must be
// in the same y-up coordinates.
QRectF EditWidgetWindowController::placement(const QRectF &s, const QSizeF &size, const QRectF &v)
{
    const double w = size.width();
    const double h = size.height();
    // y-up: the top edge is y + height.
    double y = s.y() + s.height() - h;
    // The left side is tried first. For s at (400, 300), 600 by 500, and a window of 340 by 430, x
    // is 400 - 340 - 16 = 44 and y is 300 + 500 - 430 = 370. With s at x = 200 the left gives
    // -156, so for a visible frame starting at 0 the right side is used: 200 + 600 + 16 = 816.
    double x = s.x() - w - 16;
    if (v.x() > x)
        x = s.x() + s.width() + 16;
    // The visible frame throughout, so the window never lands under a panel
    // or dock at the right or top.
    if (x + w > v.x() + v.width())
        x = v.x() + v.width() - w - 16;
    if (v.y() > y)
        y = v.y() + 8;
    // The top edge is checked last and so wins when the window is taller than the visible frame:
    // for a frame from 0 to 400 and a height of 430, y becomes -46, which leaves the top at 384
    // and lets the bottom run out.
    if (y + h > v.y() + v.height())
        y = v.y() + v.height() - h - 16;
    return QRectF(x, y, w, h);
}

void EditWidgetWindowController::setSearchedItems(const QList<SearchRezultPtr> &items)
{
    m_searchedItems = items;
    reloadTable();
}

int EditWidgetWindowController::numberOfRows() const
{
    // An empty field always gives one row, the default item, whatever results are still stored.
    // configurateView and selectRow test the field in the same way, and the three must agree or a
    // press would pick something other than what the row shows.
    return m_searchField->text().isEmpty() ? 1 : int(m_searchedItems.size());
}

void EditWidgetWindowController::reloadTable()
{
    m_table->reloadData();
    updateEmptyView();
}

void EditWidgetWindowController::updateEmptyView()
{
    // An empty field never counts as nothing found, because the default row is showing then. After
    // the first letter this view also shows until an answer brings items.
    const bool empty = m_searchedItems.isEmpty() && !m_searchField->text().isEmpty();
    m_emptyView->setVisible(empty);
    // The empty view covers the same rectangle as the table, so it has to be lifted above it to be
    // seen.
    if (empty)
        m_emptyView->raise();
}

QWidget *EditWidgetWindowController::createView(QRLContentScrollView *)
{
    auto *cell = new EditWidgetCell;
    // The signal carries the row number that configurateView last stored in the cell, so this one
    // connection still reports the right row when the cell is given another.
    connect(cell, &EditWidgetCell::pressed, this, &EditWidgetWindowController::selectRow);
    return cell;
}

void EditWidgetWindowController::configurateView(QRLContentScrollView *scroll, qint64 index, QWidget *view)
{
    auto *cell = qobject_cast<EditWidgetCell *>(view);
    if (!cell)
        return;
    cell->setRow(int(index));
    // The size is set before configureWithItem, which lays the labels out from the cell's width.
    cell->resize(scroll->maximumViewportSize().width(), 52);
    EditWidgetWindowControllerDatasource *source = m_datasource.get();
    if (m_searchField->text().isEmpty()) {
        // Without a datasource there is no default item to ask for, so the single row is left
        // blank and unmarked.
        if (!source) {
            cell->configureWithItem(nullptr, false);
            return;
        }
        cell->configureWithItem(source->defaultItem(), source->isSelectedDefault());
        return;
    }
    // An index outside the results leaves the cell's texts and mark as they were.
    if (index < 0 || index >= m_searchedItems.size())
        return;
    const SearchRezultPtr &item = m_searchedItems.at(index);
    // A null item gives a row with empty texts, and the datasource is not asked about it.
    cell->configureWithItem(item, source && item && source->isSelectedItem(*item));
}

void EditWidgetWindowController::selectRow(int row)
{
    if (row < 0)
        return;
    // With an empty field the row number does not matter, since the one row stands for the default
    // value. Otherwise it must lie inside the current results; a row beyond them selects nothing.
    if (m_searchField->text().isEmpty()) {
        if (auto *d = m_delegate.get())
            d->selectDefaultValue();
    } else if (row < m_searchedItems.size()) {
        if (auto *d = m_delegate.get())
            d->selectValue(m_searchedItems.at(row));
    }
    // The marks follow the client's new choice.
    reloadTable();
}

void EditWidgetWindowController::searchTextDidChange(const QString &searchText)
{
    // Every change makes the searches before it stale: a slow answer for
    // "Lo" must not replace the list for "London", nor refill a cleared one.
    const quint64 number = ++m_searchNumber;
    // The number was raised before this return, so emptying the field also cancels a search still
    // under way.
    if (searchText.isEmpty()) {
        setSearchedItems({});
        return;
    }
    // The earlier results stay up while the new search runs. The reload is still needed: on the
    // first letter the table must change from the default row to the result list.
    setSearchedItems(m_searchedItems);
    EditWidgetWindowControllerDatasource *source = m_datasource.get();
    if (!source)
        return;
    // The answer may arrive after the controller is gone. The guarded pointer is null by then, and
    // the callback returns without touching it.
    QPointer<EditWidgetWindowController> self(this);
    source->searchWithText(searchText, [self, number](QList<SearchRezultPtr> items) {
        // If "L" was search 1 and "Lo" search 2, a late answer to the first compares 1 with 2 and
        // is dropped. A datasource may also answer before searchWithText returns, as the number is
        // already current.
        if (!self || number != self->m_searchNumber)
            return;
        self->setSearchedItems(items);
    });
}

void EditWidgetWindowController::didPressResetSearch()
{
    m_searchField->setText(QString()); // starts no search and drops any pending answer
    // If the field was already empty, setText sends no textChanged and the handler does not run;
    // this call clears the list in that case too.
    setSearchedItems({});
}
