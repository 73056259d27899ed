/*
 * Computes and paints one month as a grid of texts, with a marker on today and, in some variants,
 * a band behind the days. Looks never style the painted texts directly: they style unseen template
 * labels, whose fonts, colours and alphas are read back here. makeCalendarContent measures with
 * those fonts and stores a layout, and paintEvent draws from the stored layout alone. A changed
 * colour or alpha therefore needs only a repaint, while a changed font, size or month needs
 * makeCalendarContent again.
 */
#include "widgets/calendar/CWCalendarView.h"

#include "platform/time/WallClock.h"
#include "uikit/AlphaTextField.h"
#include "uikit/BorderedText.h"
#include "uikit/FittedTextFields.h"
#include "uikit/Localization.h"
#include "uikit/QRLFont.h"
#include "uikit/ShapeViews.h"
#include "widgets/common/SystemWidgetFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
// Lists the roles that get a template of their own. A role left out borrows another's style
// through fontFor and colorFor, as today's number does in variant 8. Weekday and Day are in every
// list, and those fallbacks depend on it.
QList<MonthGrid::Role> rolesOf(int variant)
{
    switch (variant) {
    case 2:
    case 5: return {MonthGrid::Weekday, MonthGrid::TodayWeekday, MonthGrid::Day, MonthGrid::Today};
    case 8: return {MonthGrid::Weekday, MonthGrid::Day};
    default: return {MonthGrid::Weekday, MonthGrid::Day, MonthGrid::Today};
    }
}

// The tag each template's alpha goes to.
int tagOf(int variant, MonthGrid::Role role)
{
    // Variant 1 numbers weekday, day and today as 1, 2 and 3. paintEvent looks alphas up by the
    // tag of each layout label, so both sides have to use the same numbers.
    if (variant == 1)
        return role == MonthGrid::Weekday ? 1 : role == MonthGrid::Day ? 2 : 3;
    return int(role);
}
} // namespace

CWCalendarView::CWCalendarView(int variant, QWidget *parent) : QWidget(parent), m_variant(variant)
{
    setAttribute(Qt::WA_TranslucentBackground);
    for (MonthGrid::Role role : rolesOf(variant)) {
        QRLLabel *t = nullptr;
        const int tag = tagOf(variant, role);
        if (variant == 7) {
            auto *b = new BorderedTextField();
            // The template is never painted, so an alpha given to it would have no effect on the
            // grid. It is caught here and stored by tag for paintEvent.
            b->setDidChangeAlpha([this, tag](double a) { changeAlphaForLabelTag(tag, a); });
            t = b;
        } else {
            auto *a = new QRLAlphaTextField();
            a->setDidChangeAlpha([this, tag](double alpha) { changeAlphaForLabelTag(tag, alpha); });
            t = a;
        }
        t->setFont(SystemWidgetFonts::font(QStringLiteral("SF Pro Display Regular"), 12));
        t->setTextColor(QColor(Qt::white));
        m_templates.insert(int(role), t);
    }
    if (variant == 7)
        m_todayColorView = new BackgroundShapeView();
}

CWCalendarView::~CWCalendarView()
{
    // The templates and the colour view have no parent widget, so Qt does not delete them along
    // with this one.
    qDeleteAll(m_templates);
    delete m_todayColorView;
}

QDate CWCalendarView::today()
{
    return WallClock::localNow().date();
}

QSizeF CWCalendarView::gridBounds() const
{
    // Undoes the enlargement made when the grid is placed: a widget 216 wide has bounds 200 wide.
    return QSizeF(width() - 2 * kOverhang, height() - 2 * kOverhang);
}

QRLLabel *CWCalendarView::templateLabel(MonthGrid::Role role) const
{
    return m_templates.value(int(role), nullptr);
}

void CWCalendarView::setCurrentEraYearMonth(qint64 era, qint64 year, qint64 month)
{
    m_era = era;
    m_year = year;
    m_monthNumber = month;
    makeCalendarContent();
}

// Today's date, the first day of the week and the template fonts are read again on every call, so
// calling it once more is enough to pick up a change in any of them.
void CWCalendarView::makeCalendarContent()
{
    // Year and month are 0 until setCurrentEraYearMonth has run, and a resize can come before
    // that.
    const MonthGrid::Month month =
        MonthGrid::make(int(m_year), int(m_monthNumber), today(), QLocale::system().firstDayOfWeek());
    if (!month.startDate.isValid())
        return; // no month yet: keep what is shown
    m_month = month;
    const bool upper = m_variant == 5 || m_variant == 6 || m_variant == 8;
    const QStringList symbols = MonthGrid::headerSymbols(m_month, appDateLocale(), upper);
    if (m_variant == 8) {
        // Skin 8's weekday names are fitted fields of the calendar style: the
        // template's family at the size the style's table gives it. Names
        // still too wide for their columns (a family the table lacks, a long
        // language) shrink to fit.
        m_headerFont.reset();
        // fontFor prefers m_headerFont, so after the reset this is the template's own font.
        // Without the reset each call would start from the size the previous one had shrunk to,
        // and the names could not grow back.
        const QFont given = fontFor(MonthGrid::Weekday);
        QFont f = FontFitting::calculatedFont(given, CalculateFontSizeStyle::calendar8).value_or(given);
        m_headerFont = f;
        // With bounds 216 wide a column leaves (216 - 10) / 7 - 4, about 25.4. If the widest name
        // takes 30 at size 12, the size becomes 12 * 25.4 / 30, about 10.2. The test for a
        // positive room keeps a very narrow widget from producing a zero or negative size.
        const double room = (gridBounds().width() - 10) / 7 - 4;
        double widest = 0;
        for (const QString &s : symbols)
            widest = std::max(widest, QFontMetricsF(f).horizontalAdvance(s));
        if (widest > room && room > 0) {
            QRLFontSize::set(f, QRLFontSize::of(f) * room / widest);
            m_headerFont = f;
        }
    }
    // Both helpers go through fontFor, as paintEvent does, so the frames fit the texts that are
    // drawn in them.
    auto measure = [this](const QString &text, MonthGrid::Role role) {
        const QFontMetricsF fm(fontFor(role));
        return QSizeF(fm.horizontalAdvance(text), fm.height());
    };
    auto ascent = [this](MonthGrid::Role role) { return QFontMetricsF(fontFor(role)).ascent(); };
    m_layout = MonthGrid::layout(m_variant, m_month, gridBounds(), symbols, measure, ascent);
    update();
}

void CWCalendarView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void CWCalendarView::setShapeColor(const QColor &color)
{
    m_todayColor = color;
    update();
}

void CWCalendarView::setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                                 const std::optional<QColor> &)
{
    // The background colour goes to the band behind the days, and the other one to the marker on
    // today.
    m_daysBackgroundColor = background;
    m_todayColor = progres;
    update();
}

void CWCalendarView::setIsWhite(bool on)
{
    if (on == m_isWhite)
        return;
    m_isWhite = on;
    update();
}

void CWCalendarView::changeAlphaForLabelTag(int tag, double alpha)
{
    m_tagAlpha[tag] = alpha;
    update();
}

// Falls back step by step: Today to Day, and anything else to Weekday. The recursion ends because
// each variant has a Weekday template.
QFont CWCalendarView::fontFor(MonthGrid::Role role) const
{
    if (role == MonthGrid::Weekday && m_variant == 8 && m_headerFont)
        return *m_headerFont;
    if (QRLLabel *t = templateLabel(role))
        return t->font();
    if (role == MonthGrid::Today)
        return fontFor(MonthGrid::Day);
    return fontFor(MonthGrid::Weekday);
}

QColor CWCalendarView::colorFor(MonthGrid::Role role) const
{
    QRLLabel *t = templateLabel(role);
    // One step is enough here, since Day and Weekday have templates in every variant.
    if (!t)
        t = templateLabel(role == MonthGrid::Today ? MonthGrid::Day : MonthGrid::Weekday);
    return t ? t->textColor().value_or(QColor(Qt::white)) : QColor(Qt::white);
}

void CWCalendarView::resizeEvent(QResizeEvent *)
{
    makeCalendarContent();
}

void CWCalendarView::paintMarker(QPainter &p)
{
    const QRectF r = m_layout.markerFrame;
    if (r.isEmpty())
        return;
    using MonthGrid::Marker;
    // A disc or bar is white until a look gives it a colour. The plain ring below stays hidden
    // instead.
    const QColor fill = m_todayColor.value_or(QColor(Qt::white));
    switch (m_layout.marker) {
    case Marker::Disc:
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(r);
        break;
    case Marker::Ring:
        if (m_variant == 7) {
            // Without a colour from the look, the ring is black on a white look and white
            // otherwise, with alpha 51 of 255 (0.2) for the rim and 0.1 inside.
            QColor base = m_isWhite ? QColor(0, 0, 0, 51) : QColor(255, 255, 255, 51);
            double fillAlpha = 0.1;
            if (m_todayColorView && m_todayColorView->backgroundColor().isValid() &&
                m_todayColorView->backgroundColor().alpha() > 0) {
                base = m_todayColorView->backgroundColor();
                // The inside gets half the rim's opacity, so a look colour with alpha 0.6 gives a
                // rim of 0.6 and a fill of 0.3.
                fillAlpha = base.alphaF() / 2;
            }
            QColor inner = base;
            inner.setAlphaF(fillAlpha);
            p.setPen(QPen(base, 1));
            p.setBrush(inner);
        } else {
            if (!m_todayColor)
                return; // the ring shows once the look gave it a colour
            p.setPen(QPen(*m_todayColor, 1));
            p.setBrush(Qt::NoBrush);
        }
        // A pen 1 wide reaches half a unit to each side of its path. The inset keeps the rim
        // inside the frame.
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    case Marker::Bar:
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRect(r);
        break;
    case Marker::Image: {
        // "date_select_8": a soft white disc with a bright rim.
        p.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
        p.setBrush(QColor(255, 255, 255, 56));
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        break;
    }
    default: break;
    }
}

void CWCalendarView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Layout coordinates start at the grid's bounds, so the origin moves in by the overhang. Texts
    // placed at negative positions still land inside the widget.
    p.translate(kOverhang, kOverhang);
    if (m_variant == 8) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 13));
        p.drawRoundedRect(QRectF(QPointF(0, 0), gridBounds()), 8, 8);
    }
    if (!m_layout.bandFrame.isEmpty()) {
        // The band is strongest in the middle and fades out towards both ends. It uses the grid's
        // general colour until a look sets one for the band.
        const QColor c = m_daysBackgroundColor.value_or(m_color);
        QLinearGradient g(m_layout.bandFrame.topLeft(), m_layout.bandFrame.topRight());
        QColor clear = c;
        clear.setAlpha(0);
        g.setColorAt(0, clear);
        g.setColorAt(0.5, c);
        g.setColorAt(1, clear);
        p.fillRect(m_layout.bandFrame, g);
    }
    // The marker goes on before the texts, so today's number stays readable on top of it.
    paintMarker(p);
    const BorderedTextField *stroked = m_variant == 7 ? qobject_cast<BorderedTextField *>(templateLabel(MonthGrid::Day))
                                                      : nullptr;
    for (const MonthGrid::Label &l : m_layout.labels) {
        const QFont f = fontFor(l.role);
        QColor c = colorFor(l.role);
        // Three alphas multiply: the template colour's, the layout label's and the one stored for
        // the tag. For example 0.8 * 0.5 * 0.5 gives 0.2.
        c.setAlphaF(c.alphaF() * l.alpha * m_tagAlpha.value(l.tag, 1.0));
        const QFontMetricsF fm(f);
        // drawText and addText take a baseline, while the frame gives the top edge, hence the
        // added ascent.
        const QPointF baseline(l.frame.left(), l.frame.top() + fm.ascent());
        if (m_variant == 7) {
            const auto *t = qobject_cast<BorderedTextField *>(templateLabel(l.role));
            const QColor stroke = (t ? t : stroked) ? (t ? t : stroked)->strokeColor().value_or(Qt::transparent)
                                                    : QColor(Qt::transparent);
            QPainterPath path;
            path.addText(baseline, f, l.text);
            QColor s = stroke;
            s.setAlphaF(s.alphaF() * m_tagAlpha.value(l.tag, 1.0));
            // The outline is stroked first and the glyph filled over it. Half of the 3 wide pen is
            // covered that way, so 1.5 shows around each letter and the strokes do not get
            // thinner.
            p.strokePath(path, QPen(s, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.fillPath(path, c);
            continue;
        }
        p.setFont(f);
        p.setPen(c);
        p.drawText(baseline, l.text);
    }
}
