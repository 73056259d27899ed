#pragma once

#include "engine/WidgetLayoutTable.h"
#include "uikit/GradientViews.h"
#include "widgets/stocks/views/StockWidgetContentView.h"

#include <QPointer>
#include <optional>

class BorderedTextField;
class PriceChangeLabel;
class PriceChangeView;
class QRGradientFillView;
class QRLImageView;
class StockBorderShapeView2;
class StockPriceChangeImageView;
class StockPriceChangeScaledImageView;
class StockPriceGraph1;
class StockPriceGraph3;
class StockPriceGraph4;
class StockPriceGraph5;
class StockPriceGraph6;
class StockPriceGraph7;
class StockPriceGraph8;
class StockShadowView7;
class NSBackgroundShapeView;

// Design 1: one quote with its chart.
class StockWidgetContentView1 : public StockWidgetContentView
{
    Q_OBJECT
public:
    explicit StockWidgetContentView1(QWidget *parent = nullptr);
    void configurateWithValues(const StockPriceValues &values) override;
    QPointer<QLabel> fullNameLabel, priceLabel, tickerNameLabel;
    QPointer<PriceChangeLabel> priceChangeLabel;
    QPointer<StockPriceGraph1> graphView;

protected:
    QList<QWidget *> designViews(const QString &key) const override;
};

// Design 2, list form: every ticker a row, odd rows tinted, in a thin frame.
class StockWidgetContentView2 : public StockWidgetContentViewList
{
    Q_OBJECT
public:
    explicit StockWidgetContentView2(QWidget *parent = nullptr);
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateIsEmpty(bool empty) override;
    void setScale(double scale) override;
    void makePreviewData() override;

protected:
    QList<QWidget *> designViews(const QString &key) const override;
};

// Design 2, single form: one quote's texts in a thin frame, no chart.
class StockWidgetContentView2_1 : public StockWidgetContentView
{
    Q_OBJECT
public:
    explicit StockWidgetContentView2_1(QWidget *parent = nullptr);
    bool isGraph() const override { return false; }
    void configurateWithValues(const StockPriceValues &values) override;
    void setScale(double scale) override;
    QPointer<QLabel> fullNameLabel, priceLabel, tickerNameLabel;
    QPointer<PriceChangeLabel> priceChangeLabel;

protected:
    QList<QWidget *> designViews(const QString &key) const override;
};

// Design 3: one quote over a rounded chart card coloured by the direction.
class StockWidgetContentView3 : public StockWidgetContentView
{
    Q_OBJECT
public:
    explicit StockWidgetContentView3(QWidget *parent = nullptr);
    void configurateWithValues(const StockPriceValues &values) override;
    QPointer<QLabel> fullNameLabel, priceLabel, tickerNameLabel;
    QPointer<PriceChangeLabel> priceChangeLabel;
    QPointer<StockPriceGraph3> graphView;

protected:
    QList<QWidget *> designViews(const QString &key) const override;
};

// Design 4, list form: rows parted by thin separators on a translucent card.
class StockWidgetContentView4 : public StockWidgetContentViewList
{
    Q_OBJECT
public:
    explicit StockWidgetContentView4(QWidget *parent = nullptr);
    void setScale(double scale) override;
    void configurateWithValues(const StockPriceValues &values) override;
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    void makePreviewData() override;
    void updateCellLineWidths();

protected:
    QList<QWidget *> designViews(const QString &key) const override;

private:
    void colourSeparators(bool isWhite);
};

// Design 4, chart form: one quote with a chart in one colour of the look.
class StockWidgetContentView4_1 : public StockWidgetContentView
{
    Q_OBJECT
public:
    explicit StockWidgetContentView4_1(QWidget *parent = nullptr);
    void configurateWithValues(const StockPriceValues &values) override;
    QPointer<QLabel> fullNameLabel, priceLabel, tickerNameLabel;
    QPointer<PriceChangeLabel> priceChangeLabel;
    QPointer<StockPriceGraph4> graphView;

protected:
    QList<QWidget *> designViews(const QString &key) const override;
};

// Design 5: a monospaced terminal look; every text and background coloured by
// the direction, the chart over a fine grid with a marker.
class StockWidgetContentView5 : public StockWidgetContentView
{
    Q_OBJECT
public:
    explicit StockWidgetContentView5(QWidget *parent = nullptr);
    void configurateWithValues(const StockPriceValues &values) override;
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateIsEmpty(bool empty) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    QPointer<PriceChangeView> backView, tickerBackgroundView;
    QPointer<PriceChangeLabel> dotsLabel, titleLabel, fullNameLabel, priceChangeLabel, priceLabel, tickerNameLabel;
    QPointer<StockPriceGraph5> graphView;
    int lastChangeColor() const { return m_lastChangeColor; }

protected:
    QList<QWidget *> designViews(const QString &key) const override;

private:
    int m_lastChangeColor = 2;
};

// Design 5, list form.
class StockWidgetContentView5_1 : public StockWidgetContentViewList
{
    Q_OBJECT
public:
    explicit StockWidgetContentView5_1(QWidget *parent = nullptr);
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateIsEmpty(bool empty) override;
    void makePreviewData() override;
    QPointer<NSBackgroundShapeView> backView;
    QPointer<QLabel> titleLabel;

protected:
    QColor rowColor() const override { return Qt::white; }
    QList<QWidget *> designViews(const QString &key) const override;
};

// Design 6: a wide strip with the price, an arrow and a gradient line on a tinted card.
class StockWidgetContentView6 : public StockWidgetContentView
{
    Q_OBJECT
public:
    explicit StockWidgetContentView6(QWidget *parent = nullptr);
    void configurateWithValues(const StockPriceValues &values) override;
    void setScale(double scale) override;
    std::optional<QString> iconNameForChangeColor(int state) const;
    QPointer<QLabel> fullNameLabel, priceLabel;
    QPointer<PriceChangeLabel> priceChangeLabel;
    QPointer<StockPriceChangeScaledImageView> iconPriceChange;
    QPointer<PriceChangeView> backView;
    QPointer<StockPriceGraph6> graphView;

protected:
    QList<QWidget *> designViews(const QString &key) const override;
};

// Design 7: outlined texts, an arrow and a glowing line over a band of light.
class StockWidgetContentView7 : public StockWidgetContentView
{
    Q_OBJECT
public:
    explicit StockWidgetContentView7(QWidget *parent = nullptr);
    void configurateWithValues(const StockPriceValues &values) override;
    void updateAppereance(const std::shared_ptr<WidgetAppereanceInfo> &appearance, bool isWhite) override;
    std::optional<QString> iconNameForChangeColor(int state) const;
    StockShadowView7 *shadowView();
    QPointer<StockPriceGraph7> graphView;
    QPointer<BorderedTextField> priceChangeLabel, priceLabel, tickerNameLabel;
    QPointer<QRGradientFillView> gradientView;
    QPointer<StockPriceChangeImageView> iconPriceChange;

protected:
    QList<QWidget *> designViews(const QString &key) const override;

private:
    QPointer<StockShadowView7> m_shadowView;
};

// Design 8: a dimmed card with an orange glow, the change in brackets and a knob on the line.
class StockWidgetContentView8 : public StockWidgetContentView
{
    Q_OBJECT
public:
    explicit StockWidgetContentView8(QWidget *parent = nullptr);
    void configurateWithValues(const StockPriceValues &values) override;
    void updateAppereanceWithColor(const QColor &color, bool isWhite) override;
    void updateIsEmpty(bool empty) override;
    double emptyRadius() const override;
    std::optional<QString> iconNameForChangeColor(int state) const;
    QPointer<StockPriceGraph8> graphView;
    QPointer<QLabel> priceChangeLabel, priceLabel, tickerNameLabel;
    QPointer<QWidget> backView;
    QPointer<QRGradientFillView> shadowView;
    QPointer<QRLImageView> iconPriceChange;

protected:
    QList<QWidget *> designViews(const QString &key) const override;
};

namespace StockLayouts {
// "StockWindow", "StockWindow2", "StockWindow2_1", "StockWindow3", "StockWindow4",
// "StockWindow4_1", "StockWindow5", "StockWindow5_1", "StockWindow6", "StockWindow7", "StockWindow8".
const WidgetLayoutTable<StockWidgetContentView> &table();
} // namespace StockLayouts
