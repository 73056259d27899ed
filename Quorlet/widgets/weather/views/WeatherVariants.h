/*
 * Declares the weather widget's designs as content views that share three base classes. The four
 * forecast designs name a row layout through itemNibName, and WeatherRows::make turns such a name
 * into a row widget. The other eight show a single item, six of them on the image base and two on
 * the text base. Each class builds itself in its constructor and overrides only the update hooks
 * where it departs from its base, so data, place and colour changes that it doesn't override run
 * through base code. WeatherLayouts::table gives access to the designs by layout name.
 */
#pragma once

#include "engine/WidgetLayoutTable.h"
#include "widgets/weather/views/WeatherContentView.h"

#include "uikit/GradientViews.h"
#include "uikit/ShapeViews.h"
#include "widgets/weather/views/WeatherGraphViews.h"

// The twelve weather designs, each laid out in code at its design size.
// The layout names are those of the widget state ("WeatherWindow",
// "WeatherWindow1_1", ... "WeatherWindow8").

class WeatherContentView1 : public WeatherForecastContentView
{
    Q_OBJECT
public:
    explicit WeatherContentView1(QWidget *parent = nullptr);
    void setLocation(const std::optional<QString> &text) override;
    // This has to be a name WeatherRows::make knows, because any other name gives nullptr instead
    // of a row.
    QString itemNibName() const override { return QStringLiteral("WeatherItemView"); }

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class WeatherContentView4_1 : public WeatherForecastContentView
{
    Q_OBJECT
public:
    explicit WeatherContentView4_1(QWidget *parent = nullptr);
    void setLocation(const std::optional<QString> &text) override;
    QString itemNibName() const override { return QStringLiteral("WeatherItemView4"); }
    // A QPointer turns null when its widget is destroyed and never deletes it, so these members
    // don't own the views and need a null test before use.
    QPointer<BacgroundGradient4> gradientMainView, gradientTopView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class WeatherContentView5_1 : public WeatherForecastContentView
{
    Q_OBJECT
public:
    explicit WeatherContentView5_1(QWidget *parent = nullptr);
    void setLocation(const std::optional<QString> &text) override;
    QString itemNibName() const override { return QStringLiteral("WeatherItemView5"); }
    QPointer<NSBackgroundShapeView> backgroundView, leftView;
    QPointer<QLabel> weatherLabel;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// The only forecast design that leaves setLocation to the base class, so a change there reaches
// this design directly.
class WeatherContentView6_1 : public WeatherForecastContentView
{
    Q_OBJECT
public:
    explicit WeatherContentView6_1(QWidget *parent = nullptr);
    // Constant, so this design opts out of the mark for today whatever the data holds.
    bool needMarkToday() const override { return false; }
    QString itemNibName() const override { return QStringLiteral("WeatherItemView6"); }
    QPointer<NSBackgroundShapeView> topView, middleView;
    QPointer<WeatherContentGradientView> gradientView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// stateLabel is declared here, out of the base class's reach. Keep updateWithNoData and
// configureWithItem in step, so that what one writes for an item the other can replace when the
// data is gone.
class WeatherContentView1_1 : public WeatherSingleWithImageContentView
{
    Q_OBJECT
public:
    explicit WeatherContentView1_1(QWidget *parent = nullptr);
    void updateWithNoData() override;
    void setLocation(const std::optional<QString> &text) override;
    void configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage, bool isWhite) override;
    QPointer<QLabel> stateLabel;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class WeatherContentView2 : public WeatherSingleWithImageContentView
{
    Q_OBJECT
public:
    explicit WeatherContentView2(QWidget *parent = nullptr);
    // Receives the whole data set, whereas designs that hook in at configureWithItem see one item
    // at a time.
    void updateWithData(const WeatherDataPtr &data, const QColor &color) override;
    void setScale(double scale) override;
    QPointer<WeatherGrapView> graphView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// A constraint constant that places a label; setting it moves the label.
struct WeatherLabelConstraint
{
    // A plain number without a setter: a write runs no code by itself, so the view has to read the
    // value again to place its label.
    double constant = 0;
};

class WeatherContentView4 : public WeatherSingleWithImageContentView
{
    Q_OBJECT
public:
    explicit WeatherContentView4(QWidget *parent = nullptr);
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    // Horizontal offset of the temperature's centre from the view's centre:
    // -5 for a condensed face, else -22 (the wider figures need more room
    // beside the condition picture).
    WeatherLabelConstraint temperatureCenterConstraint;
    // The offset depends on the font face, so a change of face calls for running this again. In a
    // view 200 wide the centre lies at 100: -22 puts the temperature's centre at 78, -5 at 95.
    void applyTemperatureOffsetRule();

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    void placeTemperature();
};

class WeatherContentView3 : public WeatherSingleWithTextContentView
{
    Q_OBJECT
public:
    explicit WeatherContentView3(QWidget *parent = nullptr);
    // Deliberately empty, which also keeps the base version from running: a bare colour change
    // leaves this design as it is, and its look changes through updateAppereance.
    void updateAppereanceWithColor(const QColor &, bool) override {}
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class WeatherContentView5 : public WeatherSingleWithTextContentView
{
    Q_OBJECT
public:
    explicit WeatherContentView5(QWidget *parent = nullptr);
    void updateWithNoData() override;
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage, bool isWhite) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    QPointer<NSBackgroundShapeView> backgroundStateView;
    QPointer<QLabel> weatherLabel;
    // Offset of the temperature's top from its place under the place name:
    // -10 for a DIN face, else -12.
    WeatherLabelConstraint topTemperatureConstraint;
    // The two offsets differ by only 2, but a change of face still has to run the rule again or
    // the old face's offset stays in force.
    void applyTemperatureOffsetRule();

protected:
    QList<QWidget *> variantViews(const QString &key) const override;

private:
    void placeTemperature();
};

// Overrides no update hook, so data, place and appearance all follow the image base class.
class WeatherContentView6 : public WeatherSingleWithImageContentView
{
    Q_OBJECT
public:
    explicit WeatherContentView6(QWidget *parent = nullptr);
    QPointer<NSBackgroundShapeView> backgroundView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

class WeatherContentView7 : public WeatherSingleWithImageContentView
{
    Q_OBJECT
public:
    explicit WeatherContentView7(QWidget *parent = nullptr);
    void configureWithItem(const WeatherItemPtr &item, const QString &baseNameImage, bool isWhite) override;
    QPointer<QRGradientFillView> gradientView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// Replaces only the plain colour hook; items and the full appearance still go through the base
// class.
class WeatherContentView8 : public WeatherSingleWithImageContentView
{
    Q_OBJECT
public:
    explicit WeatherContentView8(QWidget *parent = nullptr);
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    QPointer<QRGradientFillView> shadowView;
    QPointer<QWidget> backgroundView;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

namespace WeatherRows {
// A forecast row of a row layout ("WeatherItemView", "WeatherItemView4",
// "WeatherItemView5", "WeatherItemView6"); nullptr for another name.
WeatherItemView *make(const QString &nibName, QWidget *parent = nullptr);
} // namespace WeatherRows

namespace WeatherLayouts {
// "WeatherWindow", "WeatherWindow1_1", "WeatherWindow2" ... "WeatherWindow8".
const WidgetLayoutTable<WeatherContentView> &table();
} // namespace WeatherLayouts
