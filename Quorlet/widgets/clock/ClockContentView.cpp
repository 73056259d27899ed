/*
 * Builds the eight clock skins as trees of child widgets and keeps them in step with the time. A
 * skin's constructor creates its labels, hands and backgrounds in design frames; updateWithDate
 * then writes texts or hand angles for one moment. The skins built around a row of digits end that
 * update in relayout, which measures the fonts in use and places the row first and what stands
 * beside it afterwards, while skins 2 and 8 keep fixed frames and turn hands. A new look arrives
 * through updateAppereance, which ends in relayout as well because new fonts need new boxes. Looks
 * address widgets by text keys, which the variantViews of the skin turns into a list of views.
 */
#include "widgets/clock/ClockContentView.h"

#include "appearance/ApplyAppearance.h"
#include "platform/UserDefaults.h"
#include "platform/system/MachineInfo.h"
#include "platform/time/WallClock.h"
#include "uikit/BorderedText.h"
#include "uikit/CapHeightLabel.h"
#include "uikit/Formatters.h"
#include "uikit/GradientViews.h"
#include "uikit/Localization.h"
#include "uikit/QRLFont.h"
#include "uikit/ShapeViews.h"
#include "uikit/TimeText.h"
#include "widgets/clock/ClockLooks.h"
#include "widgets/clock/ClockViews.h"
#include "widgets/common/SystemWidgetFonts.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

// Qt keeps both directions in one set of flags, so a horizontal flag alone would drop the vertical
// centring.
const auto Left = Qt::AlignLeft | Qt::AlignVCenter;
const auto Right = Qt::AlignRight | Qt::AlignVCenter;
const auto Center = Qt::AlignHCenter | Qt::AlignVCenter;

// Takes a null label, and leaves a label that already shows the text untouched, so an update that
// changes nothing costs one comparison per label.
template<class Label>
void setText(Label *l, const QString &text)
{
    if (l && l->text() != text)
        l->setText(text);
}

// Compares against isVisibleTo(parent) instead of isVisible, which is false for the whole tree
// until the window is on screen. With isVisible, switching a mark off before the window appears
// would look already done, and the mark would show up with the window.
void showIf(QWidget *w, bool on)
{
    if (w && w->isVisibleTo(w->parentWidget()) != on)
        w->setVisible(on);
}

// Creates the outlined labels of skin 7. The frame is a starting value: relayout and
// placeBottomRow later replace x and width with measured ones, keeping the height given here.
BorderedTextField *bordered(QWidget *parent, const char *name, const QRectF &frame, const QString &font, double size,
                            Qt::Alignment align)
{
    auto *l = new BorderedTextField(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame.toRect());
    l->setFont(SystemWidgetFonts::font(font, size));
    l->setAlignment(align);
    l->setElides(false);
    l->setTextColor(QColor(Qt::white));
    // Black at 102 of 255, which is 40 percent opacity.
    l->setStrokeColor(QColor(0, 0, 0, 102));
    return l;
}

// The boot moment on today's wall clock. Not kept from the first reading:
// a wall clock set since (by hand, by NTP) moved it, and the uptime read
// "-20:-7" after the clock went back a day.
QDateTime bootTime()
{
    // Counting back from the present reading keeps the difference to the current time right
    // whatever the clock is set to. Three hours after boot it gives 12:00 at 15:00, and 11:00 once
    // the clock is put back to 14:00: three hours both times.
    return WallClock::now().addMSecs(-MachineInfo::msecsSinceBoot());
}

} // namespace

// --- base

ClockContentView::ClockContentView(int variant, QWidget *parent) : WidgetContentView(parent), m_variant(variant)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The size has to be set here, before the body of a derived constructor runs: skins 2, 7 and 8
    // read width() and height() there to size their backgrounds and hands.
    resize(ClockLayouts::table().designSize(variant));
}

// Does nothing unless a skin replaces it, as 1, 3, 6 and 7 do.
void ClockContentView::updateAppereanceWithIsWhite(bool, const QColor &) {}
// Does nothing unless a skin has something that moves between minutes, as 2 and 8 do.
void ClockContentView::updateSecondsWithDate(const QDateTime &) {}

void ClockContentView::makePreviewData()
{
    // Today's date beside the time of day: a fixed day next to the live time
    // reads as a wrong clock.
    const QDateTime preview = WallClock::localNow();
    // An invalid time leaves the texts and hands as they are instead of writing empty ones.
    if (!preview.isValid())
        return;
    // Here and in all the skins isAM means the twelve-hour clock with AM/PM marks, in the morning
    // and the afternoon alike. Which half of the day it is comes from the date.
    const bool isAM = UserDefaults::standard().boolForKey(QStringLiteral("qrl_is_ampm_time"));
    updateWithDate(preview, QStringLiteral("location"), isAM);
    updateSecondsWithDate(preview);
}

std::shared_ptr<WidgetAppereanceInfo> ClockContentView::defaultAppereance() const
{
    return ClockLooks::build(m_variant);
}

QStringList ClockContentView::sortTitles() const
{
    return ClockLooks::sortTitles(m_variant);
}

// The leading :: picks the free function of the same name, which the member would otherwise hide.
// It runs before relayout because the boxes are measured on the fonts the look has just set.
void ClockContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ::updateAppereance(this, appearance, isWhite);
    relayout();
}

// Sets hour, colon and minute edge to edge and returns the unrounded right edge, where callers
// continue. With centred, x is the middle of the colon; otherwise it is the left edge of the
// hour's box. With boxes 110, 26 and 110 wide, x = 0 gives the colon 110, the minute 136 and
// returns 246; centred on x = 250 the hour starts at 250 - 13 - 110 = 127 and 373 is returned.
double ClockContentView::placeTimeRow(QWidget *hours, QWidget *colon, QWidget *minutes, double x, double top,
                                      double height, bool centred)
{
    // An incomplete row is not moved, and the caller gets its own x back as if the row had no
    // width.
    if (!hours || !colon || !minutes)
        return x;
    // The digits each face draws itself (a look may have changed the face
    // since the time was written), in boxes measured on those digits.
    for (QWidget *w : {hours, minutes})
        if (auto *l = dynamic_cast<QRLLabel *>(w))
            setText(l, TimeText::withDigitsFor(l->text(), l->font()));
    // Outlined digits need room for the outline.
    const double pad = qobject_cast<BorderedTextField *>(hours) ? 8 : 2;
    // The box is as wide as the widest doubled digit among those digitsOf returns, not as the text
    // shown. It therefore depends on the font and not on the time, so 12:11 and 12:12 get equal
    // boxes and the colon does not jump from minute to minute. The text must already carry its
    // final digits, which is why the loop above rewrites it first.
    auto widestPair = [pad](const QWidget *label) {
        const QFontMetricsF fm(label->font());
        const auto *l = dynamic_cast<const QRLLabel *>(label);
        double w = 0;
        for (const uint d : TimeText::digitsOf(l ? l->text() : QString()).toUcs4()) {
            // Built from code points, since a digit outside the basic plane takes two UTF-16 units
            // and could not be doubled as a single QChar.
            const char32_t pair[2] = {d, d};
            w = std::max(w, fm.horizontalAdvance(QString::fromUcs4(pair, 2)));
        }
        return std::ceil(w) + pad;
    };
    const double hw = widestPair(hours), mw = widestPair(minutes);
    // Measured on the colon's own font, which can be smaller than the digits': 52 against 60 in
    // skin 3, 90 against 120 in skin 6.
    const double cw = std::ceil(QFontMetricsF(colon->font()).horizontalAdvance(QStringLiteral(":"))) + pad;
    const double left = centred ? x - cw / 2 - hw : x;
    const auto place = [&](QWidget *w, double at, double width) {
        // toAlignedRect grows outwards to whole points, so a fractional start does not cut into a
        // glyph: 110 points from 127.5 become 127 to 238, which is 111 wide. Neighbouring boxes
        // may then overlap by a point.
        const QRect r = QRectF(at, top, width, height).toAlignedRect();
        if (w->geometry() != r)
            w->setGeometry(r);
    };
    place(hours, left, hw);
    place(colon, left + hw, cw);
    place(minutes, left + hw + cw, mw);
    return left + hw + cw + mw;
}

// Lines labels up from left to right, each as wide as its text plus 2, and keeps their y and
// height. The returned x includes the gap after the last label placed. With texts 40 and 30 wide,
// x = 6 and a gap of 14, the boxes are 42 wide at 6 and 32 wide at 62, and the result is 108.
double ClockContentView::flowRow(const QList<QWidget *> &labels, double x, double gap)
{
    for (QWidget *w : labels) {
        auto *l = qobject_cast<QRLLabel *>(w);
        // An empty label uses up neither width nor gap, so the AM/PM mark leaves no hole in the
        // row on the twenty-four-hour clock. Its old box stays where it was.
        if (!l || l->text().isEmpty())
            continue;
        const double width = std::ceil(QFontMetricsF(l->font()).horizontalAdvance(l->text())) + 2;
        const QRect r = QRectF(x, l->y(), width, l->height()).toAlignedRect();
        if (l->geometry() != r)
            l->setGeometry(r);
        x += width + gap;
    }
    return x;
}

// Scales the fonts by the share of the row's width that may remain, and returns true when a label
// really changed size, which tells the caller to place the row again. A row from 0 to 250 that
// lacks 25 keeps 0.9 of its width: 108 points become 97 and 60 become 54.
bool ClockContentView::shrinkDigits(const QList<QRLLabel *> &digits, double left, double right, double lack)
{
    // Written as !(lack > 0) so that a NaN is turned away too. A lack as wide as the row would
    // leave a share of zero or less, and then nothing is changed.
    if (!(lack > 0) || right - left <= lack)
        return false;
    const double share = (right - left - lack) / (right - left);
    bool changed = false;
    for (QRLLabel *l : digits) {
        if (!l)
            continue;
        const double size = QRLFontSize::of(l->font());
        // Rounded down so that the digits do not end up wider than the share allows, but not below
        // 10 points. A label at or under 10 points is skipped by the next test.
        const double smaller = std::max(10.0, std::floor(size * share));
        if (smaller >= size)
            continue;
        l->setFont(QRLFontSize::withSize(l->font(), smaller));
        // Reads the size back from the label instead of trusting the one just given, because a
        // fitted label may show another size than it was handed. If it still shows the old one,
        // placing the row again would gain nothing.
        changed = changed || QRLFontSize::of(l->font()) != size;
    }
    return changed;
}

namespace {
// The width a mark that shrinks to fit needs at least: its text at 10 points
// (or at its own size when smaller), with a point to spare for rounding.
double leastMarkWidth(const QRLLabel *mark)
{
    // Zero means that no mark asks for room. That covers the emptied mark of skin 1 as well as the
    // hidden marks of skin 6, and the visibility is asked relative to the parent so that it also
    // holds before the window is shown.
    if (!mark || mark->text().isEmpty() || !mark->isVisibleTo(mark->parentWidget()))
        return 0;
    const QFont f = mark->font();
    const QFont least = QRLFontSize::withSize(f, std::min(QRLFontSize::of(f), 10.0));
    return std::ceil(QFontMetricsF(least).horizontalAdvance(mark->text())) + 1;
}
} // namespace

// The skin proposes its views for the key through variantViews, and elementViews decides on the
// final list.
QList<QWidget *> ClockContentView::viewsforAppereanceKey(const QString &key) const
{
    return elementViews(key, variantViews(key));
}

QString ClockContentView::amPmText(const QDateTime &date)
{
    return TimeText::amPmText(date, QLocale::system());
}

// Hour and minute are written with the same locale so that their digits match. placeTimeRow may
// still exchange them for the digits that the label's font draws itself.
QString ClockContentView::hourText(const QDateTime &date, bool isAM)
{
    return TimeText::hourText(date, isAM, TimeText::plainSystemLocale());
}

QString ClockContentView::minuteText(const QDateTime &date)
{
    return TimeText::minuteText(date, TimeText::plainSystemLocale());
}

// A two-digit day and the short month name in upper case: 5 March reads "05 MAR" in English.
QString ClockContentView::dayMonthText(const QDateTime &date)
{
    return upperCased(appDateLocale().toString(date, QStringLiteral("dd MMM")));
}

// Name and upper case come from the same locale because casing depends on the language: a Turkish
// i becomes a dotted capital İ.
QString ClockContentView::weekdayText(const QDateTime &date, bool full, const QLocale &locale)
{
    return locale.toUpper(locale.toString(date, full ? QStringLiteral("dddd") : QStringLiteral("ddd")));
}

namespace {
// Gives a new label its name, frame, font, alignment and a white starting colour. As a template it
// returns the concrete type, so the result can go straight into a typed member.
template<class Label>
Label *placed(Label *l, const char *name, const QRectF &frame, const QString &font, double size, Qt::Alignment align)
{
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame.toRect());
    l->setFont(SystemWidgetFonts::font(font, size));
    l->setAlignment(align);
    l->setTextColor(QColor(Qt::white));
    return l;
}
} // namespace

// Without a parent the label belongs to the skin itself. Skin 8 passes its place tag, and the
// frame then counts from the tag's corner.
CapHeightLabel *ClockContentView::makeLabel(const char *name, const QRectF &frame, const QString &font, double size,
                                            Qt::Alignment align, QWidget *parent)
{
    return placed(new CapHeightLabel(parent ? parent : this), name, frame, font, size, align);
}

CalculateFontSizeTextField *ClockContentView::makeFittedLabel(CalculateFontSizeStyle style, const char *name,
                                                              const QRectF &frame, const QString &font, double size,
                                                              Qt::Alignment align)
{
    auto *l = new CalculateFontSizeTextField(this);
    // The style first: the font given next is the one sized by it.
    l->setStyleInt(int(style));
    return placed(l, name, frame, font, size, align);
}

// --- skin 1: large digits, weekday and date underneath, place and AM/PM beside

ClockContentView1::ClockContentView1(QWidget *parent) : ClockContentView(1, parent)
{
    const QString bold = QStringLiteral("SF Compact Display Bold");
    const auto clock1 = CalculateFontSizeStyle::clock1;
    // The three frames meet at 114 and 140, but placeRowAndColumn replaces x and width with
    // measured values. The alignments matter more: hour to the right and minute to the left keep
    // the digits against the colon however wide the boxes become.
    hoursLabel = makeFittedLabel(clock1, "hoursLabel", {0, 2, 114, 104}, bold, 108, Right);
    timeLabel = makeFittedLabel(clock1, "timeLabel", {114, 2, 26, 104}, bold, 108, Center);
    timeLabel->setText(QStringLiteral(":"));
    minutesLabel = makeFittedLabel(clock1, "minutesLabel", {140, 2, 114, 104}, bold, 108, Left);
    // The place name, the AM/PM mark and the weekday are shrinking labels because their texts vary
    // in length while the room beside or below the digits is limited.
    auto *place = new ShrinkingLabel<CapHeightLabel>(this);
    place->setObjectName(QStringLiteral("locationLabel"));
    place->setGeometry(262, 20, 106, 24);
    place->setFont(SystemWidgetFonts::font(QStringLiteral("SF Compact Display Medium"), 18));
    place->setAlignment(Left);
    place->setTextColor(QColor(Qt::white));
    locationLabel = place;
    auto *mark = new ShrinkingLabel<CalculateFontSizeTextField>(this);
    mark->setStyleInt(int(CalculateFontSizeStyle::clock1_am));
    amPMLabel = placed(mark, "amPMLabel", {262, 50, 106, 48}, bold, 38, Left);
    auto *weekday = new ShrinkingLabel<CapHeightLabel>(this);
    weekday->setObjectName(QStringLiteral("dayOfWeekFullLabel"));
    // This box ends at 240, where the date's box begins, so a long weekday has to get smaller
    // instead of running under the date.
    weekday->setGeometry(4, 110, 236, 40);
    weekday->setFont(SystemWidgetFonts::font(bold, 38));
    weekday->setAlignment(Left);
    weekday->setTextColor(QColor(Qt::white));
    dayOfWeekFullLabel = weekday;
    dateLabel = makeLabel("dateLabel", {240, 110, 124, 40}, bold, 38, Right);
}

void ClockContentView1::updateWithDate(const QDateTime &date, const QString &location, bool isAM)
{
    // On the twenty-four-hour clock the mark is emptied, not hidden. The layout reads the empty
    // text as a mark that needs no width.
    setText(amPMLabel.data(), isAM ? QLocale::system().toUpper(amPmText(date)) : QString());
    setText(dateLabel.data(), dayMonthText(date));
    setText(dayOfWeekFullLabel.data(), weekdayText(date, true));
    setText(hoursLabel.data(), hourText(date, isAM));
    setText(minutesLabel.data(), minuteText(date));
    setText(locationLabel.data(), location);
    relayout();
}

void ClockContentView1::adjustFontSizesForLanguage()
{
    // The weekday, date and AM/PM texts keep sizes that fit this layout in
    // every language, whatever size the look gives them.
    const bool chinese = qrlLocalized(QStringLiteral("locale_key")) == QLatin1String("zh_Hans_CN");
    auto resize = [](CapHeightLabel *l, double size) {
        if (!l)
            return;
        // A fitted mark is sized from the font it was given, not the one its
        // table shows: compared and resized as given, or it would be set
        // again at every update.
        const auto *fitted = qobject_cast<CalculateFontSizeTextField *>(l);
        const QFont given = fitted ? fitted->reportedFont().value_or(l->font()) : l->font();
        if (QRLFontSize::of(given) == size)
            return;
        l->setFont(QRLFontSize::withSize(given, size));
    };
    resize(amPMLabel, chinese ? 30 : 38);
    resize(dayOfWeekFullLabel, chinese ? 35 : 38);
    resize(dateLabel, chinese ? 35 : 38);
}

// The order matters: the fixed sizes come first because the column is measured on them, then the
// row is placed, and the digits are made smaller as the last resort.
void ClockContentView1::relayout()
{
    adjustFontSizesForLanguage();
    placeRowAndColumn();
    // A family far wider than the layout's leaves no room for the AM/PM mark
    // even at its smallest: the digits then give up the width it lacks.
    if (!amPMLabel)
        return;
    // How far the mark at its smallest would reach past the right margin of 4. With the mark at x
    // = 340, 36 points needed and a widget 368 wide, the lack is 340 + 36 + 4 - 368 = 12; a
    // negative result means there is room.
    const double lack = amPMLabel->x() + leastMarkWidth(amPMLabel) + 4 - width();
    // The row runs from -m_rowShift to 6 points before the mark, the same 6 that placeRowAndColumn
    // leaves between them. Smaller digits need new boxes and possibly another shift, hence the
    // second placing.
    if (shrinkDigits({hoursLabel, timeLabel, minutesLabel}, -m_rowShift, amPMLabel->x() - 6, lack))
        placeRowAndColumn();
}

// Places the row with the shift kept from last time, works out the shift needed now and moves the
// row again if the two differ. The place name and the mark then share the x and width that remain
// on the right.
void ClockContentView1::placeRowAndColumn()
{
    double right = placeTimeRow(hoursLabel, timeLabel, minutesLabel, -m_rowShift, 2, 104, false);
    // The column beside the digits holds the AM/PM mark and the place name.
    // When they need more room than the digits leave, the row moves left into
    // the unused width in front of the hour (right-aligned in its box), never
    // so far that the hour leaves the widget.
    const auto needs = [](const CapHeightLabel *l, double most) {
        return l && !l->text().isEmpty() ? std::min(most, QFontMetricsF(l->font()).horizontalAdvance(l->text())) : 0.0;
    };
    // The place name may claim at most 100 points, since it shrinks to fit; a long name would
    // otherwise push the digits as far left as they can go. The mark's claim is limited by the
    // widget's width alone.
    const double column = std::max(needs(amPMLabel, width()), needs(locationLabel, 100));
    double shift = 0;
    if (hoursLabel && column > 0) {
        const double hourText = QFontMetricsF(hoursLabel->font()).horizontalAdvance(hoursLabel->text());
        // The empty part of the hour's box less a margin of 4, and so the furthest the row may
        // move. The shift below adds m_rowShift back to right, so it is counted from the unshifted
        // row and does not build up over updates. If that row ends at 260 and the column needs 118
        // in a widget 368 wide, 260 + 6 + 118 + 4 - 368 = 20 points are wanted; with a slack of 12
        // the row moves 12.
        const double slack = std::max(0.0, hoursLabel->width() - hourText - 4);
        // Whole points: the row's boxes then keep their widths wherever they stand.
        shift = std::floor(std::clamp(right + m_rowShift + 6 + column + 4 - width(), 0.0, slack));
    }
    // Placed again only when the room needed changed (the row repaints when moved).
    if (shift != m_rowShift) {
        m_rowShift = shift;
        right = placeTimeRow(hoursLabel, timeLabel, minutesLabel, -shift, 2, 104, false);
    }
    const double x = right + 6;
    for (CapHeightLabel *l : {locationLabel.data(), amPMLabel.data()})
        if (l)
            l->setGeometry(QRectF(x, l->y(), width() - x - 4, l->height()).toAlignedRect());
}

void ClockContentView1::updateAppereanceWithIsWhite(bool, const QColor &color)
{
    // A look that has been applied owns the colours; the plain colour counts for a view without
    // one.
    if (hasAppereance())
        return;
    for (CapHeightLabel *l : {amPMLabel.data(), dateLabel.data(), dayOfWeekFullLabel.data(), hoursLabel.data(),
                              locationLabel.data(), minutesLabel.data(), timeLabel.data()})
        if (l)
            l->setTextColor(color);
}

// Keys are compared letter by letter, including the spaces in "am / pm", so they have to match the
// ones the looks use. An unknown key gives an empty list.
QList<QWidget *> ClockContentView1::variantViews(const QString &key) const
{
    if (key == QLatin1String("time"))
        return {hoursLabel, minutesLabel, timeLabel};
    if (key == QLatin1String("date"))
        return {dateLabel, dayOfWeekFullLabel};
    if (key == QLatin1String("location"))
        return {locationLabel};
    if (key == QLatin1String("am / pm"))
        return {amPMLabel};
    return {};
}

// --- skin 2: a ring with two hands, a dot circling once a minute, digits inside

ClockContentView2::ClockContentView2(QWidget *parent) : ClockContentView(2, parent)
{
    // The dial and both hands cover the whole widget and share its centre. Qt stacks siblings in
    // the order they are created, so the dial lies under the digits and the hands pass over them.
    const QRect all(0, 0, width(), height());
    backgroundImage2 = new ClockDialView(ClockDialView::Style::Ring, this);
    backgroundImage2->setObjectName(QStringLiteral("backgroundImage2"));
    backgroundImage2->setGeometry(all);
    // The same 215 is used in updateSecondsWithDate for the path of the dot. Changing one without
    // the other takes the dot off the ring.
    backgroundImage2->setRingRadius(215);
    const QString bold = QStringLiteral("SFCompactDisplay-Bold");
    locationLabel = makeLabel("locationLabel", {124, 176, 360, 44}, QStringLiteral("SFProDisplay-Semibold"), 32, Center);
    hoursLabel = makeLabel("hoursLabel", {196, 344, 100, 64}, bold, 60, Right);
    minutesLabel = makeLabel("minutesLabel", {312, 344, 100, 64}, bold, 60, Left);
    amPMLabel = makeLabel("amPMLabel", {244, 414, 120, 40}, bold, 32, Center);
    hourLineImageView = new ClockHandView(118, 18, 14, this);
    hourLineImageView->setObjectName(QStringLiteral("hourLineImageView"));
    hourLineImageView->setGeometry(all);
    minuteLineImageView = new ClockHandView(172, 22, 9, this);
    minuteLineImageView->setObjectName(QStringLiteral("minuteLineImageView"));
    minuteLineImageView->setGeometry(all);
}

// Creates the dot on first use, by a time update or by a look that asks for it, whichever comes
// first.
ClockLineView2 *ClockContentView2::secondsView()
{
    if (!m_secondsView) {
        m_secondsView = new ClockLineView2(this);
        m_secondsView->setObjectName(QStringLiteral("secondsView"));
        // Half of this size is the 7.5 that updateSecondsWithDate subtracts to get from the dot's
        // centre to its corner.
        m_secondsView->resize(15, 15);
        m_secondsView->setShapeColor(QColor(0x994A00));
        // A child added to a parent that is already on screen stays hidden until it is shown
        // explicitly.
        m_secondsView->show();
    }
    return m_secondsView;
}

void ClockContentView2::updateWithDate(const QDateTime &date, const QString &location, bool isAM)
{
    setText(amPMLabel.data(), isAM ? QLocale::system().toUpper(amPmText(date)) : QString());
    setText(locationLabel.data(), location);
    setText(hoursLabel.data(), hourText(date, isAM));
    setText(minutesLabel.data(), minuteText(date));
    const QTime t = date.time();
    const int h = isAM ? TimeText::hour12(t.hour()) : t.hour();
    if (hourLineImageView)
        hourLineImageView->setAngle(ClockAngles::hourHand(h, t.minute()));
    if (minuteLineImageView)
        minuteLineImageView->setAngle(ClockAngles::minuteHand(t.minute()));
    // Moves the dot along with the hands, so a single call leaves the whole face at one moment.
    updateSecondsWithDate(date);
}

void ClockContentView2::updateSecondsWithDate(const QDateTime &date)
{
    // The angle is built from milliseconds, so the dot can move within a second, whereas skin 8
    // passes whole seconds. Angles run counter-clockwise from the right: at 90 degrees in a widget
    // 608 points square the corner is at x = 304 - 7.5 = 296.5 and y = 304 - 215 - 7.5 = 81.5, the
    // top of the ring.
    const double a = qDegreesToRadians(ClockAngles::sweepingSecond(date.toMSecsSinceEpoch()));
    // Screen y grows downwards: the dot's centre is 215 points from the middle.
    const double x = width() / 2.0 + 215 * std::cos(a) - 7.5;
    const double y = height() / 2.0 - 215 * std::sin(a) - 7.5;
    const QPoint origin(qRound(x), qRound(y));
    ClockLineView2 *dot = secondsView();
    if (dot->pos() != origin)
        dot->move(origin); // repaints the dot's old and new squares only
}

QList<QWidget *> ClockContentView2::variantViews(const QString &key) const
{
    if (key == QLatin1String("minute time"))
        return {minutesLabel};
    if (key == QLatin1String("hour time"))
        return {hoursLabel};
    if (key == QLatin1String("location"))
        return {locationLabel};
    if (key == QLatin1String("am / pm"))
        return {amPMLabel};
    if (key == QLatin1String("clock face"))
        return {backgroundImage2};
    if (key == QLatin1String("hour line"))
        return {hourLineImageView};
    if (key == QLatin1String("minute line"))
        return {minuteLineImageView};
    // The cast is needed because asking for the dot may create it. A look applied before the first
    // time update then still finds a dot to style.
    if (key == QLatin1String("second point"))
        return {const_cast<ClockContentView2 *>(this)->secondsView()};
    return {};
}

// --- skin 3: one slab-serif line, ordinal day and weekday beside the time

ClockContentView3::ClockContentView3(QWidget *parent) : ClockContentView(3, parent)
{
    const QString slab = QStringLiteral("RobotoSlab-Bold");
    const auto clock3 = CalculateFontSizeStyle::clock3;
    hoursLabel = makeFittedLabel(clock3, "hoursLabel", {0, 2, 76, 60}, slab, 60, Right);
    timeLabel = makeFittedLabel(clock3, "timeLabel", {76, 2, 22, 60}, slab, 52, Center);
    timeLabel->setText(QStringLiteral(":"));
    minutesLabel = makeFittedLabel(clock3, "minutesLabel", {98, 2, 76, 60}, slab, 60, Left);
    // From here to the weekday the frames fix just y and height, as flowRow sets x and width from
    // the texts.
    amPMLabel = makeLabel("amPMLabel", {184, 4, 52, 36}, slab, 32, Left);
    dateLabel = makeFittedLabel(CalculateFontSizeStyle::clock3_date, "dateLabel", {236, 4, 76, 36}, slab, 32, Right);
    separatorLabel = makeLabel("separatorLabel", {312, 4, 16, 36}, slab, 32, Center);
    separatorLabel->setText(QStringLiteral("|"));
    dayOfWeekFullLabel = makeLabel("dayOfWeekFullLabel", {328, 4, 72, 36}, slab, 32, Left);
    locationLabel = makeLabel("locationLabel", {184, 42, 216, 20}, slab, 16, Left);
}

// English days get their suffix; other languages get the bare number in the digits of the locale.
QString ClockContentView3::ordinalDay(int day, const QLocale &locale)
{
    if (locale.language() != QLocale::English)
        return locale.toString(day);
    const int mod100 = day % 100, mod10 = day % 10;
    const char *suffix = "th";
    // The numbers 11 to 13 keep "th" although they end in 1, 2 and 3. So 1, 22 and 23 give 1st,
    // 22nd and 23rd, 11 and 12 give 11th and 12th, and 31 gives 31st.
    if (mod100 < 11 || mod100 > 13) {
        if (mod10 == 1)
            suffix = "st";
        else if (mod10 == 2)
            suffix = "nd";
        else if (mod10 == 3)
            suffix = "rd";
    }
    return QString::number(day) + QLatin1String(suffix);
}

void ClockContentView3::updateWithDate(const QDateTime &date, const QString &location, bool isAM)
{
    setText(amPMLabel.data(), isAM ? QLocale::system().toUpper(amPmText(date)) : QString());
    setText(dateLabel.data(), ordinalDay(date.date().day(), QLocale::system()));
    setText(dayOfWeekFullLabel.data(), weekdayText(date, false));
    setText(hoursLabel.data(), hourText(date, isAM));
    setText(minutesLabel.data(), minuteText(date));
    // On the twenty-four-hour clock the label's text begins with three spaces, so it differs from
    // the place name and is not empty even when the place is.
    setText(locationLabel.data(), isAM ? location : QStringLiteral("   ") + location);
    relayout();
}

void ClockContentView3::relayout()
{
    // The 8 is the space between the minute and everything to its right. With the mark empty,
    // flowRow starts the date at this x, so the line closes up by itself.
    const double right = placeTimeRow(hoursLabel, timeLabel, minutesLabel, 2, 2, 60, false) + 8;
    flowRow({amPMLabel, dateLabel, separatorLabel, dayOfWeekFullLabel}, right, 4);
    if (locationLabel)
        locationLabel->setGeometry(QRectF(right, 42, width() - right, 20).toAlignedRect());
}

// Without a look this restores the fonts as well as the colour. The sizes repeat those of the
// constructor, so a change to one belongs in the other too.
void ClockContentView3::updateAppereanceWithIsWhite(bool, const QColor &color)
{
    if (hasAppereance())
        return;
    const QString slab = QStringLiteral("RobotoSlab-Bold");
    auto style = [&](CapHeightLabel *l, double size) {
        if (!l)
            return;
        l->setTextColor(color);
        l->setFont(SystemWidgetFonts::font(slab, size));
    };
    for (CapHeightLabel *l : {amPMLabel.data(), dateLabel.data(), dayOfWeekFullLabel.data(), separatorLabel.data()})
        style(l, 32);
    style(hoursLabel, 60);
    style(minutesLabel, 60);
    style(locationLabel, 16);
    style(timeLabel, 52);
}

QList<QWidget *> ClockContentView3::variantViews(const QString &key) const
{
    if (key == QLatin1String("time"))
        return {hoursLabel, minutesLabel, timeLabel};
    // The bar between date and weekday is styled together with them.
    if (key == QLatin1String("date"))
        return {dateLabel, dayOfWeekFullLabel, separatorLabel};
    if (key == QLatin1String("location"))
        return {locationLabel};
    if (key == QLatin1String("am / pm"))
        return {amPMLabel};
    return {};
}

// --- skin 4: very large digits over one line of date, weekday and place

ClockContentView4::ClockContentView4(QWidget *parent) : ClockContentView(4, parent)
{
    const QString bold = QStringLiteral("SFCompactDisplay-Bold"), heavy = QStringLiteral("SFCompactDisplay-Heavy");
    // The digits fade upwards, sized by the clock 4 row of the fitting table.
    auto fading = [this, &bold](const char *name, const QRectF &frame, Qt::Alignment align) {
        // Built by hand because makeFittedLabel creates the fitted label without the gradient. As
        // there, the style has to be set before placed() hands over the font.
        auto *l = new CalculateFontSizeGradientTextField(this);
        l->setStyleInt(int(CalculateFontSizeStyle::clock4));
        return placed(l, name, frame, bold, 200, align);
    };
    hoursLabel = fading("hoursLabel", {0, 2, 226, 136}, Right);
    timeLabel = fading("timeLabel", {226, 2, 48, 136}, Center);
    timeLabel->setText(QStringLiteral(":"));
    minutesLabel = fading("minutesLabel", {274, 2, 226, 136}, Left);
    amPMLabel = makeLabel("amPMLabel", {300, 142, 64, 34}, bold, 42, Left);
    dateLabel = makeLabel("dateLabel", {4, 142, 146, 34}, heavy, 42, Left);
    // The comma is a label of its own. relayout flows it with a gap of 0, which keeps it against
    // the date however long the date is.
    commaLabel = makeLabel("commaLabel", {150, 142, 14, 34}, heavy, 42, Left);
    commaLabel->setText(QStringLiteral(","));
    dayOfWeekFullLabel = makeLabel("dayOfWeekFullLabel", {168, 142, 112, 34}, heavy, 42, Left);
    locationLabel = makeLabel("locationLabel", {288, 142, 268, 34}, bold, 24, Right);
}

void ClockContentView4::updateWithDate(const QDateTime &date, const QString &location, bool isAM)
{
    setText(amPMLabel.data(), isAM ? QLocale::system().toUpper(amPmText(date)) : QString());
    setText(dateLabel.data(), dayMonthText(date));
    setText(dayOfWeekFullLabel.data(), weekdayText(date, false));
    setText(hoursLabel.data(), hourText(date, isAM));
    setText(minutesLabel.data(), minuteText(date));
    setText(locationLabel.data(), location);
    relayout();
}

// The digits are centred on the colon, so the colon stays in the middle whatever the font. The
// line below is filled from the left: date and comma, weekday, mark, and the place in what
// remains.
void ClockContentView4::relayout()
{
    placeTimeRow(hoursLabel, timeLabel, minutesLabel, width() / 2.0, 2, 136, true);
    const double end = flowRow({dateLabel, commaLabel}, 6, 0);
    // The weekday starts 8 points after the comma. The result already contains the gap of 14
    // behind the last label, so it is the left edge of the place name: a weekday text 70 wide at x
    // = 128, without a mark, gives 128 + 72 + 14 = 214.
    const double after = flowRow({dayOfWeekFullLabel, amPMLabel}, end + 8, 14);
    if (locationLabel)
        locationLabel->setGeometry(QRectF(after, 142, width() - 4 - after, 34).toAlignedRect());
}

QList<QWidget *> ClockContentView4::variantViews(const QString &key) const
{
    if (key == QLatin1String("time"))
        return {hoursLabel, minutesLabel, timeLabel};
    if (key == QLatin1String("date"))
        return {dateLabel, dayOfWeekFullLabel, commaLabel};
    if (key == QLatin1String("location"))
        return {locationLabel};
    if (key == QLatin1String("am / pm"))
        return {amPMLabel};
    return {};
}

// --- skin 5: a terminal look with the uptime under a dotted rule

ClockContentView5::ClockContentView5(QWidget *parent) : ClockContentView(5, parent)
{
    const QString bold = QStringLiteral("SourceCodePro-Bold");
    locationLabel = makeLabel("locationLabel", {14, 10, 220, 20}, bold, 14, Left);
    amPMLabel = makeLabel("amPMLabel", {234, 10, 80, 20}, QStringLiteral("SourceCodePro-Black"), 16, Right);
    const auto clock5 = CalculateFontSizeStyle::clock5;
    // Hour and minute are both left-aligned here, so a one-digit hour keeps to the left margin and
    // leaves its free space before the colon.
    hoursLabel = makeFittedLabel(clock5, "hoursLabel", {14, 36, 120, 94}, bold, 100, Left);
    timeLabel = makeFittedLabel(clock5, "timeLabel", {134, 36, 60, 94}, bold, 100, Center);
    timeLabel->setText(QStringLiteral(":"));
    minutesLabel = makeFittedLabel(clock5, "minutesLabel", {194, 36, 120, 94}, bold, 100, Left);
    separatorLine = new MatrixLinesSeparator(this);
    separatorLine->setObjectName(QStringLiteral("separatorLine"));
    separatorLine->setGeometry(14, 142, 300, 4);
    separatorLine->setShapeColor(QColor(0x13EC00));
    uptimeLabel = makeLabel("uptimeLabel", {14, 152, 300, 24}, bold, 14, Left);
}

// Puts the time between the two moments in brackets after the translated word. A boot at 12:00
// read at 15:30 passes 12600 seconds to the formatter.
QString ClockContentView5::uptimeText(const QDateTime &boot, const QDateTime &now)
{
    const double seconds = double(boot.msecsTo(now)) / 1000.0;
    return QStringLiteral("[") + qrlLocalized(QStringLiteral("uptime")) + QStringLiteral(" = ") +
           stringFromTimeInterval(seconds) + QStringLiteral("]");
}

// The date given sets the time of day shown, while the uptime is taken from two readings of the
// wall clock. Both move together when the clock is set, so the setting cancels out.
void ClockContentView5::updateWithDate(const QDateTime &date, const QString &location, bool isAM)
{
    setText(amPMLabel.data(), isAM ? QLocale::system().toUpper(amPmText(date)) : QString());
    setText(hoursLabel.data(), hourText(date, isAM));
    setText(minutesLabel.data(), minuteText(date));
    setText(locationLabel.data(), location);
    // The time since boot is the same in every zone: measured at the real instant.
    setText(uptimeLabel.data(), uptimeText(bootTime(), WallClock::now()));
    relayout();
}

// The lines above and below the digits keep their design frames, so the time row is all that is
// measured.
void ClockContentView5::relayout()
{
    placeTimeRow(hoursLabel, timeLabel, minutesLabel, 10, 36, 94, false);
}

// The base class goes first, and the rule then takes the value the base reports, not the argument.
// this-> is needed because the parameter hides the method of the same name.
void ClockContentView5::setScale(double scale)
{
    ClockContentView::setScale(scale);
    if (separatorLine)
        separatorLine->setScale(this->scale());
}

QList<QWidget *> ClockContentView5::variantViews(const QString &key) const
{
    if (key == QLatin1String("time"))
        return {hoursLabel, minutesLabel, timeLabel};
    if (key == QLatin1String("uptime"))
        return {uptimeLabel};
    if (key == QLatin1String("location"))
        return {locationLabel};
    if (key == QLatin1String("am / pm"))
        return {amPMLabel};
    if (key == QLatin1String("separator"))
        return {separatorLine};
    return {};
}

// --- skin 6: glowing condensed digits with separate AM and PM marks

ClockContentView6::ClockContentView6(QWidget *parent) : ClockContentView(6, parent)
{
    const QString din = QStringLiteral("D-DINCondensed-Bold");
    // Created before the digits so that it lies beneath them, and hidden until
    // updateAppereanceWithIsWhite shows it.
    shadowView = new ClockGlowView(this);
    shadowView->setObjectName(QStringLiteral("shadowView"));
    shadowView->setGeometry(0, 0, 260, 112);
    shadowView->hide();
    auto digits = [&](const char *name, const QRectF &frame, double size, Qt::Alignment align) {
        auto *l = new TimeClockView6(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(frame.toRect());
        l->setFont(SystemWidgetFonts::font(din, size));
        l->setAlignment(align);
        l->setTextColor(QColor(Qt::white));
        return l;
    };
    hoursLabel = digits("hoursLabel", {8, 8, 110, 92}, 120, Right);
    timeLabel = digits("timeLabel", {118, 8, 26, 92}, 90, Center);
    timeLabel->setText(QStringLiteral(":"));
    minutesLabel = digits("minutesLabel", {144, 8, 110, 92}, 120, Left);
    // The marks stand in what the digits leave: drawn smaller before being cut.
    amLabel = placed(new ShrinkingLabel<CapHeightLabel>(this), "amLabel", {262, 22, 46, 32}, din, 32, Left);
    // Both marks carry fixed translated texts. The time of day changes their opacity and not their
    // wording.
    amLabel->setText(qrlLocalized(QStringLiteral("AM")));
    pmLabel = placed(new ShrinkingLabel<CapHeightLabel>(this), "pmLabel", {262, 58, 46, 32}, din, 32, Left);
    pmLabel->setText(qrlLocalized(QStringLiteral("PM")));
    locationLabel = makeLabel("locationLabel", {8, 104, 246, 22}, din, 18, Center);
}

void ClockContentView6::updateWithDate(const QDateTime &date, const QString &location, bool isAM)
{
    setText(hoursLabel.data(), hourText(date, isAM));
    setText(minutesLabel.data(), minuteText(date));
    setText(locationLabel.data(), location);
    // On the twelve-hour clock both marks are visible, and the one that does not apply is drawn at
    // half opacity: at 09:00 AM has 1.0 and PM 0.5. On the twenty-four-hour clock both are hidden
    // and leastMarkWidth counts them as zero.
    showIf(amLabel, isAM);
    showIf(pmLabel, isAM);
    // Morning is decided on the hour, not by comparing texts.
    const bool morning = TimeText::isMorning(date);
    if (amLabel)
        amLabel->setAlphaValue(morning ? 1.0 : 0.5);
    if (pmLabel)
        pmLabel->setAlphaValue(morning ? 0.5 : 1.0);
    relayout();
}

// The row starts at x = 4 and is not shifted, as it is in skins 1 and 7; when room is short the
// digits get smaller straight away. The marks and the place name follow from the final right edge,
// so they are placed last.
void ClockContentView6::relayout()
{
    double right = placeTimeRow(hoursLabel, timeLabel, minutesLabel, 4, 8, 92, false);
    // Digits of a family far wider than the layout's give up the width the
    // marks lack even at their smallest.
    const double least = std::max(leastMarkWidth(amLabel), leastMarkWidth(pmLabel));
    // The 6 before the marks and the 2 behind them are the margins used when the marks are placed
    // below. With right = 290, least = 20 and a width of 308 the lack is 10, so the row keeps 276
    // of its 286 points: 120 becomes 115 and the colon's 90 becomes 86.
    if (least > 0 && shrinkDigits({hoursLabel, timeLabel, minutesLabel}, 4, right, right + 6 + least + 2 - width()))
        right = placeTimeRow(hoursLabel, timeLabel, minutesLabel, 4, 8, 92, false);
    // The box spans exactly the digits, which centres the place name under them and not under the
    // whole widget.
    if (locationLabel)
        locationLabel->setGeometry(QRectF(4, 104, right - 4, 22).toAlignedRect());
    for (CapHeightLabel *l : {amLabel.data(), pmLabel.data()})
        if (l)
            l->setGeometry(QRectF(right + 6, l->y(), width() - right - 8, l->height()).toAlignedRect());
}

// Ignores both arguments: the call serves to switch the glow on.
void ClockContentView6::updateAppereanceWithIsWhite(bool, const QColor &)
{
    if (shadowView)
        shadowView->show();
}

QList<QWidget *> ClockContentView6::variantViews(const QString &key) const
{
    if (key == QLatin1String("time"))
        return {hoursLabel, minutesLabel};
    if (key == QLatin1String("colon"))
        return {timeLabel};
    if (key == QLatin1String("location"))
        return {locationLabel};
    if (key == QLatin1String("am / pm"))
        return {amLabel, pmLabel};
    // The glow key also returns all three digit labels, although the colon has a key of its own
    // for its other styling.
    if (key == QLatin1String("shadow"))
        return {shadowView, hoursLabel, minutesLabel, timeLabel};
    return {};
}

// --- skin 7: stroked digits over a glow that follows the time of day

ClockContentView7::ClockContentView7(QWidget *parent) : ClockContentView(7, parent)
{
    // The glow and then the gradient bar are created before the labels, so the text is drawn over
    // both. The bar has the same y and height as the digits.
    backgroundView = new Clock7BacgroundGradient(this);
    backgroundView->setObjectName(QStringLiteral("backgroundView"));
    backgroundView->setGeometry(0, 0, width(), height());
    gradientView = new QRGradientFillView(this);
    gradientView->setObjectName(QStringLiteral("gradientView"));
    gradientView->setGeometry(0, 16, width(), 100);
    const QString rowdies = QStringLiteral("Rowdies Bold"), rounded = QStringLiteral("SF Compact Rounded Black");
    hoursLabel = bordered(this, "hoursLabel", {36, 16, 124, 100}, rowdies, 96, Right);
    timeLabel = bordered(this, "timeLabel", {160, 16, 48, 100}, rowdies, 96, Center);
    timeLabel->setText(QStringLiteral(":"));
    minutesLabel = bordered(this, "minutesLabel", {208, 16, 124, 100}, rowdies, 96, Left);
    amLabel = bordered(this, "amLabel", {296, 30, 64, 34}, rowdies, 24, Left);
    amLabel->setText(qrlLocalized(QStringLiteral("AM")));
    pmLabel = bordered(this, "pmLabel", {296, 68, 64, 34}, rowdies, 24, Left);
    pmLabel->setText(qrlLocalized(QStringLiteral("PM")));
    locationLabel = bordered(this, "locationLabel", {14, 122, 158, 32}, rounded, 24, Left);
    dateLabel = bordered(this, "dateLabel", {172, 122, 110, 32}, rounded, 24, Right);
    dayOfWeekFullLabel = bordered(this, "dayOfWeekFullLabel", {286, 122, 70, 32}, rounded, 24, Right);
}

// Adds the two thin lines when a look first asks for them; later calls find them and change
// nothing. Their frames are taken from the bar's size at that moment, inset by 36 on both sides,
// hence the width less 72. Without the bar neither line is made.
void ClockContentView7::ensureLines()
{
    if (!gradientView)
        return;
    const int w = gradientView->width(), h = gradientView->height();
    if (!topGradientLine) {
        topGradientLine = new QRGradientFillView(gradientView);
        topGradientLine->setObjectName(QStringLiteral("topGradientLine"));
        topGradientLine->setGeometry(36, 0, w - 72, 2); // the bar's upper edge
        topGradientLine->show();
    }
    if (!bottomGradientLine) {
        bottomGradientLine = new QRGradientFillView(gradientView);
        bottomGradientLine->setObjectName(QStringLiteral("bottomGradientLine"));
        bottomGradientLine->setGeometry(36, h - 2, w - 72, 2);
        bottomGradientLine->show();
    }
}

// Tries three things in turn to make room for the AM/PM mark: the row as it stood last time, the
// row moved left, and smaller digits in up to three passes. The loop ends early once shrinkDigits
// reports no change, either because the mark fits or because the digits cannot get smaller.
void ClockContentView7::relayout()
{
    const double centre = width() / 2.0 + m_separatorX;
    double right = placeTimeRow(hoursLabel, timeLabel, minutesLabel, centre - m_rowShift, 16, 100, true);
    // Wide digits leave the AM/PM mark too little room at the right edge: the
    // row then moves left into the unused width before the (right-aligned) hour.
    double shift = 0;
    double mark = 0;
    // isHidden looks at the mark's own switch, so a mark that is on counts even before the window
    // appears. After an update at most one is on; before the first both may be, and the wider one
    // then decides.
    for (BorderedTextField *l : {amLabel.data(), pmLabel.data()})
        if (l && !l->isHidden())
            mark = std::max(mark, QFontMetricsF(l->font()).horizontalAdvance(l->text()) + 4);
    if (mark > 0 && hoursLabel) {
        // The hour's outlined glyphs stay 4 points inside the left edge.
        const double hourText = QFontMetricsF(hoursLabel->font()).horizontalAdvance(hoursLabel->text()) +
                                QRLFontSize::of(hoursLabel->font()) * 0.08;
        // Adding m_rowShift back gives the hour's place in the unshifted row, so the result does
        // not depend on the shift in force.
        const double slack = std::max(0.0, hoursLabel->x() + m_rowShift + hoursLabel->width() - hourText - 4);
        // In a widget 370 wide, an unshifted right edge of 340 and a mark of 44 ask for 340 + 44 +
        // 4 - 370 = 18 points. With a slack of 15 the row moves 15, and the loop below shrinks the
        // digits if that is not enough.
        shift = std::floor(std::clamp(right + m_rowShift + mark + 4 - width(), 0.0, slack));
    }
    if (shift != m_rowShift) {
        m_rowShift = shift;
        right = placeTimeRow(hoursLabel, timeLabel, minutesLabel, centre - shift, 16, 100, true);
    }
    // Still too little room: the digits give up what the mark lacks. The row
    // is centred on the colon, so its right edge moves by part of what the
    // row gives up: a few passes.
    for (int pass = 0; pass < 3 && mark > 0 && hoursLabel
                       && shrinkDigits({hoursLabel, timeLabel, minutesLabel}, hoursLabel->x(), right,
                                       right + mark + 2 - width());
         ++pass)
        right = placeTimeRow(hoursLabel, timeLabel, minutesLabel, centre - m_rowShift, 16, 100, true);
    for (BorderedTextField *l : {amLabel.data(), pmLabel.data()})
        if (l)
            l->setGeometry(QRectF(right, l->y(), width() - right, l->height()).toAlignedRect());
    placeBottomRow();
}

void ClockContentView7::placeBottomRow()
{
    // The three boxes are computed from one another, so the row is placed as a whole or not at
    // all.
    if (!locationLabel || !dateLabel || !dayOfWeekFullLabel)
        return;
    // The row runs from the right edge: a weekday longer than its box (the
    // short Arabic Friday is the whole word) takes its room from the date's
    // box, and a long date from the place's, instead of being drawn across
    // the text beside it.
    const auto needs = [](const BorderedTextField *l, double box) {
        const double text = l->text().isEmpty() ? 0 : QFontMetricsF(l->font()).horizontalAdvance(l->text());
        // A box grows beyond its design width but does not fall below it. The extra 8 percent of
        // the font size makes room for the outline.
        return std::max(box, std::ceil(text + QRLFontSize::of(l->font()) * 0.08 + 4));
    };
    // Short texts give the design frames: 356 - 70 = 286 for the weekday, 286 - 4 - 110 = 172 for
    // the date and 158 points for the place. A weekday 80 wide at 24 points needs 80 + 1.92 + 4,
    // rounded up to 86; it then starts at 270, the date at 156, and the place keeps 142.
    const double weekdayWidth = needs(dayOfWeekFullLabel, 70), dateWidth = needs(dateLabel, 110);
    const double weekdayX = 356 - weekdayWidth, dateX = weekdayX - 4 - dateWidth;
    const auto place = [](QWidget *w, double x, double width) {
        const QRect r = QRectF(x, 122, width, 32).toAlignedRect();
        if (w->geometry() != r)
            w->setGeometry(r);
    };
    place(dayOfWeekFullLabel, weekdayX, weekdayWidth);
    place(dateLabel, dateX, dateWidth);
    // Two very long texts can use up the whole row. The place then gets a width of 0 instead of a
    // negative one.
    place(locationLabel, 14, std::max(0.0, dateX - 14));
}

void ClockContentView7::updateWithDate(const QDateTime &date, const QString &location, bool isAM)
{
    setText(hoursLabel.data(), hourText(date, isAM));
    setText(minutesLabel.data(), minuteText(date));
    setText(locationLabel.data(), location);
    const bool morning = TimeText::isMorning(date);
    // One mark at most is shown here, unlike skin 6, so relayout can give both the same x and
    // width.
    showIf(amLabel, isAM && morning);
    showIf(pmLabel, isAM && !morning);
    setText(dateLabel.data(), dayMonthText(date));
    setText(dayOfWeekFullLabel.data(), weekdayText(date, false));
    // isAm keeps its historic sense: true in the afternoon, so that the
    // "AM shadow" colour shows in the morning.
    if (backgroundView && !backgroundView->isDemo())
        backgroundView->setIsAm(!morning);
    // Moves the colon 26 points left of the middle while a mark stands on the right. relayout
    // reads the value, so it has to be set first.
    m_separatorX = isAM ? -26 : 0;
    relayout();
}

void ClockContentView7::updateAppereanceWithIsWhite(bool, const QColor &)
{
    // The content view is never inside the customisation panel's own window
    // here; the panel marks its previews as demo views.
    if (backgroundView)
        backgroundView->setIsDemo(isDemo());
}

void ClockContentView7::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    ClockContentView::updateAppereance(appearance, isWhite);
    if (backgroundView)
        backgroundView->setIsDemo(isDemo());
}

QList<QWidget *> ClockContentView7::variantViews(const QString &key) const
{
    if (key == QLatin1String("time"))
        return {hoursLabel, minutesLabel, timeLabel};
    if (key == QLatin1String("am / pm"))
        return {amLabel, pmLabel};
    if (key == QLatin1String("bottom"))
        return {locationLabel, dateLabel, dayOfWeekFullLabel};
    if (key == QLatin1String("shadow"))
        return {backgroundView};
    if (key == QLatin1String("lines")) {
        // The cast is needed because the lines are created on demand, while this method is const.
        auto *self = const_cast<ClockContentView7 *>(this);
        self->ensureLines();
        // A carrier that lives only while the look is applied to it.
        auto *carrier = new Clock7Line(bottomGradientLine, topGradientLine, gradientView);
        // With a parent the carrier is deleted together with the view even if the event loop does
        // not run again.
        carrier->setParent(self);
        carrier->hide();
        // The deletion waits for the event loop, so the caller can use the carrier until it
        // returns there. The pointer must not be kept longer, and the next request for this key
        // gets a new carrier.
        QMetaObject::invokeMethod(carrier, &QObject::deleteLater, Qt::QueuedConnection);
        return {carrier};
    }
    return {};
}

// --- skin 8: an analogue face with three hands and a place tag

ClockContentView8::ClockContentView8(QWidget *parent) : ClockContentView(8, parent)
{
    const QRect all(0, 0, width(), height());
    backgroundImage = new ClockDialView(ClockDialView::Style::Filled, this);
    backgroundImage->setObjectName(QStringLiteral("backgroundImage"));
    backgroundImage->setGeometry(all);
    // The corner radius of 11 is half the height of 22, which rounds the ends of the tag into half
    // circles.
    locationBackground = new QRLView(this);
    locationBackground->setObjectName(QStringLiteral("locationBackground"));
    locationBackground->setGeometry(76, 172, 120, 22);
    locationBackground->setBackgroundColor(QColor(255, 255, 255, 38));
    locationBackground->setCornerRadius(11);
    // A child of the tag, so it is hidden and moved with it. The frame leaves 6 points free at
    // either end of the 120.
    locationLabel = makeLabel("locationLabel", {6, 0, 108, 22}, QStringLiteral("SF Pro Display Regular"), 12, Center,
                              locationBackground);
    // The hands are created after the tag and in the order hour, minute, second, so they pass over
    // the place name and the second hand lies on top.
    hoursLineView = new ClockHandView(64, 12, 7, this);
    hoursLineView->setObjectName(QStringLiteral("hoursLineView"));
    hoursLineView->setShapeColor(QColor(0xF2, 0xF2, 0xF2));
    minutesLineView = new ClockHandView(100, 14, 5, this);
    minutesLineView->setObjectName(QStringLiteral("minutesLineView"));
    minutesLineView->setShapeColor(QColor(0xF2, 0xF2, 0xF2));
    secondsLineView = new ClockHandView(108, 22, 2, this);
    secondsLineView->setObjectName(QStringLiteral("secondsLineView"));
    secondsLineView->setShapeColor(QColor(0xFF, 0x9F, 0x0A));
    secondsLineView->setPivotRadius(4.5);
    for (ClockHandView *hand : {hoursLineView.data(), minutesLineView.data(), secondsLineView.data()})
        hand->setGeometry(all);
}

void ClockContentView8::updateWithDate(const QDateTime &date, const QString &location, bool isAM)
{
    // An empty place hides the tag itself, since an empty label would leave its tinted background
    // standing.
    showIf(locationBackground, !location.isEmpty());
    setText(locationLabel.data(), location);
    const QTime t = date.time();
    const int h = isAM ? TimeText::hour12(t.hour()) : t.hour();
    if (hoursLineView)
        hoursLineView->setAngle(ClockAngles::hourHand(h, t.minute()));
    if (minutesLineView)
        minutesLineView->setAngle(ClockAngles::minuteHand(t.minute()));
    updateSecondsWithDate(date);
}

void ClockContentView8::updateSecondsWithDate(const QDateTime &date)
{
    // Whole seconds: the hand repaints only when the second changed.
    if (secondsLineView)
        secondsLineView->setAngle(ClockAngles::secondHand(date.time().second()));
}

// The place name is the one view this skin offers by key; the dial and the hands are not in the
// list.
QList<QWidget *> ClockContentView8::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {locationLabel};
    return {};
}

// --- layouts

namespace ClockLayouts {

// Built at the first call, which makes it ready for the base constructor whenever that asks for a
// design size. The numbers have to agree with those the skins pass to that constructor, because
// m_variant also selects the look and the sort titles. A new skin therefore needs its entry here
// under the same number.
const WidgetLayoutTable<ClockContentView> &table()
{
    using T = WidgetLayoutTable<ClockContentView>;
    static const T t(0,
                     {{1, T::build<ClockContentView1>}, {2, T::build<ClockContentView2>},
                      {3, T::build<ClockContentView3>}, {4, T::build<ClockContentView4>},
                      {5, T::build<ClockContentView5>}, {6, T::build<ClockContentView6>},
                      {7, T::build<ClockContentView7>}, {8, T::build<ClockContentView8>}});
    return t;
}

} // namespace ClockLayouts
