/*
 * Builds the settings window of an events widget: a scrolling list of section titles and calendar
 * rows, with a Done button below. The controller keeps no list data of its own: reloadData asks
 * the data source for a row count, and viewForRow builds a fresh cell for a given row number. A
 * click travels from the cell's press handler through its action to the delegate, then a queued
 * reloadData shows the new state. Row numbers are the one link between cells and calendars, so the
 * rows are rebuilt whenever the events notification arrives or the window is shown.
 */
#include "widgets/events/EventsEditWidgetController.h"

#include "platform/NotificationCenter.h"
#include "platform/ScreenGeometry.h"
#include "uikit/EditWidgetWindowController.h"
#include "uikit/Localization.h"
#include "uikit/MovableWindows.h"
#include "uikit/QRLLabel.h"
#include "widgets/common/SystemWidgetFonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <cmath>

// --- EventsInfoCellMark

EventsInfoCellMark::EventsInfoCellMark(QWidget *parent) : QWidget(parent)
{
    setFixedSize(16, 16);
    // Lets a press on the box reach the cell beneath it, which holds the click action.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EventsInfoCellMark::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void EventsInfoCellMark::setIsSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

QColor EventsInfoCellMark::tickColor(const QColor &fill)
{
    // Contrast as the eye sees it, from the relative luminance of the linear
    // channels. White stays while it keeps the 3:1 that a mark needs to be
    // made out; on paler colours (the store's defaults) the tick turns black.
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = fill.toRgb();
    const double y = 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
    // White has luminance 1, hence 1.05 above the line, and the test passes up to y = 0.30. Pure
    // red gives 1.05 / 0.2626, about 4.0, and keeps white; pure yellow gives 1.05 / 0.9778, about
    // 1.1, and turns black.
    return 1.05 / (y + 0.05) >= 3.0 ? QColor(Qt::white) : QColor(Qt::black);
}

void EventsInfoCellMark::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, 14, 14);
    // The calendar's colour shows just while the mark is selected; otherwise the box is a fixed
    // grey, whatever m_color holds.
    if (m_isSelected) {
        p.setPen(QPen(QColor(0, 0, 0, 38), 1));
        p.setBrush(m_color);
    } else {
        p.setPen(QPen(QColor(0x6B6B6B), 1));
        p.setBrush(QColor(0x4B4B4B));
    }
    // The half-pixel inset centres the 1-pixel outline on 1.5, so it fills the pixel from 1 to 2
    // instead of blurring over two.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    if (m_isSelected) {
        QPainterPath tick;
        tick.moveTo(4.5, 8.2);
        tick.lineTo(7, 10.8);
        tick.lineTo(11.6, 5.4);
        p.setPen(QPen(tickColor(m_color), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

// --- rows

EventsInfoCell::EventsInfoCell(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(int(EventsEditWidgetController::kInfoHeight));
    setCursor(Qt::PointingHandCursor);
    mark = new EventsInfoCellMark(this);
    // Centres the 16-pixel mark in the 26-pixel row: (26 - 16) / 2 = 5. It lies outside the
    // layout, so a change of kInfoHeight needs a new y here.
    mark->move(12, 5);
    label = new QRLLabel(this);
    label->setFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display Regular"), 13));
    label->setTextColor(QColor(Qt::white));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(this);
    // The mark ends at 12 + 16 = 28, so a left margin of 36 leaves 8 pixels before the title.
    row->setContentsMargins(36, 0, 12, 0);
    row->addWidget(label);
}

void EventsInfoCell::configurate(const EventsSettingsCellInfo &info)
{
    mark->setColor(info.color);
    mark->setIsSelected(info.isSeelcted);
    label->setText(info.titlle);
}

void EventsInfoCell::mousePressEvent(QMouseEvent *event)
{
    // Accepting keeps the press from going on to the parent widgets. The action is tested first
    // because a caller can assign an empty function, and calling that would throw.
    event->accept();
    if (action)
        action();
}

EventsSepeatorCell::EventsSepeatorCell(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(int(EventsEditWidgetController::kSeparatorHeight));
    title = new QRLLabel(this);
    title->setFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display Semibold"), 11));
    title->setTextColor(QColor(255, 255, 255, 140));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->addWidget(title);
}

// --- controller

EventsEditWidgetController::EventsEditWidgetController(EventsEditWidgetControllerDataSource *datasource,
                                                       EventsEditWidgetControllerDelegate *delegate)
    : m_window(std::make_unique<MovableWindow>(nullptr, Qt::Tool | Qt::FramelessWindowHint))
{
    // Either pointer may be null: the methods below fetch the target again at each use and do
    // without it if there is none.
    m_datasource.reset(datasource);
    m_delegate.reset(delegate);
    m_window->setObjectName(QStringLiteral("EventsEditWidgetController"));
    m_window->resize(280, 356);
    m_window->setStyleSheet(QStringLiteral("MovableWindow { background: #262626; }"));
    auto *column = new QVBoxLayout(m_window.get());
    column->setContentsMargins(0, 12, 0, 12);
    auto *title = new QRLLabel(qrlLocalized(QStringLiteral("events_settings_title")), m_window.get());
    title->setFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display Semibold"), 14));
    title->setTextColor(QColor(Qt::white));
    title->setFixedHeight(28);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(12, 0, 12, 4);
    header->addWidget(title);
    column->addLayout(header);
    m_scroll = new QScrollArea(m_window.get());
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    m_table = new QWidget;
    m_rows = new QVBoxLayout(m_table);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    // This stretch pushes a short list to the top. It must stay the last item, since reloadData
    // clears down to one item and inserts the rows before it.
    m_rows->addStretch(1);
    m_scroll->setWidget(m_table);
    column->addWidget(m_scroll, 1);
    auto *done = new QPushButton(qrlLocalized(QStringLiteral("Done")), m_window.get());
    connect(done, &QPushButton::clicked, this, &EventsEditWidgetController::doneAction);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 0);
    buttons->addStretch(1);
    buttons->addWidget(done);
    column->addLayout(buttons);
    // Calendars that appear or go show at the next refresh.
    NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kDidUpdateEventsNotification), this, [this](const Notification &) { reloadData(); },
        NotificationCenter::Delivery::MainThread);
    reloadData();
}

EventsEditWidgetController::~EventsEditWidgetController() = default;

std::unique_ptr<EventsEditWidgetController> EventsEditWidgetController::showWithDatasource(
    EventsEditWidgetControllerDataSource *datasource, EventsEditWidgetControllerDelegate *delegate, QWidget *sender)
{
    auto controller = std::make_unique<EventsEditWidgetController>(datasource, delegate);
    controller->showWindow(sender);
    return controller;
}

// Refreshes the rows, shows the window, then moves it beside the sender's window. Without a
// visible sender window, or when no screen matches it, the window stays where it first appeared.
void EventsEditWidgetController::showWindow(QWidget *sender)
{
    reloadData();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    QWidget *senderWindow = sender ? sender->window() : nullptr;
    if (!senderWindow || !senderWindow->isVisible())
        return;
    // The placement is worked out in ScreenGeometry's coordinates, so the frame is converted here
    // and the result converted back before the move.
    const QRectF senderFrame = ScreenGeometry::fromQt(QRectF(senderWindow->frameGeometry()));
    const QList<ScreenInfo> screens = ScreenGeometry::provider().screens();
    const int i = ScreenGeometry::screenIndexFor(senderFrame, screens);
    if (i < 0)
        return;
    const QRectF placed =
        EditWidgetWindowController::placement(senderFrame, QSizeF(m_window->size()), screens.at(i).visibleFrame);
    m_window->move(ScreenGeometry::toQt(placed).topLeft().toPoint());
}

void EventsEditWidgetController::close()
{
    // Hiding leaves the window and its rows alive with the controller, so showWindow can bring
    // them back.
    m_window->hide();
}

qint64 EventsEditWidgetController::numberOfRows() const
{
    auto *source = m_datasource.get();
    return source ? source->countOfCellInTable() : 0;
}

double EventsEditWidgetController::heightOfRow(qint64 row) const
{
    auto *source = m_datasource.get();
    // The conditional binds last, so a missing source counts as "not a separator" and gives
    // kInfoHeight.
    return source && source->isSeparatorCellAt(row) ? kSeparatorHeight : kInfoHeight;
}

QList<QWidget *> EventsEditWidgetController::rows() const
{
    QList<QWidget *> out;
    // The closing stretch is a layout item without a widget, so it drops out of the result.
    for (int i = 0; m_rows && i < m_rows->count(); ++i)
        if (QWidget *w = m_rows->itemAt(i)->widget())
            out << w;
    return out;
}

// Returns a cell without a parent; the layout of m_table adopts it when reloadData inserts it.
// Without a source, or when the source has no info for the row, the result is an unconfigured
// calendar cell.
QWidget *EventsEditWidgetController::viewForRow(qint64 row)
{
    auto *source = m_datasource.get();
    if (source && source->isSeparatorCellAt(row)) {
        auto *cell = new EventsSepeatorCell;
        cell->title->setText(source->separatorTextForCellAt(row));
        return cell;
    }
    auto *cell = new EventsInfoCell;
    if (source)
        if (const auto info = source->cellInfoAt(row))
            cell->configurate(*info);
    // The action lives in the cell and the delegate's call may have side effects, so the
    // controller is held by a guarded pointer that turns null on its destruction. The row number
    // is fixed when the cell is built.
    QPointer<EventsEditWidgetController> self(this);
    cell->action = [self, row] {
        if (!self)
            return;
        if (auto *d = self->m_delegate.get())
            d->changeMarkCellAt(row);
        // After the click's own event: the row is replaced by the reload.
        QMetaObject::invokeMethod(self, [self] {
            if (self)
                self->reloadData();
        }, Qt::QueuedConnection);
    };
    return cell;
}

void EventsEditWidgetController::reloadData()
{
    if (!m_rows)
        return;
    // Remove every row but the closing stretch.
    while (m_rows->count() > 1) {
        // takeAt hands over the layout item but not its widget, so the two are disposed of
        // separately. The widget is hidden at once because deleteLater waits for the event loop,
        // and until then the old row would still be painted among the new ones.
        QLayoutItem *item = m_rows->takeAt(0);
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const qint64 n = numberOfRows();
    // Inserting at index row keeps the source's order and moves the stretch down by one each time.
    for (qint64 row = 0; row < n; ++row)
        m_rows->insertWidget(int(row), viewForRow(row));
}
