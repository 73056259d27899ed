#pragma once

#include "uikit/AppearanceTargets.h"

#include <QColor>
#include <QLabel>

// The colour of a change direction: 0 fell (red); 1 rose and 2 unchanged (both green).
inline QColor stockStateColor(int state, const QColor &red, const QColor &green)
{
    return state == 0 ? red : green;
}

// A text coloured by the direction of a change. Until its state or colours
// are first written it keeps its own text colour.
class PriceChangeLabel : public QLabel, public QuorletPriceChangeLabel
{
    Q_OBJECT
public:
    explicit PriceChangeLabel(QWidget *parent = nullptr);
    int stateColor() const override { return m_state; }
    void setStateColor(int state) override;
    void update(const std::optional<QFont> &font, const QColor &redColor, const QColor &greenColor) override;
    using QWidget::update;
    QColor redColor() const { return m_red; }
    QColor greenColor() const { return m_green; }
    QColor textColor() const;

private:
    void applyStateColor();
    int m_state = 2;
    QColor m_green = Qt::green;
    QColor m_red = Qt::red;
};

