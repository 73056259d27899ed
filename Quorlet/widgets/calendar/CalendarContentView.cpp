/*
 * Builds the eight calendar skins and routes dates, looks and clicks to their parts. A shared base
 * holds the month label and the grid, a second layer adds the arrow buttons and the lookup from
 * look keys to views, and each skin places its children at fixed coordinates. Dates come in
 * through the update methods, while clicks go out to the delegate, which decides on the month to
 * show. Applying a look styles the views found by key first and then makes the grid measure itself
 * again, because its fonts may have changed.
 */
#include "widgets/calendar/CalendarContentView.h"

#include "appearance/ApplyAppearance.h"
#include "platform/time/WallClock.h"
#include "uikit/BorderedText.h"
#include "uikit/CapHeightLabel.h"
#include "uikit/GradientViews.h"
#include "uikit/Localization.h"
#include "uikit/ShapeViews.h"
#include "widgets/calendar/CWCalendarView.h"
#include "widgets/calendar/CalendarLooks.h"
#include "widgets/common/SystemWidgetFonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
const auto Left = Qt::AlignLeft | Qt::AlignVCenter;
const auto Center = Qt::AlignHCenter | Qt::AlignVCenter;

// Skin 4's month label has only the narrow strip left of the day row: when
// the month and year do not fit on one line, the year goes on a second line
// instead of being cut to an ellipsis.
class TwoLineMonthLabel : public CapHeightLabel
{
public:
    using CapHeightLabel::CapHeightLabel;

protected:
    // Splits the text only when it has a space and is wider than the label by more than half a
    // unit. Otherwise the base class draws it as usual.
    void drawContent(QPainter &painter) override
    {
        const QString t = text();
        const QFontMetricsF fm(font());
        const QRectF r = rect();
        const qsizetype gap = t.indexOf(QLatin1Char(' '));
        if (gap < 0 || fm.horizontalAdvance(t) <= r.width() + 0.5) {
            CapHeightLabel::drawContent(painter);
            return;
        }
        // The split is at the first space and trimmed drops the others, so "MAY    2026" becomes
        // "MAY" and "2026".
        const QStringList lines{t.left(gap), t.mid(gap).trimmed()};
        const double cap = fm.capHeight(), pitch = cap * 1.9;
        // Centres the block formed by both lines. With a cap height of 10 the pitch is 19 and the
        // block 29 high, so in a label 48 high the baselines are 19.5 and 38.5, leaving 9.5 above
        // and below.
        double baseline = r.center().y() - (cap + pitch) / 2 + cap;
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(font());
        painter.setPen(textColor().value_or(palette().color(QPalette::WindowText)));
        for (const QString &line : lines) {
            painter.drawText(QPointF(r.left(), baseline), fm.elidedText(line, Qt::ElideRight, r.width()));
            baseline += pitch;
        }
    }
};

CapHeightLabel *makeLabel(QWidget *parent, const char *name, const QRect &frame, const QString &font, double size,
                          Qt::Alignment align, CapHeightLabel *made = nullptr)
{
    // A caller that needs a subclass passes the finished label in. The parent argument is then not
    // used, so that label must already have its parent.
    auto *l = made ? made : new CapHeightLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame);
    l->setFont(SystemWidgetFonts::font(font, size));
    l->setAlignment(align);
    l->setTextColor(QColor(Qt::white));
    return l;
}

CWCalendarView *makeGrid(int variant, QWidget *parent, const QRect &bounds)
{
    CWCalendarView *g = nullptr;
    switch (variant) {
    case 2: g = new CWCalendarView2(parent); break;
    case 3: g = new CWCalendarView3(parent); break;
    case 4: g = new CWCalendarView4(parent); break;
    case 5: g = new CWCalendarView5(parent); break;
    case 6: g = new CWCalendarView6(parent); break;
    case 7: g = new CWCalendarView7(parent); break;
    case 8: g = new CWCalendarView8(parent); break;
    // Variant 1 is the plain base class, and any unknown number gets it too.
    default: g = new CWCalendarView(parent); break;
    }
    g->setObjectName(QStringLiteral("calendarView"));
    // The widget reaches past the grid's bounds by the overhang on each side.
    const int o = CWCalendarView::kOverhang;
    // Bounds of {16, 44, 200, 198} give a widget at {8, 36, 216, 214}. The grid shifts its
    // painting by the same overhang, so its content starts at 16, 44 again.
    g->setGeometry(bounds.adjusted(-o, -o, o, o));
    return g;
}

// Ignores a null label, and leaves the label alone when the text is already the same.
template<class T>
void setText(T *l, const QString &text)
{
    if (l && l->text() != text)
        l->setText(text);
}
} // namespace

// --- CalendarContentView

CalendarContentView::CalendarContentView(int variant, QWidget *parent)
    : WidgetContentView(parent), m_variant(variant)
{
    // The look's "background" is this view's own card.
    setDrawsBackgroundCard(true);
    setBackgroundInsetWithoutBorder(1);
    setAttribute(Qt::WA_TranslucentBackground);
    // This runs before the skins' constructors, and skins 6 and 7 read width() there to size their
    // gradients.
    resize(CalendarLayouts::table().designSize(variant));
}

QString CalendarContentView::monthText(const QDateTime &date)
{
    // The four spaces belong to the title's look. The narrow label of skin 4 relies on there being
    // a space to split at.
    return upperCased(appDateLocale().toString(date.date(), QStringLiteral("MMMM    yyyy")));
}

// Colours the grid and the month label alike. Skins 5, 6 and 7 replace this and leave those two
// colours to their looks.
void CalendarContentView::updateAppereanceWithIsWhite(bool, const QColor &color)
{
    if (calendarView)
        calendarView->setColor(color);
    if (monthLabel)
        monthLabel->setTextColor(color);
}

void CalendarContentView::updateWithCurrentDate(const QDateTime &date)
{
    setText(monthLabel.data(), monthText(date));
}

void CalendarContentView::updateCalendarViewWithEraYearMonth(qint64 era, qint64 year, qint64 month)
{
    if (calendarView)
        calendarView->setCurrentEraYearMonth(era, year, month);
}

void CalendarContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ::updateAppereance(this, appearance, isWhite);
    // The look may have given the grid's template labels other fonts. The stored layout was
    // measured with the old ones, so it has to be made again after the look is applied.
    if (calendarView)
        calendarView->makeCalendarContent();
}

QRectF CalendarContentView::monthClickArea() const
{
    // The empty rectangle contains no point, so without a month label a double click is always
    // passed on.
    return monthLabel ? QRectF(monthLabel->geometry()) : QRectF();
}

void CalendarContentView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (monthClickArea().contains(event->position())) {
        if (auto *d = delegate())
            d->clickToMonthLabel();
        // A double click on the month is consumed even when there is no delegate, so it does not
        // reach the widget window as well.
        event->accept();
        return;
    }
    event->ignore(); // the widget window's own double click (editing mode)
}

// --- CalendarContentWithFlippingView

CalendarContentWithFlippingView::CalendarContentWithFlippingView(int variant, QWidget *parent)
    : CalendarContentView(variant, parent)
{
    previousButton = new CalendarArrowButton(false, this);
    previousButton->setObjectName(QStringLiteral("previousButton"));
    nextButton = new CalendarArrowButton(true, this);
    nextButton->setObjectName(QStringLiteral("nextButton"));
    // The buttons only pass the wish on to the delegate. No month is stored in this view, so
    // nothing turns until the delegate sends one back.
    connect(previousButton, &QAbstractButton::clicked, this, &CalendarContentWithFlippingView::previousButtonAction);
    connect(nextButton, &QAbstractButton::clicked, this, &CalendarContentWithFlippingView::nextButtonAction);
}

// The base constructor makes the buttons without a position, so each skin has to call this in its
// own constructor.
void CalendarContentWithFlippingView::placeButtons(const QRect &previous, const QRect &next)
{
    previousButton->setGeometry(previous);
    nextButton->setGeometry(next);
}

void CalendarContentWithFlippingView::nextButtonAction()
{
    if (auto *d = delegate())
        d->nextMonth();
}

void CalendarContentWithFlippingView::previousButtonAction()
{
    if (auto *d = delegate())
        d->previousMonth();
}

std::shared_ptr<WidgetAppereanceInfo> CalendarContentWithFlippingView::defaultAppereance() const
{
    return SystemLooks::build(CalendarLooks::table(variant()));
}

QStringList CalendarContentWithFlippingView::sortTitles() const
{
    return CalendarLooks::sortTitles(variant());
}

QList<QWidget *> CalendarContentWithFlippingView::viewsforAppereanceKey(const QString &key) const
{
    // Skins 5 to 8 have their own variantViews, which test their keys first and hand the remaining
    // ones back to the shared version below.
    return elementViews(key, variantViews(key));
}

QList<QWidget *> CalendarContentWithFlippingView::variantViews(const QString &key) const
{
    CWCalendarView *g = calendarView;
    // Most answers below are labels inside the grid, so without a grid no key finds anything.
    if (!g)
        return {};
    // The same key can mean different views in different skins, which is why the variant is tested
    // along with it. For "today background" skins 1 and 5 get the grid, while skin 6 answers with
    // its day plate and skin 7 with the grid's colour view before this code is reached.
    const int v = variant();
    if (key == QLatin1String("month") && v != 6)
        return {monthLabel};
    if (key == QLatin1String("buttons") && v != 6 && v != 8)
        return {previousButton, nextButton};
    if (key == QLatin1String("weekday"))
        return {g->weekdaylabel()};
    // In skin 3 the look of the days also covers today's number, which is a separate template in
    // the grid.
    if (key == QLatin1String("days"))
        return v == 3 ? QList<QWidget *>{g->dateLabel(), g->currentdateLabel()} : QList<QWidget *>{g->dateLabel()};
    if (key == QLatin1String("today") && v != 8)
        return {g->currentdateLabel()};
    // The grid itself is the target here. It receives the colour through setShapeColor or
    // setShapeColorWithBackground and uses it for the marker or the band.
    if ((key == QLatin1String("today background") && (v == 1 || v == 5)) ||
        (key == QLatin1String("today border") && v == 3) || (key == QLatin1String("days background") && v == 4))
        return {g};
    // The looks of skins 2 and 5 spell this key differently. They are also the two variants whose
    // grid has a template for today's weekday.
    if ((key == QLatin1String("today weekday") && v == 2) || (key == QLatin1String("weekday today") && v == 5))
        return {g->currentWeekDayLabel()};
    return {};
}

// --- skins 1 to 4

CalendarContentView1::CalendarContentView1(QWidget *parent) : CalendarContentWithFlippingView(1, parent)
{
    // The longest month names ("SEPTEMBER    2026") need the room up to the buttons.
    monthLabel = makeLabel(this, "monthLabel", {16, 10, 160, 28}, QStringLiteral("SF Pro Display Heavy"), 16, Left);
    // The label ends at 16 + 160 = 176, where the first button starts, and the second starts at
    // 200. The three touch without overlapping, so widening one means moving the others.
    placeButtons({176, 10, 24, 28}, {200, 10, 24, 28});
    calendarView = makeGrid(1, this, {16, 44, 200, 198});
}

CalendarContentView2::CalendarContentView2(QWidget *parent) : CalendarContentWithFlippingView(2, parent)
{
    monthLabel = makeLabel(this, "monthLabel", {20, 10, 250, 32}, QStringLiteral("SFCompactDisplay-Bold"), 18, Left);
    placeButtons({284, 12, 28, 28}, {318, 12, 28, 28});
    calendarView = makeGrid(2, this, {16, 50, 336, 172});
}

CalendarContentView3::CalendarContentView3(QWidget *parent) : CalendarContentWithFlippingView(3, parent)
{
    monthLabel = makeLabel(this, "monthLabel", {20, 12, 200, 26}, QStringLiteral("SFCompactDisplay-Bold"), 14, Left);
    placeButtons({232, 11, 28, 28}, {262, 11, 28, 28});
    calendarView = makeGrid(3, this, {16, 52, 272, 200});
}

CalendarContentView4::CalendarContentView4(QWidget *parent) : CalendarContentWithFlippingView(4, parent)
{
    // The label is created with this view as its parent because makeLabel does not set one on a
    // label passed in.
    monthLabel = makeLabel(this, "monthLabel", {8, 12, 78, 48}, QStringLiteral("SFProDisplay-Bold"), 10, Left,
                           new TwoLineMonthLabel(this));
    placeButtons({430, 22, 28, 28}, {460, 22, 28, 28});
    calendarView = makeGrid(4, this, {0, 6, 496, 60});
}

// --- skin 5: a terminal look

CalendarContentView5::CalendarContentView5(QWidget *parent) : CalendarContentWithFlippingView(5, parent)
{
    // Made before the grid, so the grid is drawn on top of it. The plate spans 8 to 336 across and
    // 46 to 248 down, and the grid's bounds of 20 to 328 and 50 to 242 lie inside it.
    backgroundView = new BackgroundShapeView(this);
    backgroundView->setObjectName(QStringLiteral("backgroundView"));
    backgroundView->setGeometry(8, 46, 328, 202);
    backgroundView->setCornerRadius(6);
    monthLabel = makeLabel(this, "monthLabel", {16, 10, 250, 28}, QStringLiteral("SourceCodePro-Black"), 16, Left);
    placeButtons({272, 10, 28, 28}, {302, 10, 28, 28});
    calendarView = makeGrid(5, this, {20, 50, 308, 192});
}

void CalendarContentView5::updateAppereanceWithIsWhite(bool, const QColor &)
{
    // The plate is set back to full opacity. The colour passed in is not used, as the label and
    // the grid get theirs from the look's keys.
    if (backgroundView)
        backgroundView->setAlphaValue(1.0);
}

void CalendarContentView5::updateWithCurrentDate(const QDateTime &date)
{
    // Unlike monthText this keeps the locale's letter case and a single space, so the title ends
    // in, for example, "September 2026.dat".
    const QString month = appDateLocale().toString(date.date(), QStringLiteral("MMMM yyyy"));
    setText(monthLabel.data(), QStringLiteral("//   %1.dat").arg(month));
}

QList<QWidget *> CalendarContentView5::variantViews(const QString &key) const
{
    if (key == QLatin1String("background days"))
        return {backgroundView};
    if (key == QLatin1String("buttons"))
        return {nextButton, previousButton};
    return CalendarContentWithFlippingView::variantViews(key);
}

// --- skin 6: month and today on their own plates over a vertical wash

CalendarContentView6::CalendarContentView6(QWidget *parent) : CalendarContentWithFlippingView(6, parent)
{
    // The wash covers the whole design size and is created before the plates and labels of this
    // constructor, so they appear above it. For the same reason each plate comes before its label.
    gradientView = new QRGradientFillView(this);
    gradientView->setObjectName(QStringLiteral("gradientView"));
    gradientView->setGeometry(0, 0, width(), height());
    gradientView->setCornerRadius(14);
    monthBackgroundView = new BackgroundShapeView(this);
    monthBackgroundView->setObjectName(QStringLiteral("monthBackgroundView"));
    monthBackgroundView->setGeometry(12, 8, 150, 24);
    monthBackgroundView->setCornerRadius(4);
    monthLabel = makeLabel(this, "monthLabel", {20, 8, 138, 24}, QStringLiteral("SFCompactDisplay-Bold"), 10, Left);
    placeButtons({256, 6, 28, 28}, {288, 6, 28, 28});
    // The grid's bounds end at 36 + 124 = 160, two units above the day plate at 162.
    calendarView = makeGrid(6, this, {14, 36, 300, 124});
    dayBackgroundView = new BackgroundShapeView(this);
    dayBackgroundView->setObjectName(QStringLiteral("dayBackgroundView"));
    dayBackgroundView->setGeometry(12, 162, 304, 18);
    dayBackgroundView->setCornerRadius(4);
    dayLabel = makeLabel(this, "dayLabel", {20, 162, 288, 18}, QStringLiteral("SFCompactDisplay-Bold"), 10, Left);
    setUpGradient();
}

// Sets the opacity, the two stops and the vertical direction, but no colours, so those given by
// the look remain. It can be repeated at any time, and it is called again after each look and date
// update to restore these values.
void CalendarContentView6::setUpGradient()
{
    if (!gradientView)
        return;
    gradientView->setAlphaValue(1.0);
    gradientView->setGradientParametersWithoutColor({0, 1}, QPointF(0.5, 1.0), QPointF(0.5, 0.0),
                                                    QRLGradient::Type::Axial);
}

void CalendarContentView6::updateAppereanceWithIsWhite(bool, const QColor &)
{
    setUpGradient();
}

void CalendarContentView6::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    CalendarContentView::updateAppereance(appearance, isWhite);
    // The gradient is shown again whatever applying the look did to its visibility.
    if (gradientView)
        gradientView->show();
    setUpGradient();
}

void CalendarContentView6::updateWithCurrentDate(const QDateTime &date)
{
    setUpGradient();
    const QLocale locale = appDateLocale();
    // The plate shows the month name without a year, so monthText is not used here.
    setText(monthLabel.data(), locale.toUpper(locale.toString(date.date(), QStringLiteral("MMMM"))));
    // The day line always shows today, whichever month is shown.
    setText(dayLabel.data(), locale.toString(WallClock::localNow().date(), QStringLiteral("dddd dd.MM.yy")));
}

QRectF CalendarContentView6::monthClickArea() const
{
    // The whole plate reacts, from 12 to 162 across, and not just the label on it, which spans 20
    // to 158.
    return monthBackgroundView ? QRectF(monthBackgroundView->geometry()) : QRectF();
}

QList<QWidget *> CalendarContentView6::variantViews(const QString &key) const
{
    if (key == QLatin1String("month"))
        return {monthLabel};
    if (key == QLatin1String("month background"))
        return {monthBackgroundView};
    // This skin's looks call the buttons "arrows". The shared lookup leaves skin 6 out of its
    // "buttons" key.
    if (key == QLatin1String("arrows"))
        return {nextButton, previousButton};
    if (key == QLatin1String("today date"))
        return {dayLabel};
    if (key == QLatin1String("today background"))
        return {dayBackgroundView};
    if (key == QLatin1String("gradient background"))
        return {gradientView};
    return CalendarContentWithFlippingView::variantViews(key);
}

// --- skin 7: stroked texts under a fading header band

Calendar7Gradient::Calendar7Gradient(QRGradientFillView *bottom, QRGradientFillView *top, QRGradientFillView *gradient)
    : m_bottom(bottom), m_top(top), m_gradient(gradient)
{
}

// Takes a single colour from the look and spreads it over the header band and both lines, so one
// key styles all three.
void Calendar7Gradient::setShapeColor(const QColor &color)
{
    m_color = color;
    updateBands();
}

void Calendar7Gradient::updateBands()
{
    const double a = m_color.alphaF();
    QList<QColor> colors;
    // The colour's own alpha is scaled, not replaced. An alpha of 0.8 gives 0, 0.4, 0.8, 0.4 and 0
    // at the five stops, which fades the band out at both ends.
    for (double f : {0.0, 0.5, 1.0, 0.5, 0.0}) {
        QColor c = m_color;
        c.setAlphaF(a * f);
        colors << c;
    }
    // A band that no longer exists is skipped, and the others still get the colour.
    for (QRGradientFillView *v : {m_gradient.data(), m_top.data(), m_bottom.data()})
        if (v)
            v->setGradientParameters(colors, {0, 0.15, 0.5, 0.85, 1}, QPointF(0, 0.5), QPointF(1, 0.5),
                                     QRLGradient::Type::Axial);
}

CalendarContentView7::CalendarContentView7(QWidget *parent) : CalendarContentWithFlippingView(7, parent)
{
    gradientView = new QRGradientFillView(this);
    gradientView->setObjectName(QStringLiteral("gradientView"));
    // The band spans 8 to 52 down, with the lines at 4 to 6 and 54 to 56, so a gap of 2 stays on
    // either side. Moving the band means moving both lines.
    gradientView->setGeometry(0, 8, width(), 44);
    topLineGradientView = new QRGradientFillView(this);
    topLineGradientView->setObjectName(QStringLiteral("topLineGradientView"));
    topLineGradientView->setGeometry(0, 4, width(), 2);
    bottomLineGradientView = new QRGradientFillView(this);
    bottomLineGradientView->setObjectName(QStringLiteral("bottomLineGradientView"));
    bottomLineGradientView->setGeometry(0, 54, width(), 2);
    // The month needs an outline like the grid's texts, so it is a bordered field set up by hand.
    // makeLabel handles only cap height labels.
    auto *month = new BorderedTextField(this);
    month->setObjectName(QStringLiteral("monthLabel"));
    month->setGeometry(10, 12, 234, 36);
    month->setFont(SystemWidgetFonts::font(QStringLiteral("SF Compact Rounded Black"), 24));
    month->setAlignment(Left);
    month->setTextColor(QColor(Qt::white));
    month->setStrokeColor(QColor(0, 0, 0, 102));
    monthLabel = month;
    placeButtons({244, 16, 24, 28}, {268, 16, 24, 28});
    calendarView = makeGrid(7, this, {8, 64, 280, 200});
}

void CalendarContentView7::updateAppereanceWithIsWhite(bool isWhite, const QColor &)
{
    // The flag picks black or white for the today ring when the look gives it no colour of its
    // own.
    if (calendarView)
        calendarView->setIsWhite(isWhite);
}

void CalendarContentView7::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    CalendarContentView::updateAppereance(appearance, isWhite);
    // The base call does not pass this flag to the grid, so it is set here too. Setting the same
    // value again costs nothing, as the grid returns at once.
    if (calendarView)
        calendarView->setIsWhite(isWhite);
}

QList<QWidget *> CalendarContentView7::variantViews(const QString &key) const
{
    if (key == QLatin1String("header")) {
        // The look expects a single widget per key, but the header has three. A hidden carrier is
        // made for each lookup to pass the colour on. The const_cast is needed because a parent
        // must not be const.
        auto *self = const_cast<CalendarContentView7 *>(this);
        auto *carrier = new Calendar7Gradient(bottomLineGradientView, topLineGradientView, gradientView);
        carrier->setParent(self);
        carrier->hide();
        // Deletion is queued, so the carrier survives while the caller applies the look and goes
        // once the event loop runs. Callers must not keep the pointer. Having a parent, the
        // carrier is also deleted if this view goes first.
        QMetaObject::invokeMethod(carrier, &QObject::deleteLater, Qt::QueuedConnection);
        return {carrier};
    }
    // The ring's colour is read from this unseen view at paint time. The grid repaints because the
    // base updateAppereance ends with makeCalendarContent.
    if (key == QLatin1String("today background"))
        return {calendarView ? static_cast<QWidget *>(calendarView->todayColorView()) : nullptr};
    return CalendarContentWithFlippingView::variantViews(key);
}

// --- skin 8: a dimmed panel with the month on a plate

CalendarContentView8::CalendarContentView8(QWidget *parent) : CalendarContentWithFlippingView(8, parent)
{
    // The plate is made before the month label, so the label is drawn on it. It spans 12 to 228
    // across, which takes in the label and both buttons, the last of which ends at 204 + 24 = 228.
    monthView = new QRLView(this);
    monthView->setObjectName(QStringLiteral("monthView"));
    monthView->setGeometry(12, 12, 216, 34);
    monthView->setBackgroundColor(QColor(255, 255, 255, 13));
    monthView->setCornerRadius(8);
    // The longest month names ("SEPTEMBER    2026") need the room up to the buttons.
    monthLabel = makeLabel(this, "monthLabel", {18, 12, 162, 34}, QStringLiteral("Russo One"), 16, Left);
    placeButtons({180, 15, 24, 28}, {204, 15, 24, 28});
    calendarView = makeGrid(8, this, {12, 60, 216, 180});
}

QRectF CalendarContentView8::monthClickArea() const
{
    // A double click counts on the whole plate, 216 wide, and not just on the label's 162.
    return monthView ? QRectF(monthView->geometry()) : QRectF();
}

QList<QWidget *> CalendarContentView8::variantViews(const QString &key) const
{
    return CalendarContentWithFlippingView::variantViews(key);
}

// --- layouts

namespace CalendarLayouts {

const WidgetLayoutTable<CalendarContentView> &table()
{
    using T = WidgetLayoutTable<CalendarContentView>;
    // Each number must be the one its class passes to the base constructor, which uses it for the
    // design size and the looks. Those constructors call table() themselves. That works because
    // the table holds builders and creates no view while it is being set up.
    static const T t(1,
                     {{1, T::build<CalendarContentView1>}, {2, T::build<CalendarContentView2>},
                      {3, T::build<CalendarContentView3>}, {4, T::build<CalendarContentView4>},
                      {5, T::build<CalendarContentView5>}, {6, T::build<CalendarContentView6>},
                      {7, T::build<CalendarContentView7>}, {8, T::build<CalendarContentView8>}});
    return t;
}

} // namespace CalendarLayouts

