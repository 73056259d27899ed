#pragma once

#include "uikit/AppearanceTargets.h"
#include "uikit/QRLLabel.h"

// The stock widgets' change label, as other widgets borrow it: a label that
// shows its red colour in state 0 (falling) and its green colour in states 1
// (rising) and 2 (unchanged). A price-change element gives it its face and
// both colours.
class PriceChangeLabel : public QRLLabel, public QuorletPriceChangeLabel
{
    Q_OBJECT
public:
    explicit PriceChangeLabel(QWidget *parent = nullptr);
    using QWidget::update;

    int stateColor() const override { return m_state; }
    void setStateColor(int state) override;
    QColor redColor() const { return m_red; }
    QColor greenColor() const { return m_green; }
    void setRedColor(const QColor &c);
    void setGreenColor(const QColor &c);

    void update(const std::optional<QFont> &font, const QColor &redColor, const QColor &greenColor) override;

private:
    void applyState();
    int m_state = 1;
    QColor m_red = QColor(0xFF644E);
    QColor m_green = QColor(0x5AA000);
};
