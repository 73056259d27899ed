/*
 * Builds fonts and labels for fixed layouts, with label() taking its face from font(), so both
 * share the same fallback and size handling.
 */
#include "widgets/common/SystemWidgetFonts.h"

#include "appearance/FontResolver.h"
#include "uikit/QRLFont.h"

#include <QPalette>

namespace SystemWidgetFonts {

QFont font(const QString &name, double points)
{
    QFont f = FontResolver::fontForName(name, points).value_or(QFont());
    // Set after the fallback, so that the default font also gets the requested size and not its
    // own.
    QRLFontSize::set(f, points);
    // Without hinting, glyph shapes are not bent to the pixel grid.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QLabel *label(QWidget *parent, const char *objectName, const QRectF &frame, const QString &fontName,
              double points, Qt::Alignment align, const QColor &color)
{
    auto *l = new QLabel(parent);
    // Volume names, places and a weather service's words come from outside: shown as typed.
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QLatin1String(objectName));
    // Rounds to whole pixels: a left edge of 10.6 becomes 11.
    l->setGeometry(frame.toRect());
    l->setFont(font(fontName, points));
    l->setAlignment(align);
    l->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    return l;
}

} // namespace SystemWidgetFonts
