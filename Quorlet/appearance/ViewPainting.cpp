#include "appearance/ViewPainting.h"

#include "uikit/AppearanceTargets.h"

#include <QAbstractButton>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QTextEdit>
#include <QWidget>

namespace ViewPainting {

bool isLabelTarget(QWidget *view)
{
    if (!view)
        return false;
    if (dynamic_cast<QuorletEditedLabel *>(view))
        return true;
    // A view that says it is drawn in one colour (a tinted image button) is
    // not text, whatever Qt class it is built on.
    if (dynamic_cast<WidgetShapeColorView *>(view))
        return false;
    return qobject_cast<QLabel *>(view) || qobject_cast<QLineEdit *>(view) || qobject_cast<QAbstractButton *>(view)
           || qobject_cast<QTextEdit *>(view);
}

bool setLabel(QWidget *view, const std::optional<QFont> &font, const std::optional<QColor> &textColor)
{
    if (!view)
        return false;
    if (auto *label = dynamic_cast<QuorletEditedLabel *>(view)) {
        label->set(font, textColor);
        return true;
    }
    if (!isLabelTarget(view))
        return false;
    if (font)
        view->setFont(*font);
    if (textColor) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::WindowText, *textColor);
        palette.setColor(QPalette::Text, *textColor);
        palette.setColor(QPalette::ButtonText, *textColor);
        view->setPalette(palette);
    }
    return true;
}

void setAlphaValue(QWidget *view, double alpha)
{
    if (!view)
        return;
    view->setProperty(alphaProperty, alpha);
    if (auto *target = dynamic_cast<WidgetAlphaView *>(view)) {
        target->setAlphaValue(alpha);
        return;
    }
    QGraphicsEffect *existing = view->graphicsEffect();
    auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(existing);
    if (existing && !opacity)
        return; // a shadow or blur the view set itself stays
    if (alpha >= 1.0) {
        // Fully opaque needs no effect, and one left in place (even at 1)
        // draws nothing inside a scaled widget window.
        if (opacity)
            view->setGraphicsEffect(nullptr);
        return;
    }
    if (!opacity) {
        opacity = new QGraphicsOpacityEffect(view);
        view->setGraphicsEffect(opacity);
    }
    opacity->setOpacity(alpha);
}

void customizeBackground(QWidget *view, const QColor &fill, const QColor &stroke, double corner)
{
    if (!view)
        return;
    if (auto *target = dynamic_cast<WidgetCustomizableBackgroundView *>(view)) {
        target->customizeBackgroundWithColor(fill, stroke, corner);
        return;
    }
    view->setProperty(backgroundColorProperty, fill);
    view->setProperty(borderColorProperty, stroke);
    const QVariant width = view->property(borderWidthProperty);
    if (!width.isValid() || width.toDouble() == 0.0)
        view->setProperty(borderWidthProperty, 2.0);
    view->setProperty(cornerRadiusProperty, corner);
    view->update();
}

} // namespace ViewPainting
