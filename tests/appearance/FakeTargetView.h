#pragma once

#include "uikit/AppearanceTargets.h"

#include <QStringList>
#include <QWidget>

// A view that answers every target interface and records which was called,
// so that a test sees which one a config chose. The bordered-label interface
// shares its update signature with the price-change label, so it has a fake
// of its own.
class FakeTargetView : public QWidget,
                       public WidgetShapeColorView,
                       public WidgetProgressShapeColorView,
                       public QuorletPriceChangeView,
                       public QuorletPriceChangeLabel,
                       public QuorletEditedLabel,
                       public WidgetAlphaView,
                       public WidgetCustomizableBackgroundView
{
public:
    using QWidget::update;

    // Tags in call order. Nothing here clears the list, so a test that reuses a view must do that
    // itself.
    QStringList calls;
    QColor lastColor;
    QColor lastSecondColor;
    std::optional<QColor> lastBorder;
    std::optional<QFont> lastFont;
    // -1 stands for "not set yet", here and for the corner.
    double lastAlpha = -1;
    double lastCorner = -1;

    void setShapeColor(const QColor &color) override
    {
        calls << "shape";
        lastColor = color;
    }
    // The background comes first in the arguments but is kept as the second colour; lastColor
    // holds the progress colour.
    void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                     const std::optional<QColor> &border) override
    {
        calls << "progress";
        lastColor = progres;
        lastSecondColor = background;
        lastBorder = border;
    }
    void updateWithRedColor(const QColor &red, const QColor &green) override
    {
        calls << "priceView";
        lastColor = red;
        lastSecondColor = green;
    }
    // The state colour is not recorded: it reads as 0 whatever was set, and setting it leaves no
    // tag in calls.
    int stateColor() const override { return 0; }
    void setStateColor(int) override {}
    void update(const std::optional<QFont> &font, const QColor &red, const QColor &green) override
    {
        calls << "priceLabel";
        lastFont = font;
        lastColor = red;
        lastSecondColor = green;
    }
    void set(const std::optional<QFont> &font, const std::optional<QColor> &text) override
    {
        calls << "label";
        lastFont = font;
        // A missing text colour is kept as an invalid QColor, so lastColor.isValid() tells it
        // apart from a real one.
        lastColor = text.value_or(QColor());
    }
    void setAlphaValue(double alpha) override
    {
        calls << "alpha";
        lastAlpha = alpha;
    }
    void customizeBackgroundWithColor(const QColor &fill, const QColor &stroke, double corner) override
    {
        calls << "background";
        lastColor = fill;
        lastSecondColor = stroke;
        lastCorner = corner;
    }
};

// Answers the bordered-label interface along with the shape, label and progress ones, so a test
// can see which of them is preferred when several would fit. Its update takes a font and two
// colours just as the price-change label's does, and one class could not tell the two calls apart.
class FakeBorderedView : public QWidget,
                         public QuorletEditedBorderedLabel,
                         public WidgetShapeColorView,
                         public QuorletEditedLabel,
                         public WidgetProgressShapeColorView
{
public:
    using QWidget::update;

    QStringList calls;
    std::optional<QFont> lastFont;
    QColor lastColor;
    QColor lastStroke;

    void update(const std::optional<QFont> &font, const QColor &text, const QColor &stroke) override
    {
        calls << "bordered";
        lastFont = font;
        lastColor = text;
        lastStroke = stroke;
    }
    void setShapeColor(const QColor &color) override
    {
        calls << "shape";
        lastColor = color;
    }
    void set(const std::optional<QFont> &font, const std::optional<QColor> &text) override
    {
        calls << "label";
        lastFont = font;
        lastColor = text.value_or(QColor());
    }
    // Only the progress colour is kept; the background and border are dropped.
    void setShapeColorWithBackground(const QColor &, const QColor &progres, const std::optional<QColor> &) override
    {
        calls << "progress";
        lastColor = progres;
    }
};

// Only a one-colour view.
class FakeShapeView : public QWidget, public WidgetShapeColorView
{
public:
    QStringList calls;
    QColor lastColor;
    void setShapeColor(const QColor &color) override
    {
        calls << "shape";
        lastColor = color;
    }
};
