#pragma once

#include "uikit/AppearanceTargets.h"

#include <QWidget>
#include <functional>

// A plain panel in one colour whose alpha changes are reported to its owner
// (borrowed from the events widgets: the battery's outline colour rides on one).
class EventsBackgroundView : public QWidget, public WidgetShapeColorView, public WidgetAlphaView
{
    Q_OBJECT
public:
    explicit EventsBackgroundView(QWidget *parent = nullptr);

    // The colour becomes the background colour.
    void setShapeColor(const QColor &color) override;
    // Invalid until a colour was given.
    QColor shapeColor() const { return m_color; }
    // Stores the alpha, then calls didChangeAlpha with it.
    void setAlphaValue(double alpha) override;
    double alphaValue() const { return m_alpha; }
    void setDidChangeAlpha(std::function<void(double)> callback) { m_didChangeAlpha = std::move(callback); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    double m_alpha = 1.0;
    std::function<void(double)> m_didChangeAlpha = [](double) {};
};
