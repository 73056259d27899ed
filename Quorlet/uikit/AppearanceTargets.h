// The small interfaces through which a widget's appearance paints views.
//
// Element configs (Quorlet/appearance) never know the concrete view classes:
// they take a QWidget* and ask, with dynamic_cast, which of these interfaces
// the widget implements. Interface-kit controls and widget content views
// inherit the ones they answer next to their QWidget base:
//
//     class BorderedButton : public QPushButton, public QuorletEditedBorderedLabel { ... };
//     auto *target = dynamic_cast<QuorletEditedBorderedLabel *>(widget);
//
// Only Qt value types cross these interfaces, so that uikit does not depend on
// the appearance library. Header-only on purpose.
//
// Note for QWidget implementers: QuorletPriceChangeLabel::update and
// QuorletEditedBorderedLabel::update hide QWidget::update() in the derived
// class; add `using QWidget::update;` to the class to keep calling it.
// The two update operations have the same parameter types, so one class
// cannot implement both interfaces.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <optional>

class QWidget;

// Views drawn in one colour: shapes, icons, lines, tinted buttons and images.
class WidgetShapeColorView {
public:
    virtual ~WidgetShapeColorView() = default;
    virtual void setShapeColor(const QColor &color) = 0;
};

// Progress bars, load lines, sliders and graphs: a track, a filled part and
// an optional border (nullopt: the element has no border).
class WidgetProgressShapeColorView {
public:
    virtual ~WidgetProgressShapeColorView() = default;
    virtual void setShapeColorWithBackground(const QColor &background, const QColor &progres,
                                             const std::optional<QColor> &border) = 0;
};

// Price-change views and icons: one colour for a falling, one for a rising value.
class QuorletPriceChangeView {
public:
    virtual ~QuorletPriceChangeView() = default;
    virtual void updateWithRedColor(const QColor &red, const QColor &green) = 0;
};

// The price-change label of the stock widgets. stateColor tells which of the
// two colours the label shows (0: the falling colour, 1: the rising colour).
// A nullopt font means "keep the label's own font".
class QuorletPriceChangeLabel {
public:
    virtual ~QuorletPriceChangeLabel() = default;
    virtual int stateColor() const = 0;
    virtual void setStateColor(int state) = 0;
    virtual void update(const std::optional<QFont> &font, const QColor &redColor,
                        const QColor &greenColor) = 0;
};

// Text drawn with an outline (bordered text field, bordered button).
// A nullopt font means the stored face could not be made on this machine.
class QuorletEditedBorderedLabel {
public:
    virtual ~QuorletEditedBorderedLabel() = default;
    virtual void update(const std::optional<QFont> &font, const QColor &textColor,
                        const QColor &strokeColor) = 0;
};

// Text-showing views: font first, then text colour; nullopt leaves that
// property as the view has it. Plain QLabel, QLineEdit and QAbstractButton
// are painted the same way by the appearance model without implementing this.
class QuorletEditedLabel {
public:
    virtual ~QuorletEditedLabel() = default;
    virtual void set(const std::optional<QFont> &font, const std::optional<QColor> &textColor) = 0;
};

// The background panel of a widget: fill, border colour and corner radius.
// The border is 2 points wide from the first call on unless the view already
// has a non-zero border width. Views that do not implement it get the values
// as dynamic properties (see appearance/ViewPainting.h).
class WidgetCustomizableBackgroundView {
public:
    virtual ~WidgetCustomizableBackgroundView() = default;
    virtual void customizeBackgroundWithColor(const QColor &fill, const QColor &stroke,
                                              double corner) = 0;
};

// Views that draw themselves with an overall alpha (0 transparent, 1 opaque;
// values outside are passed as they are and clamped by the view if it wants).
// Views that do not implement it get a QGraphicsOpacityEffect.
class WidgetAlphaView {
public:
    virtual ~WidgetAlphaView() = default;
    virtual void setAlphaValue(double alpha) = 0;
};

// Content views that take part in appearance. The element names "opacity"
// and "background" answer the content view itself; an element name the view
// does not use answers an empty list.
// This is the one definition of the interface; other headers include this one.
class CustomizableWidgetContentView {
public:
    virtual ~CustomizableWidgetContentView() = default;
    virtual QList<QWidget *> viewsforAppereanceKey(const QString &key) const = 0;
    // Fills the view with sample values for previews and templates.
    virtual void makePreviewData() {}
};
