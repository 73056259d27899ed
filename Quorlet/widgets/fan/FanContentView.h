#pragma once

#include "engine/WidgetContentView.h"
#include "engine/WidgetLayoutTable.h"
#include "uikit/AppearanceTargets.h"

#include <QPointer>

class BorderedTextField;
class DiskInfoLine4;
class FAN_ViewModel;
class FANLine;
class FanGlyphView;
class FanTickStrip;
class LuminousHorizontalBorderLine;
class ValueLabel;

// What the fan content views ask of their window.
class FanContentViewDataSource
{
public:
    virtual ~FanContentViewDataSource() = default;
    virtual QString aditionalText() const = 0;
    virtual float alphaForNonAvailableLabel() const = 0;
    virtual bool hideFanLabel() const = 0;
};

// Base of the fan content views: the window hands it the view model after
// every sample; each variant shows the speed and the load its own way.
class FanContentView : public WidgetContentView,
                       public CustomizableWidgetContentView
{
    Q_OBJECT
public:
    FanContentView(int variant, QWidget *parent = nullptr);
    ~FanContentView() override;

    int variant() const { return m_variant; }
    QWidget *noDataView() const { return m_noDataView; }
    FanContentViewDataSource *datasource() const;
    void setDatasource(FanContentViewDataSource *source, QObject *owner);

    virtual void updateAppereanceWithIsWhite(bool, const QColor &) {}
    void updateValuesWithViewModel(const FAN_ViewModel *viewModel);
    // speed in rpm, load as a fraction (either may be not finite).
    virtual void updateValuesWithSpeedAndLoad(float speed, float load);
    virtual void updateValuesForNotAvailable();
    // 1500 rpm at three quarters.
    void makePreviewData() override;
    void setScale(double scale) override;

    std::shared_ptr<WidgetAppereanceInfo> defaultAppereance() const override;
    QStringList sortTitles() const override;
    QList<QWidget *> viewsforAppereanceKey(const QString &key) const override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;

    // Texts shared by the variants: whole percent of a load ("-" when it is
    // not finite), the speed as a whole number and a blank ("- " when not
    // finite), and the word under the key "FAN".
    static QString percentNumber(float load);
    static QString speedText(float speed);
    static QString fanWord();
    // The load a gauge shows: 0 when it is not finite.
    static float shownLoad(float load);

protected:
    virtual QList<QWidget *> variantViews(const QString &key) const = 0;
    ValueLabel *makeLabel(const char *name, const QRectF &frame, Qt::Alignment alignment, const QString &lookKey);
    // The data source's alpha for unavailable labels; 1 without a data source.
    double nonAvailableAlpha() const;
    static void setAlpha(const QList<QWidget *> &views, double alpha);

    QPointer<QWidget> m_noDataView;

private:
    int m_variant;
    FanContentViewDataSource *m_datasource = nullptr;
    QPointer<QObject> m_datasourceOwner;
};

// "FAN 75 %" and the speed in rpm on one line.
class FanContentView1 : public FanContentView
{
    Q_OBJECT
public:
    explicit FanContentView1(QWidget *parent = nullptr);
    QPointer<ValueLabel> fanLoadLabel, fanRPMLabel, fanSpeedLabel;
    void updateValuesWithSpeedAndLoad(float speed, float load) override;
    void updateValuesForNotAvailable() override;

protected:
    FanContentView1(int variant, QWidget *parent);
    virtual QString loadFormat() const { return QStringLiteral("%1 %2 %"); }
    QList<QWidget *> variantViews(const QString &key) const override;
};

// Variant 1's line in a thin frame, "FAN= 75 %".
class FanContentView2 : public FanContentView1
{
    Q_OBJECT
public:
    explicit FanContentView2(QWidget *parent = nullptr);
    void setScale(double scale) override;

protected:
    QString loadFormat() const override { return QStringLiteral("%1= %2 %"); }
};

// Variant 1's line over a load bar.
class FanContentView4 : public FanContentView1
{
    Q_OBJECT
public:
    explicit FanContentView4(QWidget *parent = nullptr);
    QPointer<DiskInfoLine4> progressLine;
    void updateValuesWithSpeedAndLoad(float speed, float load) override;
    void updateValuesForNotAvailable() override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// Terminal green: the word, the percent and the speed on three lines.
class FanContentView5 : public FanContentView
{
    Q_OBJECT
public:
    explicit FanContentView5(QWidget *parent = nullptr);
    QPointer<ValueLabel> fanLabel, fanLoadLabel, fanRPMLabel, fanSpeedLabel;
    void updateValuesWithSpeedAndLoad(float speed, float load) override;
    void updateValuesForNotAvailable() override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// A large percent beside a tick strip masked to the load.
class FanContentView6 : public FanContentView
{
    Q_OBJECT
public:
    explicit FanContentView6(QWidget *parent = nullptr);
    QPointer<ValueLabel> fanLabel, fanLoadValueLabel, percentLabel;
    QPointer<FanTickStrip> backgroundProgressLine, fanProgressView;
    QPointer<LuminousHorizontalBorderLine> borderLine;
    void updateValuesWithSpeedAndLoad(float speed, float load) override;
    void updateValuesForNotAvailable() override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

// A vertical gauge beside the fan mark and the outlined percent.
class FanContentView7 : public FanContentView
{
    Q_OBJECT
public:
    explicit FanContentView7(QWidget *parent = nullptr);
    QPointer<BorderedTextField> fanLoadValueLabel, percentLabel, titleLabel;
    QPointer<FanGlyphView> fanView;
    QPointer<FANLine> progressLine;
    void updateValuesWithSpeedAndLoad(float speed, float load) override;
    void updateValuesForNotAvailable() override;

protected:
    QList<QWidget *> variantViews(const QString &key) const override;
};

namespace FanLayouts {
// "FANWindow", "FANWindow2", "FANWindow4" ... "FANWindow8" (no variant 3).
// make() builds variants 1, 2 and 4 to 7; nullptr for variant 8.
const WidgetLayoutTable<FanContentView> &table();
// Variant 8's layout: a plain view whose children carry the names of the
// window's outlets ("fanLabel", "funLoadValueLabel", "percentLabel",
// "backgroundProgressLine", "fanProgressView", "fanSpeedLabel", "fanRPMLabel",
// "noDataView"): the tick strip turns orange-red from 70 %.
WidgetContentView *makeLayout8(QWidget *parent = nullptr);
} // namespace FanLayouts
