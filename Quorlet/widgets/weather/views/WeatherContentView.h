#pragma once

#include "engine/WidgetContentView.h"
#include "uikit/AppearanceTargets.h"
#include "uikit/QRLView.h"
#include "widgets/weather/model/WeatherDataObject.h"

#include <QLabel>
#include <QPointer>
#include <optional>

#include "uikit/ScaledControls.h"
class QBoxLayout;

// The seven-day week every weather view shows outside a live widget.
class MockWeatherDataObject : public WeatherDataObject
{
public:
    MockWeatherDataObject();
    WeatherItemPtr current() const override { return m_current; }
    QList<WeatherItemPtr> forecast() const override { return m_forecast; }
    QString location() const override { return m_location; }
    void setLocation(const QString &location) override { m_location = location; }
    WeatherDataPtr copy() const override { return std::make_shared<MockWeatherDataObject>(*this); }

private:
    WeatherItemPtr m_current;
    QList<WeatherItemPtr> m_forecast;
    QString m_location;
};

// Text of the weather views' labels: a QLabel or the kit's QRLLabel family.
QString weatherLabelText(const QWidget *label);
void setWeatherLabelText(QWidget *label, const QString &text);
void setWeatherLabelColor(QWidget *label, const QColor &color);
QFont weatherLabelFont(const QWidget *label);

// Root of the weather content views. The weather window hands it the data,
// the widget's colour and the no-data state through the operations below; a
// numbered variant lays itself out in code at its design size.
class WeatherContentView : public WidgetContentView,
                           public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    // `variant` is the layout's suffix: "1", "1_1", "2", ... "8".
    WeatherContentView(const QString &variant, const QSize &designSize, QWidget *parent = nullptr);

    QString variant() const { return m_variant; }
    // A QLabel, or the kit's bordered text field in variant 7.
    QWidget *locationLabel() const { return m_locationLabel; }

    virtual bool isForecast() const { return false; }
    virtual void updateWithNoData();
    virtual void updateAppereanceWithColor(const QColor &color, bool isWhite);
    // Shows the place name one main-queue turn later (7 or more readings), or
    // clears it.
    virtual void updateWithData(const WeatherDataPtr &data, const QColor &color);
    // Upper-cased here; variants that keep the case override it.
    virtual void setLocation(const std::optional<QString> &text);
    virtual void configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage, bool isWhite);
    virtual void configure(const WeatherDataPtr &data, const QColor &color);

    // The preview week in the form last applied (a preview is given its
    // look before its data), place name included at once.
    void makePreviewData() override;
    void makePreviewDataIsWhite(bool isWhite);
    // True while the preview week is being filled in.
    bool isFillingPreviewData() const { return m_fillingPreview; }

    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;

protected:
    // The views of the variant's own keys; "opacity" is the content view and
    // "background" the content view unless the variant answers it here.
    virtual QList<QWidget *> variantViews(const QString &key) const = 0;
    void applyLook(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite);

    QPointer<QWidget> m_locationLabel;

private:
    QString m_variant;
    bool m_lookIsWhite = true;
    bool m_fillingPreview = false;
};

// A today background that takes the appearance colour only on today's row.
class BacgkroundShapeView : public QRLView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    using QRLView::QRLView;
    bool isToday() const { return m_isToday; }
    void setIsToday(bool on) { m_isToday = on; }
    void setShapeColor(const QColor &color) override;

private:
    bool m_isToday = false;
};

#include "uikit/ShapeViews.h"

// One forecast row (a column in the across layouts): weekday, condition
// image, temperature, the today labels of the row variants and the today
// background.
class WeatherItemView : public QRLView, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit WeatherItemView(QWidget *parent = nullptr);

    QPointer<QLabel> todayLabel, dayLabel, tempLabel, todayTempLabel;
    QPointer<ScaledImageView> conditionImage;
    QWidget *todayBackground() const { return m_todayBackground; }
    // Made layer-style with corner radius 8.
    void setTodayBackground(QWidget *view);
    bool isToday() const { return m_isToday; }
    void setIsToday(bool on);
    bool isWhite() const { return m_isWhite; }
    void setIsWhite(bool on) { m_isWhite = on; }
    std::optional<QColor> selectColor() const { return m_selectColor; }

    virtual void confgurateWithItem(const WeatherItemPtr &item, const QColor &color, bool needMarkToday);
    void setShapeColor(const QColor &color) override;

    // The day text of a reading: short weekday, or with the user default
    // "qrl_show_originalDate" the seconds from now to its date.
    static QString dayText(const WeatherItemObject &item);
    // The day a row stands for, and whether it is today where the place is.
    static QDate rowDate(const WeatherItemObject &item);
    static bool isToday(const WeatherItemObject &item);

protected:
    void updateTodayBackground();

private:
    QPointer<QWidget> m_todayBackground;
    std::optional<QColor> m_selectColor;
    bool m_isToday = false;
    bool m_isWhite = true;
};

// Rows that swap to their today labels on today's row.
class WeatherItemView4 : public WeatherItemView
{
    Q_OBJECT
public:
    using WeatherItemView::WeatherItemView;
    void confgurateWithItem(const WeatherItemPtr &item, const QColor &color, bool needMarkToday) override;
};

class WeatherItemView5 : public WeatherItemView
{
    Q_OBJECT
public:
    using WeatherItemView::WeatherItemView;
    QPointer<NSBackgroundShapeView> backgroundView;
    void confgurateWithItem(const WeatherItemPtr &item, const QColor &color, bool needMarkToday) override;
};

// Variants that show one row per forecast reading.
class WeatherForecastContentView : public WeatherContentView
{
    Q_OBJECT
public:
    using WeatherContentView::WeatherContentView;

    QWidget *forecastStack() const { return m_forecastStack; }
    QList<WeatherItemView *> rows() const;

    bool isForecast() const override { return true; }
    void updateWithNoData() override;
    void updateAppereanceWithColor(const QColor &, bool) override {}
    void configure(const WeatherDataPtr &data, const QColor &color) override;
    void setScale(double scale) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;

    virtual bool needMarkToday() const { return true; }
    virtual QString itemNibName() const = 0;
    virtual void fillForecast(const QList<WeatherItemPtr> &readings, const QColor &color);

protected:
    // The stack: a container laid out across or down.
    void makeForecastStack(const QRect &frame, Qt::Orientation orientation, int spacing);
    // Decorations shown while there are rows, hidden without data.
    QList<QPointer<QWidget>> m_decorations;

private:
    QPointer<QWidget> m_forecastStack;
    QBoxLayout *m_stackLayout = nullptr;
    std::shared_ptr<WidgetAppereanceInfo> m_currentAppereance;
    bool m_isWhite = true;
};

// Variants that show the current reading.
class WeatherSingleContentView : public WeatherContentView
{
    Q_OBJECT
public:
    using WeatherContentView::WeatherContentView;
    QWidget *temperatureLabel() const { return m_temperatureLabel; }

    void updateWithNoData() override;
    void updateAppereanceWithColor(const QColor &, bool) override {}
    void configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage, bool isWhite) override;
    void configure(const WeatherDataPtr &data, const QColor &color) override;

protected:
    QPointer<QWidget> m_temperatureLabel;
};

class WeatherSingleWithTextContentView : public WeatherSingleContentView
{
    Q_OBJECT
public:
    using WeatherSingleContentView::WeatherSingleContentView;
    QLabel *stateLabel() const { return m_stateLabel; }
    void updateWithNoData() override;
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage, bool isWhite) override;

protected:
    QPointer<QLabel> m_stateLabel;
};

class WeatherSingleWithImageContentView : public WeatherSingleContentView
{
    Q_OBJECT
public:
    using WeatherSingleContentView::WeatherSingleContentView;
    ScaledImageView *stateImageView() const { return m_stateImageView; }
    void updateWithNoData() override;
    void configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage, bool isWhite) override;
    void setScale(double scale) override;

protected:
    QPointer<ScaledImageView> m_stateImageView;
};

// The condition picture of a reading for an image view: the SVG rendered at
// the view's size times `pixelRatio` (sharp at the widget's scale), null
// when the bundle has no picture for it. Rendered pictures are kept up to
// kWeatherConditionCacheBytes in all; the views hold their own copies.
inline constexpr qsizetype kWeatherConditionCacheBytes = 1024 * 1024;
QImage weatherConditionImage(const WeatherItemObject &item, const QString &baseName, bool isWhite,
                             const QSize &viewSize, double pixelRatio = 3.0);
