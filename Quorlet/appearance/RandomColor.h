#pragma once

#include <QColor>

// A random colour of a look's tone for the randomize action: each of red,
// green and blue is (base + r) / 255 with r uniform in 0...127 and base 127
// for the light look, 0 for the dark one; alpha is (50 + a) / 100 with a
// uniform in 0...49. Drawn from the system's secure random source.
QColor randomColor(bool isLight);
