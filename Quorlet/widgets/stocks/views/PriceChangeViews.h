#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/GradientViews.h"
#include "uikit/PriceChangeLabel.h"
#include "uikit/QRLImageView.h"
#include "uikit/ScaledControls.h"

#include <QColor>
#include <QLabel>
#include <QPointer>
#include <QWidget>

// A plain view whose background is the colour of its state, once a state or
// colours were written.
class PriceChangeView : public QWidget, public QuorletPriceChangeView
{
    Q_OBJECT
public:
    explicit PriceChangeView(QWidget *parent = nullptr);
    int stateColor() const { return m_state; }
    void setStateColor(int state);
    void updateWithRedColor(const QColor &red, const QColor &green) override;
    // Invalid until the first state or colour write.
    QColor paintedColor() const { return m_painted; }
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyStateColor();
    int m_state = 2;
    QColor m_green = Qt::green;
    QColor m_red = Qt::red;
    QColor m_painted;
    double m_radius = 0;
};

// An icon tinted with the colour of its state.
class StockPriceChangeImageView : public QRLImageView, public QuorletPriceChangeView
{
    Q_OBJECT
public:
    explicit StockPriceChangeImageView(QWidget *parent = nullptr);
    int stateColor() const { return m_state; }
    void setStateColor(int state);
    void updateWithRedColor(const QColor &red, const QColor &green) override;

private:
    int m_state = 2;
    QColor m_green = Qt::green;
    QColor m_red = Qt::red;
};

// The redrawn-at-scale counterpart of StockPriceChangeImageView.
class StockPriceChangeScaledImageView : public ScaledImageView, public QuorletPriceChangeView
{
    Q_OBJECT
public:
    explicit StockPriceChangeScaledImageView(QWidget *parent = nullptr);
    int stateColor() const { return m_state; }
    void setStateColor(int state);
    void updateWithRedColor(const QColor &red, const QColor &green) override;

private:
    int m_state = 2;
    QColor m_green = Qt::green;
    QColor m_red = Qt::red;
};

// Paints a horizontal band of light in the colour of the state into a gradient
// view (design 7): transparent at the top and bottom, 15 % along the middle.
class StockShadowView7 : public QWidget, public QuorletPriceChangeView
{
    Q_OBJECT
public:
    explicit StockShadowView7(QRGradientFillView *gradientView, QWidget *parent = nullptr);
    int stateColor() const { return m_state; }
    void setStateColor(int state);
    void updateWithRedColor(const QColor &red, const QColor &green) override;
    QRGradientFillView *gradientView() const { return m_gradientView; }

private:
    void applyStateColor();
    int m_state = 2;
    QColor m_green = Qt::green;
    QColor m_red = Qt::red;
    QPointer<QRGradientFillView> m_gradientView;
};
