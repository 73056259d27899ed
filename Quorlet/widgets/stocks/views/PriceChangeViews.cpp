/*
 * Four widgets turn a price state number into a colour through stockStateColor and show it as a
 * filled background, an icon tint or a gradient in another view. Each keeps its state and its red
 * and green, so state and colour writes may come in either order, and each write works the colour
 * out again from all three values. No constructor applies a colour, so the default state shows
 * nothing until the first write.
 */
#include "widgets/stocks/views/PriceChangeViews.h"

#include "uikit/GradientViews.h"

#include <QPainter>

// --- PriceChangeView

PriceChangeView::PriceChangeView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void PriceChangeView::setStateColor(int state)
{
    m_state = state;
    applyStateColor();
}

void PriceChangeView::updateWithRedColor(const QColor &red, const QColor &green)
{
    m_green = green;
    m_red = red;
    applyStateColor();
}

void PriceChangeView::setCornerRadius(double radius)
{
    m_radius = radius;
    update();
}

void PriceChangeView::applyStateColor()
{
    const QColor c = stockStateColor(m_state, m_red, m_green);
    // A write that leaves the resulting colour as it was causes no repaint. m_painted starts
    // invalid, so the first valid colour gets through.
    if (c == m_painted)
        return;
    m_painted = c;
    update();
}

void PriceChangeView::paintEvent(QPaintEvent *)
{
    if (!m_painted.isValid() || m_painted.alpha() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_painted);
    p.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

// --- StockPriceChangeImageView

StockPriceChangeImageView::StockPriceChangeImageView(QWidget *parent) : QRLImageView(parent)
{
    setImageIsTemplate(true);
}

void StockPriceChangeImageView::setStateColor(int state)
{
    m_state = state;
    setContentTintColor(stockStateColor(m_state, m_red, m_green));
}

void StockPriceChangeImageView::updateWithRedColor(const QColor &red, const QColor &green)
{
    m_green = green;
    m_red = red;
    setContentTintColor(stockStateColor(m_state, m_red, m_green));
}

// --- StockPriceChangeScaledImageView

StockPriceChangeScaledImageView::StockPriceChangeScaledImageView(QWidget *parent) : ScaledImageView(parent) {}

void StockPriceChangeScaledImageView::setStateColor(int state)
{
    m_state = state;
    setContentTintColor(stockStateColor(m_state, m_red, m_green));
}

void StockPriceChangeScaledImageView::updateWithRedColor(const QColor &red, const QColor &green)
{
    m_green = green;
    m_red = red;
    setContentTintColor(stockStateColor(m_state, m_red, m_green));
}

// --- StockShadowView7

StockShadowView7::StockShadowView7(QRGradientFillView *gradientView, QWidget *parent)
    : QWidget(parent), m_gradientView(gradientView)
{
    // This widget only receives state and colour writes and the picture appears in m_gradientView,
    // so it takes no room and stays hidden.
    setFixedSize(0, 0);
    hide();
}

void StockShadowView7::setStateColor(int state)
{
    m_state = state;
    applyStateColor();
}

void StockShadowView7::updateWithRedColor(const QColor &red, const QColor &green)
{
    m_green = green;
    m_red = red;
    applyStateColor();
}

void StockShadowView7::applyStateColor()
{
    // The QPointer turns null when the gradient view is destroyed; later writes are still stored
    // but are shown nowhere.
    if (!m_gradientView)
        return;
    const QColor c = stockStateColor(m_state, m_red, m_green);
    // The band scales with the colour's own alpha: an opaque colour gives 0.15 in the middle, an
    // alpha of 0.5 gives 0.075. The outer stops keep the same hue at alpha 0, so the fade changes
    // only the opacity.
    const double a = c.alphaF();
    auto alpha = [&](double v) {
        QColor out = c;
        out.setAlphaF(float(v));
        return out;
    };
    m_gradientView->setGradientParameters({alpha(0), alpha(a * 0.15), alpha(0)}, {0, 0.5, 1}, QPointF(0.5, 0),
                                          QPointF(0.5, 1), QRLGradient::Type::Axial);
}
