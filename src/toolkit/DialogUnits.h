#pragma once

#include <QFont>
#include <QRect>

// Dialog templates give positions in dialog units: a quarter of the font's average
// character width horizontally, an eighth of its height vertically.
QRect DialogUnitsToPixels(const QFont& font, int x, int y, int cx, int cy);
