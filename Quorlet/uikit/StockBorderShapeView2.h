#pragma once

#include "uikit/AppearanceTargets.h"

#include <QWidget>

// A rectangle outline in one colour over a clear inside: the frame of the
// stock widgets' bordered designs, also used by a battery design. The width is
// the layout's; a layout divides it by the widget scale so that the line stays
// one screen point.
class StockBorderShapeView2 : public QWidget, public WidgetShapeColorView
{
    Q_OBJECT
public:
    explicit StockBorderShapeView2(QWidget *parent = nullptr);

    void setShapeColor(const QColor &color) override;
    QColor borderColor() const { return m_color; }
    void setBorderWidth(double width);
    double borderWidth() const { return m_width; }
    void setCornerRadius(double radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = QColor(0, 0, 0, 0);
    double m_width = 1.0;
    double m_radius = 0;
};
