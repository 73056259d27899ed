/*
 * Fills and restyles the views a weather widget is drawn with: a root for place name, preview week
 * and look, a branch with one row per forecast reading, and a branch for the current reading
 * alone. Readings come in through configure or configureWithItem and the place name through
 * updateWithData, while updateWithNoData clears or hides what they showed. Forecast rows are
 * thrown away and rebuilt at every configure, so the last appearance is kept and put on the new
 * rows. Condition pictures for rows and single views come from one shared cache.
 */
#include "widgets/weather/views/WeatherContentView.h"

#include "appearance/ApplyAppearance.h"
#include "platform/Queues.h"
#include "platform/UserDefaults.h"
#include "uikit/DrawingCaches.h"
#include "uikit/Localization.h"
#include "uikit/QRLLabel.h"
#include "uikit/ScaledControls.h"
#include "uikit/ShapeViews.h"
#include "widgets/weather/services/WeatherConditions.h"
#include "widgets/weather/views/WeatherLooks.h"
#include "widgets/weather/views/WeatherVariants.h"

#include <QBoxLayout>
#include <QDebug>
#include <QCache>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <cmath>

// --- preview data -------------------------------------------------------------

namespace {

// A reading with fixed values. It gives its own calendar day, so rowDate takes that and does not
// work the day out from the moment.
class WeatherItemMockObject : public WeatherItemObject
{
public:
    WeatherItemMockObject(double tempC, bool isDay, QString text, QDateTime date, QDate day)
        : m_tempC(tempC), m_isDay(isDay), m_text(std::move(text)), m_date(std::move(date)), m_day(day)
    {
    }
    double tempC() const override { return m_tempC; }
    bool isDay() const override { return m_isDay; }
    QString textValue() const override { return m_text; }
    QDateTime date() const override { return m_date; }
    std::optional<QDate> day() const override { return m_day; }

private:
    double m_tempC;
    bool m_isDay;
    QString m_text;
    QDateTime m_date;
    QDate m_day;
};

void setText(QWidget *label, const QString &text)
{
    setWeatherLabelText(label, text);
}

} // namespace

MockWeatherDataObject::MockWeatherDataObject()
{
    struct Row { const char *text; double temp; };
    // updateWithData shows a place name only from seven readings on, so the preview needs all of
    // these, and the loop below counts to the same seven.
    static const Row rows[] = {{"clear", -24},     {"partlycloudy", 21},    {"cloudy", 18}, {"foggy", 28},
                               {"freezingdrizzle", -26}, {"heavyrain", -24}, {"frigid", -21}};
    const QDateTime now = QDateTime::currentDateTime();
    // Reading 0 is dated now and reading i is i days on, so the first row carries today's local
    // date. The current reading is that same object.
    for (int i = 0; i < 7; ++i)
        m_forecast << std::make_shared<WeatherItemMockObject>(rows[i].temp, true, QString::fromLatin1(rows[i].text),
                                                              now.addSecs(qint64(i) * 86400),
                                                              now.date().addDays(i));
    m_current = m_forecast.first();
    m_location = QStringLiteral("Location");
}

QString weatherLabelText(const QWidget *label)
{
    if (auto *l = qobject_cast<const QLabel *>(label))
        return l->text();
    if (auto *l = qobject_cast<const QRLLabel *>(label))
        return l->text();
    return QString();
}

// Writes only when the text differs, so an update with the same data leaves the label alone. A
// null label, or a widget of neither kind, matches no cast and is passed over, so callers may hand
// in a label their variant does not have.
void setWeatherLabelText(QWidget *label, const QString &text)
{
    if (auto *l = qobject_cast<QLabel *>(label)) {
        if (l->text() != text)
            l->setText(text);
    } else if (auto *l = qobject_cast<QRLLabel *>(label)) {
        if (l->text() != text)
            l->setText(text);
    }
}

void setWeatherLabelColor(QWidget *label, const QColor &color)
{
    if (auto *l = qobject_cast<QRLLabel *>(label)) {
        l->setTextColor(color);
    } else if (label) {
        // The palette is changed in a copy and set back, so the other roles stay as they are;
        // WindowText is the role a QLabel draws its text with.
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, color);
        label->setPalette(pal);
    }
}

QFont weatherLabelFont(const QWidget *label)
{
    return label ? label->font() : QFont();
}

QImage weatherConditionImage(const WeatherItemObject &item, const QString &baseName, bool isWhite,
                             const QSize &viewSize, double pixelRatio)
{
    const QString path = WeatherConditions::imageForConditionWithBaseName(item, baseName, isWhite);
    if (path.isEmpty() || viewSize.isEmpty())
        return QImage();
    // Rendered once per picture and size: rows are rebuilt at every update.
    // Bounded by bytes, not entries: pictures at 3x are tens of kilobytes
    // each, and a day of conditions at several widget sizes would otherwise
    // keep growing.
    static DrawingCaches::Held<QCache<QString, QImage>> cache("weather conditions", nullptr,
                                                             kWeatherConditionCacheBytes);
    // Device pixels: a 20 x 20 view at ratio 3 gives 60 x 60, kept under the path plus "@60x60"
    // and charged 60 * 60 * 4 = 14400 bytes, so about 72 such pictures fit in the 1 MiB limit.
    const QSize px(int(std::lround(viewSize.width() * pixelRatio)), int(std::lround(viewSize.height() * pixelRatio)));
    const QString key = QStringLiteral("%1@%2x%3").arg(path).arg(px.width()).arg(px.height());
    if (const QImage *hit = cache->object(key))
        return *hit;
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return QImage();
    QImage image(px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.setAspectRatioMode(Qt::KeepAspectRatio);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
    }
    // Set after painting: with the ratio already on the image the painter would work in view
    // units, and a target given in pixels would run past the edges.
    image.setDevicePixelRatio(pixelRatio);
    // The cache owns the object it is given and may drop it at once or later, so it gets a QImage
    // of its own; the pixels are shared with the one returned.
    cache->insert(key, new QImage(image), qsizetype(image.sizeInBytes()));
    return image;
}

// --- root ---------------------------------------------------------------------

WeatherContentView::WeatherContentView(const QString &variant, const QSize &designSize, QWidget *parent)
    : WidgetContentView(parent), m_variant(variant)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setDrawsBackgroundCard(true);
    resize(designSize);
}

void WeatherContentView::updateWithNoData()
{
    setText(m_locationLabel, QString());
}

void WeatherContentView::updateAppereanceWithColor(const QColor &color, bool)
{
    setWeatherLabelColor(m_locationLabel, color);
}

void WeatherContentView::updateWithData(const WeatherDataPtr &data, const QColor &)
{
    // The queued call holds the data itself but only watches the view, which may be deleted before
    // its turn comes.
    QPointer<WeatherContentView> self(this);
    MainQueue::async([self, data] {
        if (!self)
            return;
        // A place goes through the virtual setLocation so that a variant's own casing applies;
        // clearing needs no casing and goes straight to the label.
        if (data && data->forecast().size() > 6)
            self->setLocation(data->location());
        else
            setText(self->m_locationLabel, QString());
    }, this);
}

void WeatherContentView::setLocation(const std::optional<QString> &text)
{
    setText(m_locationLabel, text ? upperCased(*text) : QString());
}

void WeatherContentView::configureWithItem(const WeatherItemPtr &, const QString &, bool) {}

void WeatherContentView::configure(const WeatherDataPtr &, const QColor &) {}

void WeatherContentView::makePreviewData()
{
    // In the form the preview is drawn in: white condition pictures on a
    // light card could not be seen.
    makePreviewDataIsWhite(m_lookIsWhite);
}

// Feeds a fresh mock week through configure, then through configureWithItem for a single-reading
// variant, then sets the place name. The colour is exactly white or black because fillForecast
// recognises the white form by comparing with Qt::white.
void WeatherContentView::makePreviewDataIsWhite(bool isWhite)
{
    auto data = std::make_shared<MockWeatherDataObject>();
    const QColor color = isWhite ? QColor(Qt::white) : QColor(Qt::black);
    configure(data, color);
    // A single-reading variant shows the reading's condition as its window
    // would (text or picture in the form); it is not left to the window,
    // whose own record would come later and in place of the preview's.
    if (!isForecast() && data->current()) {
        m_fillingPreview = true;
        configureWithItem(data->current(), WeatherLooks::alternativeIconsName(m_variant), isWhite);
        m_fillingPreview = false;
    }
    updateWithData(data, color);
    // A preview's picture is taken at once: the place name cannot wait for
    // the turn of the event loop that updateWithData leaves it to.
    if (data->forecast().size() > 6)
        setLocation(data->location());
}

std::shared_ptr<WidgetAppereanceInfo> WeatherContentView::defaultAppereance() const
{
    return WeatherLooks::build(m_variant);
}

QStringList WeatherContentView::sortTitles() const
{
    return WeatherLooks::sortTitles(m_variant);
}

void WeatherContentView::applyLook(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    // Remembered so that a later makePreviewData fills the preview in the same form.
    m_lookIsWhite = isWhite;
    ::updateAppereance(this, appearance, isWhite);
}

void WeatherContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite)
{
    applyLook(appearance, isWhite);
}

// Collects the widgets one appearance key acts on. Null views from the variant are dropped first,
// so a variant whose background views are all null still falls back to the content view.
QList<QWidget *> WeatherContentView::viewsforAppereanceKey(const QString &key) const
{
    auto *self = const_cast<WeatherContentView *>(this);
    if (key == QLatin1String("opacity"))
        return {self};
    QList<QWidget *> out;
    for (QWidget *w : variantViews(key))
        if (w)
            out << w;
    if (key == QLatin1String("background") && out.isEmpty())
        out << self;
    return out;
}

// --- rows ---------------------------------------------------------------------

void BacgkroundShapeView::setShapeColor(const QColor &color)
{
    // The colour is not stored: on a row not marked as today it is dropped, so setIsToday has to
    // come before the colour.
    if (m_isToday)
        setBackgroundColor(color);
}

WeatherItemView::WeatherItemView(QWidget *parent) : QRLView(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void WeatherItemView::setTodayBackground(QWidget *view)
{
    m_todayBackground = view;
    if (auto *layer = qobject_cast<QRLView *>(view))
        layer->setCornerRadius(8);
}

// Passes the mark on to a shape background as well, since that view checks its own flag before it
// takes a colour.
void WeatherItemView::setIsToday(bool on)
{
    m_isToday = on;
    if (auto *shape = qobject_cast<BacgkroundShapeView *>(m_todayBackground.data()))
        shape->setIsToday(on);
}

QString WeatherItemView::dayText(const WeatherItemObject &item)
{
    if (UserDefaults::standard().boolForKey(QStringLiteral("qrl_show_originalDate"))) {
        const double seconds = double(QDateTime::currentDateTime().msecsTo(item.date())) / 1000.0;
        // Seventeen significant digits read back as the same double, so the loop has a match by
        // then at the latest. 90.5 fails at one and two digits and stops at three.
        QString text = QString::number(seconds, 'g', 17);
        // Shortest form that reads back the same, always with a fraction.
        for (int precision = 1; precision <= 17; ++precision) {
            const QString t = QString::number(seconds, 'g', precision);
            if (t.toDouble() == seconds) {
                text = t;
                break;
            }
        }
        // 5 comes out as "5" and becomes "5.0"; 90 comes out as "9e+01", which has an exponent and
        // is left alone.
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text;
    }
    // The short name is cut to two characters: with English names Wednesday goes from "Wed" to
    // "We".
    return appDateLocale().toString(rowDate(item), QStringLiteral("ddd")).left(2);
}

QDate WeatherItemView::rowDate(const WeatherItemObject &item)
{
    // The day the service gave, else the day the reading's moment falls on here.
    if (const std::optional<QDate> day = item.day())
        return *day;
    return item.date().toLocalTime().date();
}

bool WeatherItemView::isToday(const WeatherItemObject &item)
{
    // Both sides must be dates in the same place. At 23:00 UTC on the 1st it is already the 2nd at
    // UTC+9, so a day given by the service is compared with the place's own date; without a day or
    // a zone this machine's date is used.
    const std::optional<QTimeZone> zone = item.placeZone();
    const QDate today = item.day() && zone ? QDateTime::currentDateTimeUtc().toTimeZone(*zone).date()
                                           : QDate::currentDate();
    return rowDate(item) == today;
}

// Fills one row; the item must not be null. Both label pairs get the same texts, but the today
// pair is hidden first, so a row shows its plain labels unless a subclass swaps them afterwards.
void WeatherItemView::confgurateWithItem(const WeatherItemPtr &item, const QColor &color, bool needMarkToday)
{
    if (todayTempLabel)
        todayTempLabel->hide();
    if (todayLabel)
        todayLabel->hide();
    if (dayLabel)
        dayLabel->show();
    if (tempLabel)
        tempLabel->show();
    const QString day = dayText(*item);
    // Once setShapeColor has given the row a colour, that colour marks today. Until then the mark
    // is the passed colour at 10% alpha, and 0% on other days. The flag is set before the
    // background in both cases because the background depends on it.
    if (m_selectColor) {
        setIsToday(needMarkToday && isToday(*item));
        updateTodayBackground();
    } else if (needMarkToday) {
        setIsToday(isToday(*item));
        if (auto *layer = qobject_cast<QRLView *>(m_todayBackground.data())) {
            QColor c = color;
            c.setAlphaF(m_isToday ? 0.1f : 0.0f);
            layer->setBackgroundColor(c);
        }
    } else {
        setIsToday(false);
    }
    const QString temp = WeatherConditions::temperature(*item);
    setText(dayLabel, day);
    setText(tempLabel, temp);
    setText(todayLabel, day);
    setText(todayTempLabel, temp);
    // The picture is rendered for the size the view has now; an empty size gives a null picture.
    if (conditionImage)
        conditionImage->setImage(weatherConditionImage(*item, QStringLiteral("Weather"), m_isWhite,
                                                       conditionImage->size()));
}

// Does nothing until a colour has been given. Called both when the day mark changes and when the
// colour does, so the two may come in either order.
void WeatherItemView::updateTodayBackground()
{
    if (!m_selectColor)
        return;
    if (auto *layer = qobject_cast<QRLView *>(m_todayBackground.data()))
        layer->setBackgroundColor(m_isToday ? *m_selectColor : QColor(Qt::transparent));
}

void WeatherItemView::setShapeColor(const QColor &color)
{
    m_selectColor = color;
    updateTodayBackground();
}

namespace {
// Shows one pair of labels and hides the other; a row without some of these labels is fine.
void showTodayLabels(WeatherItemView *row, bool today)
{
    if (row->todayTempLabel)
        row->todayTempLabel->setVisible(today);
    if (row->todayLabel)
        row->todayLabel->setVisible(today);
    if (row->dayLabel)
        row->dayLabel->setVisible(!today);
    if (row->tempLabel)
        row->tempLabel->setVisible(!today);
}
} // namespace

// The base is called without marking, so the row's own flag stays false and no tint is painted.
// That call also clears the mark on the shape, so the shape is marked only after it.
void WeatherItemView4::confgurateWithItem(const WeatherItemPtr &item, const QColor &color, bool)
{
    WeatherItemView::confgurateWithItem(item, color, false);
    const bool today = isToday(*item);
    if (auto *shape = qobject_cast<BacgkroundShapeView *>(todayBackground()))
        shape->setIsToday(today);
    showTodayLabels(this, today);
}

void WeatherItemView5::confgurateWithItem(const WeatherItemPtr &item, const QColor &color, bool)
{
    // Also called without marking: today is shown here by the visibility of backgroundView and by
    // the label swap, not by the row's tint.
    WeatherItemView::confgurateWithItem(item, color, false);
    setCornerRadius(0);
    const bool today = isToday(*item);
    if (backgroundView)
        backgroundView->setVisible(today);
    showTodayLabels(this, today);
}

// --- forecast base ------------------------------------------------------------

QList<WeatherItemView *> WeatherForecastContentView::rows() const
{
    QList<WeatherItemView *> out;
    if (!m_stackLayout)
        return out;
    // The layout is the only list of rows, so this reflects the last fill. Items that hold no row,
    // such as spacers, give null in the cast and are left out.
    for (int i = 0; i < m_stackLayout->count(); ++i)
        if (auto *row = qobject_cast<WeatherItemView *>(m_stackLayout->itemAt(i)->widget()))
            out << row;
    return out;
}

void WeatherForecastContentView::makeForecastStack(const QRect &frame, Qt::Orientation orientation, int spacing)
{
    m_forecastStack = new QWidget(this);
    m_forecastStack->setObjectName(QStringLiteral("forecastStack"));
    m_forecastStack->setAttribute(Qt::WA_TranslucentBackground);
    m_forecastStack->setGeometry(frame);
    // Owned by the stack widget, which is its parent. A null m_stackLayout means this has not run,
    // and rows and fillForecast check for that.
    m_stackLayout = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                                   m_forecastStack);
    m_stackLayout->setContentsMargins(0, 0, 0, 0);
    m_stackLayout->setSpacing(spacing);
}

// The rows are hidden with their stack but not deleted; the next configure shows the stack again
// and replaces them.
void WeatherForecastContentView::updateWithNoData()
{
    WeatherContentView::updateWithNoData();
    if (m_forecastStack)
        m_forecastStack->hide();
    for (const QPointer<QWidget> &w : m_decorations)
        if (w)
            w->hide();
}

void WeatherForecastContentView::configure(const WeatherDataPtr &data, const QColor &color)
{
    if (m_forecastStack)
        m_forecastStack->show();
    QList<WeatherItemPtr> readings;
    if (data) {
        readings = data->forecast();
        // The first row shows the current reading in place of the forecast's first one. If the
        // current reading is null, fillForecast skips it and the week starts with the second. Null
        // data gives an empty list, which removes the old rows.
        if (!readings.isEmpty())
            readings[0] = data->current();
    }
    fillForecast(readings, color);
}

void WeatherForecastContentView::fillForecast(const QList<WeatherItemPtr> &readings, const QColor &color)
{
    if (!m_stackLayout)
        return;
    // takeAt hands over the layout item, and deleting that does not delete its widget, so the
    // widget is deleted first, while the item can still name it.
    while (QLayoutItem *item = m_stackLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const WeatherItemPtr &reading : readings) {
        if (!reading)
            continue;
        WeatherItemView *row = WeatherRows::make(itemNibName(), m_forecastStack);
        if (!row)
            continue;
        // Form and scale come before confgurateWithItem, which uses the form to choose the
        // picture. Only opaque white counts as the white form.
        row->setIsWhite(color == QColor(Qt::white));
        if (row->conditionImage)
            row->conditionImage->setScale(scale());
        row->confgurateWithItem(reading, color, needMarkToday());
        m_stackLayout->addWidget(row);
        row->show();
    }
    // Lays the new rows out now instead of at the next layout event, so they have their places
    // before the look is applied.
    m_stackLayout->activate();
    for (const QPointer<QWidget> &w : m_decorations)
        if (w)
            w->show();
    // The new rows have none of the appearance set on the old ones, so the last one is applied
    // again. Before the first updateAppereance there is nothing to apply.
    if (m_currentAppereance)
        applyLook(m_currentAppereance, m_isWhite);
}

void WeatherForecastContentView::setScale(double scale)
{
    WeatherContentView::setScale(scale);
    // Rows present now get the scale here; rows made later take it from scale() in fillForecast.
    for (WeatherItemView *row : rows())
        if (row->conditionImage)
            row->conditionImage->setScale(this->scale());
}

void WeatherForecastContentView::updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance,
                                                  bool isWhite)
{
    // Stored first because refilling the preview ends in fillForecast, which applies the previous
    // appearance with this flag. The new appearance goes on after that, once the rows it has to
    // reach exist, and is then kept for later fills.
    m_isWhite = isWhite;
    if (isInCustomizationWindow())
        makePreviewDataIsWhite(isWhite);
    applyLook(appearance, isWhite);
    m_currentAppereance = appearance;
}

// --- single bases -------------------------------------------------------------

void WeatherSingleContentView::updateWithNoData()
{
    WeatherContentView::updateWithNoData();
    setText(m_temperatureLabel, QString());
}

void WeatherSingleContentView::configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage,
                                                 bool isWhite)
{
    WeatherContentView::configureWithItem(item, baseNameImage, isWhite);
    // A null item leaves the last temperature standing, unlike configure, where a missing current
    // reading clears it.
    if (item)
        setText(m_temperatureLabel, WeatherConditions::temperature(*item));
}

void WeatherSingleContentView::configure(const WeatherDataPtr &data, const QColor &)
{
    const WeatherItemPtr current = data ? data->current() : nullptr;
    setText(m_temperatureLabel, current ? WeatherConditions::temperature(*current) : QString());
}

void WeatherSingleWithTextContentView::updateWithNoData()
{
    WeatherSingleContentView::updateWithNoData();
    setText(m_stateLabel, QString());
}

void WeatherSingleWithTextContentView::updateAppereanceWithColor(const QColor &color, bool isWhite)
{
    // The base override is empty, so only the state label takes the colour here; the place name is
    // not recoloured.
    WeatherSingleContentView::updateAppereanceWithColor(color, isWhite);
    setWeatherLabelColor(m_stateLabel, color);
}

void WeatherSingleWithTextContentView::configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage,
                                                         bool isWhite)
{
    WeatherSingleContentView::configureWithItem(item, baseNameImage, isWhite);
    if (item)
        setText(m_stateLabel, item->textValue());
}

void WeatherSingleWithImageContentView::updateWithNoData()
{
    WeatherSingleContentView::updateWithNoData();
    if (m_stateImageView)
        m_stateImageView->setImage(QImage());
}

void WeatherSingleWithImageContentView::configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage,
                                                          bool isWhite)
{
    WeatherSingleContentView::configureWithItem(item, baseNameImage, isWhite);
    // The base has already set the temperature. A condition without a picture gives a null image,
    // which replaces the one shown before.
    if (item && m_stateImageView)
        m_stateImageView->setImage(
            weatherConditionImage(*item, baseNameImage, isWhite, m_stateImageView->size()));
}

void WeatherSingleWithImageContentView::setScale(double scale)
{
    WeatherSingleContentView::setScale(scale);
    // scale() is read back after the base has set it, so the picture follows the value the view
    // really holds.
    if (m_stateImageView)
        m_stateImageView->setScale(this->scale());
}
