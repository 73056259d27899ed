#pragma once

#include "uikit/AppearanceTargets.h"

#include <QAbstractButton>
#include <QColor>

// The previous and next month buttons: a chevron in the shape colour.
class CalendarArrowButton : public QAbstractButton, public WidgetShapeColorView
{
    Q_OBJECT
public:
    CalendarArrowButton(bool pointsRight, QWidget *parent = nullptr);
    void setShapeColor(const QColor &color) override;
    QColor shapeColor() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool m_right;
    QColor m_color = Qt::white;
};
