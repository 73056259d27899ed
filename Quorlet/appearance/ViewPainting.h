#pragma once

#include <QColor>
#include <QFont>
#include <optional>

class QWidget;

// How configs reach views that implement none of the target interfaces of
// uikit/AppearanceTargets.h but still take the property: plain text widgets
// take font and text colour, every widget takes an alpha and a background.
namespace ViewPainting {

// Dynamic properties a widget without WidgetCustomizableBackgroundView gets;
// layer-style views read them when they paint.
inline constexpr const char *backgroundColorProperty = "quorletBackgroundColor";
inline constexpr const char *borderColorProperty = "quorletBorderColor";
inline constexpr const char *borderWidthProperty = "quorletBorderWidth";
inline constexpr const char *cornerRadiusProperty = "quorletCornerRadius";
inline constexpr const char *alphaProperty = "quorletAlpha";

// QuorletEditedLabel, else QLabel / QLineEdit / QAbstractButton / QTextEdit
// that is not a WidgetShapeColorView: font first, then text colour; nullopt
// leaves that property. Returns false (and changes nothing) for a view that
// shows no text.
bool setLabel(QWidget *view, const std::optional<QFont> &font, const std::optional<QColor> &textColor);
bool isLabelTarget(QWidget *view);

// WidgetAlphaView, else a QGraphicsOpacityEffect (an effect of another kind
// already on the view is kept and only the property is set).
void setAlphaValue(QWidget *view, double alpha);

// WidgetCustomizableBackgroundView, else the dynamic properties above: the
// border becomes 2 points wide unless the view already has a non-zero width.
void customizeBackground(QWidget *view, const QColor &fill, const QColor &stroke, double corner);

} // namespace ViewPainting
