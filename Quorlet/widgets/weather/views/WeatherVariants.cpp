/*
 * Builds the widgets of the weather designs at fixed design coordinates and tells the look code
 * which widgets each look key stands for. Every content view's constructor takes its size from
 * WeatherLooks, creates its children from back to front, since Qt stacks later siblings on top,
 * and leaves them in members. New data goes through the base class first and then to whatever the
 * design adds, such as a condition text, a curve or a glow. Looks reach the children through
 * variantViews, and two designs then move the temperature to suit its new font.
 * WeatherLayouts::table() at the end ties the classes to their layout names.
 */
#include "widgets/weather/views/WeatherVariants.h"

#include "uikit/BorderedText.h"
#include "uikit/ElidingLabel.h"
#include "uikit/FittedTextFields.h"
#include "uikit/GradientViews.h"
#include "uikit/QRLFont.h"
#include "uikit/ScaledControls.h"
#include "uikit/ShapeViews.h"
#include "widgets/common/SystemWidgetFonts.h"
#include "widgets/weather/views/WeatherGraphViews.h"
#include "widgets/weather/views/WeatherLooks.h"

#include <QHash>
#include <cmath>
#include <functional>

using SystemWidgetFonts::label;

namespace {

// setAlignment replaces the horizontal and vertical flags together, so each constant carries its
// own vertical centring.
const auto Left = Qt::AlignLeft | Qt::AlignVCenter;
const auto Right = Qt::AlignRight | Qt::AlignVCenter;
const auto Center = Qt::AlignHCenter | Qt::AlignVCenter;

// A place name can be longer than any layout has room for ("Petropavlovsk-
// Kamchatsky").
QLabel *placeLabel(QWidget *parent, const char *objectName, const QRectF &frame, const QString &fontName,
                   double points, Qt::Alignment align, const QColor &color = Qt::white)
{
    auto *l = new ElidingLabel(parent);
    l->setObjectName(QLatin1String(objectName));
    // The frame may be fractional, but widgets sit on whole pixels; toRect rounds it to the
    // nearest ones.
    l->setGeometry(frame.toRect());
    l->setFont(SystemWidgetFonts::font(fontName, points));
    l->setAlignment(align);
    l->setAttribute(Qt::WA_TranslucentBackground);
    // palette() gives a const reference, so the colour is changed in a copy and set back.
    // WindowText is the role a QLabel draws its text with.
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

// A label sized by its style's table for the family a look gives it; the
// size given here stands for families the table lacks. A place name can be
// long, so those fields cut it with an ellipsis rather than at the edge.
CalculateFontSizeTextField *fittedLabel(QWidget *parent, CalculateFontSizeStyle style, const char *objectName,
                                        const QRectF &frame, const QString &fontName, double points,
                                        Qt::Alignment align, bool elides = false)
{
    auto *l = new CalculateFontSizeTextField(parent);
    l->setObjectName(QLatin1String(objectName));
    l->setGeometry(frame.toRect());
    l->setStyleInt(int(style)); // before the font, which it sizes
    l->setFont(SystemWidgetFonts::font(fontName, points));
    l->setAlignment(align);
    l->setElides(elides);
    l->setTextColor(QColor(Qt::white));
    return l;
}

// Returns the widget with its own type, so a new child can be named, placed and assigned to a
// typed member in one expression.
template<class T>
T *named(T *w, const char *name, const QRect &frame)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(frame);
    return w;
}

ScaledImageView *conditionView(QWidget *parent, const char *name, const QRect &frame)
{
    auto *v = named(new ScaledImageView(parent), name, frame);
    // Condition pictures are drawn in their own colours; a tint (variant 2's
    // "state icon") colours them as a template.
    v->setIsTemplate(false);
    return v;
}

// Makes the outlined text of design 7. The stroke's alpha of 102 is 0.4 of 255, the same as the
// 0.4 black stroke in that design's look, so the text has the same outline before a look is
// applied.
BorderedTextField *stroked(QWidget *parent, const char *name, const QRect &frame, double size,
                           Qt::Alignment align)
{
    auto *l = named(new BorderedTextField(parent), name, frame);
    l->setFont(SystemWidgetFonts::font(QStringLiteral("SF Compact Rounded Black"), size));
    l->setAlignment(align);
    l->setTextColor(QColor(Qt::white));
    l->setStrokeColor(QColor(0, 0, 0, 102));
    return l;
}

// Collects one widget from each row, in row order. A row that lacks the part is skipped, so the
// result holds no null pointers.
QList<QWidget *> rowViews(const QList<WeatherItemView *> &rows, const std::function<QWidget *(WeatherItemView *)> &pick)
{
    QList<QWidget *> out;
    for (WeatherItemView *row : rows)
        if (QWidget *w = pick(row))
            out << w;
    return out;
}

// Maps the keys shared by the week designs to the matching part of every row. The today parts are
// returned for all rows, hidden ones included, so a look also reaches a row that becomes today
// later. An unknown key gives an empty list.
QList<QWidget *> forecastRowViews(const WeatherForecastContentView *view, const QString &key)
{
    const QList<WeatherItemView *> rows = view->rows();
    if (key == QLatin1String("days"))
        return rowViews(rows, [](WeatherItemView *r) { return r->dayLabel.data(); });
    if (key == QLatin1String("temperature"))
        return rowViews(rows, [](WeatherItemView *r) { return r->tempLabel.data(); });
    if (key == QLatin1String("today"))
        return rowViews(rows, [](WeatherItemView *r) { return r->todayLabel.data(); });
    if (key == QLatin1String("today temperature"))
        return rowViews(rows, [](WeatherItemView *r) { return r->todayTempLabel.data(); });
    if (key == QLatin1String("today background"))
        return rowViews(rows, [](WeatherItemView *r) { return r->todayBackground(); });
    return {};
}

// --- rows ---------------------------------------------------------------------

struct RowFrames
{
    // Measurements of one row, with all rectangles relative to the row's own top left corner. An
    // empty image rectangle means a row without a picture. The alignments come last and have
    // defaults, so the centred rows can leave them out of the initialiser.
    QSize size;
    QRect day, image, temp;
    const char *dayFont;
    double daySize;
    const char *tempFont;
    double tempSize;
    Qt::Alignment dayAlign = Center;
    Qt::Alignment tempAlign = Center;
};

// Builds a row of the given class with its parts stacked back to front. Day and temperature each
// exist twice in the same rectangle, a plain label and a today label, and the today one starts
// hidden so that the two texts do not overlap.
template<class Row>
Row *makeRow(QWidget *parent, const RowFrames &f, bool todayBackground)
{
    auto *row = new Row(parent);
    row->setFixedSize(f.size);
    if (todayBackground) {
        // Created before the labels and the picture so that it lies behind them, and covers the
        // whole row.
        auto *back = named(new BacgkroundShapeView(row), "todayBackground", QRect(QPoint(0, 0), f.size));
        row->setTodayBackground(back);
    }
    row->dayLabel = label(row, "dayLabel", f.day, f.dayFont, f.daySize, f.dayAlign);
    row->todayLabel = label(row, "todayLabel", f.day, f.dayFont, f.daySize, f.dayAlign);
    row->todayLabel->hide();
    if (!f.image.isEmpty())
        row->conditionImage = conditionView(row, "conditionImage", f.image);
    row->tempLabel = label(row, "tempLabel", f.temp, f.tempFont, f.tempSize, f.tempAlign);
    row->todayTempLabel = label(row, "todayTempLabel", f.temp, f.tempFont, f.tempSize, f.tempAlign);
    row->todayTempLabel->hide();
    return row;
}

} // namespace

namespace WeatherRows {

// Chooses the row by name; the parent owns what is returned. An unknown name gives null, so the
// result has to be tested before use.
WeatherItemView *make(const QString &nibName, QWidget *parent)
{
    if (nibName == QLatin1String("WeatherItemView")) {
        const RowFrames f{{58, 100}, {0, 8, 58, 18}, {13, 32, 32, 32}, {0, 70, 58, 24},
                          "SF Pro Display Heavy", 14, "SF Pro Display Bold", 18};
        return makeRow<WeatherItemView>(parent, f, true);
    }
    if (nibName == QLatin1String("WeatherItemView4")) {
        const RowFrames f{{60, 76}, {0, 6, 60, 16}, {16, 24, 28, 28}, {0, 54, 60, 16},
                          "SFCompactDisplay-Bold", 12, "SFCompactDisplay-Bold", 12};
        return makeRow<WeatherItemView4>(parent, f, true);
    }
    // Built by hand because makeRow does not fit: the today labels use a heavier face than the
    // plain ones, and the mark is kept in this class's own backgroundView instead of being passed
    // to setTodayBackground.
    if (nibName == QLatin1String("WeatherItemView5")) {
        // The columns run from left to right without touching: day 12 to 60, picture 68 to 88,
        // temperature 92 to 152, in a row 160 wide.
        const RowFrames f{{160, 32}, {12, 0, 48, 32}, {68, 6, 20, 20}, {92, 0, 60, 32},
                          "SourceCodePro-Regular", 16, "SourceCodePro-Regular", 16, Left, Right};
        auto *row = new WeatherItemView5(parent);
        row->setFixedSize(f.size);
        // Today's mark sits in the day column; the temperature stays on the
        // temperatures' own background.
        row->backgroundView = named(new NSBackgroundShapeView(row), "backgroundView", QRect(0, 0, 64, 32));
        // Hidden until the row stands for today, like the two today labels below.
        row->backgroundView->hide();
        row->dayLabel = label(row, "dayLabel", f.day, f.dayFont, f.daySize, f.dayAlign);
        row->todayLabel = label(row, "todayLabel", f.day, "SourceCodePro-Black", f.daySize, f.dayAlign);
        row->todayLabel->hide();
        row->conditionImage = conditionView(row, "conditionImage", f.image);
        row->tempLabel = label(row, "tempLabel", f.temp, f.tempFont, f.tempSize, f.tempAlign);
        row->todayTempLabel = label(row, "todayTempLabel", f.temp, "SourceCodePro-Black", f.tempSize, f.tempAlign);
        row->todayTempLabel->hide();
        return row;
    }
    // This name has no class of its own: it is the plain WeatherItemView with smaller frames and
    // other fonts.
    if (nibName == QLatin1String("WeatherItemView6")) {
        const RowFrames f{{40, 64}, {0, 2, 40, 14}, {10, 18, 20, 20}, {0, 40, 40, 22},
                          "SFCompactDisplay-Bold", 10, "DINCondensed-Bold", 18};
        return makeRow<WeatherItemView>(parent, f, true);
    }
    return nullptr;
}

} // namespace WeatherRows

// --- variant 1: the week across ------------------------------------------------

WeatherContentView1::WeatherContentView1(QWidget *parent)
    : WeatherForecastContentView(QStringLiteral("1"), WeatherLooks::designSize(QStringLiteral("1")), parent)
{
    m_locationLabel = placeLabel(this, "locationLabel", {16, 8, 432, 22}, "SF Pro Display Heavy", 16, Left);
    // Seven rows of 58 with gaps of 4 take 7 * 58 + 6 * 4 = 430, which fits the 432 available. The
    // height of 100 is that of a "WeatherItemView" row, so a change to either size has to be
    // checked against the other.
    makeForecastStack(QRect(16, 36, 432, 100), Qt::Horizontal, 4);
}

// A missing place clears the label, so the name of an earlier place does not stay on screen.
void WeatherContentView1::setLocation(const std::optional<QString> &text)
{
    setWeatherLabelText(m_locationLabel, text.value_or(QString()));
}

// Answers the place name itself and hands all other keys to the rows.
QList<QWidget *> WeatherContentView1::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {m_locationLabel};
    return forecastRowViews(this, key);
}

// --- variant 4_1: the week across between two gradient strips ------------------

WeatherContentView4_1::WeatherContentView4_1(QWidget *parent)
    : WeatherForecastContentView(QStringLiteral("4_1"), WeatherLooks::designSize(QStringLiteral("4_1")), parent)
{
    // The strips are made first so that the text lies over them. Each reaches 2 beyond its content
    // above and below: the top one spans 2 to 26 around a label at 4 to 24, the main one 30 to 110
    // around rows at 32 to 108.
    gradientTopView = named(new BacgroundGradient4(this), "gradientTopView", QRect(0, 2, 480, 24));
    gradientMainView = named(new BacgroundGradient4(this), "gradientMainView", QRect(0, 30, 480, 80));
    m_locationLabel = placeLabel(this, "locationLabel", {16, 4, 448, 20}, "SFCompactDisplay-Bold", 13, Center);
    // Seven rows of 60 with gaps of 4 need 7 * 60 + 6 * 4 = 444, exactly this width, so a wider
    // row or gap no longer fits.
    makeForecastStack(QRect(18, 32, 444, 76), Qt::Horizontal, 4);
}

void WeatherContentView4_1::setLocation(const std::optional<QString> &text)
{
    setWeatherLabelText(m_locationLabel, text.value_or(QString()));
}

QList<QWidget *> WeatherContentView4_1::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {m_locationLabel};
    if (key == QLatin1String("top gradient"))
        return {gradientTopView};
    if (key == QLatin1String("main gradient"))
        return {gradientMainView};
    return forecastRowViews(this, key);
}

// --- variant 5_1: the week down, terminal style --------------------------------

WeatherContentView5_1::WeatherContentView5_1(QWidget *parent)
    : WeatherForecastContentView(QStringLiteral("5_1"), WeatherLooks::designSize(QStringLiteral("5_1")), parent)
{
    // The two panels split the width of 160 at x 64, behind the days and behind the temperatures.
    // The same 64 is the width of the today mark in "WeatherItemView5", so these numbers have to
    // change together.
    leftView = named(new NSBackgroundShapeView(this), "leftView", QRect(0, 60, 64, 236));
    backgroundView = named(new NSBackgroundShapeView(this), "backgroundView", QRect(64, 60, 96, 236));
    weatherLabel = label(this, "weatherLabel", {12, 8, 140, 20}, "SourceCodePro-Black", 16, Left);
    weatherLabel->setText(QStringLiteral("//   Weather"));
    m_locationLabel = placeLabel(this, "locationLabel", {12, 32, 140, 20}, "SourceCodePro-Black", 16, Left);
    // The rows are 32 high and stacked without gaps, so seven take 224 of the 232 here. The stack
    // begins 2 below the top of the panels and ends 2 above their bottom.
    makeForecastStack(QRect(0, 62, 160, 232), Qt::Vertical, 0);
    // The list holds plain QWidget pointers, so each typed pointer is unwrapped and wrapped again.
    // A QPointer turns null when its widget is destroyed.
    m_decorations << QPointer<QWidget>(backgroundView.data()) << QPointer<QWidget>(leftView.data())
                  << QPointer<QWidget>(weatherLabel.data());
}

void WeatherContentView5_1::setLocation(const std::optional<QString> &text)
{
    setWeatherLabelText(m_locationLabel, text.value_or(QString()));
}

// The design's own panels and title are tested first, then the today parts of the rows, and last
// the two plain labels through the shared helper.
QList<QWidget *> WeatherContentView5_1::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {m_locationLabel};
    if (key == QLatin1String("temps background"))
        return {backgroundView};
    if (key == QLatin1String("days background"))
        return {leftView};
    if (key == QLatin1String("//   Weather"))
        return {weatherLabel};
    // The local variable hides the method of the same name even in its own initialiser, hence
    // this->.
    const QList<WeatherItemView *> rows = this->rows();
    // rows() returns the base type, so each row is cast to reach the parts of WeatherItemView5,
    // above all its backgroundView. Rows of another class and null parts are left out.
    auto fives = [&](const std::function<QWidget *(WeatherItemView5 *)> &pick) {
        QList<QWidget *> out;
        for (WeatherItemView *r : rows)
            if (auto *five = qobject_cast<WeatherItemView5 *>(r))
                if (QWidget *w = pick(five))
                    out << w;
        return out;
    };
    if (key == QLatin1String("today background"))
        return fives([](WeatherItemView5 *r) { return r->backgroundView.data(); });
    if (key == QLatin1String("today"))
        return fives([](WeatherItemView5 *r) { return r->todayLabel.data(); });
    if (key == QLatin1String("today temperature"))
        return fives([](WeatherItemView5 *r) { return r->todayTempLabel.data(); });
    if (key == QLatin1String("days") || key == QLatin1String("temperature"))
        return forecastRowViews(this, key);
    return {};
}

// --- variant 6_1: the week across under a place strip --------------------------

WeatherContentView6_1::WeatherContentView6_1(QWidget *parent)
    : WeatherForecastContentView(QStringLiteral("6_1"), WeatherLooks::designSize(QStringLiteral("6_1")), parent)
{
    // The gradient is made first and so lies under both panels. Those divide its height of 88 into
    // a place strip of 20 and a days area of 68.
    gradientView = named(new WeatherContentGradientView(this), "gradientView", QRect(0, 0, 328, 88));
    topView = named(new NSBackgroundShapeView(this), "topView", QRect(0, 0, 328, 20));
    middleView = named(new NSBackgroundShapeView(this), "middleView", QRect(0, 20, 328, 68));
    m_locationLabel = placeLabel(this, "locationLabel", {8, 2, 312, 16}, "SFCompactDisplay-Bold", 10, Left);
    // Seven rows of 40 with gaps of 4 fill the width exactly: 7 * 40 + 6 * 4 = 304.
    makeForecastStack(QRect(12, 22, 304, 64), Qt::Horizontal, 4);
    m_decorations << QPointer<QWidget>(topView.data()) << QPointer<QWidget>(middleView.data())
                  << QPointer<QWidget>(gradientView.data());
}

QList<QWidget *> WeatherContentView6_1::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {m_locationLabel};
    if (key == QLatin1String("location background"))
        return {topView};
    if (key == QLatin1String("days background"))
        return {middleView};
    if (key == QLatin1String("background gradient"))
        return {gradientView};
    // Only the plain row labels are passed on. This design's look has no today keys, so those get
    // an empty list.
    if (key == QLatin1String("days") || key == QLatin1String("temperature"))
        return forecastRowViews(this, key);
    return {};
}

// --- variant 1_1: picture, temperature and condition ---------------------------

WeatherContentView1_1::WeatherContentView1_1(QWidget *parent)
    : WeatherSingleWithImageContentView(QStringLiteral("1_1"), WeatherLooks::designSize(QStringLiteral("1_1")), parent)
{
    m_locationLabel = placeLabel(this, "locationLabel", {12, 6, 136, 20}, "SF Pro Display Heavy", 16, Left);
    m_stateImageView = conditionView(this, "stateImageView", QRect(12, 28, 32, 32));
    m_temperatureLabel = label(this, "temperatureLabel", {52, 28, 96, 30}, "SF Pro Display Heavy", 23, Left);
    stateLabel = label(this, "stateLabel", {12, 58, 136, 18}, "SF Pro Display", 14, Left);
}

// The condition text belongs to this class, not to the base, so it is cleared here after the base
// has dealt with its own labels.
void WeatherContentView1_1::updateWithNoData()
{
    WeatherSingleWithImageContentView::updateWithNoData();
    setWeatherLabelText(stateLabel, QString());
}

void WeatherContentView1_1::setLocation(const std::optional<QString> &text)
{
    setWeatherLabelText(m_locationLabel, text.value_or(QString()));
}

void WeatherContentView1_1::configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage, bool isWhite)
{
    WeatherSingleWithImageContentView::configureWithItem(item, baseNameImage, isWhite);
    // A null item leaves the condition text as it was; emptying it is the work of
    // updateWithNoData.
    if (item)
        setWeatherLabelText(stateLabel, item->textValue());
}

QList<QWidget *> WeatherContentView1_1::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {m_locationLabel};
    if (key == QLatin1String("temperature"))
        return {m_temperatureLabel};
    if (key == QLatin1String("state"))
        return {stateLabel};
    return {};
}

// --- variant 2: big temperature, picture and the week's curve -----------------

WeatherContentView2::WeatherContentView2(QWidget *parent)
    : WeatherSingleWithImageContentView(QStringLiteral("2"), WeatherLooks::designSize(QStringLiteral("2")), parent)
{
    m_locationLabel = placeLabel(this, "locationLabel", {24, 16, 368, 26}, "SFCompactDisplay-Bold", 20, Left);
    m_temperatureLabel = label(this, "temperatureLabel", {20, 44, 248, 112}, "SFCompactDisplay-Bold", 90, Left);
    m_stateImageView = conditionView(this, "stateImageView", QRect(320, 24, 72, 72));
    // Undoes the setting made by conditionView, because this design's look has a "state icon"
    // colour that is meant to tint the picture.
    m_stateImageView->setIsTemplate(true);
    graphView = named(new WeatherGrapView(this), "graphView", QRect(280, 112, 112, 40));
}

// The colour goes to the base only. The curve is given the forecast through the overload without a
// colour, and with null data it keeps the week it had.
void WeatherContentView2::updateWithData(const WeatherDataPtr &data, const QColor &color)
{
    WeatherSingleWithImageContentView::updateWithData(data, color);
    if (data && graphView)
        graphView->configurateWithForecast(data->forecast());
}

// Keeps the curve from getting too thin when the view is drawn smaller: at scale 0.5 the line is 1
// / 0.5 = 2 wide, at scale 2 the quotient 0.5 is raised to 1.
void WeatherContentView2::setScale(double scale)
{
    WeatherSingleWithImageContentView::setScale(scale);
    // Read back after the base call, so the width follows the scale the view reports and not the
    // raw argument. The parameter hides the method, hence this->.
    const double x = 1.0 / this->scale();
    // A scale of 0 makes the quotient infinite; the line then keeps its former width.
    if (std::isfinite(x) && graphView)
        graphView->setLineWidth(std::max(1.0, x));
}

QList<QWidget *> WeatherContentView2::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {m_locationLabel};
    if (key == QLatin1String("temperature"))
        return {m_temperatureLabel};
    if (key == QLatin1String("state icon"))
        return {m_stateImageView};
    if (key == QLatin1String("graph"))
        return {graphView};
    return {};
}

// --- variant 4: large centred temperature with the picture beside it ----------

WeatherContentView4::WeatherContentView4(QWidget *parent)
    : WeatherSingleWithImageContentView(QStringLiteral("4"), WeatherLooks::designSize(QStringLiteral("4")), parent)
{
    // The x of 0 is provisional, as placeTemperature at the end of the constructor sets the real
    // one. The label starts 4 above the view's top edge.
    m_temperatureLabel = fittedLabel(this, CalculateFontSizeStyle::weather4, "temperatureLabel", {0, -4, 200, 88},
                                     "SFCompactDisplay-Bold", 72, Center);
    m_stateImageView = conditionView(this, "stateImageView", QRect(216, 22, 52, 52));
    m_locationLabel = placeLabel(this, "locationLabel", {16, 80, 248, 18}, "SFCompactDisplay-Bold", 14, Center);
    temperatureCenterConstraint.constant = -22;
    placeTemperature();
}

// Reads the font the label has now, so it has to run after a look has been applied. A face such as
// DINCondensed-Bold is narrower and is moved less far to the left, by 5 instead of 22.
void WeatherContentView4::applyTemperatureOffsetRule()
{
    const bool condensed = m_temperatureLabel
                           && QRLFont::postScriptName(weatherLabelFont(m_temperatureLabel)).contains(QLatin1String("Condensed"));
    temperatureCenterConstraint.constant = condensed ? -5 : -22;
    placeTemperature();
}

// Centres the label on the middle of the view plus the offset and leaves its y alone. In a view
// 280 wide, -22 puts the centre at 118 and a label 200 wide at x 18; with -5 they are 135 and 35.
void WeatherContentView4::placeTemperature()
{
    if (!m_temperatureLabel)
        return;
    const double centre = width() / 2.0 + temperatureCenterConstraint.constant;
    const int w = m_temperatureLabel->width();
    m_temperatureLabel->move(int(std::lround(centre - w / 2.0)), m_temperatureLabel->y());
}

// The arguments are not used; a recolouring just places the temperature again.
void WeatherContentView4::updateAppereanceWithColor(const QColor &, bool)
{
    applyTemperatureOffsetRule();
}

void WeatherContentView4::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    // The look comes first because it may change the temperature's font, which the offset rule
    // then inspects.
    applyLook(appearance, isWhite);
    applyTemperatureOffsetRule();
}

QList<QWidget *> WeatherContentView4::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {m_locationLabel};
    if (key == QLatin1String("temperature"))
        return {m_temperatureLabel};
    return {};
}

// --- variant 3: place, temperature and condition in text -----------------------

WeatherContentView3::WeatherContentView3(QWidget *parent)
    : WeatherSingleWithTextContentView(QStringLiteral("3"), WeatherLooks::designSize(QStringLiteral("3")), parent)
{
    m_locationLabel = placeLabel(this, "locationLabel", {12, 8, 120, 16}, "SFCompactDisplay-Bold", 12, Left);
    m_temperatureLabel = label(this, "temperatureLabel", {12, 24, 120, 42}, "RobotoSlab-Bold", 32, Left);
    m_stateLabel = label(this, "stateLabel", {12, 64, 120, 16}, "SFCompactDisplay-Bold", 12, Left);
}

// In the customization window the sample reading is filled in before the look, so that the look is
// the last thing applied to the labels.
void WeatherContentView3::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    if (isInCustomizationWindow())
        makePreviewDataIsWhite(isWhite);
    applyLook(appearance, isWhite);
}

QList<QWidget *> WeatherContentView3::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {m_locationLabel};
    if (key == QLatin1String("temperature"))
        return {m_temperatureLabel};
    if (key == QLatin1String("state"))
        return {m_stateLabel};
    return {};
}

// --- variant 5: terminal style ---------------------------------------------------

WeatherContentView5::WeatherContentView5(QWidget *parent)
    : WeatherSingleWithTextContentView(QStringLiteral("5"), WeatherLooks::designSize(QStringLiteral("5")), parent)
{
    weatherLabel = label(this, "weatherLabel", {12, 8, 160, 20}, "SourceCodePro-Black", 16, Left);
    weatherLabel->setText(QStringLiteral("//  Weather"));
    // Place names vary in length, so this fitted label is told to cut with an ellipsis; the
    // temperature below is a plain label.
    m_locationLabel = fittedLabel(this, CalculateFontSizeStyle::weather5, "locationLabel", {12, 30, 160, 20},
                                  "SourceCodePro-Bold", 16, Left, true);
    m_temperatureLabel = label(this, "temperatureLabel", {12, 48, 160, 54}, "SourceCodePro-Bold", 42, Left);
    // Made before the state label so that it lies behind the text. The label is inset by 4 on both
    // sides, 16 to 168 within 12 to 172.
    backgroundStateView = named(new NSBackgroundShapeView(this), "backgroundStateView", QRect(12, 108, 160, 26));
    m_stateLabel = label(this, "stateLabel", {16, 108, 152, 26}, "SourceCodePro-Bold", 16, Left);
    topTemperatureConstraint.constant = -12;
    placeTemperature();
}

// Any face with "DIN" in its PostScript name gets an offset of -10 and so y 50; all others get -12
// and y 48, the y the constructor gave the label. Like the rule of design 4, it depends on the
// font already being set.
void WeatherContentView5::applyTemperatureOffsetRule()
{
    const bool din = m_temperatureLabel
                     && QRLFont::postScriptName(weatherLabelFont(m_temperatureLabel)).contains(QLatin1String("DIN"));
    topTemperatureConstraint.constant = din ? -10 : -12;
    placeTemperature();
}

void WeatherContentView5::placeTemperature()
{
    // Its place is right under the place name (y 52 + 8); the constant lifts
    // the tall figures into the gap above.
    if (m_temperatureLabel)
        m_temperatureLabel->move(m_temperatureLabel->x(), int(std::lround(60 + topTemperatureConstraint.constant)));
}

// The title and the state panel would stay behind as empty decoration without a reading, so they
// are hidden here. configureWithItem shows them again, and the two methods have to name the same
// widgets.
void WeatherContentView5::updateWithNoData()
{
    WeatherSingleWithTextContentView::updateWithNoData();
    if (weatherLabel)
        weatherLabel->hide();
    if (backgroundStateView)
        backgroundStateView->hide();
}

void WeatherContentView5::updateAppereanceWithColor(const QColor &, bool)
{
    applyTemperatureOffsetRule();
}

void WeatherContentView5::configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage, bool isWhite)
{
    WeatherSingleWithTextContentView::configureWithItem(item, baseNameImage, isWhite);
    if (weatherLabel)
        weatherLabel->show();
    if (backgroundStateView)
        backgroundStateView->show();
}

void WeatherContentView5::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    // Applied before the offset rule, which looks at the resulting font.
    applyLook(appearance, isWhite);
    applyTemperatureOffsetRule();
}

QList<QWidget *> WeatherContentView5::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {m_locationLabel};
    if (key == QLatin1String("temperature"))
        return {m_temperatureLabel};
    if (key == QLatin1String("state"))
        return {m_stateLabel};
    if (key == QLatin1String("state background"))
        return {backgroundStateView};
    // Two spaces after the slashes, as in the look table of "5"; the key of 5_1 has three and
    // would not match.
    if (key == QLatin1String("//  Weather"))
        return {weatherLabel};
    return {};
}

// --- variant 6: compact tile ----------------------------------------------------

WeatherContentView6::WeatherContentView6(QWidget *parent)
    : WeatherSingleWithImageContentView(QStringLiteral("6"), WeatherLooks::designSize(QStringLiteral("6")), parent)
{
    // Covers the tile and is made first, so that the texts and the picture are drawn over it.
    backgroundView = named(new NSBackgroundShapeView(this), "backgroundView", QRect(0, 0, 170, 64));
    m_locationLabel = fittedLabel(this, CalculateFontSizeStyle::weather6, "locationLabel", {12, 6, 106, 14},
                                  "SFCompactDisplay-Bold", 10, Left, true);
    // The style's name picks a size table for the font and has nothing to do with design 6_1. It
    // differs from the place name's style because the two labels need different sizes for the same
    // family.
    m_temperatureLabel = fittedLabel(this, CalculateFontSizeStyle::weather6_1, "temperatureLabel", {12, 18, 106, 42},
                                     "DINCondensed-Bold", 36, Left);
    m_stateImageView = conditionView(this, "stateImageView", QRect(118, 10, 44, 44));
}

QList<QWidget *> WeatherContentView6::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {m_locationLabel};
    if (key == QLatin1String("temperature"))
        return {m_temperatureLabel};
    // Alone among these views, this one answers "background", since its look gives that key a fill
    // and a stroke of its own and the panel has to receive them.
    if (key == QLatin1String("background"))
        return {backgroundView};
    return {};
}

// --- variant 7: outlined text over a warm or cold glow -------------------------

WeatherContentView7::WeatherContentView7(QWidget *parent)
    : WeatherSingleWithImageContentView(QStringLiteral("7"), WeatherLooks::designSize(QStringLiteral("7")), parent)
{
    // The glow begins outside the view, at -8 and -24, and Qt clips a child to its parent, so just
    // the part inside is seen. Its vertical centre, -24 + 64 = 40, is also that of the picture, 16
    // + 24.
    gradientView = named(new QRGradientFillView(this), "gradientView", QRect(-8, -24, 128, 128));
    m_stateImageView = conditionView(this, "stateImageView", QRect(12, 16, 48, 48));
    m_locationLabel = stroked(this, "locationLabel", QRect(68, 10, 120, 26), 18, Left);
    m_temperatureLabel = stroked(this, "temperatureLabel", QRect(68, 36, 120, 34), 24, Left);
}

// The base fills in the reading first; then the glow is coloured by temperature. If it returns
// early, the glow keeps the colours of the last reading that set them.
void WeatherContentView7::configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage, bool isWhite)
{
    WeatherSingleWithImageContentView::configureWithItem(item, baseNameImage, isWhite);
    // The preview week shows its reading's condition but paints no glow.
    if (!item || !gradientView || isFillingPreviewData())
        return;
    const double t = item->tempC();
    // The limit is exact: 0.1 degrees already gives the orange glow, 0 and below the blue one.
    const bool warm = t > 0; // NaN and 0 are cold
    const QColor base = warm ? QColor::fromRgbF(1.0f, 0.5572f, 0.0f) : QColor::fromRgbF(0.5213f, 0.7888f, 1.0f);
    // Both ends share one hue and differ in alpha only, from 0.19 to 0, so the glow fades out
    // without shifting towards another colour.
    QColor inner = base, outer = base;
    inner.setAlphaF(0.19f);
    outer.setAlphaF(0.0f);
    gradientView->setGradientParameters({inner, outer}, {0.0, 1.0}, QPointF(0.5, 0.5), QPointF(0, 1),
                                        QRLGradient::Type::Radial);
}

// The glow has no key, because its colour follows the temperature and not the look.
QList<QWidget *> WeatherContentView7::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {m_locationLabel};
    if (key == QLatin1String("temperature"))
        return {m_temperatureLabel};
    return {};
}

// --- variant 8: dimmed card with a warm glow ------------------------------------

WeatherContentView8::WeatherContentView8(QWidget *parent)
    : WeatherSingleWithImageContentView(QStringLiteral("8"), WeatherLooks::designSize(QStringLiteral("8")), parent)
{
    // Fills the card and is made first, so it stays at the very back. The glow after it begins 40
    // outside the top left corner and is clipped to the view.
    backgroundView = named(new QWidget(this), "backgroundView", QRect(0, 0, 224, 96));
    backgroundView->setAttribute(Qt::WA_TranslucentBackground);
    shadowView = named(new QRGradientFillView(this), "shadowView", QRect(-40, -40, 192, 176));
    m_stateImageView = conditionView(this, "stateImageView", QRect(16, 20, 56, 56));
    m_temperatureLabel = label(this, "temperatureLabel", {84, 14, 128, 42}, "SF Compact Display Semibold", 32, Left);
    m_locationLabel = placeLabel(this, "locationLabel", {84, 56, 128, 24}, "Russo One", 16, Left,
                                 QColor(255, 255, 255, 153));
    // Gives the glow its colours before any look arrives. Within a constructor a virtual call
    // reaches this class's own version, which ignores both arguments.
    updateAppereanceWithColor(Qt::white, true);
}

// The colour passed in is ignored: the glow is a fixed warm tone, and each call sets the same
// gradient again.
void WeatherContentView8::updateAppereanceWithColor(const QColor &, bool)
{
    if (!shadowView)
        return;
    const QColor base = QColor::fromRgbF(0.9982f, 0.7741f, 0.4049f);
    QColor inner = base, outer = base;
    inner.setAlphaF(0.2f);
    outer.setAlphaF(0.0f);
    // The second stop lies at 0.9, so the glow is fully transparent a little before the end of the
    // gradient.
    shadowView->setGradientParameters({inner, outer}, {0.0, 0.9}, QPointF(0.5, 0.5), QPointF(1, 1),
                                      QRLGradient::Type::Radial);
}

// Neither the card nor the glow is offered to the look; only the two texts are.
QList<QWidget *> WeatherContentView8::variantViews(const QString &key) const
{
    if (key == QLatin1String("location"))
        return {m_locationLabel};
    if (key == QLatin1String("temperature"))
        return {m_temperatureLabel};
    return {};
}

// --- layouts ----------------------------------------------------------------------

namespace WeatherLayouts {

// Built on first use, so callers during start-up do not depend on the order in which files are
// initialised. The entries marked true are the second design of their number, so {4, ..., true}
// stands for "4_1". They have to cover the variants listed in kDesigns, whose sizes are looked up
// here by layout name.
const WidgetLayoutTable<WeatherContentView> &table()
{
    using T = WidgetLayoutTable<WeatherContentView>;
    static const T t(10, {{1, T::build<WeatherContentView1>},
                          {1, T::build<WeatherContentView1_1>, true},
                          {2, T::build<WeatherContentView2>},
                          {3, T::build<WeatherContentView3>},
                          {4, T::build<WeatherContentView4>},
                          {4, T::build<WeatherContentView4_1>, true},
                          {5, T::build<WeatherContentView5>},
                          {5, T::build<WeatherContentView5_1>, true},
                          {6, T::build<WeatherContentView6>},
                          {6, T::build<WeatherContentView6_1>, true},
                          {7, T::build<WeatherContentView7>},
                          {8, T::build<WeatherContentView8>}});
    return t;
}

} // namespace WeatherLayouts
