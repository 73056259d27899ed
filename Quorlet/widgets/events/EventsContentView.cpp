/*
 * Draws the events widget in eight skins: scrolling lists of event rows with titles, dates and
 * backgrounds around them. A reload stores the view model's events, or made-up ones for a preview,
 * then lets each list call back through countOfItem, createView and configurateView to fill its
 * EventCell rows, and finally applies the current look again, since the reload may have made new
 * rows. The look finds its targets by key through viewsforAppereanceKey, which asks the skin's
 * variantViews. Skins share the base class's today list and differ in their frames, extra labels
 * and overrides; skin 4 adds two more day lists, and skin 6 fades its list out at the foot.
 */
#include "widgets/events/EventsContentView.h"

#include "appearance/ApplyAppearance.h"
#include "appearance/WidgetAppereanceInfo.h"
#include "appearance/WidgetLabelAppereanceConfig.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "platform/calendar/ICalendarFileStore.h"
#include "platform/time/WallClock.h"
#include "uikit/AlphaTextField.h"
#include "uikit/ImageHelpers.h"
#include "uikit/Localization.h"
#include "uikit/QRLLabel.h"
#include "uikit/ScaledControls.h"
#include "uikit/ShapeViews.h"
#include "uikit/StockBorderShapeView2.h"
#include "uikit/TimeText.h"
#include "widgets/common/CalendarArrowButton.h"
#include "widgets/common/EventsBackgroundView.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/events/EventsLooks.h"
#include "widgets/events/EventsViewModel.h"


#include <QEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QThread>
#include <QWheelEvent>
#include <cmath>

namespace {
const auto Left = Qt::AlignLeft | Qt::AlignVCenter;
const auto Right = Qt::AlignRight | Qt::AlignVCenter;

// Builds a label owned by its parent. White is only the starting colour, until a look sets another
// one.
QRLLabel *makeLabel(QWidget *parent, const char *name, const QRect &frame, const QString &font, double size,
                    Qt::Alignment align = Left, const QString &text = {})
{
    auto *l = new QRLLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame);
    l->setFont(SystemWidgetFonts::font(font, size));
    l->setAlignment(align);
    l->setTextColor(QColor(Qt::white));
    if (!text.isEmpty())
        l->setText(text);
    return l;
}

template<class T>
T *place(T *view, const char *name, const QRect &frame)
{
    view->setObjectName(QLatin1String(name));
    view->setGeometry(frame);
    return view;
}

// Reads the skin number from the end of a cell layout name: "EventCell" gives 1 and "EventCell4"
// gives 4. Anything that is not a number from 1 to 8, such as "EventCell12", falls back to 1, so
// the switch in resizeEvent always meets a known skin.
int variantOfCell(const QString &layout)
{
    const QString digits = layout.mid(QStringLiteral("EventCell").size());
    const int v = digits.isEmpty() ? 1 : digits.toInt();
    return v >= 1 && v <= 8 ? v : 1;
}

// One made-up preview event: a 0xRRGGBB colour without alpha, a full hour of the current day and a
// UTF-8 title.
struct FakeEventData
{
    quint32 color;
    int hour;
    const char *title;
};
const FakeEventData kFakeEvents[] = {{0x0984FF, 7, "Meeting with Orvena"},
                                     {0x49FF09, 8, "Breakdown. Inform the electrician"},
                                     {0x0984FF, 9, "Deadline for the report"},
                                     {0xFF09BA, 12, "Lunch with Kesto"},
                                     {0x0984FF, 13, "Call the boss"},
                                     {0xFF09BA, 14, "See the dentist"}};
} // namespace

// --- EventsCellBackground8

EventsCellBackground8::EventsCellBackground8(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The card is only decoration, so mouse events pass through it to what lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EventsCellBackground8::setShapeColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void EventsCellBackground8::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawRoundedRect(QRectF(rect()), 10, 10);
}

// --- EventCell

EventCell::EventCell(const QString &layout, QWidget *parent) : QWidget(parent), m_layout(layout)
{
    // Backgrounds are created before the mark and the labels, because later siblings are stacked
    // on top of earlier ones. A skin without a certain background leaves that pointer null, so
    // other code has to test it. The empty frames are filled in by resizeEvent.
    setAttribute(Qt::WA_TranslucentBackground);
    const int v = variantOfCell(layout);
    if (v == 2) {
        borderedView = place(new StockBorderShapeView2(this), "borderedView", {});
        borderedView->setShapeColor(QColor(0xAAAAAA));
    }
    if (v == 4) {
        backgroundView = place(new BackgroundShapeView(this), "backgroundView", {});
        backgroundView->setCornerRadius(6);
        backgroundView->setBackgroundColor(QColor(0, 0, 0, 26));
    }
    if (v == 8)
        backgroundCellView = place(new EventsCellBackground8(this), "backgroundCellView", {});
    coloredView = place(new QRLView(this), "coloredView", {});
    nameLabel = makeLabel(this, "nameLabel", {}, QStringLiteral("SF Compact Display"), 14);
    descriptionLabel = makeLabel(this, "descriptionLabel", {}, QStringLiteral("SF Compact Display"), 12);
    timeLabel = makeLabel(this, "timeLabel", {}, QStringLiteral("SF Compact Display"), 12, Right);
    timeLabel->hide();
    coloredLabel = makeLabel(this, "coloredLabel", {}, QStringLiteral("SFCompactDisplay-Medium"), 12);
    // Skin 4 shows the title in the calendar's colour instead of the plain title.
    if (v == 4)
        nameLabel->hide();
    else
        coloredLabel->hide();
    colorLabel = new QRLAlphaTextField(this);
    colorLabel->setObjectName(QStringLiteral("colorLabel"));
    colorLabel->hide();
    colorLabel->setFont(coloredLabel->font());
    colorLabel->installEventFilter(this);
    QPointer<EventCell> self(this);
    colorLabel->setDidChangeAlpha([self](double alpha) {
        if (self && self->coloredLabel)
            self->coloredLabel->setAlphaValue(alpha);
    });
}

bool EventCell::eventFilter(QObject *watched, QEvent *event)
{
    // The look sets the hidden label's font: the coloured title follows it.
    if (watched == colorLabel && event->type() == QEvent::FontChange && coloredLabel)
        coloredLabel->setFont(colorLabel->font());
    return QWidget::eventFilter(watched, event);
}

// Lays out the mark and two text lines from the row's size. Skin 1 in a row of 192 x 48 gets a
// mark of 4 x 34 at y 7 and a line height of (48 - 8) / 2 = 20, so the title starts at y 4 and the
// description at y 24, both 192 - 12 - 2 = 178 wide.
void EventCell::resizeEvent(QResizeEvent *)
{
    const int v = variantOfCell(m_layout);
    const QRectF r(rect());
    const double h = r.height();
    // Inset of the texts from the row's left edge and the mark's shape.
    double x = 12, pad = 4;
    QRectF mark;
    switch (v) {
    case 1: mark = {0, 7, 4, h - 14}; break;
    case 2: x = 18; pad = 5; mark = {8, h / 2 - 3, 6, 6}; break;
    case 3: x = 16; mark = {2, h / 2 - 4, 8, 8}; break;
    case 4: x = 8; pad = 5; break;
    case 5: x = 10; mark = {0, 8, 2, h - 16}; break;
    case 6: x = 14; mark = {2, h / 2 - 3, 6, 6}; break;
    case 7: x = 14; pad = 8; mark = {0, 10, 5, h - 20}; break;
    case 8: x = 22; pad = 10; mark = {10, 14, 4, h - 28}; break;
    }
    if (borderedView)
        borderedView->setGeometry(r.adjusted(0, 2, 0, -2).toRect());
    if (backgroundView)
        backgroundView->setGeometry(r.adjusted(0, 2, 0, -2).toRect());
    if (backgroundCellView)
        backgroundCellView->setGeometry(r.adjusted(0, 3, 0, -3).toRect());
    // Skin 4 sets no mark, and in a very low row the mark's height drops to zero or below; either
    // way the rectangle is empty and the coloured view is hidden.
    coloredView->setVisible(!mark.isEmpty());
    coloredView->setGeometry(mark.toRect());
    // Half the shorter side gives bars fully round ends and turns square marks into dots: 4 x 34
    // gets radius 2, 8 x 8 gets radius 4.
    coloredView->setCornerRadius(std::min(mark.width(), mark.height()) / 2);
    const double rightPad = v == 8 || v == 4 ? 8 : 2;
    const double lineH = (h - 2 * pad) / 2;
    const QRectF top(x, pad, r.width() - x - rightPad, lineH);
    const QRectF bottom(x, pad + lineH, r.width() - x - rightPad, lineH);
    nameLabel->setGeometry(top.toRect());
    coloredLabel->setGeometry(top.toRect());
    descriptionLabel->setGeometry(bottom.toRect());
    timeLabel->setGeometry(bottom.toRect());
}

// Builds the second line, such as "Calendar, 9:00", and hands the bare time back through the
// optional pointer. All-day events and events without a valid date give the kind alone and an
// empty time. Type 1 is a reminder; every other type counts as a calendar event.
QString EventCell::descriptionText(const QRLEvent &event, bool twelveHour, QString *time)
{
    const QString kind = qrlLocalized(event.type == 1 ? QStringLiteral("Reminders") : QStringLiteral("Calendar"));
    const QString t = event.date.isValid() ? TimeText::timeText(event.date.toLocalTime(), twelveHour,
                                                                TimeText::plainSystemLocale())
                                           : QString();
    if (event.isAllDay || t.isEmpty()) {
        if (time)
            time->clear();
        return kind;
    }
    if (time)
        *time = t;
    return QStringLiteral("%1, %2").arg(kind, t);
}

void EventCell::configurate(const QRLEvent &event, const QColor &)
{
    // Comes first so that a row blanked earlier by makeEmpty is visible again when it receives an
    // event.
    setAlphaValue(1.0);
    // Texts from calendar files are drawn as plain text, never as markup.
    nameLabel->setText(event.name);
    QString time;
    const bool twelveHour = UserDefaults::standard().boolForKey(QStringLiteral("qrl_is_ampm_time"));
    descriptionLabel->setText(descriptionText(event, twelveHour, &time));
    timeLabel->setText(time);
    coloredView->setBackgroundColor(event.color);
    coloredLabel->setText(event.name);
    // Font and colour come from different places: the font from the hidden label the look writes
    // to, the colour from the event itself.
    coloredLabel->setFont(colorLabel->font());
    coloredLabel->setTextColor(event.color);
}

// Hides the row but leaves its texts in place; the next configurate overwrites them and shows it
// again.
void EventCell::makeEmpty()
{
    setAlphaValue(0.0);
}

void EventCell::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    setVisible(alpha > 0);
}

// Keeps the scale as given, but only values between 0 and 1 reach didUpdateScale. Zero, negative
// values and enlargements are passed on as 1, which also protects the divisions there.
void EventCell::setScale(double scale)
{
    m_scale = scale;
    didUpdateScale(scale > 0 && scale < 1 ? scale : 1);
}

// Thickens lines as the widget shrinks, so they do not become thinner on screen. At 0.5 both scale
// values are 4 and the border is 2; at 1 they are 2 and 1 with a border of 1.
void EventCell::didUpdateScale(double s)
{
    m_scaleWidth = 2 / s;
    m_scaleHeight = s < 1 ? 2 / s : 1;
    if (borderedView)
        borderedView->setBorderWidth(std::max(1.0, 1 / s));
}

// --- QRLEventsContentScrollView

namespace {
// The empty-list text: centred, wrapped onto a second line in narrow lists.
class EventsNoItemText : public QRLLabel
{
public:
    using QRLLabel::QRLLabel;
    // Measures the text wrapped at maxWidth, with 1000 as ample room for the height. The 2 extra
    // units leave a margin around the measured bounds, and the width never exceeds maxWidth: text
    // 60 wide in a limit of 176 gives 62.
    QSize fittingSize(int maxWidth) const
    {
        const QRect r = QFontMetrics(font()).boundingRect(QRect(0, 0, maxWidth, 1000),
                                                          Qt::AlignCenter | Qt::TextWordWrap, text());
        return QSize(std::min(maxWidth, r.width() + 2), r.height() + 2);
    }

protected:
    void drawContent(QPainter &painter) override
    {
        painter.setFont(font());
        painter.setPen(textColor().value_or(QColor(Qt::white)));
        painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextWordWrap, text());
    }
};
} // namespace

QRLEventsContentScrollView::QRLEventsContentScrollView(QWidget *parent)
    : QRLContentScrollView(parent), m_textFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display Regular"), 12))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only the bars are hidden. Their values still drive the scrolling, and both wheelEvent and
    // scrollToTop work through the vertical one.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("background: transparent;"));
}

// Creates the empty-list text on first use from the stored font, colour and alpha, so values set
// earlier are not lost. It is a child of the scroll view and not of the scrolled document, so it
// stays in place, and it lets mouse events through to the list.
QRLLabel *QRLEventsContentScrollView::noItemTextField()
{
    if (!m_noItem) {
        m_noItem = new EventsNoItemText(this);
        m_noItem->setObjectName(QStringLiteral("noItemTextField"));
        m_noItem->setAlignment(Qt::AlignCenter);
        m_noItem->setText(qrlLocalized(QStringLiteral("No tasks")));
        m_noItem->setFont(m_textFont);
        m_noItem->setTextColor(m_textColor);
        m_noItem->setAlphaValue(m_alphaLabel);
        m_noItem->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return m_noItem;
}

// Keeps the font as given but shows the text at 12 points. A caller that wants another size must
// therefore call setFontSize afterwards; in the opposite order the size would be reset to 12.
void QRLEventsContentScrollView::setTextFont(const QFont &font)
{
    m_textFont = font;
    QFont f = font;
    f.setPointSizeF(12);
    noItemTextField()->setFont(f);
    layoutNoItemText();
}

// Answers 12 while the label has not been made, because a const getter should not create it.
double QRLEventsContentScrollView::fontSize() const
{
    return m_noItem ? m_noItem->font().pointSizeF() : 12.0;
}

// Starts from the stored font, so only the size changes and the family and weight from setTextFont
// are kept. The stored font itself is not altered.
void QRLEventsContentScrollView::setFontSize(double size)
{
    QFont f = m_textFont;
    f.setPointSizeF(size);
    noItemTextField()->setFont(f);
    layoutNoItemText();
}

// May be called from another thread, as the answer to an access check can arrive there. Widgets
// may only be touched on their own thread, so the text change is then posted to the main queue,
// with a guarded pointer in case the list is gone by the time it runs.
void QRLEventsContentScrollView::setHasAccess(bool granted)
{
    m_hasAccess = granted;
    if (QThread::currentThread() == thread()) {
        updateNoItemText(granted);
        return;
    }
    QPointer<QRLEventsContentScrollView> self(this);
    MainQueue::async([self, granted] {
        if (self)
            self->updateNoItemText(granted);
    }, this);
}

void QRLEventsContentScrollView::updateNoItemText(bool granted)
{
    if (granted) {
        noItemTextField()->setText(qrlLocalized(QStringLiteral("No tasks")));
    } else {
        // Nothing to grant here: say where calendars are read from.
        QStringList folders = ICalendarFileStore::configuredFolders();
        for (QString &f : folders)
            f = EventsViewModel::homeRelativePath(f);
        noItemTextField()->setText(qrlLocalized(QStringLiteral("events_no_calendar_folder"))
                                       .arg(folders.join(QStringLiteral(", "))));
    }
    // The two messages differ in length, so the label is measured and centred again.
    layoutNoItemText();
}

// Centres the text with at least 8 units free on each side. In a list 192 wide the text may take
// 176; if it needs 62, it starts at x = (192 - 62) / 2 = 65. The cast holds because
// noItemTextField creates no other type, and the bound to size() keeps a long message inside a low
// list.
void QRLEventsContentScrollView::layoutNoItemText()
{
    QRLLabel *field = noItemTextField();
    const QSize fit = static_cast<EventsNoItemText *>(field)->fittingSize(std::max(1, width() - 16)).boundedTo(size());
    field->setGeometry((width() - fit.width()) / 2, (height() - fit.height()) / 2, fit.width(), fit.height());
}

void QRLEventsContentScrollView::setTextColor(const QColor &color)
{
    m_textColor = color;
    noItemTextField()->setTextColor(color);
}

void QRLEventsContentScrollView::setAlphaLabel(double alpha)
{
    m_alphaLabel = alpha;
    noItemTextField()->setAlphaValue(alpha);
}

// The message needs both a data source and zero rows; a list that is not connected yet shows
// nothing. Raising it keeps it above the viewport, and it is laid out again because the list's
// size or the text may have changed while it was hidden.
void QRLEventsContentScrollView::reloadData()
{
    QRLContentScrollView::reloadData();
    QRLLabel *field = noItemTextField();
    if (dataSource() && rowCount() == 0) {
        field->show();
        field->raise();
        layoutNoItemText();
    } else {
        field->hide();
    }
}

void QRLEventsContentScrollView::scrollToTop()
{
    if (documentView())
        verticalScrollBar()->setValue(0);
}

void QRLEventsContentScrollView::resizeEvent(QResizeEvent *event)
{
    QRLContentScrollView::resizeEvent(event);
    // Tests the pointer first, since layoutNoItemText would otherwise create the label merely
    // because of a resize.
    if (m_noItem)
        layoutNoItemText();
}

// --- EventsContentView

EventsContentView::EventsContentView(int variant, QWidget *parent) : WidgetContentView(parent), m_variant(variant)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setDrawsBackgroundCard(true);
    setBackgroundInsetWithoutBorder(1);
    // The design size is set here, before the skin's own constructor runs, so that skin 4 can
    // already divide width() into columns.
    resize(EventsLayouts::table().designSize(variant));
}

void EventsContentView::setTodayContentsScroll(QRLEventsContentScrollView *list)
{
    // Stored before the reload, because the reload calls back into countOfItem and
    // configurateView, and skin 4 compares the calling list with this pointer to choose the day.
    m_todayContentsScroll = list;
    if (list) {
        list->setObjectName(QStringLiteral("todayContentsScroll"));
        adoptList(list);
        list->reloadData();
    }
}

// Connects a list to this view as its data source. With this view as the connection's context, the
// link ends when the view is destroyed, so the lambda cannot run on a dead object. Every further
// list of a skin needs this call too, or it would have no rows.
void EventsContentView::adoptList(QRLEventsContentScrollView *list)
{
    list->setDataSource(this);
    // Rows a resize made missed the look the last reload applied.
    connect(list, &QRLContentScrollView::viewsAdded, this, [this] {
        if (m_currentAppereance)
            ::updateAppereance(this, m_currentAppereance, m_isWhite);
    });
}

// Places the sample events at fixed hours of today, so a preview looks the same at any time of
// day. Where a clock change skips one of those hours the date can be invalid, and the current time
// is used instead.
QList<QRLEvent> EventsContentView::fakeEvents()
{
    const QDate today = WallClock::localNow().date();
    QList<QRLEvent> out;
    for (const FakeEventData &f : kFakeEvents) {
        QDateTime d(today, QTime(f.hour, 0));
        if (!d.isValid())
            d = WallClock::localNow();
        out << QRLEvent::fake(QString::fromUtf8(f.title), d, QColor::fromRgb(f.color));
    }
    return out;
}

// Asks the view model whether calendars can be read and passes the answer to each list, which
// picks its empty text from it. The callback may run later, so it holds guarded pointers and skips
// lists that are null or destroyed. Without a view model nothing is asked and the text stays as it
// was.
void EventsContentView::checkAccess(EventsViewModel *viewModel, QList<QRLEventsContentScrollView *> lists)
{
    if (!viewModel)
        return;
    QList<QPointer<QRLEventsContentScrollView>> guarded;
    for (QRLEventsContentScrollView *l : lists)
        guarded << l;
    viewModel->checkIsAccessGrantedWithCompletition([guarded](bool granted) {
        for (const auto &l : guarded)
            if (l)
                l->setHasAccess(granted);
    });
}

// The events are stored before the list reloads, because the rows read them during that call.
// Preview events win over the view model, and without either the list is empty. The look comes
// last so that rows made by the reload get it as well.
void EventsContentView::reloadEventsWithViewModel(EventsViewModel *viewModel)
{
    m_todayEvents = m_forceFakeEvents ? fakeEvents() : (viewModel ? viewModel->todayEvents() : QList<QRLEvent>());
    if (m_todayContentsScroll)
        m_todayContentsScroll->reloadData();
    checkAccess(viewModel, {m_todayContentsScroll});
    if (m_currentAppereance)
        ::updateAppereance(this, m_currentAppereance, m_isWhite);
}

// Takes the form and the colour for the empty-list text. The fields are set before the reload
// because configurateView reads the colour while the rows are filled.
void EventsContentView::updateAppereanceWithIsWhite(bool isWhite, const QColor &color)
{
    m_isWhite = isWhite;
    m_color = color;
    if (m_todayContentsScroll) {
        m_todayContentsScroll->reloadData();
        m_todayContentsScroll->setTextColor(color);
    }
}

// The look is stored first, so that rows added later can receive it through the viewsAdded
// connection. Inside the customization window the view then switches itself to sample events.
void EventsContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    m_isWhite = isWhite;
    m_currentAppereance = appearance;
    ::updateAppereance(this, appearance, isWhite);
    if (isInCustomizationWindow())
        makePreviewData();
}

void EventsContentView::makePreviewData()
{
    if (m_forceFakeEvents)
        return;
    // Set before the reload, because a skin's reload can apply the look and so end up here again;
    // the early return then stops the recursion. From now on reloads ignore the view model's
    // events.
    m_forceFakeEvents = true;
    // Previews are drawn before their window's next reload would run.
    reloadEventsWithViewModel(nullptr);
}

void EventsContentView::scrollToTop()
{
    if (m_todayContentsScroll)
        m_todayContentsScroll->scrollToTop();
}

std::shared_ptr<WidgetAppereanceInfo> EventsContentView::defaultAppereance() const
{
    return SystemLooks::build(EventsLooks::table(m_variant));
}

QStringList EventsContentView::sortTitles() const
{
    return EventsLooks::sortTitles(m_variant);
}

// Translates a look's key into the widgets it styles. Keys outside this skin's sortTitles yield
// nothing, "opacity" and "background" mean the whole view, and the rest is asked of the skin. Null
// entries are filtered out here, so a variantViews override may return members without testing
// them.
QList<QWidget *> EventsContentView::viewsforAppereanceKey(const QString &key) const
{
    auto *self = const_cast<EventsContentView *>(this);
    if (!sortTitles().contains(key))
        return {};
    if (key == QLatin1String("opacity") || key == QLatin1String("background"))
        return {self};
    QList<QWidget *> out;
    for (QWidget *w : variantViews(key))
        if (w)
            out << w;
    return out;
}

// Collects one label from every row, chosen by a member pointer: &EventCell::nameLabel gives the
// titles, &EventCell::descriptionLabel the second lines. The result covers only rows that exist
// now, which is why looks are applied again after a reload.
QList<QWidget *> EventsContentView::rowViews(const QRLContentScrollView *list,
                                             QPointer<QRLLabel> EventCell::*label) const
{
    QList<QWidget *> out;
    for (EventCell *c : cells(list))
        if (QRLLabel *l = c->*label)
            out << l;
    return out;
}

// Holds the keys for the plain row texts. Most skins handle their own keys first and fall back to
// this; skin 4 does not, because its rows are spread over three lists.
QList<QWidget *> EventsContentView::variantViews(const QString &key) const
{
    if (key == QLatin1String("event title"))
        return rowViews(m_todayContentsScroll, &EventCell::nameLabel);
    if (key == QLatin1String("event info"))
        return rowViews(m_todayContentsScroll, &EventCell::descriptionLabel);
    return {};
}

// Filters the list's views down to event rows; a null list simply gives no rows.
QList<EventCell *> EventsContentView::cells(const QRLContentScrollView *list)
{
    QList<EventCell *> out;
    if (list)
        for (QWidget *w : list->views())
            if (auto *c = qobject_cast<EventCell *>(w))
                out << c;
    return out;
}

void EventsContentView::wheelEvent(QWheelEvent *event)
{
    // The wheel scrolls today's list wherever the pointer is on the widget.
    if (!m_todayContentsScroll) {
        event->ignore();
        return;
    }
    const QPoint pixels = event->pixelDelta();
    // Touchpads report pixels, which are used directly. A wheel reports 120 per notch, which
    // becomes one row: a notch of -120 with rows of 48 gives dy = -48 and moves the list 48 down.
    // The scroll bar limits the value to its range.
    const double dy = !pixels.isNull() ? pixels.y() : event->angleDelta().y() / 120.0 * heightForItem(nullptr);
    QScrollBar *bar = m_todayContentsScroll->verticalScrollBar();
    bar->setValue(bar->value() - int(std::lround(dy)));
    event->accept();
}

double EventsContentView::defaultItemHeight() const
{
    return EventsLayouts::itemHeight(m_variant);
}

// The delegate's row height has priority over the skin's default. The list argument is not read,
// so wheelEvent can pass null.
double EventsContentView::heightForItem(QRLContentScrollView *)
{
    if (auto *d = delegate())
        return d->itemHeight();
    return defaultItemHeight();
}

qint64 EventsContentView::countOfItem(QRLContentScrollView *)
{
    return m_todayEvents.size();
}

QWidget *EventsContentView::createView(QRLContentScrollView *)
{
    // A content view taken out of its window (previews) keeps its own rows.
    const QString layout = delegate() ? delegate()->cellNibName() : EventsLayouts::cellNibName(m_variant);
    return new EventCell(layout);
}

// An index past the last event blanks the row instead of failing. Skin 6 relies on this for the
// extra row at its end.
void EventsContentView::configurateView(QRLContentScrollView *, qint64 index, QWidget *view)
{
    auto *cell = qobject_cast<EventCell *>(view);
    if (!cell)
        return;
    if (index >= 0 && index < m_todayEvents.size())
        cell->configurate(m_todayEvents.at(index), m_color);
    else
        cell->makeEmpty();
}

// --- skin 1: a title over the list

EventsContentView1::EventsContentView1(QWidget *parent) : EventsContentView(1, parent)
{
    titleLabel = makeLabel(this, "titleLabel", {16, 12, 192, 28}, QStringLiteral("Rubik Bold"), 16, Left,
                           qrlLocalized(QStringLiteral("Today")));
    setTodayContentsScroll(place(new QRLEventsContentScrollView(this), "todayContentsScroll", {16, 48, 192, 288}));
}

// Colours just the empty-list text and does not reload: the rows take nothing from this colour, as
// configurate ignores its second argument.
void EventsContentView1::updateAppereanceWithIsWhite(bool, const QColor &color)
{
    if (todayContentsScroll())
        todayContentsScroll()->setTextColor(color);
}

QList<QWidget *> EventsContentView1::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {titleLabel};
    return EventsContentView::variantViews(key);
}

// --- skin 2: framed title and framed rows

EventsContentView2::EventsContentView2(QWidget *parent) : EventsContentView(2, parent)
{
    borderedTitleView = place(new StockBorderShapeView2(this), "borderedTitleView", {12, 12, 168, 26});
    borderedTitleView->setShapeColor(QColor(0xAAAAAA));
    titleLabel = makeLabel(this, "titleLabel", {20, 12, 152, 26}, QStringLiteral("SFCompactDisplay-Bold"), 10,
                           Left, upperCased(qrlLocalized(QStringLiteral("Today"))));
    setTodayContentsScroll(place(new QRLEventsContentScrollView(this), "todayContentsScroll", {12, 44, 168, 136}));
}

void EventsContentView2::updateAppereanceWithIsWhite(bool, const QColor &color)
{
    if (todayContentsScroll())
        todayContentsScroll()->setTextColor(color);
}

// The base call goes first, because updateBorderWidths reads the stored scale back through
// scale().
void EventsContentView2::setScale(double scale)
{
    EventsContentView::setScale(scale);
    updateBorderWidths();
}

// The reload can create rows whose frames still have their default width, so the widths are set
// again afterwards.
void EventsContentView2::reloadEventsWithViewModel(EventsViewModel *viewModel)
{
    EventsContentView::reloadEventsWithViewModel(viewModel);
    updateBorderWidths();
}

void EventsContentView2::updateBorderWidths()
{
    // One screen point at every scale below 1.
    const double s = scale();
    // At scale 0.5 the width is 2, which shows as 1 on screen; at scale 2 it stays 1. A scale of 0
    // makes the division infinite and falls back to 1.
    const double w = std::isfinite(1 / s) ? std::max(1.0, 1 / s) : 1.0;
    if (borderedTitleView)
        borderedTitleView->setBorderWidth(w);
    for (EventCell *c : cells(todayContentsScroll()))
        if (c->borderedView)
            c->borderedView->setBorderWidth(w);
}

QList<QWidget *> EventsContentView2::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {titleLabel};
    if (key == QLatin1String("title border"))
        return {borderedTitleView};
    // Only rows built from the skin 2 cell layout own a frame, hence the test for each row.
    if (key == QLatin1String("event border")) {
        QList<QWidget *> out;
        for (EventCell *c : cells(todayContentsScroll()))
            if (c->borderedView)
                out << c->borderedView;
        return out;
    }
    return EventsContentView::variantViews(key);
}

// --- skin 3: a slab-serif title over the list

EventsContentView3::EventsContentView3(QWidget *parent) : EventsContentView(3, parent)
{
    titleLabel = makeLabel(this, "titleLabel", {20, 16, 240, 28}, QStringLiteral("RobotoSlab-Bold"), 16, Left,
                           qrlLocalized(QStringLiteral("Events")));
    setTodayContentsScroll(place(new QRLEventsContentScrollView(this), "todayContentsScroll", {20, 52, 240, 210}));
}

void EventsContentView3::updateAppereanceWithIsWhite(bool, const QColor &color)
{
    if (todayContentsScroll())
        todayContentsScroll()->setTextColor(color);
}

QList<QWidget *> EventsContentView3::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {titleLabel};
    return EventsContentView::variantViews(key);
}

// --- skin 4: three days side by side

EventsContentView4::EventsContentView4(QWidget *parent) : EventsContentView(4, parent)
{
    topView = place(new NSBackgroundShapeView(this), "topView", {0, 0, 352, 40});
    topView->setCornerRadius(8);
    titleLabel = makeLabel(this, "titleLabel", {16, 8, 320, 24}, QStringLiteral("SFCompactDisplay-Medium"), 12, Left,
                           qrlLocalized(QStringLiteral("Events")));
    const char *backs[] = {"backView1", "backView2", "backView3"};
    const char *dates[] = {"dateLabel1", "dateLabel2", "dateLabel3"};
    // Arrays of pointers to the members, so that the loop can assign the guarded pointers
    // themselves and not copies of them.
    QPointer<NSBackgroundShapeView> *backViews[] = {&backView1, &backView2, &backView3};
    QPointer<QRLLabel> *dateLabels[] = {&dateLabel1, &dateLabel2, &dateLabel3};
    for (int i = 0; i < 3; ++i) {
        *backViews[i] = place(new NSBackgroundShapeView(this), backs[i], {});
        (*backViews[i])->setCornerRadius(5);
        *dateLabels[i] = makeLabel(this, dates[i], {}, QStringLiteral("SFCompactDisplay-Medium"), 12, Qt::AlignCenter);
    }
    setTodayContentsScroll(place(new QRLEventsContentScrollView(this), "todayContentsScroll", {}));
    day2ContentScroll = place(new QRLEventsContentScrollView(this), "day2ContentScroll", {});
    // Unlike setTodayContentsScroll this does not load the list. The reloadLists call at the end
    // fills all three once they exist and have their frames.
    adoptList(day2ContentScroll);
    day3ContentScroll = place(new QRLEventsContentScrollView(this), "day3ContentScroll", {});
    adoptList(day3ContentScroll);
    layoutColumns();
    reloadLists();
}

// Splits the width into three equal columns with margins of 12. For a width of 352 and a spacing
// of 1 the gap is 8 and each column is (352 - 24 - 16) / 3 = 104 wide, starting at x 12, 124 and
// 236. Nothing is tested for null, so all bands, dates and lists must have been created first.
void EventsContentView4::layoutColumns()
{
    const double gap = 8 * m_spacing;
    const double x0 = 12, w = (width() - 2 * x0 - 2 * gap) / 3;
    QWidget *backs[] = {backView1, backView2, backView3};
    QWidget *dates[] = {dateLabel1, dateLabel2, dateLabel3};
    QWidget *lists[] = {todayContentsScroll(), day2ContentScroll, day3ContentScroll};
    for (int i = 0; i < 3; ++i) {
        const double x = x0 + i * (w + gap);
        backs[i]->setGeometry(QRectF(x, 48, w, 22).toRect());
        dates[i]->setGeometry(QRectF(x + 4, 48, w - 8, 22).toRect());
        lists[i]->setGeometry(QRectF(x, 76, w, 138).toRect());
    }
}

// Reloads the three days from the events already stored. It fetches nothing, so new events have to
// be assigned before the call.
void EventsContentView4::reloadLists()
{
    for (QRLEventsContentScrollView *l : {todayContentsScroll(), day2ContentScroll.data(), day3ContentScroll.data()})
        if (l)
            l->reloadData();
}

// Replaces the base version completely, because all three days must be stored before any list
// reloads. Without a view model the column dates are worked out from today, in the same "ddd, MMM
// d" pattern as in the other skins.
void EventsContentView4::reloadEventsWithViewModel(EventsViewModel *viewModel)
{
    if (forceFakeEvents()) {
        setTodayEvents(fakeEvents());
        day2Events = fakeEvents();
        day3Events = fakeEvents();
    } else {
        setTodayEvents(viewModel ? viewModel->todayEvents() : QList<QRLEvent>());
        day2Events = viewModel ? viewModel->tomorrowEvents() : QList<QRLEvent>();
        day3Events = viewModel ? viewModel->afterTomorrowEvents() : QList<QRLEvent>();
    }
    QRLLabel *dates[] = {dateLabel1, dateLabel2, dateLabel3};
    for (int i = 0; i < 3; ++i)
        if (dates[i])
            dates[i]->setText(viewModel ? viewModel->dateStringWithIndex(i)
                                        : appDateLocale().toString(EventsViewModel::dateForIndex(i),
                                                                   QStringLiteral("ddd, MMM d")));
    reloadLists();
    checkAccess(viewModel, {todayContentsScroll(), day2ContentScroll, day3ContentScroll});
    // The base version is named explicitly: this skin's override would reload the three lists a
    // second time.
    if (currentAppereance())
        EventsContentView::updateAppereance(currentAppereance(), isWhite());
}

void EventsContentView4::updateAppereanceWithIsWhite(bool isWhite, const QColor &color)
{
    m_isWhite = isWhite;
    m_color = color;
    reloadLists();
    for (QRLEventsContentScrollView *l : {todayContentsScroll(), day2ContentScroll.data(), day3ContentScroll.data()})
        if (l)
            l->setTextColor(color);
}

void EventsContentView4::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    EventsContentView::updateAppereance(appearance, isWhite);
    reloadLists();
}

void EventsContentView4::setScale(double scale)
{
    EventsContentView::setScale(scale);
    const double inv = 1 / this->scale();
    if (std::isfinite(inv))
        m_spacing = std::max(inv, 1.0);
}

// The calling list decides the day: today goes to the base class, the second list has its own
// count, and whatever remains is taken as the third.
qint64 EventsContentView4::countOfItem(QRLContentScrollView *list)
{
    if (list == todayContentsScroll())
        return EventsContentView::countOfItem(list);
    return list == day2ContentScroll ? day2Events.size() : day3Events.size();
}

void EventsContentView4::configurateView(QRLContentScrollView *list, qint64 index, QWidget *view)
{
    if (list == todayContentsScroll()) {
        EventsContentView::configurateView(list, index, view);
        return;
    }
    // Must choose the same day as countOfItem for a given list; otherwise rows would be filled
    // from a day with a different number of events.
    const QList<QRLEvent> &events = list == day3ContentScroll ? day3Events : day2Events;
    auto *cell = qobject_cast<EventCell *>(view);
    if (!cell)
        return;
    if (index >= 0 && index < events.size())
        cell->configurate(events.at(index), color());
    else
        cell->makeEmpty();
}

QList<QWidget *> EventsContentView4::variantViews(const QString &key) const
{
    const QRLContentScrollView *lists[] = {todayContentsScroll(), day2ContentScroll, day3ContentScroll};
    // Gathers one part from every row of all three lists. The pick function chooses the part, and
    // rows where it returns null are left out.
    auto rows = [&](auto pick) {
        QList<QWidget *> out;
        for (const QRLContentScrollView *l : lists)
            for (EventCell *c : cells(l))
                if (QWidget *w = pick(c))
                    out << w;
        return out;
    };
    if (key == QLatin1String("title"))
        return {titleLabel};
    if (key == QLatin1String("top color"))
        return {topView};
    if (key == QLatin1String("date background color"))
        return {backView1, backView2, backView3};
    if (key == QLatin1String("date"))
        return {dateLabel1, dateLabel2, dateLabel3};
    if (key == QLatin1String("events background"))
        return rows([](EventCell *c) -> QWidget * { return c->backgroundView; });
    // Returns the hidden label and not the visible one. The cell copies its font and alpha to the
    // coloured title, whose colour must remain the event's.
    if (key == QLatin1String("event title"))
        return rows([](EventCell *c) -> QWidget * { return c->colorLabel; });
    if (key == QLatin1String("event info"))
        return rows([](EventCell *c) -> QWidget * { return c->descriptionLabel; });
    return {};
}

// --- skin 5: a terminal look

EventsContentView5::EventsContentView5(QWidget *parent) : EventsContentView(5, parent)
{
    titleLabel = makeLabel(this, "titleLabel", {16, 12, 160, 24}, QStringLiteral("SourceCodePro-Black"), 16, Left,
                           QStringLiteral("> ") + qrlLocalized(QStringLiteral("Events")).toLower());
    dateLabel1 = makeLabel(this, "dateLabel1", {164, 12, 148, 24}, QStringLiteral("SourceCodePro-Bold"), 16, Right);
    backgroundView = place(new NSBackgroundShapeView(this), "backgroundView", {12, 44, 304, 192});
    backgroundView->setCornerRadius(6);
    setTodayContentsScroll(place(new QRLEventsContentScrollView(this), "todayContentsScroll", {22, 50, 286, 180}));
}

void EventsContentView5::reloadEventsWithViewModel(EventsViewModel *viewModel)
{
    EventsContentView::reloadEventsWithViewModel(viewModel);
    // Index 0 is today. In a preview without a view model the label still gets a real date,
    // computed here.
    if (dateLabel1)
        dateLabel1->setText(viewModel ? viewModel->dateStringWithIndex(0)
                                      : appDateLocale().toString(EventsViewModel::dateForIndex(0),
                                                                 QStringLiteral("ddd, MMM d")));
}

void EventsContentView5::updateAppereanceWithIsWhite(bool, const QColor &color)
{
    if (todayContentsScroll())
        todayContentsScroll()->setTextColor(color);
}

QList<QWidget *> EventsContentView5::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {titleLabel};
    if (key == QLatin1String("today"))
        return {dateLabel1};
    if (key == QLatin1String("event background"))
        return {backgroundView};
    return EventsContentView::variantViews(key);
}

// --- skin 6: a day browser under a vertical wash

EventsContentGradientView6::EventsContentGradientView6(QWidget *target) : m_target(target) {}

// This object only holds the colour and alpha of the wash. The painting is done by the target's
// own paintEvent, so the target is the one that has to be redrawn.
void EventsContentGradientView6::setShapeColor(const QColor &color)
{
    m_color = color;
    if (m_target)
        m_target->update();
}

void EventsContentGradientView6::setAlphaValue(double alpha)
{
    m_alpha = alpha;
    if (m_target)
        m_target->update();
}

EventsGradientView6::EventsGradientView6(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

// Keeps both stops within 0 to 1 and the second never above the first: 0.7 and 0.4 become 0.7 and
// 0.7. The gradient in fadedPicture depends on that order.
void EventsGradientView6::setLocations(double minLocation, double maxLocation)
{
    m_min = std::clamp(minLocation, 0.0, 1.0);
    m_max = std::clamp(maxLocation, m_min, 1.0);
    update();
}

// Takes the list in as a child that fills this view. While fading is on the list stays hidden and
// only its faded picture is seen.
void EventsGradientView6::setList(QRLEventsContentScrollView *list)
{
    m_list = list;
    if (!list)
        return;
    list->setParent(this);
    list->setGeometry(rect());
    // A hidden list repaints nothing itself: scrolling redraws the picture.
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    list->setVisible(!m_fading);
}

// Switches between the live list and its picture. The list must be hidden while fading, or its
// unfaded rows would be drawn over the picture.
void EventsGradientView6::setFading(bool on)
{
    m_fading = on;
    if (m_list)
        m_list->setVisible(!on);
    update();
}

// Renders the hidden list into a transparent image and multiplies it with a vertical mask. A view
// of 184 x 180 at ratio 2 gives 368 x 360 pixels. The ratio is held between 1 and 8, which limits
// the memory used at large scales. No list or an empty size gives a null image.
QImage EventsGradientView6::fadedPicture(double pixelRatio) const
{
    if (!m_list || size().isEmpty())
        return QImage();
    const double ratio = std::clamp(pixelRatio, 1.0, 8.0);
    QImage picture((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return picture;
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    // Rendering works on a hidden widget too. Drawing only the children leaves out the window
    // background, so the gaps between rows stay transparent.
    m_list->render(&picture, m_list->pos(), QRegion(), QWidget::DrawChildren);
    QPainter mask(&picture);
    // This mode keeps the picture's colours and multiplies its alpha by that of the mask. The rows
    // are untouched down to the first stop and then fade to 26 / 255, about a tenth, at the
    // second.
    mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // Locations run from the top (0) to the foot (1).
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(m_min, QColor(255, 255, 255, 255));
    fade.setColorAt(m_max, QColor(255, 255, 255, 26));
    mask.fillRect(QRectF(QPointF(0, 0), QSizeF(size())), fade);
    return picture;
}

void EventsGradientView6::paintEvent(QPaintEvent *)
{
    if (!m_fading || !m_list)
        return;
    QPainter p(this);
    // As many pixels per point as the widget's scale and the screen give.
    const QTransform t = p.deviceTransform();
    // The root of the determinant is the average scale of the transform: doubling both directions
    // gives a determinant of 4 and a ratio of 2. A rotation does not change it.
    const double ratio = std::sqrt(std::abs(t.m11() * t.m22() - t.m12() * t.m21()));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(rect()), fadedPicture(std::isfinite(ratio) ? ratio : 1.0));
}

void EventsGradientView6::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_list)
        m_list->setGeometry(rect());
}

EventsContentView6::EventsContentView6(QWidget *parent) : EventsContentView(6, parent)
{
    backgroundToday = place(new NSBackgroundShapeView(this), "backgroundToday", {12, 12, 124, 22});
    backgroundToday->setCornerRadius(4);
    selectedDateLabel = makeLabel(this, "selectedDateLabel", {20, 12, 112, 22}, QStringLiteral("SFCompactDisplay-Bold"),
                                  10);
    prevButton = place(new CalendarArrowButton(false, this), "prevButton", {144, 9, 28, 28});
    nextButton = place(new CalendarArrowButton(true, this), "nextButton", {172, 9, 28, 28});
    // The arrows only send signals. The date label, the rows and the arrows' enabled state change
    // with the next reload.
    connect(prevButton, &QAbstractButton::clicked, this, &EventsContentView6::prevDayRequested);
    connect(nextButton, &QAbstractButton::clicked, this, &EventsContentView6::nextDayRequested);
    // The list sits in the gradient view, whose mask fades the last row and a
    // half out: a cut-off row reads as "more below" rather than as clipping.
    const QRect listArea(12, 44, 184, 180);
    gradientView = place(new EventsGradientView6(this), "gradientView", listArea);
    // With rows of 36 the fade covers 54 of the 180 units, so it starts at 1 - 54 / 180 = 0.7,
    // which is y 126 in the list.
    gradientView->setLocations(1.0 - 1.5 * EventsLayouts::itemHeight(6) / listArea.height(), 1.0);
    auto *list = new QRLEventsContentScrollView(gradientView);
    gradientView->setList(list);
    setTodayContentsScroll(place(list, "todayContentsScroll", QRect(QPoint(0, 0), listArea.size())));
}

void EventsContentView6::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    EventsContentView::updateAppereance(appearance, isWhite);
    // A faded list is drawn from a picture: the rows' new look shows when it is redrawn.
    if (gradientView && gradientView->isFading())
        gradientView->update();
}

// Made when first needed and kept hidden, since it exists only to receive the look for "event
// background". paintEvent reads its colour and alpha.
EventsContentGradientView6 *EventsContentView6::gradientView6()
{
    if (!m_gradientView6) {
        m_gradientView6 = new EventsContentGradientView6(this);
        m_gradientView6->setParent(this);
        m_gradientView6->hide();
    }
    return m_gradientView6;
}

// Shows the selected day instead of today, stored in the same event list so the base class can
// fill the rows. The list has to reload before its document height is compared below.
void EventsContentView6::reloadEventsWithViewModel(EventsViewModel *viewModel)
{
    setTodayEvents(forceFakeEvents() ? fakeEvents() : (viewModel ? viewModel->selectedDateEvents() : QList<QRLEvent>()));
    if (QRLEventsContentScrollView *list = todayContentsScroll())
        list->reloadData();
    if (selectedDateLabel)
        selectedDateLabel->setText(viewModel ? viewModel->dateStringForSelectedDate()
                                             : appDateLocale().toString(EventsViewModel::dateForIndex(0),
                                                                        QStringLiteral("ddd, MMM d")));
    // The fade shows while the rows do not fit. A list emptied by this reload
    // keeps its old document height, so no rows means nothing to fade.
    const QRLEventsContentScrollView *list = todayContentsScroll();
    const double h = list && list->documentView() && !list->views().empty() ? list->documentView()->height() : 0;
    // Rows that fit exactly do not fade. In a list 180 high a document of 5 rows of 36 is 180 and
    // stays plain; with 6 rows it is 216 and fades.
    m_fading = list && list->height() < h;
    if (gradientView)
        gradientView->setFading(m_fading);
    // Despite their names, both view model answers enable the button when true. Without a view
    // model the back arrow is disabled and the forward arrow enabled.
    if (prevButton)
        prevButton->setEnabled(viewModel && viewModel->isPrevButtonLock());
    if (nextButton)
        nextButton->setEnabled(!viewModel || viewModel->isNextButtonLock());
    checkAccess(viewModel, {todayContentsScroll()});
    // Calls the base version directly; the redraw that this skin's override would add was already
    // requested by setFading.
    if (currentAppereance())
        EventsContentView::updateAppereance(currentAppereance(), isWhite());
}

void EventsContentView6::updateAppereanceWithIsWhite(bool, const QColor &color)
{
    if (todayContentsScroll())
        todayContentsScroll()->setTextColor(color);
}

// Three events give four rows. The last index lies past the events, so configurateView blanks that
// row, and the last real event can be scrolled up out of the faintest part of the fade. An empty
// day must give 0, or the "No tasks" text would not show.
qint64 EventsContentView6::countOfItem(QRLContentScrollView *)
{
    // A list with items ends with one blank row.
    return todayEvents().isEmpty() ? 0 : todayEvents().size() + 1;
}

QList<QWidget *> EventsContentView6::variantViews(const QString &key) const
{
    if (key == QLatin1String("buttons"))
        return {nextButton, prevButton};
    if (key == QLatin1String("title background"))
        return {backgroundToday};
    // Asking for this key creates the wash object if it does not exist yet, which is why a const
    // method needs the cast.
    if (key == QLatin1String("event background"))
        return {const_cast<EventsContentView6 *>(this)->gradientView6()};
    if (key == QLatin1String("title"))
        return {selectedDateLabel};
    return EventsContentView::variantViews(key);
}

// Draws the wash after the base background; child widgets are painted later and so lie above it.
// Nothing is drawn before a look has asked for the object or while its colour is fully
// transparent.
void EventsContentView6::paintEvent(QPaintEvent *event)
{
    EventsContentView::paintEvent(event);
    if (!m_gradientView6 || m_gradientView6->color().alpha() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(m_gradientView6->alphaValue(), 0.0, 1.0));
    // The lower end is the same colour with alpha 0. The hue therefore stays constant down the
    // wash and only its strength drops.
    QColor clear = m_gradientView6->color();
    clear.setAlpha(0);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, m_gradientView6->color());
    g.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(rect()), 14, 14);
}

// --- skin 7: a date band over one coloured card

EventsContentView7::EventsContentView7(QWidget *parent) : EventsContentView(7, parent)
{
    titleBackground = place(new EventsBackgroundView(this), "titleBackground", {12, 12, 272, 48});
    titleBackground->setShapeColor(Qt::black);
    todayLabel = makeLabel(this, "todayLabel", {24, 12, 248, 48}, QStringLiteral("SF Compact Rounded Black"), 24);
    cellBackground = place(new EventsBackgroundView(this), "cellBackground", {12, 68, 272, 232});
    cellBackground->setShapeColor(QColor(0xFBE696));
    setTodayContentsScroll(place(new QRLEventsContentScrollView(this), "todayContentsScroll", {20, 80, 256, 207}));
    applyTitleOffset();
}

void EventsContentView7::reloadEventsWithViewModel(EventsViewModel *viewModel)
{
    EventsContentView::reloadEventsWithViewModel(viewModel);
    if (todayLabel)
        todayLabel->setText(viewModel ? viewModel->dateStringWithIndex(0)
                                      : appDateLocale().toString(EventsViewModel::dateForIndex(0),
                                                                 QStringLiteral("ddd, MMM d")));
}

// Finds the colour the current look gives to event titles, so that the empty-list text can match
// them. The look's value takes the opposite flag, hence !isWhite. Without a look, without such an
// entry or without a colour in it, the fallback is returned.
QColor EventsContentView::rowTitleColor(bool isWhite, const QColor &fallback) const
{
    if (const auto look = currentAppereance()) {
        const auto title = std::dynamic_pointer_cast<WidgetLabelAppereanceConfig>(
            look->config(QStringLiteral("event title")));
        if (title && title->textColor)
            return title->textColor->value(!isWhite).toQColor();
    }
    return fallback;
}

void EventsContentView7::updateAppereanceWithIsWhite(bool isWhite, const QColor &color)
{
    // The note stays pale yellow in both forms.
    if (todayContentsScroll())
        todayContentsScroll()->setTextColor(rowTitleColor(isWhite, color));
    applyTitleOffset();
}

void EventsContentView7::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    EventsContentView::updateAppereance(appearance, isWhite);
    // The base call may have changed the label's font, and the offset depends on the font's
    // family, so it is worked out again afterwards.
    applyTitleOffset();
}

void EventsContentView7::applyTitleOffset()
{
    // Faces with tall ascenders ("Most...") sit lower in the band.
    const QFont f = todayLabel ? todayLabel->font() : QFont();
    // A family containing "Most" puts the label at y = 12 + 4 + 4 = 20, any other at 12 - 4 + 4 =
    // 12. The position is absolute, so repeated calls do not add up.
    m_titleOffset = todayLabel && f.family().contains(QLatin1String("Most")) ? 4.0 : -4.0;
    if (todayLabel)
        todayLabel->move(24, 12 + int(m_titleOffset) + 4);
}

void EventsContentView7::configurateView(QRLContentScrollView *list, qint64 index, QWidget *view)
{
    EventsContentView::configurateView(list, index, view);
    // setScale reaches only the rows present at that moment; rows created or refilled later get
    // the current scale here.
    if (auto *cell = qobject_cast<EventCell *>(view))
        cell->setScale(scale());
}

void EventsContentView7::setScale(double scale)
{
    EventsContentView::setScale(scale);
    for (EventCell *c : cells(todayContentsScroll()))
        c->setScale(this->scale());
}

QList<QWidget *> EventsContentView7::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {todayLabel};
    if (key == QLatin1String("title background"))
        return {titleBackground};
    if (key == QLatin1String("cell background"))
        return {cellBackground};
    return EventsContentView::variantViews(key);
}

// --- skin 8: a dimmed panel of cards

EventsContentView8::EventsContentView8(QWidget *parent) : EventsContentView(8, parent)
{
    titleLabel = makeLabel(this, "titleLabel", {18, 12, 168, 32}, QStringLiteral("Russo One"), 16, Left,
                           qrlLocalized(QStringLiteral("Events")));
    // The header picture closes the title line on the right, level with the
    // rows' right edge. It is drawn in its own colours and kept at three times
    // its size, so that every widget scale redraws it from a sharper original.
    headerImageView = place(new ScaledImageView(this), "headerImageView", {196, 14, 28, 28});
    headerImageView->setIsTemplate(false);
    headerImageView->setImageScaling(QRLImageScaling::ProportionallyUpOrDown);
    headerImageView->setImage(QRLImage::named(headerImageName(), headerImageView->size(), false, 3.0));
    headerImageView->setScale(1.0);
    setTodayContentsScroll(place(new QRLEventsContentScrollView(this), "todayContentsScroll", {12, 48, 216, 180}));
}

QString EventsContentView8::headerImageName()
{
    return QStringLiteral("events_header8");
}

void EventsContentView8::updateAppereanceWithIsWhite(bool isWhite, const QColor &color)
{
    if (QRLEventsContentScrollView *list = todayContentsScroll()) {
        // The panel stays dark in both forms.
        list->setTextColor(rowTitleColor(isWhite, color));
        // The order matters: setTextFont resets the text to 12 points, and the setFontSize call
        // after it brings it back to 14.
        list->setTextFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display Regular"), 14));
        list->setFontSize(14);
    }
}

// The picture and the rows are given the scale read back after the base call, so they follow what
// the view actually stored.
void EventsContentView8::setScale(double scale)
{
    EventsContentView::setScale(scale);
    if (headerImageView)
        headerImageView->setScale(this->scale());
    for (EventCell *c : cells(todayContentsScroll()))
        c->setScale(this->scale());
}

QList<QWidget *> EventsContentView8::variantViews(const QString &key) const
{
    if (key == QLatin1String("title"))
        return {titleLabel};
    if (key == QLatin1String("event background")) {
        QList<QWidget *> out;
        for (EventCell *c : cells(todayContentsScroll()))
            if (c->backgroundCellView)
                out << c->backgroundCellView;
        return out;
    }
    return EventsContentView::variantViews(key);
}

// --- layouts

namespace EventsLayouts {

// Maps each variant number to the class that draws it, built once on first use and then shared. A
// new skin also needs a row height in itemHeight and a case in the cell's resizeEvent.
const WidgetLayoutTable<EventsContentView> &table()
{
    using T = WidgetLayoutTable<EventsContentView>;
    static const T t(9,
                     {{1, T::build<EventsContentView1>}, {2, T::build<EventsContentView2>},
                      {3, T::build<EventsContentView3>}, {4, T::build<EventsContentView4>},
                      {5, T::build<EventsContentView5>}, {6, T::build<EventsContentView6>},
                      {7, T::build<EventsContentView7>}, {8, T::build<EventsContentView8>}});
    return t;
}

// Counterpart of variantOfCell: variant 4 gives "EventCell4", while 1 and anything below give
// plain "EventCell".
QString cellNibName(int variant)
{
    return variant <= 1 ? QStringLiteral("EventCell") : QStringLiteral("EventCell%1").arg(variant);
}

// Default row height by variant, with 44 for unknown numbers. The list frames are whole multiples
// of these: 288 / 48 = 6 rows in skin 1, 136 / 34 = 4 in skin 2, 210 / 42 = 5 in skin 3, 138 / 46
// = 3 in skin 4, 180 / 45 = 4 in skin 5, 180 / 36 = 5 in skin 6, 207 / 69 = 3 in skin 7 and 180 /
// 60 = 3 in skin 8. Changing a height alone would cut off a row.
double itemHeight(int variant)
{
    static const double heights[8] = {48, 34, 42, 46, 45, 36, 69, 60};
    return variant >= 1 && variant <= 8 ? heights[variant - 1] : 44;
}

} // namespace EventsLayouts
