/*
 * Scales independent random draws to colour channels; bounded() excludes its limit, so light
 * channels span 127 to 254 and alpha stops at 0.99.
 */
#include "appearance/RandomColor.h"

#include <QRandomGenerator>

QColor randomColor(bool isLight)
{
    QRandomGenerator *random = QRandomGenerator::system();
    const int base = isLight ? 127 : 0;
    const double red = (base + int(random->bounded(128))) / 255.0;
    const double green = (base + int(random->bounded(128))) / 255.0;
    const double blue = (base + int(random->bounded(128))) / 255.0;
    const double alpha = (50 + int(random->bounded(50))) / 100.0;
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}
