#pragma once

#include <QFont>
#include <QLabel>
#include <QRectF>
#include <QString>

// Layout helpers shared by the memory and disk layouts.
namespace SystemWidgetFonts {
// The look's face at a size in design points; falls back to the application
// font at that size when the face is missing, so a layout always draws.
QFont font(const QString &name, double points);
// A label of a layout: object name (the outlet's name), frame in the parent's
// coordinates, face, alignment and colour.
QLabel *label(QWidget *parent, const char *objectName, const QRectF &frame, const QString &fontName,
              double points, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter,
              const QColor &color = Qt::white);
} // namespace SystemWidgetFonts
